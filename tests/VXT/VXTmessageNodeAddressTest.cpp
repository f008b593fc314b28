// Node addresses, identifiers and map items: levels, accessors, defaults and assignment.
#include "VXTmessageNodeAddress.h"

#include "VXTtestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Builds an address from pairs of node index and repeat index, outermost pair at level 0. It
// expects an empty address: because it inserts from 0 upwards, existing levels would be pushed
// behind the new ones.
void fillLevels(VXTmessageNodeAddress& Address, std::initializer_list<std::pair<uint32_t, uint32_t>> Levels)
{
   uint32_t Level = 0;
   for (auto [Node, Repeat] : Levels)
   {
      // The level has to exist before its two indexes can be set.
      Address.insertLevel(Level);
      Address.setNodeIndex(Level, Node);
      Address.setRepeatIndex(Level, Repeat);
      ++Level;
   }
}
} // namespace

TEST(VXTmessageNodeAddress, LevelsAndAccessorsAfterTheStream)
{
   VXTtestTree<VXTmessageNodeAddress> Tree;
   EXPECT_EQ(0u, Tree.Object.depth());
   EXPECT_EQ("Failed precondition: ItemIndex < m_Size", errorText([&] { Tree.Object.nodeIndex(0); }));
   fillLevels(Tree.Object, {{2, 0}, {5, 1}, {7, 3}});
   EXPECT_EQ(3u, Tree.Object.depth());

   VXTtestTree<VXTmessageNodeAddress> Copy;
   roundTrip(Tree, Copy);
   // Depth counts the stored levels and countOfNode the accessor objects. After a read there must
   // be one accessor for each level.
   ASSERT_EQ(3u, Copy.Object.depth());
   ASSERT_EQ(3u, Copy.Object.countOfNode());
   const uint32_t Nodes[] = {2, 5, 7}, Repeats[] = {0, 1, 3};
   for (uint32_t Level = 0; Level < 3; ++Level)
   {
      EXPECT_EQ(Nodes[Level], Copy.Object.node(Level).nodeIndex());
      EXPECT_EQ(Repeats[Level], Copy.Object.node(Level).repeatIndex());
   }
   // An accessor holds no value of its own: the 9 written through it is what the address returns
   // for level 1.
   Copy.Object.node(1).setRepeatIndex(9);
   EXPECT_EQ(9u, Copy.Object.repeatIndex(1));

   // Appending a level: zeros, and an accessor for the new level.
   Copy.Object.insertLevel(3);
   EXPECT_EQ(4u, Copy.Object.depth());
   EXPECT_EQ(0u, Copy.Object.node(3).nodeIndex());
   EXPECT_EQ(0u, Copy.Object.node(3).repeatIndex());

   // Removing an accessor leaves the stored levels alone.
   Copy.Object.removeNode(0);
   // The two counts now differ, with four stored levels and three accessors. Index 3 is thus still
   // a valid level but no longer a valid accessor, as the last check shows.
   EXPECT_EQ(4u, Copy.Object.depth());
   EXPECT_EQ(3u, Copy.Object.countOfNode());
   EXPECT_EQ("Failed precondition: n >= 0 && n < size_", errorText([&] { Copy.Object.node(3); }));
}

TEST(VXTmessageNodeAddress, AssignmentChecksParallelLevels)
{
   VXTtestTree<VXTmessageNodeAddress> Source, Target;
   fillLevels(Source.Object, {{1, 0}, {4, 2}});
   // The target starts with a level of its own, so a depth of 2 after the assignment proves
   // replacement. Appending would give 3.
   fillLevels(Target.Object, {{8, 8}});
   Target.Object = Source.Object;
   ASSERT_EQ(2u, Target.Object.depth());
   EXPECT_EQ(4u, Target.Object.nodeIndex(1));
   EXPECT_EQ(2u, Target.Object.repeatIndex(1));
   EXPECT_EQ(2u, Source.Object.depth());

   // A source whose vectors differ in length: nothing changes.
   TREinstanceVector& Repeats = *static_cast<TREinstanceVector*>(
       Source.Root.instance().child("RepeatIndex"));
   // Taking an element from only one of the two parallel vectors leaves two node indexes and one
   // repeat index, a state that inserting levels does not produce.
   Repeats.removeElement(1);
   // The lengths are compared before anything is copied, so the failed assignment leaves the
   // target with its two levels and the value 4.
   EXPECT_EQ("Failed precondition: Original.pMember->NodeIndex.size() == "
             "Original.pMember->RepeatIndex.size()",
             errorText([&] { Target.Object = Source.Object; }));
   EXPECT_EQ(2u, Target.Object.depth());
   EXPECT_EQ(4u, Target.Object.nodeIndex(1));
}

TEST(VXTidentifier, SegmentDefaultsToMshAndValuesSurvive)
{
   VXTtestTree<VXTidentifier> Tree;
   EXPECT_EQ(COLstring("MSH"), Tree.Object.segment());
   EXPECT_EQ(COLstring(), Tree.Object.value());
   // The stored text contains a single backslash before the caret. It must come back from the
   // stream unchanged.
   Tree.Object.setValue("ADT\\^A0[1-4]");
   Tree.Object.setSegment("PID");
   Tree.Object.nodeAddress().insertLevel(0);
   Tree.Object.nodeAddress().setNodeIndex(0, 9);

   VXTtestTree<VXTidentifier> Copy;
   roundTrip(Tree, Copy);
   EXPECT_EQ(COLstring("PID"), Copy.Object.segment());
   EXPECT_EQ(COLstring("ADT\\^A0[1-4]"), Copy.Object.value());
   EXPECT_EQ(9u, Copy.Object.nodeAddress().nodeIndex(0));

   VXTtestTree<VXTidentifier> Assigned;
   // Assignment includes the nested address with its levels, not just the two strings.
   Assigned.Object = Copy.Object;
   EXPECT_EQ(COLstring("PID"), Assigned.Object.segment());
   EXPECT_EQ(1u, Assigned.Object.nodeAddress().depth());
   EXPECT_EQ(9u, Assigned.Object.nodeAddress().nodeIndex(0));

   TREtypeComplex* pType = VXTidentifier::registerType();
   ASSERT_EQ(3u, pType->countOfMember());
   // Of the first two members only the first is marked as identity. The third is a complex member
   // whose type is registered as NodeAddress.
   EXPECT_TRUE(pType->member(0).Identity);
   EXPECT_FALSE(pType->member(1).Identity);
   EXPECT_EQ(COLstring("NodeAddress"), pType->member(2).TypeName);
}

TEST(VXTmapItem, NodeAddressIsCopied)
{
   VXTtestTree<VXTmessageNodeAddress> Address;
   fillLevels(Address.Object, {{3, 1}});
   VXTtestTree<VXTmapItem> Item;
   Item.Object.setNodeAddress(Address.Object);
   // Changing the source after the call shows that the item holds its own copy: it keeps 3 while
   // the source now has 6.
   Address.Object.setNodeIndex(0, 6);
   EXPECT_EQ(1u, Item.Object.nodeAddress().depth());
   EXPECT_EQ(3u, Item.Object.nodeAddress().nodeIndex(0));
   EXPECT_TRUE(VXTmapItem::registerType()->member(0).Identity);
}
