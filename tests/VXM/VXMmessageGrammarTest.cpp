/*
 * Checks the tree that describes the segments of a message, in which a node is either a group with
 * children or stands for one segment grammar. Tests build trees with insertGroup and
 * insertSegmentNode, change them, and compare the printed bracket form, which shows order, nesting
 * and flags at once. Nodes point to segment grammars that live outside the tree, so names follow a
 * renamed segment and copies share it. A root needs a message before children can be inserted,
 * which the fixture arranges by binding its message to an engine.
 */
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/COL/COLsharedString.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMsegmentIdentifier.h"
#include "VXMsegmentTestSupport.h"

namespace
{
// A message definition bound to an engine, and segment grammars to build its grammar from.
struct GrammarFixture : ::testing::Test
{
   // Declared before Message and so destroyed after it, because the message keeps a pointer to the
   // engine.
   VXMengineInternal Engine;
   VXMmessageDefinitionInternal Message;
   // These belong to the fixture, not to the engine; the nodes of the tree point straight at them.
   VXMsegmentGrammar MSH, EVN, PID, OBR, OBX;

   GrammarFixture()
   {
      Message.setRootEngine(&Engine, 0);
      MSH.setName("MSH");
      EVN.setName("EVN");
      PID.setName("PID");
      OBR.setName("OBR");
      OBX.setName("OBX");
   }

   VXMmessageGrammar& root() { return Message.messageGrammar(); }

   // MSH EVN [PID] {OBR {OBX}}
   void buildOrder()
   {
      // 0xFFFFFFFF as the index appends, so the tree gets its children in the order of these
      // calls.
      root().insertSegmentNode(&MSH, 0xFFFFFFFFu);
      root().insertSegmentNode(&EVN, 0xFFFFFFFFu);
      root().insertSegmentNode(&PID, 0xFFFFFFFFu)->setIsOptional(true);
      VXMmessageGrammar* pOrder = root().insertGroup("ORDER", 0xFFFFFFFFu);
      pOrder->setIsRepeating(true);
      pOrder->insertSegmentNode(&OBR, 0xFFFFFFFFu);
      pOrder->insertSegmentNode(&OBX, 0xFFFFFFFFu)->setIsRepeating(true);
   }
};
} // namespace

TEST_F(GrammarFixture, NewRoot)
{
   EXPECT_EQ(" Empty Group  ", VXMtestPrint(root()));
   EXPECT_EQ("Message", VXMtestText(root().qualifiedName()));
   EXPECT_EQ("Message", VXMtestText(root().grammarName()));
   EXPECT_FALSE(root().isNode());
   EXPECT_EQ(nullptr, root().parent());
   EXPECT_EQ(&Message, root().message());
   EXPECT_EQ(0u, root().maximumRepeat());

   VXMmessageGrammar Loose;
   COLerror Error = VXMtestCatch([&] { Loose.message(); });
   EXPECT_EQ("Failed precondition: pMember->pMessage != NULL", VXMtestText(Error.description()));
   EXPECT_EQ("VXMmessageGrammar", VXMtestText(Error.file()));
   // Inserting asks for the message first, so the failed call leaves no half-made child behind.
   Error = VXMtestCatch([&] { Loose.insertGroup("G", 0xFFFFFFFFu); });
   EXPECT_EQ("Failed precondition: pMember->pMessage != NULL", VXMtestText(Error.description()));
   EXPECT_EQ(0u, Loose.countOfSubGrammar());
   Error = VXMtestCatch([&] { Loose.setMessage(nullptr); });
   EXPECT_EQ("Failed precondition: pMessage != NULL", VXMtestText(Error.description()));
}

TEST_F(GrammarFixture, BracketFormAndNames)
{
   buildOrder();
   // Square brackets mark an optional node and braces a repeating one. A node with both flags has
   // the square brackets outside, as ORDER shows further down.
   EXPECT_EQ("MSH EVN [PID] {OBR {OBX}}  ", VXMtestPrint(root()));
   VXMmessageGrammar* pOrder = root().subGrammar(3);
   pOrder->setIsOptional(true);
   pOrder->insertGroup("EMPTY", 0xFFFFFFFFu)->setIsOptional(true);
   EXPECT_EQ("MSH EVN [PID] [{OBR {OBX} [ Empty Group ] }]  ", VXMtestPrint(root()));

   const VXMmessageGrammar* pOBX = pOrder->subGrammar(1);
   EXPECT_EQ("Message.ORDER.OBX", VXMtestText(pOBX->qualifiedName()));
   OBX.addIdentifier();
   OBX.identifier(0).setValue("X");
   EXPECT_EQ("OBX[X]", VXMtestText(pOBX->fullGrammarName()));
   // The qualified name joins the full names from the root down, so the identifier value X appears
   // in it. grammarName leaves the value out.
   EXPECT_EQ("Message.ORDER.OBX[X]", VXMtestText(pOBX->qualifiedName()));
   EXPECT_EQ("OBX", VXMtestText(pOBX->grammarName()));

   // A segment node follows a rename of its segment.
   OBX.setName("OBY");
   EXPECT_EQ("OBY", VXMtestText(pOBX->grammarName()));
   EXPECT_EQ("MSH EVN [PID] [{OBR {OBY} [ Empty Group ] }]  ", VXMtestPrint(root()));
}

TEST_F(GrammarFixture, NewChildren)
{
   // Children take over ignoreSegmentOrder from their parent but not the optional and repeating
   // flags, so those are set here to show the difference.
   root().setIgnoreSegmentOrder(true);
   root().setIsOptional(true);
   root().setIsRepeating(true);
   VXMmessageGrammar* pSegment = root().insertSegmentNode(&PID, 0);
   EXPECT_TRUE(pSegment->isNode());
   EXPECT_TRUE(pSegment->ignoreSegmentOrder());
   EXPECT_FALSE(pSegment->isOptional());
   EXPECT_FALSE(pSegment->isRepeating());
   EXPECT_EQ(&PID, pSegment->segment());
   EXPECT_EQ(&root(), pSegment->parent());
   EXPECT_EQ(&Message, pSegment->message());
   EXPECT_EQ(0u, pSegment->maximumRepeat());

   VXMmessageGrammar* pGroup = root().insertGroup("  odd name ", 1);
   // A group name is stored as given, blanks included, unlike a message name, which is normalised.
   EXPECT_EQ("  odd name ", VXMtestText(pGroup->grammarName()));
   EXPECT_TRUE(pGroup->ignoreSegmentOrder());
   EXPECT_FALSE(pGroup->isNode());
   EXPECT_EQ(nullptr, pGroup->segment());

   root().insertGroup("FIRST", 0);
   // Three children exist, so index 3 appends. FIRST at 0 had already pushed the odd-named group
   // from 1 to 2.
   root().insertGroup("LAST", 3);
   EXPECT_EQ(4u, root().countOfSubGrammar());
   EXPECT_EQ("FIRST", VXMtestText(root().subGrammar(0)->grammarName()));
   EXPECT_EQ("LAST", VXMtestText(root().subGrammar(3)->grammarName()));
   EXPECT_EQ(2u, pGroup->indexInParent());

   // With four children, 4 would still append and 5 is refused. The two insert calls check this
   // separately and report different conditions.
   COLerror Error = VXMtestCatch([&] { root().insertGroup("X", 5); });
   EXPECT_EQ("Failed precondition: GrammarIndex <= countOfSubGrammar()",
             VXMtestText(Error.description()));
   Error = VXMtestCatch([&] { root().insertSegmentNode(&MSH, 5); });
   EXPECT_EQ("Failed precondition: GrammarIndex <= pMember->SubGrammarVector.size()",
             VXMtestText(Error.description()));
   Error = VXMtestCatch([&] { root().subGrammar(4); });
   EXPECT_EQ("Failed precondition: n >= 0 && n < size_", VXMtestText(Error.description()));
   EXPECT_EQ(4u, root().countOfSubGrammar());
}

// The shared name that the nodes of a message's trees take as their label: one object while the
// name stays, the new name after a rename (of the group, or of the segment a node stands for).
TEST_F(GrammarFixture, SharedNameIsOneObjectAndFollowsRenames)
{
   VXMmessageGrammar* pGroup = root().insertGroup("G", 0xFFFFFFFFu);
   VXMmessageGrammar* pSegment = pGroup->insertSegmentNode(&PID, 0xFFFFFFFFu);
   COLsharedString& GroupName = pGroup->sharedGrammarName();
   // Addresses are compared, not texts: repeated calls must hand out the same object.
   EXPECT_EQ(&GroupName, &pGroup->sharedGrammarName());
   EXPECT_EQ("G", VXMtestText(GroupName.text()));
   // A segment node has no shared name of its own and passes on that of its segment.
   EXPECT_EQ(&PID.sharedName(), &pSegment->sharedGrammarName());

   pGroup->setGrammarName("H");
   // The name is fetched again after the rename; the test does not rely on the reference taken
   // before.
   EXPECT_EQ("H", VXMtestText(pGroup->sharedGrammarName().text()));
   PID.setName("PV1");
   EXPECT_EQ("PV1", VXMtestText(pSegment->sharedGrammarName().text()));
}

TEST_F(GrammarFixture, RenamingAndPositions)
{
   VXMmessageGrammar* pGroup = root().insertGroup("G", 0xFFFFFFFFu);
   pGroup->setGrammarName("H");
   EXPECT_EQ("H", VXMtestText(pGroup->grammarName()));
   VXMmessageGrammar* pSegment = pGroup->insertSegmentNode(&PID, 0xFFFFFFFFu);
   // The name belongs to the segment grammar, which other nodes may use too, so a rename through
   // one node is refused and nothing changes.
   COLerror Error = VXMtestCatch([&] { pSegment->setGrammarName("XYZ"); });
   EXPECT_EQ("To change the segment name, rename it in the workspace.",
             VXMtestText(Error.description()));
   EXPECT_EQ(0x80000100u, Error.code());
   EXPECT_EQ("PID", VXMtestText(pSegment->grammarName()));

   Error = VXMtestCatch([&] { root().indexInParent(); });
   EXPECT_EQ("This message grammar is a root", VXMtestText(Error.description()));
   // This error carries no file and no line, unlike a failed precondition, which names the class.
   EXPECT_EQ("", VXMtestText(Error.file()));
   EXPECT_EQ(0, Error.line());

   // A node may be inserted without a segment and prints as Empty, but building its full name
   // needs the segment and fails.
   VXMmessageGrammar* pEmpty = pGroup->insertSegmentNode(nullptr, 0xFFFFFFFFu);
   EXPECT_EQ("H {Empty}", VXMtestText(pGroup->grammarName()) + " {" + VXMtestPrint(*pEmpty) + "}");
   Error = VXMtestCatch([&] { pEmpty->fullGrammarName(); });
   EXPECT_EQ("Failed precondition: pMember->pSegment != NULL", VXMtestText(Error.description()));
}

TEST_F(GrammarFixture, ContainsOptional)
{
   VXMmessageGrammar* pGroup = root().insertGroup("G", 0xFFFFFFFFu);
   EXPECT_FALSE(pGroup->containsOptional());
   pGroup->insertSegmentNode(&MSH, 0xFFFFFFFFu);
   EXPECT_FALSE(pGroup->containsOptional());
   VXMmessageGrammar* pDeep = pGroup->insertGroup("D", 0xFFFFFFFFu);
   pDeep->insertSegmentNode(&PID, 0xFFFFFFFFu)->setIsOptional(true);
   // The search covers the levels below: the optional PID sits in D, one level under the group.
   EXPECT_TRUE(pGroup->containsOptional());
   EXPECT_TRUE(root().containsOptional());
   // Index 1 is D, since MSH was inserted first. Its optional segment goes with it.
   pGroup->removeSubGrammar(1);
   EXPECT_FALSE(root().containsOptional());
   pGroup->setIsOptional(true);
   // The flag of the group itself counts when the root is asked, even though MSH inside is
   // required.
   EXPECT_TRUE(root().containsOptional());
}

TEST_F(GrammarFixture, ContainsSegment)
{
   EXPECT_FALSE(root().containsSegment());
   VXMmessageGrammar* pGroup = root().insertGroup("G", 0xFFFFFFFFu);
   VXMmessageGrammar* pDeep = pGroup->insertGroup("D", 0xFFFFFFFFu);
   // Nested groups do not count as content. A segment node, asked directly, counts itself.
   EXPECT_FALSE(root().containsSegment());
   VXMmessageGrammar* pSegment = pDeep->insertSegmentNode(&PID, 0xFFFFFFFFu);
   EXPECT_TRUE(pSegment->containsSegment());
   EXPECT_TRUE(pGroup->containsSegment());
   EXPECT_TRUE(root().containsSegment());
   pDeep->removeSubGrammar(0);
   EXPECT_FALSE(root().containsSegment());
}

TEST_F(GrammarFixture, RemoveMoveCompareAndCopy)
{
   buildOrder();
   VXMmessageGrammar Copy(root());
   EXPECT_TRUE(Copy == root());
   // The copy is deep for nodes, whose parents must lie in the new tree, and shallow for segments
   // and the message, which both trees refer to.
   EXPECT_EQ(&Copy, Copy.subGrammar(3)->parent());
   EXPECT_EQ(Copy.subGrammar(3), Copy.subGrammar(3)->subGrammar(0)->parent());
   EXPECT_EQ(&OBX, Copy.subGrammar(3)->subGrammar(1)->segment());
   EXPECT_EQ(&Message, Copy.subGrammar(3)->message());
   EXPECT_EQ(VXMtestPrint(root()), VXMtestPrint(Copy));

   // Names and flags are not compared; shapes and segments are.
   Copy.subGrammar(2)->setIsOptional(false);
   EXPECT_TRUE(Copy == root());
   Copy.subGrammar(3)->removeSubGrammar(1);
   EXPECT_FALSE(Copy == root());
   // Just the copy lost OBX; the root still has it and moves it next.
   EXPECT_EQ("MSH EVN PID {OBR}  ", VXMtestPrint(Copy));

   // Moving OBX out of the group to the front of the root.
   VXMmessageGrammar* pOBX = root().subGrammar(3)->subGrammar(1);
   // setParent takes the node out of its old parent and inserts it at the index given, flags
   // included. At the front it pushes ORDER from 3 to 4, which is why the move back asks for child
   // 4.
   pOBX->setParent(&root(), 0);
   EXPECT_EQ(&root(), pOBX->parent());
   EXPECT_EQ(0u, pOBX->indexInParent());
   EXPECT_EQ("{OBX} MSH EVN [PID] {OBR}  ", VXMtestPrint(root()));
   pOBX->setParent(root().subGrammar(4), 0xFFFFFFFFu);
   EXPECT_EQ("MSH EVN [PID] {OBR {OBX}}  ", VXMtestPrint(root()));

   // A node cannot move below itself.
   VXMmessageGrammar* pOrder = root().subGrammar(3);
   // OBR is a child of ORDER, so the move would cut the group off from the root and close a loop.
   // It is refused, and the tree prints as before.
   COLerror Error = VXMtestCatch([&] { pOrder->setParent(pOrder->subGrammar(0), 0); });
   EXPECT_EQ("Failed precondition: pNode != this", VXMtestText(Error.description()));
   EXPECT_EQ("MSH EVN [PID] {OBR {OBX}}  ", VXMtestPrint(root()));

   // Assignment replaces the changed tree, which brings back the OBX removed from the copy.
   Copy = root();
   EXPECT_TRUE(Copy == root());
   root().removeSubGrammar(3);
   // With the group gone the text ends in one blank instead of two; the expected strings have to
   // match this exactly.
   EXPECT_EQ("MSH EVN [PID] ", VXMtestPrint(root()));
   Error = VXMtestCatch([&] { root().removeSubGrammar(3); });
   EXPECT_EQ("Failed precondition: n >= 0 && n < size_", VXMtestText(Error.description()));

   VXMmessageGrammar SegmentOnly;
   SegmentOnly.setMessage(&Message);
   VXMmessageGrammar* pLeaf = SegmentOnly.insertSegmentNode(&MSH, 0);
   // The leaf stands for MSH and its parent is a group holding nothing but that leaf. They differ
   // because a segment node never equals a group.
   EXPECT_FALSE(*pLeaf == SegmentOnly);
   // Nodes from different trees are equal when they stand for the same segment; their parents play
   // no part.
   EXPECT_TRUE(*pLeaf == *root().subGrammar(0));
   EXPECT_FALSE(*pLeaf == *root().subGrammar(1));
}
