/*
 * Pins down how a node of the typed message tree behaves: its value and type, the sub-nodes and
 * repeats made on demand, parent links, present flags, labels and dump. A node is its own repeat
 * 0, and node reaches what exists while makeNode adds what is missing. Two nodes can share their
 * value part while each keeps its own parent. The later tests deal with reuse: clear keeps nodes
 * for the next fill, yet whatever is still held elsewhere must stay as it was.
 */
#include "../../src/VXP/VXPtypedMessageTree.h"

#include "../../src/COL/COLsharedString.h"
#include "../../src/VXM/VXMdateTimeInternal.h"
#include "VXPtestSupport.h"

namespace
{
// Ends lines with "\n" so the expected texts stay short; the stream operator uses "\r\n".
std::string dumpOf(const VXMtypedMessageTree& Tree)
{
   return VXMdumpText([&](COLostream& Stream) { Tree.dump(Stream, COLstring(), "\n"); });
}
} // namespace

TEST(VXPtypedMessageTree, NewNodeIsANullInteger)
{
   VXMtypedMessageTree Tree;
   EXPECT_EQ(VXMintegerType, Tree.type());
   EXPECT_TRUE(Tree.isNull());
   // A null node still gives the text "0", so a caller has to ask isNull to tell it from a real
   // zero.
   EXPECT_EQ(COLstring("0"), Tree.valueAsString());
   EXPECT_EQ(VXMtypedMessageTree::NotConvertible, Tree.valueState());
   EXPECT_EQ(1u, Tree.countOfRepeat());
   EXPECT_EQ(&Tree, &Tree.repeatNode(0));
   EXPECT_EQ(" NoLabel <NULL>\n", dumpOf(Tree));
   VXM_EXPECT_PRE(Tree.getInteger(), "pMember->IsNull == false");
}

TEST(VXPtypedMessageTree, TypedValuesChangeTypeAndNeverConvert)
{
   VXMtypedMessageTree Tree;
   // An empty string is a value: the node stops being null and becomes a string.
   Tree.setString(COLstring());
   EXPECT_FALSE(Tree.isNull());
   EXPECT_EQ(VXMstringType, Tree.type());
   EXPECT_EQ(COLstring(""), Tree.getString());
   Tree.setString("abc");
   Tree.setInteger(-5);
   EXPECT_EQ(-5, Tree.getInteger());
   // A getter must match the type set last. After setInteger, getString fails its precondition and
   // does not return "-5".
   VXM_EXPECT_PRE(Tree.getString(), "pMember->pType->type() == VXMstringType");
   Tree.setString(COLstring());
   EXPECT_EQ(COLstring(""), Tree.getString()); // the old text is gone
   Tree.setDouble(2.5);
   EXPECT_EQ(2.5, Tree.getDouble());
   EXPECT_EQ(COLstring("2.500000"), Tree.valueAsString());
   // 2 to the power of 40 does not fit in 32 bits, so this shows that integers are kept in 64.
   Tree.setInteger(int64_t(1) << 40);
   EXPECT_EQ(COLstring("1099511627776"), Tree.valueAsString());
   VXMdateTimeInternal When(2024, 3, 1, 12, 30, 0);
   Tree.setDateTime(When);
   EXPECT_EQ(When.asDATE(), Tree.getDateTime().asDATE());
   EXPECT_EQ(COLstring("2024/03/01 12:30:00"), Tree.valueAsString());
   Tree.setNull();
   EXPECT_TRUE(Tree.isNull());
   VXM_EXPECT_PRE(Tree.getDateTime(), "pMember->IsNull == false");
}

TEST(VXPtypedMessageTree, LazyNodesRepeatsAndTheirPreconditions)
{
   VXMtypedMessageTree Tree;
   Tree.addSubNode();
   Tree.addSubNode();
   EXPECT_EQ(2u, Tree.countOfSubNode());
   EXPECT_EQ(&Tree, Tree.node(1, 0).parent());
   // node does not create anything: sub-node 1 has just its repeat 0, so repeat 1 is refused until
   // makeNode adds it below.
   VXM_EXPECT_PRE(Tree.node(1, 1), "RepeatIndex < pMember->subNode()[SubNodeIndex]->countOfRepeat()");
   VXM_EXPECT_PRE(Tree.node(2, 0), "SubNodeIndex < countOfSubNode()");
   VXMtypedMessageTree& Repeat = Tree.makeNode(1, 1);
   EXPECT_EQ(&Repeat, &Tree.node(1, 1));
   EXPECT_EQ(&Tree, Repeat.parent());
   EXPECT_EQ(2u, Tree.node(1, 0).countOfRepeat());

   // Fills every gap up to the index: sub-nodes grow from 2 to 5, and sub-node 4 gets repeats 0 to
   // 2.
   Tree.makeNode(4, 2);
   EXPECT_EQ(5u, Tree.countOfSubNode());
   EXPECT_EQ(3u, Tree.node(4, 0).countOfRepeat());

   VXMtypedMessageTree& Sub = Tree.node(0, 0);
   Sub.addRepeat();
   // A repeat added through addRepeat has the repeated node as its parent, whereas the one from
   // makeNode(1, 1) above has Tree.
   EXPECT_EQ(&Sub, Sub.repeatNode(1).parent());
   EXPECT_EQ(3u, Sub.ensureRepeatCount(3));
   Sub.removeLastRepeat();
   Sub.removeLastRepeat();
   EXPECT_EQ(1u, Sub.countOfRepeat());
   // The list holds just the extra repeats. Three repeats less two removals leave the node itself,
   // which cannot be removed.
   VXM_EXPECT_ERROR(Sub.removeLastRepeat(), "Failed precondition: m_Size > 0", 0x80000100);
   VXM_EXPECT_PRE(Sub.repeatNode(1), "NodeIndex <= pMember->repeatNode().size()");

   Tree.setNull();
   // A null node may not have sub-nodes. setNull accepts the call, and the broken rule is noticed
   // when isNull is asked; clear puts the tree right again.
   VXM_EXPECT_PRE(Tree.isNull(), "!(pMember->IsNull == true && countOfSubNode() > 0)");
   Tree.clear();
   EXPECT_EQ(0u, Tree.countOfSubNode());
   EXPECT_TRUE(Tree.isNull());
}

// An index past the largest list a tree can hold is refused before anything is allocated; the
// list's doubling must not wrap round and loop for ever.
TEST(VXPtypedMessageTree, IndexPastTheLargestListIsRefused)
{
   VXMtypedMessageTree Tree;
   // Both indexes lie above INT32_MAX, 2147483647. A 32-bit capacity doubled from 2147483648
   // becomes 0 and could never reach them.
   VXM_EXPECT_PRE(Tree.makeRepeatNode(0x80000001u), "NewCapacity <= INT32_MAX");
   VXM_EXPECT_PRE(Tree.makeNode(0xFFFFFFF0u, 0), "NewCapacity <= INT32_MAX");
   // A refused call leaves the tree as it was, with no sub-nodes and only itself as repeat.
   EXPECT_EQ(0u, Tree.countOfSubNode());
   EXPECT_EQ(1u, Tree.countOfRepeat());
}

TEST(VXPtypedMessageTree, PresentFlagsClimbThroughRepeatsToTheRoot)
{
   VXMtypedMessageTree Root;
   // The leaf is repeat 1 of sub-node 2, so the flag has to climb from a repeat. Repeat 0 beside
   // it is no ancestor and stays unmarked.
   VXMtypedMessageTree& Leaf = Root.makeNode(0, 0).makeNode(2, 1);
   Leaf.setPresentUpwards();
   EXPECT_TRUE(Root.isPresent());
   EXPECT_TRUE(Root.node(0, 0).isPresent());
   EXPECT_FALSE(Root.node(0, 0).node(2, 0).isPresent());
}

TEST(VXPtypedMessageTree, SetNodeSharesTheTreeAndShareTakesThePrivatePart)
{
   VXMtypedMessageTree Root;
   COLref<VXMtypedMessageTree> Segment(new VXMtypedMessageTree());
   Segment->setLabel("PID");
   Root.setNode(0, 0, Segment.get());
   EXPECT_EQ(Segment.get(), &Root.node(0, 0));
   // At repeat 0 of a new place the very object is stored and its parent stays unset. The node set
   // at repeat 2 below does get Root as parent, and the missing repeat 1 is made on the way.
   EXPECT_EQ(nullptr, Segment->parent());
   COLref<VXMtypedMessageTree> Again(new VXMtypedMessageTree());
   Root.setNode(0, 2, Again.get());
   EXPECT_EQ(3u, Root.node(0, 0).countOfRepeat());
   EXPECT_EQ(Again.get(), &Root.node(0, 2));
   EXPECT_EQ(&Root, Again->parent());
   EXPECT_TRUE(Root.isTreeNull());
   // isTreeNull looks below the root, so one value in a repeat is enough to make it false.
   Root.node(0, 1).setString("x");
   EXPECT_FALSE(Root.isTreeNull());

   VXMtypedMessageTree Other;
   Other.setInteger(7);
   // From here both nodes use one value part, so the later change to 8 in Other is seen through
   // Again, while Again keeps its own parent.
   Again->share(Other);
   EXPECT_EQ(7, Again->getInteger());
   EXPECT_EQ(&Root, Again->parent());
   Other.setInteger(8);
   EXPECT_EQ(8, Again->getInteger());
}

TEST(VXPtypedMessageTree, DumpNumbersSubNodesAndRepeats)
{
   VXMtypedMessageTree Root;
   Root.setLabel("Message");
   VXMtypedMessageTree& Segment = Root.makeNode(0, 0);
   Segment.setLabel("PID");
   Segment.makeNode(0, 0).setString("A");
   // Asking for repeat 1 also makes repeat 0, which stays null. The dump therefore shows two lines
   // for sub-node 1, the second marked R.
   Segment.makeNode(1, 1).setInteger(3);
   Segment.node(0, 0).setPresentUpwards();
   EXPECT_EQ(" Message  *PRESENT*\n"
             "0     PID  *PRESENT*\n"
             "0        NoLabel A *PRESENT*\n"
             "1        NoLabel <NULL>\n"
             "1     R NoLabel 3\n",
             dumpOf(Root));
   const std::string Wire = VXMdumpText([&](COLostream& Stream) { Stream << Root; });
   EXPECT_EQ(0u, Wire.find(" Message  *PRESENT*\r\n0     PID  *PRESENT*\r\n"));
}

namespace
{
// Fills a segment-like subtree at place Index of List with every kind of state a node keeps.
void fillSegment(VXMtypedMessageTree& List, unsigned Index, const char* Label, int Fields)
{
   VXMtypedMessageTree& Segment = List.makeNode(Index, 0);
   Segment.setLabel(Label);
   for (int f = 0; f < Fields; ++f)
   {
      // Fields 2, 5 and 8 put their value into repeat 1 and leave repeat 0 untouched; the others
      // use repeat 0.
      VXMtypedMessageTree& Field = Segment.makeNode(f, f % 3 == 2 ? 1 : 0);
      if (f % 2 == 0)
         Field.setString(COLstring::fromNumber(f));
      else
         Field.setDouble(f + 0.5);
      Field.setValueState(VXMtypedMessageTree::HasValue);
   }
   Segment.node(0, 0).makeNode(1, 0).setInteger(Fields);
   // Fields must be at least 1, since 0 would wrap round to the largest unsigned index.
   Segment.node(static_cast<unsigned>(Fields) - 1, 0).setPresentUpwards();
}
} // namespace

TEST(VXPtypedMessageTree, ClearedTreeRefilledDumpsAsANewOne)
{
   // A cleared list keeps its nodes and makes them new again: whatever shape the next fill
   // has, the tree reads as one filled from scratch.
   VXMtypedMessageTree Kept;
   // The sizes move by one place each round, 7 2 9, then 2 9 7, then 9 7 2, and the labels swap,
   // so kept nodes are refilled with both smaller and larger shapes.
   for (int Round = 0; Round < 3; ++Round)
   {
      Kept.clear();
      VXMtypedMessageTree Fresh;
      const int Fields[] = {7, 2, 9};
      for (unsigned s = 0; s < 3; ++s)
      {
         const char* Label = (s + Round) % 2 ? "OBX" : "NTE";
         fillSegment(Kept, s, Label, Fields[(s + Round) % 3]);
         fillSegment(Fresh, s, Label, Fields[(s + Round) % 3]);
      }
      EXPECT_EQ(dumpOf(Fresh), dumpOf(Kept)) << Round;
      for (unsigned s = 0; s < 3; ++s)
      {
         VXMtypedMessageTree& Segment = Kept.node(s, 0);
         EXPECT_EQ(&Kept, Segment.parent());
         // The segment with two fields has no sub-node 2; the larger ones have it with a repeat 1.
         if (Segment.countOfSubNode() > 2)
            EXPECT_EQ(&Segment, Segment.node(2, 1).parent());
      }
   }
}

TEST(VXPtypedMessageTree, ANodeHeldElsewhereIsNeverReused)
{
   VXMtypedMessageTree List;
   List.makeNode(0, 0).setString("held");
   List.makeNode(1, 0).setString("shared");
   // Two ways of holding on: Held refers to the node itself, Sharer only to the value part of the
   // other node. Clearing and refilling List must change neither.
   COLref<VXMtypedMessageTree> Held(&List.node(0, 0));
   VXMtypedMessageTree Sharer;
   Sharer.share(List.node(1, 0));

   List.clear();
   List.makeNode(0, 0).setString("new");
   List.makeNode(1, 0).setString("new too");
   // The held node cannot be made new in place, so the list has to put another object there.
   EXPECT_NE(Held.get(), &List.node(0, 0));
   EXPECT_EQ(COLstring("held"), Held->getString());
   EXPECT_EQ(COLstring("shared"), Sharer.getString());
   EXPECT_EQ(COLstring("new too"), List.node(1, 0).getString());
}

// A shared label is held by reference; a label of its own, an empty one and a renewal let go of
// it, and the node reads as with a copied label throughout.
TEST(VXPtypedMessageTree, SharedLabelIsHeldNotCopied)
{
   COLref<COLsharedString> Name(new COLsharedString(COLstring("Observation Identifier")));
   {
      // The inner scope destroys the tree before the last count, which shows that a node gives up
      // its label on destruction too.
      VXMtypedMessageTree Tree;
      VXMtypedMessageTree& Node = Tree.makeNode(0, 0);
      Node.setLabel(*Name);
      // Comparing addresses proves that the label is the shared text and not a copy. The count is
      // then 2, one for Name and one for the node.
      EXPECT_EQ(&Name->text(), &Node.label());
      EXPECT_EQ(2, Name->referenceCount());
      EXPECT_EQ(" NoLabel \n0     Observation Identifier <NULL>\n", dumpOf(Tree));
      Node.setLabel(COLstring("OBX"));
      EXPECT_EQ(COLstring("OBX"), Node.label());
      EXPECT_EQ(1, Name->referenceCount());
      Node.setLabel(*Name);
      Node.setLabel(COLstring());
      EXPECT_EQ(COLstring(), Node.label());
      EXPECT_EQ(1, Name->referenceCount());
      // A node made again in a cleared tree starts without a label.
      Node.setLabel(*Name);
      Tree.clear();
      VXMtypedMessageTree& Again = Tree.makeNode(0, 0);
      // Nothing else holds the node, so clear keeps it and makeNode returns the same object, which
      // must have let go of the label by then.
      EXPECT_EQ(&Node, &Again);
      EXPECT_EQ(COLstring(), Again.label());
      EXPECT_EQ(1, Name->referenceCount());
      // Sets the shared label once more, so that the tree still holds it when the scope ends.
      Again.setLabel(*Name);
   }
   EXPECT_EQ(1, Name->referenceCount());
}
