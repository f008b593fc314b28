/*
 * Checks a vector whose elements keep their address for as long as they stay in it, while their
 * indexes change through insert, remove and move. Copying is the opposite case: each copy gets
 * elements of its own, so changing one vector leaves the other alone.
 */
#include "../../src/LEG/LEGstableVector.h"
#include "../../src/COL/COLstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> contents(const LEGstableVector<COLstring>& v)
{
   std::vector<std::string> Texts;
   for (const COLstring& Text : v)
      Texts.emplace_back(Text.c_str());
   return Texts;
}
} // namespace

// Short texts sit inside the string object itself: only an element that never moves keeps
// their address.
TEST(LEGstableVector, ElementsKeepTheirAddressThroughGrowthInsertRemoveAndMove)
{
   LEGstableVector<COLstring> v;
   v.push_back(COLstring("a"));
   v.push_back(COLstring("b"));
   const char* pB = v[1].c_str();
   const COLstring* pElement = &v[1];
   for (int i = 0; i < 100; ++i)
      v.insert(COLstring("x"), 0);
   // 100 insertions at the front push "b" from index 1 to 101; the removal then makes it 100, the
   // index that move starts from.
   EXPECT_EQ(pElement, &v[101]);
   v.remove(0);
   v.move(100, 3);
   EXPECT_EQ(pElement, &v[3]);
   EXPECT_EQ(pB, v[3].c_str());
   EXPECT_STREQ("b", pB);
   EXPECT_EQ(101, v.size());
}

TEST(LEGstableVector, MoveCountsTheTargetWithoutTheMovedElement)
{
   LEGstableVector<COLstring> v;
   for (const char* Text : {"a", "b", "c", "d"})
      v.push_back(COLstring(Text));
   // With "a" taken out, b, c, d remain and index 3 is the end. Counting the target in the old
   // order would give b, c, a, d instead.
   v.move(0, 3);
   EXPECT_EQ((std::vector<std::string>{"b", "c", "d", "a"}), contents(v));
   v.move(3, 0);
   EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), contents(v));
}

TEST(LEGstableVector, CopiesAreDeepAndInsertMayTakeAnElementOfItsOwn)
{
   LEGstableVector<COLstring> v;
   v.push_back(COLstring("a"));
   // The argument refers to an element of the vector being changed, so it has to stay readable
   // until it is copied.
   v.insert(v[0], 0);
   LEGstableVector<COLstring> Copy(v);
   Copy[0] = "changed";
   EXPECT_EQ((std::vector<std::string>{"a", "a"}), contents(v));
   EXPECT_NE(&Copy[1], &v[1]);
   v = Copy;
   EXPECT_EQ((std::vector<std::string>{"changed", "a"}), contents(v));
   v.clear();
   EXPECT_EQ(0, v.size());
}
