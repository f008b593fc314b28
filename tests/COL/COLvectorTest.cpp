/*
 * Checks how COLvector grows, keeps order, manages the lifetime of its elements and rejects bad
 * indexes. Integers are enough for sizes and capacities; strings and owning pointers show whether
 * elements survive a move to larger storage. Tracked counts its living instances in a static
 * counter, so tests that read it set it to zero first and stay independent of each other. Rejected
 * calls are checked against the text of the failed condition.
 */
#include "../../src/COL/COLvector.h"
#include "../../src/COL/COLauto.h"
#include "COLcheckedError.h"

#include <gtest/gtest.h>

namespace
{
// Counts live instances, so that tests see objects that were lost or
// deleted twice.
struct Tracked
{
   // After the vector is gone, a count above zero means a lost object and one below zero an object
   // destroyed twice.
   static int Live;
   explicit Tracked(int v = 0) : value(v) { ++Live; }
   Tracked(const Tracked& o) : value(o.value) { ++Live; }
   ~Tracked() { --Live; }
   int value;
};
int Tracked::Live = 0;
} // namespace

TEST(COLvector, GrowthDoublesFromEight)
{
   COLvector<int> v;
   EXPECT_EQ(v.capacity(), 0);
   v.push_back(1);
   EXPECT_EQ(v.capacity(), 8);
   for (int i = 2; i <= 8; ++i)
      v.push_back(i);
   EXPECT_EQ(v.capacity(), 8);
   v.push_back(9);
   EXPECT_EQ(v.capacity(), 16);
   for (int i = 0; i < 9; ++i)
      EXPECT_EQ(v[i], i + 1);
   v.reserve(20); // max(2 x 16, 20, 8)
   EXPECT_EQ(v.capacity(), 32);
   // Doubling would give just 64, so the requested 100 is used as it is.
   v.reserve(100);
   EXPECT_EQ(v.capacity(), 100);
   v.reserve(50); // already enough
   EXPECT_EQ(v.capacity(), 100);
}

TEST(COLvector, OwnedElementsSurviveRelocation)
{
   Tracked::Live = 0;
   {
      COLvector<COLauto<Tracked>> v;
      // push_back() returns a reference to the stored element, so the new object goes directly to
      // the owner inside the vector. The ninth push relocates the first eight owners, which must
      // neither lose nor delete their objects.
      for (int i = 0; i < 9; ++i)
         v.push_back(COLauto<Tracked>()).reset(new Tracked(i));
      EXPECT_EQ(v.capacity(), 16);
      EXPECT_EQ(Tracked::Live, 9);
      for (int i = 0; i < 9; ++i)
         EXPECT_EQ(v[i]->value, i);
      v.remove(3);
      EXPECT_EQ(Tracked::Live, 8);
      // Elements behind the removed one move down by one place, so index 3 now holds 4.
      EXPECT_EQ(v[3]->value, 4);
      EXPECT_EQ(v[7]->value, 8);
      v.resize(5);
      EXPECT_EQ(Tracked::Live, 5);
   }
   EXPECT_EQ(Tracked::Live, 0);
}

TEST(COLvector, MovedInOwnerHandsItsObjectOver)
{
   Tracked::Live = 0;
   {
      COLvector<COLauto<Tracked>> v;
      // The temporary owner is destroyed after each push. Unless it gives up its object on the way
      // in, the vector would be left with a deleted one.
      for (int i = 0; i < 9; ++i)
         v.push_back(COLauto<Tracked>(new Tracked(i)));
      EXPECT_EQ(Tracked::Live, 9);
      EXPECT_EQ(v[8]->value, 8);
   }
   EXPECT_EQ(Tracked::Live, 0);
}

TEST(COLvector, AppendingOwnElementWhileGrowing)
{
   COLvector<COLstring> v;
   // Eight elements fill the first block exactly, so the next push has to relocate.
   for (int i = 0; i < 8; ++i)
      v.push_back(COLstring("a string long enough for the heap ") + COLstring::fromNumber(i));
   // v[2] refers into the block that this push replaces, so the string must be taken before that
   // block is released. Its length makes use of freed memory more likely to show.
   v.push_back(v[2]);
   ASSERT_EQ(v.size(), 9);
   EXPECT_STREQ(v[8].c_str(), "a string long enough for the heap 2");
}

TEST(COLvector, Resize)
{
   Tracked::Live = 0;
   COLvector<Tracked> v;
   v.resize(3);
   EXPECT_EQ(v.size(), 3);
   EXPECT_EQ(v.capacity(), 8);
   EXPECT_EQ(Tracked::Live, 3);
   v.resize(1);
   EXPECT_EQ(v.size(), 1);
   EXPECT_EQ(Tracked::Live, 1);
   // Going to zero gives up the storage too, not just the elements.
   v.resize(0);
   EXPECT_EQ(v.size(), 0);
   EXPECT_EQ(v.capacity(), 0);
   EXPECT_EQ(Tracked::Live, 0);

   COLvector<int> n;
   // Added elements are value-initialized, so integers start at 0.
   n.resize(2);
   EXPECT_EQ(n[0], 0);
   // The reported condition compares sizes instead of testing the sign, and the two elements
   // survive the failed call.
   EXPECT_PRECONDITION(n.resize(-1), "newSize == size_", "../COL/COLvector");
   EXPECT_EQ(n.size(), 2);
}

TEST(COLvector, RemoveKeepsOrder)
{
   COLvector<COLstring> v;
   for (const char* s : {"a", "b", "c", "d"})
      v.push_back(s);
   v.remove(1);
   ASSERT_EQ(v.size(), 3);
   EXPECT_STREQ(v[0].c_str(), "a");
   EXPECT_STREQ(v[1].c_str(), "c");
   EXPECT_STREQ(v[2].c_str(), "d");
   v.remove(2);
   EXPECT_STREQ(v.back().c_str(), "c");
}

TEST(COLvector, BadIndexesAreFailedPreconditions)
{
   COLvector<int> v;
   v.push_back(7);
   // Reading through a const reference selects the other operator[], which needs its own index
   // check.
   const COLvector<int>& c = v;
   EXPECT_PRECONDITION(v[1], "n >= 0 && n < size_", "../COL/COLvector");
   EXPECT_PRECONDITION(v[-1], "n >= 0 && n < size_", "../COL/COLvector");
   EXPECT_PRECONDITION(c[1], "n >= 0 && n < size_", "../COL/COLvector");
   EXPECT_PRECONDITION(v.remove(1), "ItemIndex >= 0 && ItemIndex < size_", "../COL/COLvector");
   EXPECT_PRECONDITION(v.remove(-1), "ItemIndex >= 0 && ItemIndex < size_", "../COL/COLvector");
   ASSERT_EQ(v.size(), 1);
   EXPECT_EQ(v[0], 7);
   COLvector<int> empty;
   EXPECT_PRECONDITION(empty.back(), "size_ > 0", "../COL/COLvector");
}

TEST(COLvector, CopyAndAssignment)
{
   COLvector<COLstring> a;
   a.push_back("x");
   a.push_back("y");
   COLvector<COLstring> b(a);
   COLvector<COLstring> c;
   c.push_back("old");
   c = a;
   // Changing the source afterwards shows that both copies hold strings of their own.
   a[0] = "changed";
   ASSERT_EQ(b.size(), 2);
   ASSERT_EQ(c.size(), 2);
   EXPECT_STREQ(b[0].c_str(), "x");
   EXPECT_STREQ(c[0].c_str(), "x");
   EXPECT_STREQ(c[1].c_str(), "y");
   // Self-assignment must not clear the elements it is about to read.
   c = c;
   EXPECT_EQ(c.size(), 2);
}
