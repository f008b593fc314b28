#include "../../src/VXP/VXPuntypedMessageTree.h"

#include "../../src/COL/COLobjectPool.h"
#include "../../src/COL/COLsharedString.h"

#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/SCC/SCCescaper.h"
#include "../../src/VXP/VXPmessageBuffer.h"
#include "../../src/VXP/VXPmessageNode.h"
#include "../../src/VXP/VXPtypedMessageTree.h"
#include "VXPtestSupport.h"

#include <cstring>
#include <memory>

namespace
{
std::string dumpOf(const VXMuntypedMessageTree& Tree)
{
   return VXMdumpText([&](COLostream& Stream) { Tree.dump(Stream, COLstring(), "\n"); });
}
} // namespace

// An index past the largest list a tree can hold is refused before anything is allocated.
TEST(VXPuntypedMessageTree, IndexPastTheLargestListIsRefused)
{
   VXMuntypedMessageTree Tree;
   VXM_EXPECT_PRE(Tree.setCountOfSubNode(0x80000001u), "NewCapacity <= INT32_MAX");
   EXPECT_EQ(0u, Tree.countOfSubNode());
   // The last index, whose count does not fit in 32 bits, is refused the same way.
   VXM_EXPECT_PRE(Tree.node(0xFFFFFFFFu, 0), "NewCapacity <= INT32_MAX");
   VXM_EXPECT_PRE(Tree.setNode(0xFFFFFFFFu, 0, nullptr), "NewCapacity <= INT32_MAX");
   EXPECT_EQ(0u, Tree.countOfSubNode());
}

TEST(VXPuntypedMessageTree, ValuesNullEmptyAndCopied)
{
   VXMuntypedMessageTree Tree;
   EXPECT_TRUE(Tree.isNull());
   EXPECT_EQ(0u, Tree.countOfSubNode());
   EXPECT_EQ(1u, Tree.countOfRepeat());
   EXPECT_EQ(" NoLabel <NULL>\n", dumpOf(Tree));
   VXM_EXPECT_PRE(Tree.getValue(), "!isNull()");
   Tree.setStringValue(COLstring());
   EXPECT_FALSE(Tree.isNull());
   EXPECT_STREQ("", Tree.getValue());
   COLstring Text("abc");
   Tree.setStringValue(Text);
   Text = "xyz";
   EXPECT_STREQ("abc", Tree.getValue());
   const char* Constant = "const";
   Tree.setValue(Constant);
   EXPECT_EQ(Constant, Tree.getValue());
   Tree.setNull();
   EXPECT_TRUE(Tree.isNull());
}

TEST(VXPuntypedMessageTree, GrowingAndReadOnlyAccess)
{
   VXMuntypedMessageTree Tree;
   Tree.node(5, 0).setStringValue("five");
   EXPECT_EQ(6u, Tree.countOfSubNode());
   EXPECT_TRUE(Tree.constNode(2, 0).isNull());
   Tree.node(1, 3);
   EXPECT_EQ(4u, Tree.constNode(1, 0).countOfRepeat());
   VXM_EXPECT_PRE(Tree.constNode(6, 0), "SubNodeIndex < pMember->subNode().size()");

   VXMuntypedMessageTree Field;
   Field.node(0, 1);
   EXPECT_EQ(2u, Field.constNode(0, 0).countOfRepeat());
   VXM_EXPECT_PRE(Field.constNode(0, 2),
                  "RepeatNodeIndex <= pMember->subNode()[SubNodeIndex]->pMember->repeatNode().size()");
   VXM_EXPECT_PRE(Field.constRepeatedNode(1), "NodeIndex <= pMember->repeatNode().size()");

   Tree.setCountOfSubNode(2);
   EXPECT_EQ(2u, Tree.countOfSubNode());
   Tree.setCountOfSubNode(4);
   EXPECT_EQ(4u, Tree.countOfSubNode());
   EXPECT_TRUE(Tree.constNode(3, 0).isNull());
}

TEST(VXPuntypedMessageTree, SetCountOfRepeat)
{
   VXMuntypedMessageTree Field;
   Field.setStringValue("A");
   Field.setCountOfRepeat(3);
   EXPECT_EQ(3u, Field.countOfRepeat());
   EXPECT_TRUE(Field.constRepeatedNode(1).isNull());
   EXPECT_STREQ("", Field.constRepeatedNode(2).getValue());
   Field.setCountOfRepeat(1);
   EXPECT_EQ(1u, Field.countOfRepeat());
   VXM_EXPECT_ERROR(Field.setCountOfRepeat(0), "Every field has a minimum on one repeat.",
                    0x80000100);
}

TEST(VXPuntypedMessageTree, LabelPartAndErrors)
{
   VXMuntypedMessageTree Root;
   Root.node(0, 1).setStringValue("x");
   EXPECT_EQ(VXMuntypedMessageTree::eNode, Root.nodeType());
   EXPECT_EQ(nullptr, Root.segment());
   EXPECT_EQ(nullptr, Root.buffer());
   EXPECT_EQ(0u, Root.countOfError());
   VXM_EXPECT_ERROR(Root.errorCode(0), "Node ErrorIndex", 0x80000500);
   Root.setLabel("Message");
   EXPECT_EQ(VXMuntypedMessageTree::eLabelNode, Root.nodeType());
   EXPECT_EQ(2u, Root.constNode(0, 0).countOfRepeat()); // lists kept
   VXM_EXPECT_PRE(Root.buffer(), "pCastMember->buffer() != NULL");
   VXM_EXPECT_ERROR(Root.errorCode(0), "Failed precondition: ItemIndex < m_Size", 0x80000100);

   // An error two levels down, behind a root that never had errors.
   VXMuntypedMessageTree& Deep = Root.node(2, 0).node(1, 1);
   Deep.addError(7, "bad");
   Deep.addError(8, "worse");
   EXPECT_EQ(2u, Deep.countOfError());
   EXPECT_EQ(8u, Deep.errorCode(1));
   EXPECT_EQ(COLstring("worse"), Deep.errorDescription(1));
   VXMmessageNodeAddress Address;
   EXPECT_EQ(&Deep, Root.firstErrorNode(Address));
   EXPECT_EQ(2u, Address.depth());
   EXPECT_EQ(2u, Address.nodeIndex(0));
   EXPECT_EQ(1u, Address.nodeIndex(1));
   EXPECT_EQ(1u, Address.repeatIndex(1));
   // Clearing from the root reaches nodes below nodes that never had errors.
   Root.clearErrors();
   EXPECT_EQ(0u, Deep.countOfError());
   VXMmessageNodeAddress None;
   None.setNodeAndRepeatIndex(0, 4, 4);
   EXPECT_EQ(nullptr, Root.firstErrorNode(None));
   EXPECT_EQ(1u, None.depth());
}

TEST(VXPuntypedMessageTree, BufferIsSharedAndReleasedByItsLastHolder)
{
   auto* pBuffer = new VXPmessageBuffer("MSH|x");
   {
      VXMuntypedMessageTree First;
      VXMuntypedMessageTree Second;
      First.setBuffer(pBuffer);
      Second.setBuffer(pBuffer);
      EXPECT_EQ(2, pBuffer->referenceCount());
      First.setBuffer(pBuffer);
      EXPECT_EQ(2, pBuffer->referenceCount());
      First.clear(); // keeps the buffer
      EXPECT_EQ(pBuffer, First.buffer());
      Second.setBuffer(new VXPmessageBuffer("other"));
      EXPECT_EQ(1, pBuffer->referenceCount());
   } // the sanitizers report a leak when the last holder does not free it
}

TEST(VXPuntypedMessageTree, DumpOfValuesRepeatsAndErrors)
{
   VXMuntypedMessageTree Root;
   Root.node(0, 0).setStringValue("A");
   Root.node(0, 1).setStringValue("B");
   EXPECT_EQ(" NoLabel \n"
             "    NoLabel 'A'\n"
             "  R NoLabel 'B'\n",
             dumpOf(Root));
   Root.node(1, 0).setLabel("PID");
   Root.node(1, 0).addError(1, "no good");
   COLstring Text;
   Root.dumpToString(Text);
   EXPECT_EQ(COLstring(" NoLabel \r\n    NoLabel 'A'\r\n  R NoLabel 'B'\r\n    PID <NULL> *ERRORS*: "
                       "'no good' \r\n"),
             Text);
}

TEST(VXPuntypedMessageTree, ClearKeepsNodesForReuseWithoutOldValues)
{
   VXMuntypedMessageTree Root;
   VXMuntypedMessageTree* pKept = &Root.node(0, 0);
   pKept->node(3, 0).setStringValue("old");
   pKept->setLabel("PID");
   Root.clear();
   EXPECT_EQ(0u, Root.countOfSubNode());
   EXPECT_EQ(pKept, &Root.node(0, 0)); // the same node object again
   EXPECT_EQ(0u, pKept->countOfSubNode());
   EXPECT_EQ(COLstring(""), pKept->label());
   Root.clearAndFree();
   EXPECT_EQ(0u, Root.countOfSubNode());
   EXPECT_TRUE(Root.node(0, 0).isNull());
}

TEST(VXPuntypedMessageTree, ClearEmptiesLabelTextAndErrorsButKeepsClassAndBuffer)
{
   COLref<VXMuntypedMessageTree> pRoot(new VXMuntypedMessageTree);
   auto* pBuffer = new VXPmessageBuffer("MSH|x");
   pRoot->setBuffer(pBuffer);
   VXMuntypedMessageTree& Field = pRoot->node(0, 0);
   Field.setStringValue(COLstring("own text of more than sixteen bytes"));
   Field.setLabel("Field");
   Field.addError(3, "bad");
   pRoot->clear();
   VXMuntypedMessageTree& Again = pRoot->node(0, 0);
   EXPECT_EQ(&Field, &Again);
   EXPECT_TRUE(Again.isNull());
   EXPECT_EQ(VXMuntypedMessageTree::eLabelNode, Again.nodeType());
   EXPECT_EQ(COLstring(), Again.label());
   EXPECT_EQ(0u, Again.countOfError());
   EXPECT_EQ(pBuffer, pRoot->buffer());
   // What the clear emptied does not come back with the next use of the label part.
   Again.setLabel("Other");
   EXPECT_EQ(0u, Again.countOfError());
   Again.setStringValue(COLstring("b"));
   EXPECT_STREQ("b", Again.getValue());
}

TEST(VXPuntypedMessageTree, FirstLeafValues)
{
   VXMuntypedMessageTree Field;
   EXPECT_STREQ("", Field.firstLeafValue());
   Field.node(0, 0).node(0, 0).setStringValue("leaf");
   Field.node(1, 0).setStringValue("other");
   EXPECT_STREQ("leaf", Field.firstLeafValue());
   Field.setFirstLeafValue("new");
   EXPECT_STREQ("new", Field.constNode(0, 0).constNode(0, 0).getValue());
}

TEST(VXPuntypedMessageTree, UnescapeAllReplacesEscapedValues)
{
   VXMengineInternal Engine;
   SCCescaper Escaper(Engine.config());
   VXMuntypedMessageTree Root;
   Root.node(0, 0).setValue("a\\F\\b");
   Root.node(0, 1).node(2, 0).setValue("\\T\\");
   Root.node(1, 0).setValue("plain");
   Root.unescapeAll(Escaper, true);
   EXPECT_STREQ("a|b", Root.constNode(0, 0).getValue());
   EXPECT_STREQ("&", Root.constNode(0, 1).constNode(2, 0).getValue());
   EXPECT_STREQ("plain", Root.constNode(1, 0).getValue());
   Root.node(2, 0).setValue("\\Q\\");
   VXM_EXPECT_ERROR(Root.unescapeAll(Escaper, true),
                    "This character sequence \\Q\\ is an unrecognized escape sequence.",
                    0x80000100);
}

TEST(VXPmessageNode, LookupsByAddress)
{
   VXMuntypedMessageTree Segment;
   Segment.node(8, 0).node(0, 0).setValue("ADT");
   Segment.node(8, 0).node(1, 0).setValue("A01");
   Segment.node(9, 0).setValue("plain");
   Segment.node(9, 1).setValue("second");
   VXMmessageNodeAddress Address;
   Address.setNodeAndRepeatIndex(0, 8, 0);
   Address.setNodeAndRepeatIndex(1, 0, 0);
   COLstring Value;
   EXPECT_TRUE(VXPuntypedValueAt(Address, Value, Segment, 0));
   EXPECT_EQ(COLstring("ADT"), Value);
   Address.setNodeIndex(0, 9); // no components: component 0 is the field
   EXPECT_TRUE(VXPuntypedValueAt(Address, Value, Segment, 0));
   EXPECT_EQ(COLstring("plain"), Value);
   Address.setRepeatIndex(0, 1);
   EXPECT_TRUE(VXPuntypedValueAt(Address, Value, Segment, 0));
   EXPECT_EQ(COLstring("second"), Value);
   Address.setRepeatIndex(0, 2);
   EXPECT_EQ(nullptr, VXPfindUntypedNode(Address, Segment, 0));
   EXPECT_FALSE(VXPuntypedValueAt(Address, Value, Segment, 0));
   EXPECT_EQ(COLstring(""), Value);
   Address.setNodeAndRepeatIndex(0, 4, 0); // a null field
   EXPECT_FALSE(VXPuntypedValueAt(Address, Value, Segment, 0));
   VXM_EXPECT_PRE(VXPfindUntypedNode(Address, Segment, 3), "Level <= NodeAddress.depth()");

   VXMmessageNodeAddress Deep;
   Deep.setNodeAndRepeatIndex(0, 2, 1);
   Deep.setNodeAndRepeatIndex(1, 3, 0);
   VXPmakeUntypedNode(Deep, Segment, 0).setValue("made");
   EXPECT_STREQ("made", VXPfindUntypedNode(Deep, Segment, 0)->getValue());
   EXPECT_STREQ("made", VXPfindUntypedNode(Deep, Segment.node(2, 1), 1)->getValue());

   VXMtypedMessageTree Typed;
   EXPECT_EQ(nullptr, VXPfindTypedNode(Deep, Typed));
   VXPmakeTypedNode(Deep, Typed, 0).setString("typed");
   EXPECT_EQ(COLstring("typed"), VXPfindTypedNode(Deep, Typed)->getString());
}

TEST(VXPmessageNode, OptionalAncestors)
{
   VXMengineInternal Engine;
   unsigned Segment = Engine.addSegment();
   Engine.segment(Segment)->setName("OBX");
   VXMmessageGrammar& Root = Engine.message(Engine.addMessage())->messageGrammar();
   VXMmessageGrammar* pGroup = Root.insertGroup("ORDER", 0xFFFFFFFF);
   VXMmessageGrammar* pLeaf = pGroup->insertSegmentNode(Engine.segment(Segment), 0xFFFFFFFF);
   EXPECT_FALSE(VXPhasOptionalAncestor(pLeaf));
   Root.setIsOptional(true); // the root does not count
   EXPECT_FALSE(VXPhasOptionalAncestor(pLeaf));
   pGroup->setIsOptional(true);
   EXPECT_TRUE(VXPhasOptionalAncestor(pLeaf));
   EXPECT_FALSE(VXPhasOptionalAncestor(&Root));
}

// A host's handle is read as a node only when a live node is there: an address in the object
// pool holding another object, a freed node, or an address outside the pool is none.
TEST(VXPuntypedMessageTree, IsLiveNodeOnlyWhereANodeLives)
{
   std::unique_ptr<VXMuntypedMessageTree> Tree(new VXMuntypedMessageTree);
   VXMuntypedMessageTree& Node = Tree->node(2, 1);
   EXPECT_TRUE(VXMuntypedMessageTree::isLiveNode(Tree.get()));
   EXPECT_TRUE(VXMuntypedMessageTree::isLiveNode(&Node));

   // Another pooled object of a node's size: the pool's bytes, but not a node's.
   void* Other = COLallocateObject(sizeof(VXMuntypedMessageTree));
   std::memset(Other, 0x5A, sizeof(VXMuntypedMessageTree));
   EXPECT_FALSE(VXMuntypedMessageTree::isLiveNode(Other));
   COLfreeObject(Other, sizeof(VXMuntypedMessageTree));

   // Inside a node, on the stack, null.
   EXPECT_FALSE(VXMuntypedMessageTree::isLiveNode(reinterpret_cast<char*>(&Node) + 8));
   const VXMuntypedMessageTree OnTheStack;
   EXPECT_FALSE(VXMuntypedMessageTree::isLiveNode(&OnTheStack));
   EXPECT_FALSE(VXMuntypedMessageTree::isLiveNode(nullptr));

   // A freed tree and its nodes.
   const void* Gone = Tree.get();
   const void* GoneNode = &Node;
   Tree.reset();
   EXPECT_FALSE(VXMuntypedMessageTree::isLiveNode(Gone));
   EXPECT_FALSE(VXMuntypedMessageTree::isLiveNode(GoneNode));
}

// A shared label is held by reference, not copied, also once the node takes a part for other
// things; what each step leaves is read back as a node with a copied label reads.
TEST(VXPuntypedMessageTree, SharedLabelIsHeldNotCopied)
{
   COLref<COLsharedString> Name(new COLsharedString(COLstring("Observation Identifier")));
   auto* pBuffer = new VXPmessageBuffer("MSH|x");
   pBuffer->addRef(); // the test's own, past every node's
   VXMsegmentGrammar Segment;
   const struct
   {
      const char* Case;
      void (*Then)(VXMuntypedMessageTree&, VXPmessageBuffer*, VXMsegmentGrammar*);
      bool KeepsLabel;
   } Cases[] = {
       {"label alone", [](VXMuntypedMessageTree&, VXPmessageBuffer*, VXMsegmentGrammar*) {}, true},
       {"then a value of its own",
        [](VXMuntypedMessageTree& Node, VXPmessageBuffer*, VXMsegmentGrammar*)
        { Node.setStringValue(COLstring("value")); },
        true},
       {"then a segment",
        [](VXMuntypedMessageTree& Node, VXPmessageBuffer*, VXMsegmentGrammar* pSegment)
        { Node.setSegment(pSegment); },
        true},
       {"then an error",
        [](VXMuntypedMessageTree& Node, VXPmessageBuffer*, VXMsegmentGrammar*)
        { Node.addError(5, "bad"); },
        true},
       {"then a buffer",
        [](VXMuntypedMessageTree& Node, VXPmessageBuffer* pBuffer, VXMsegmentGrammar*)
        { Node.setBuffer(pBuffer); },
        true},
       {"then a clear",
        [](VXMuntypedMessageTree& Node, VXPmessageBuffer*, VXMsegmentGrammar*) { Node.clear(); },
        false},
       {"then a clear and a segment",
        [](VXMuntypedMessageTree& Node, VXPmessageBuffer*, VXMsegmentGrammar* pSegment)
        {
           Node.clear();
           Node.setSegment(pSegment);
        },
        false},
   };
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Case);
      {
         COLref<VXMuntypedMessageTree> pNode(new VXMuntypedMessageTree);
         pNode->setLabel(*Name);
         EXPECT_EQ(2, Name->referenceCount());
         Case.Then(*pNode, pBuffer, &Segment);
         EXPECT_EQ(VXMuntypedMessageTree::eLabelNode, pNode->nodeType());
         if (Case.KeepsLabel)
         {
            // The very string, not a copy of it.
            EXPECT_EQ(&Name->text(), &pNode->label());
            EXPECT_EQ(2, Name->referenceCount());
         }
         else
         {
            EXPECT_EQ(COLstring(), pNode->label());
         }
         // A label given again after all that is the one read.
         pNode->setLabel(COLstring("Other"));
         EXPECT_EQ(COLstring("Other"), pNode->label());
         pNode->setLabel(*Name);
         EXPECT_EQ(&Name->text(), &pNode->label());
      }
      EXPECT_EQ(1, Name->referenceCount()); // the node let go of it
   }
   pBuffer->release();
}

// A node with a shared label alone has no buffer, as a labelled node without one.
TEST(VXPuntypedMessageTree, SharedLabelAloneHasNoBuffer)
{
   COLref<COLsharedString> Name(new COLsharedString(COLstring("PID")));
   VXMuntypedMessageTree Node;
   Node.setLabel(*Name);
   VXM_EXPECT_PRE(Node.buffer(), "pCastMember->buffer() != NULL");
   EXPECT_EQ(0u, Node.countOfError());
   VXM_EXPECT_ERROR(Node.errorCode(0), "Failed precondition: ItemIndex < m_Size", 0x80000100);
   EXPECT_EQ(" PID <NULL>\n", dumpOf(Node));
}

// A node labelled again with the text it held before a clear keeps that string (a reader that
// labels every node of a tree it fills again makes no new string per node); another text gets
// a string of its own, and every label reads as given.
TEST(VXPuntypedMessageTree, LabelOfTheSameTextAfterAClearKeepsItsString)
{
   COLref<COLsharedString> Name(new COLsharedString(COLstring("PID")));
   const struct
   {
      const char* Case;
      bool WithPart;   // the node holds a value of its own beside the label
      bool FromShared; // the first label is the shared string Name, else a text
   } Cases[] = {{"label alone", false, false},
                {"label and a value", true, false},
                {"shared label alone", false, true},
                {"shared label and a value", true, true}};
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Case);
      VXMuntypedMessageTree Root;
      VXMuntypedMessageTree& Node = Root.node(0, 0);
      if (Case.FromShared)
         Node.setLabel(*Name);
      else
         Node.setLabel(COLstring("PID"));
      if (Case.WithPart)
         Node.setStringValue(COLstring("value"));
      const COLstring* pFirst = &Node.label();
      Root.clear();
      EXPECT_EQ(COLstring(), Root.node(0, 0).label());
      Node.setLabel(COLstring("PID"));
      EXPECT_EQ(COLstring("PID"), Node.label());
      EXPECT_EQ(pFirst, &Node.label()); // the string held before the clear
      if (Case.FromShared)
         EXPECT_EQ(2, Name->referenceCount());
      // Another text, an empty one, and the first again after a clear.
      Node.setLabel(COLstring("PV1"));
      EXPECT_EQ(COLstring("PV1"), Node.label());
      EXPECT_NE(pFirst, &Node.label());
      if (Case.FromShared)
         EXPECT_EQ(1, Name->referenceCount());
      Root.clear();
      Node.setLabel(COLstring());
      EXPECT_EQ(COLstring(), Node.label());
      EXPECT_EQ(VXMuntypedMessageTree::eLabelNode, Node.nodeType());
      const COLstring* pEmpty = &Node.label();
      Root.clear();
      Node.setLabel(COLstring());
      EXPECT_EQ(pEmpty, &Node.label());
      Node.setLabel(COLstring("PID"));
      EXPECT_EQ(COLstring("PID"), Node.label());
   }
}
