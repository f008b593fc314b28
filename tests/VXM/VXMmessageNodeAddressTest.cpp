/*
 * Checks the address of a message node, a list of levels each holding a node index and a repeat
 * index, as a plain value: it grows, shrinks, compares, copies and prints. Expected results are
 * built with one helper and mostly compared whole, so a wrong depth fails just as a wrong index
 * does. The tests share no state and can run in any order.
 */
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "VXMsegmentTestSupport.h"

namespace
{
// Levels are numbered from 0 in list order, so {{3, 0}, {1, 2}} puts node 3, repeat 0 at level 0
// and node 1, repeat 2 at level 1.
VXMmessageNodeAddress makeAddress(std::initializer_list<std::pair<unsigned, unsigned>> Levels)
{
   VXMmessageNodeAddress Address;
   unsigned Level = 0;
   for (const auto& [Node, Repeat] : Levels)
      Address.setNodeAndRepeatIndex(Level++, Node, Repeat);
   return Address;
}
} // namespace

TEST(VXMmessageNodeAddress, SettingADeepLevelExtendsWithZeroLevels)
{
   VXMmessageNodeAddress Address;
   Address.setNodeIndex(3, 7);
   ASSERT_EQ(4u, Address.depth());
   for (unsigned i = 0; i < 3; ++i)
   {
      EXPECT_EQ(0u, Address.nodeIndex(i));
      EXPECT_EQ(0u, Address.repeatIndex(i));
   }
   EXPECT_EQ(7u, Address.nodeIndex(3));
   EXPECT_EQ(0u, Address.repeatIndex(3));

   // Setting just the repeat index also extends: level 5 on a depth of 4 gives depth 6, with node
   // index 0 there.
   Address.setRepeatIndex(5, 2);
   EXPECT_EQ(6u, Address.depth());
   EXPECT_EQ(2u, Address.repeatIndex(5));
   EXPECT_EQ(0u, Address.nodeIndex(5));
}

TEST(VXMmessageNodeAddress, DepthChangesAndLevelRemoval)
{
   VXMmessageNodeAddress Address = makeAddress({{1, 1}, {2, 2}, {3, 3}});
   Address.setDepth(5);
   EXPECT_EQ(5u, Address.depth());
   EXPECT_EQ(3u, Address.nodeIndex(2));
   EXPECT_EQ(0u, Address.nodeIndex(4));
   Address.setDepth(2);
   EXPECT_EQ(makeAddress({{1, 1}, {2, 2}}), Address);
   Address.removeLastLevel();
   EXPECT_EQ(makeAddress({{1, 1}}), Address);
   Address.setDepth(0);
   EXPECT_EQ(0u, Address.depth());
   // Removing from an empty address must do nothing; an unsigned depth would otherwise wrap.
   Address.removeLastLevel();
   EXPECT_EQ(0u, Address.depth());
   Address = makeAddress({{4, 4}});
   Address.clear();
   EXPECT_EQ(0u, Address.depth());
}

TEST(VXMmessageNodeAddress, LevelOutsideTheAddressFailsTheBoundsCheck)
{
   const VXMmessageNodeAddress Address = makeAddress({{1, 0}});
   // Unlike the setters, reading never extends: with depth 1, level 1 is already refused.
   COLerror Error = VXMtestCatch([&] { Address.nodeIndex(1); });
   EXPECT_EQ("Failed precondition: n >= 0 && n < size_", VXMtestText(Error.description()));
   EXPECT_EQ(0x80000100u, Error.code());
   Error = VXMtestCatch([&] { Address.repeatIndex(0xFFFFFFFFu); });
   EXPECT_EQ("Failed precondition: n >= 0 && n < size_", VXMtestText(Error.description()));
}

TEST(VXMmessageNodeAddress, EqualityComparesDepthAndBothIndexes)
{
   EXPECT_EQ(makeAddress({{3, 0}, {1, 2}}), makeAddress({{3, 0}, {1, 2}}));
   EXPECT_NE(makeAddress({{3, 0}, {1, 2}}), makeAddress({{3, 0}, {1, 1}}));
   EXPECT_NE(makeAddress({{3, 0}}), makeAddress({{3, 0}, {0, 0}}));
   EXPECT_EQ(VXMmessageNodeAddress(), VXMmessageNodeAddress());
}

TEST(VXMmessageNodeAddress, CopiesAreIndependent)
{
   VXMmessageNodeAddress Source = makeAddress({{3, 0}, {1, 2}});
   VXMmessageNodeAddress Copy(Source);
   // The target starts deeper than the source, so assignment has to drop its third level as well
   // as overwrite the first two.
   VXMmessageNodeAddress Assigned = makeAddress({{9, 9}, {9, 9}, {9, 9}});
   Assigned = Source;
   Source.setNodeIndex(0, 8);
   Source.removeLastLevel();
   EXPECT_EQ(makeAddress({{3, 0}, {1, 2}}), Copy);
   EXPECT_EQ(makeAddress({{3, 0}, {1, 2}}), Assigned);
}

TEST(VXMmessageNodeAddress, CopyLevels)
{
   const VXMmessageNodeAddress Source = makeAddress({{1, 10}, {2, 20}, {3, 30}});

   VXMmessageNodeAddress Target;
   Target.copyLevels(0, 1, Source, 0);
   EXPECT_EQ(makeAddress({{2, 20}, {3, 30}}), Target);

   Target.clear();
   // The last argument leaves out levels at the source's end: from level 1 of three, 0 copies
   // levels 1 and 2, while 1 copies level 1 alone.
   Target.copyLevels(0, 1, Source, 1);
   EXPECT_EQ(makeAddress({{2, 20}}), Target);

   // Levels outside the written range keep their values; the address grows as needed.
   Target = makeAddress({{7, 7}, {8, 8}, {9, 9}});
   Target.copyLevels(1, 0, Source, 0);
   EXPECT_EQ(makeAddress({{7, 7}, {1, 10}, {2, 20}, {3, 30}}), Target);

   // Shifting an address within itself.
   Target = Source;
   // Source and target overlap here. A plain front-to-back copy would overwrite level 1 before
   // reading it and end with {1, 10} four times.
   Target.copyLevels(1, 0, Target, 0);
   EXPECT_EQ(makeAddress({{1, 10}, {1, 10}, {2, 20}, {3, 30}}), Target);
}

TEST(VXMmessageNodeAddress, TextForm)
{
   EXPECT_EQ("Node [3, 0] [1, 2]", VXMtestPrint(makeAddress({{3, 0}, {1, 2}})));
   EXPECT_EQ("Node(root)", VXMtestPrint(VXMmessageNodeAddress()));
   EXPECT_EQ("Node [4294967295, 0]", VXMtestPrint(makeAddress({{0xFFFFFFFFu, 0}})));
}
