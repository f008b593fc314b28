/*
 * Checks a growing array down to its capacity steps and its number of element copies. Growth
 * rebuilds the storage and copies each element through a virtual assignment, which a derived class
 * counts here. Places beyond the size still hold constructed elements, so removing and popping
 * differ in what they leave behind. Insert takes the value first and the index second.
 */
#include "../../src/LEG/LEGrefVect.h"
#include "../COL/COLcheckedError.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Counts the element copies the array makes through its virtual assignment.
class CountingVect : public LEGrefVect<int>
{
public:
   int Assignments = 0;

protected:
   void assign(int& Target, const int& Source) override
   {
      ++Assignments;
      Target = Source;
   }
};
} // namespace

TEST(LEGrefVect, NewCapacityRule)
{
   struct
   {
      // The capacity grows by half, rounded up, until it covers the requirement: 8, 12, 18, 27,
      // 41, 62, 93, 140 for 100 elements. A capacity that already suffices stays, as with 10 for
      // 4.
      uint64_t Current, Required, Expected;
   } Cases[] = {{0, 1, 1}, {5, 6, 8}, {8, 100, 140}, {10, 4, 10}, {1, 2, 2}, {0, 3, 3}};
   for (const auto& c : Cases)
      EXPECT_EQ(LEGrefVectNewCapacity(c.Current, c.Required), c.Expected)
          << c.Current << " " << c.Required;
   EXPECT_PRECONDITION(LEGrefVectNewCapacity(4, 0), "RequiredSize > 0", "LEGrefVectFunc");
}

TEST(LEGrefVect, AppendGrowsByHalf)
{
   LEGrefVect<int> v;
   std::vector<uint64_t> Seen;
   for (int i = 0; i < 140; ++i)
   {
      v.push_back(i);
      // Records a capacity only when it changes, so Seen holds the growth steps and not one entry
      // per element.
      if (Seen.empty() || Seen.back() != v.capacity())
         Seen.push_back(v.capacity());
   }
   EXPECT_EQ(Seen, (std::vector<uint64_t>{1, 2, 3, 5, 8, 12, 18, 27, 41, 62, 93, 140}));
   for (int i = 0; i < 140; ++i)
      ASSERT_EQ(v[i], i);
}

TEST(LEGrefVect, MovesGoThroughVirtualAssignment)
{
   CountingVect v;
   v.push_back(1); // reserve (nothing to copy) + 1
   v.push_back(2); // reserve copies 1, + 1
   EXPECT_EQ(v.Assignments, 3);
   v.Assignments = 0;
   // Value 0 at index 0. The capacity goes from 2 to 3, which the check after reserve below relies
   // on.
   v.insert(0, 0); // full: reserve copies 2; shift 2; value 1
   EXPECT_EQ(v.Assignments, 5);
   EXPECT_EQ(v[0], 0);
   EXPECT_EQ(v[1], 1);
   EXPECT_EQ(v[2], 2);
   v.Assignments = 0;
   v.remove(0); // two down, one default
   EXPECT_EQ(v.Assignments, 3);
   EXPECT_EQ(v[0], 1);
   v.Assignments = 0;
   v.reserve(2); // rebuilt even though the capacity suffices
   EXPECT_EQ(v.Assignments, 2);
   EXPECT_EQ(v.capacity(), 3u);
}

TEST(LEGrefVect, RemovedPlaceGetsDefaultElement)
{
   auto Shared = std::make_shared<int>(5);
   LEGrefVect<std::shared_ptr<int>> v;
   v.push_back(Shared);
   EXPECT_EQ(Shared.use_count(), 2);
   // Overwriting the vacated place with a default element is what releases the shared object;
   // lowering the size alone would keep the count at 2.
   v.remove(0);
   EXPECT_EQ(v.size(), 0u);
   EXPECT_EQ(Shared.use_count(), 1); // place 0 holds a default element again

   v.push_back(Shared);
   // Unlike remove, this only lowers the size. The returned reference points into the array, and
   // the object there keeps its share, hence the count of 2 below.
   std::shared_ptr<int>& Last = v.pop_back(); // stays constructed in its place
   EXPECT_EQ(v.size(), 0u);
   EXPECT_EQ(Last.get(), Shared.get());
   EXPECT_EQ(Shared.use_count(), 2);
}

TEST(LEGrefVect, FailedPreconditions)
{
   LEGrefVect<int> v;
   EXPECT_PRECONDITION(v.pop_back(), "m_Size > 0", "../LEG/LEGrefVect");
   EXPECT_PRECONDITION(v.back(), "m_Size > 0", "../LEG/LEGrefVect");
   EXPECT_PRECONDITION(v.remove(0), "(iItemIndex < m_Size) && (m_Size != 0)", "../LEG/LEGrefVect");
   EXPECT_PRECONDITION(v.reserve(0), "RequiredSize > 0", "../LEG/LEGrefVect");
   v.push_back(3);
   EXPECT_PRECONDITION(v[1], "ItemIndex < m_Size", "../LEG/LEGrefVect");
   // Value 1 at index 2, while the size is 1: index 1 would append, 2 would leave a gap.
   EXPECT_PRECONDITION(v.insert(1, 2), "ItemIndex <= m_Size", "../LEG/LEGrefVect");
   EXPECT_EQ(v.size(), 1u);
   EXPECT_EQ(v[0], 3);
}

TEST(LEGrefVect, AssignmentAndOwnElements)
{
   LEGrefVect<COLstring> a;
   for (const char* s : {"alpha", "beta", "a third string that needs heap storage"})
      a.push_back(s);
   EXPECT_EQ(a.capacity(), 3u);
   a.push_back(a[2]); // full: the value lives in the array that is rebuilt
   // After growing to capacity 5 there is room for this one, so the source itself is shifted while
   // it is being inserted.
   a.insert(a[0], 0);
   ASSERT_EQ(a.size(), 5u);
   EXPECT_STREQ(a[0].c_str(), "alpha");
   EXPECT_STREQ(a[4].c_str(), "a third string that needs heap storage");

   LEGrefVect<COLstring> b;
   b.push_back("x");
   b = a;
   EXPECT_EQ(b.capacity(), a.capacity());
   ASSERT_EQ(b.size(), 5u);
   EXPECT_STREQ(b[3].c_str(), "a third string that needs heap storage");
   // Self-assignment must not drop the elements before copying them.
   b = b;
   EXPECT_EQ(b.size(), 5u);
   LEGrefVect<LEGrefVect<COLstring>> Nested;
   Nested.push_back(a);
   Nested.push_back(b);
   // The outer array is full at two, so the inner array being copied lives in the storage that is
   // rebuilt.
   Nested.push_back(Nested[0]);
   EXPECT_STREQ(Nested[2][1].c_str(), "alpha");
}
