/*
 * Checks a vector with signed indexes that starts at capacity 8 and doubles, and that can hold
 * move-only owners. Elements are relocated when the storage is replaced or a gap is opened, and
 * this must neither destroy what they own nor lose a value passed in from the vector itself. The
 * Tracked destructor writes to one static list, so a test using it has to clear that list first.
 */
#include "../../src/LEG/LEGvector.h"
#include "../../src/COL/COLauto.h"
#include "../COL/COLcheckedError.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records the order in which instances die.
struct Tracked
{
   static std::vector<int> Deaths;
   explicit Tracked(int v) : value(v) {}
   ~Tracked() { Deaths.push_back(value); }
   int value;
};
std::vector<int> Tracked::Deaths;

LEGvector<int> numbers(std::initializer_list<int> Values)
{
   LEGvector<int> v;
   for (int x : Values)
      v.push_back(x);
   return v;
}

std::vector<int> contents(const LEGvector<int>& v)
{
   return std::vector<int>(v.begin(), v.end());
}
} // namespace

TEST(LEGvector, GrowthAndInsertPositions)
{
   LEGvector<int> v;
   v.insert(2, 0);
   EXPECT_EQ(v.capacity(), 8);
   v.insert(0, 0);
   v.insert(1, 1);
   // The size is 3 here, and an index equal to the size is the last one allowed. Both size + 1 and
   // -1 are refused below, leaving the nine elements as they were.
   v.insert(3, v.size()); // at size_: appends
   EXPECT_EQ(contents(v), (std::vector<int>{0, 1, 2, 3}));
   for (int i = 4; i < 8; ++i)
      v.push_back(i);
   EXPECT_EQ(v.capacity(), 8);
   v.insert(-1, 4); // ninth element: the storage moves
   EXPECT_EQ(v.capacity(), 16);
   EXPECT_EQ(contents(v), (std::vector<int>{0, 1, 2, 3, -1, 4, 5, 6, 7}));
   EXPECT_PRECONDITION(v.insert(9, v.size() + 1), "ItemIndex >= 0 && ItemIndex <= size_",
                       "../LEG/LEGvector");
   EXPECT_PRECONDITION(v.insert(9, -1), "ItemIndex >= 0 && ItemIndex <= size_", "../LEG/LEGvector");
   EXPECT_EQ(v.size(), 9);
}

TEST(LEGvector, OwnedElementsRelocateAndDieLastFirst)
{
   Tracked::Deaths.clear();
   {
      LEGvector<COLauto<Tracked>> v;
      for (int i = 0; i < 9; ++i)
         v.push_back(COLauto<Tracked>()).reset(new Tracked(i));
      v.insert(COLauto<Tracked>(new Tracked(100)), 0); // moved in: the vector owns it
      EXPECT_TRUE(Tracked::Deaths.empty());
      EXPECT_EQ(v[0]->value, 100);
      EXPECT_EQ(v[9]->value, 8);
      // The 100 in front shifts the others by one, so index 5 holds 4. Only that object may die;
      // the later owners move down.
      v.remove(5); // holds 4
      EXPECT_EQ(Tracked::Deaths, std::vector<int>{4});
      EXPECT_EQ(v[5]->value, 5);
      Tracked::Deaths.clear();
   }
   // From the last index to the first: 8 down to 0 without the removed 4, then 100, which sits at
   // index 0.
   EXPECT_EQ(Tracked::Deaths, (std::vector<int>{8, 7, 6, 5, 3, 2, 1, 0, 100}));
}

TEST(LEGvector, InsertingOwnElement)
{
   // Room left: the value sits in the tail that moves up.
   LEGvector<COLstring> v;
   for (const char* s : {"zero is long enough to live on the heap", "one", "two"})
      v.push_back(s);
   v.insert(v[0], 1);
   // The first insertion left zero, zero, one, two, so v[2] is "one". Opening the gap at 0 moves
   // it to index 3 before the new element is complete.
   v.insert(v[2], 0);
   ASSERT_EQ(v.size(), 5);
   EXPECT_STREQ(v[0].c_str(), "one");
   EXPECT_STREQ(v[1].c_str(), "zero is long enough to live on the heap");
   EXPECT_STREQ(v[2].c_str(), "zero is long enough to live on the heap");
   EXPECT_STREQ(v[3].c_str(), "one");
   // Full: the value lives in the storage that is replaced.
   while (v.size() < v.capacity())
      v.push_back("filler");
   // The loop above filled all 8 places, so this insertion doubles the capacity to 16 while its
   // argument still refers to the old storage.
   v.insert(v[1], 0);
   EXPECT_STREQ(v[0].c_str(), "zero is long enough to live on the heap");
   EXPECT_EQ(v.capacity(), 16);
}

TEST(LEGvector, RemoveResizeClear)
{
   LEGvector<int> v = numbers({1, 2, 3, 4});
   v.remove(0);
   // After the first removal 2, 3, 4 remain, so index 2 is the 4.
   v.remove(2);
   EXPECT_EQ(contents(v), (std::vector<int>{2, 3}));
   EXPECT_PRECONDITION(v.remove(2), "ItemIndex >= 0 && ItemIndex < size_", "../LEG/LEGvector");
   EXPECT_PRECONDITION(v[2], "n >= 0 && n < size_", "../LEG/LEGvector");
   EXPECT_PRECONDITION(v[-1], "n >= 0 && n < size_", "../LEG/LEGvector");
   v.resize(4);
   EXPECT_EQ(contents(v), (std::vector<int>{2, 3, 0, 0}));
   v.resize(1);
   EXPECT_EQ(contents(v), std::vector<int>{2});
   // A negative size fails the final comparison with the size reached, and the one element is
   // still there afterwards.
   EXPECT_PRECONDITION(v.resize(-2), "newSize == size_", "../LEG/LEGvector");
   EXPECT_EQ(v.size(), 1);
   // Size 0 gives the storage back as well, as clear does below; push_back then starts again from
   // nothing.
   v.resize(0);
   EXPECT_EQ(v.capacity(), 0);
   v.push_back(5);
   v.clear();
   EXPECT_EQ(v.size(), 0);
   EXPECT_EQ(v.capacity(), 0);
}

TEST(LEGvector, AssignmentCopiesElements)
{
   LEGvector<COLstring> a;
   a.push_back("first");
   a.push_back("second");
   LEGvector<COLstring> b;
   b.push_back("gone");
   b = a;
   // Changed after the assignment, so b[0] still reading "first" shows that b holds its own
   // copies.
   a[0] = "changed";
   LEGvector<COLstring> c(b);
   ASSERT_EQ(c.size(), 2);
   EXPECT_STREQ(b[0].c_str(), "first");
   EXPECT_STREQ(c[1].c_str(), "second");
}
