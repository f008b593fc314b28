// Message grammars, table grammars and message definitions: trees, parent links, references,
// flags and per-configuration values.
#include "VXTmessageDefinitionInternal.h"

#include "VXTtestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A small root that keeps segments, tables and messages in one tree. References between them, such
// as a grammar pointing to its segment, can then be followed in the copy after a round trip.
class TModel : public TREcppClass
{
   TRE_REFLECTED_CLASS(TModel, void, "TestMessageModel", false)
public:
   TREcppMemberVector<VXTsegmentGrammar> Segment;
   TREcppMemberVector<VXTtableDefinitionInternal> Table;
   TREcppMemberVector<VXTmessageDefinitionInternal> Message;
};

// Binds each vector to a named member, starting at index First, and returns the next free index,
// so that a caller can number further members after these.
uint16_t TModel::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(Segment, "Segment");
   List.add(Table, "Table", false, true);
   List.add(Message, "Message", false, true);
   return List.next();
}
} // namespace

TEST(VXTmessageGrammar, TreeParentsAndSegmentNames)
{
   VXTtestTree<TModel> Tree;
   VXTsegmentGrammar* pPid = Tree.Object.Segment.add();
   pPid->setName("PID");
   VXTmessageDefinitionInternal* pMessage = Tree.Object.Message.add();
   VXTmessageGrammar* pRoot = pMessage->messageGrammar();
   EXPECT_EQ(COLstring("Message"), pRoot->grammarName());
   EXPECT_FALSE(pRoot->isOptional());
   EXPECT_EQ(0u, pRoot->maximumRepeat());
   VXTmessageGrammar* pGroup = pRoot->insertSubGrammar(0);
   pGroup->setGrammarName("PATIENT");
   VXTmessageGrammar* pLeaf = pGroup->insertSubGrammar(0);
   pLeaf->setSegment(pPid);
   // A grammar with a segment takes its name from that segment. The name written here is ignored,
   // and the copy reports PID, while the group without a segment keeps PATIENT.
   pLeaf->setGrammarName("stale");
   pLeaf->setIsRepeating(true);
   EXPECT_EQ("Failed precondition: GrammarIndex < pMember->SubGrammar.size()",
             errorText([&] { pRoot->subGrammar(1); }));

   VXTtestTree<TModel> Copy;
   roundTrip(Tree, Copy);
   VXTmessageGrammar* pReadRoot = Copy.Object.Message[0]->messageGrammar();
   // Clearing the root's parent touches only the root's own upward link. The group and the leaf
   // must still find their parents, and the leaf its message.
   pReadRoot->setParent(nullptr);
   EXPECT_EQ(nullptr, pReadRoot->parent());
   VXTmessageGrammar* pReadGroup = pReadRoot->subGrammar(0);
   VXTmessageGrammar* pReadLeaf = pReadGroup->subGrammar(0);
   EXPECT_EQ(pReadRoot, pReadGroup->parent());
   EXPECT_EQ(pReadGroup, pReadLeaf->parent());
   EXPECT_EQ(COLstring("PID"), pReadLeaf->grammarName());
   EXPECT_EQ(COLstring("PATIENT"), pReadGroup->grammarName());
   EXPECT_TRUE(pReadLeaf->isNode());
   EXPECT_TRUE(pReadLeaf->isRepeating());
   EXPECT_FALSE(pReadGroup->isNode());
   EXPECT_EQ(Copy.Object.Message[0], pReadLeaf->message());
   pReadLeaf->setSegment(nullptr);
   // Removing the segment does not turn the leaf back into a group, so being a node cannot be
   // deduced from the segment pointer.
   EXPECT_TRUE(pReadLeaf->isNode());

   // A grammar outside any message answers null and raises no error, so callers have to check for
   // it.
   VXTtestTree<VXTmessageGrammar> Free;
   EXPECT_EQ(nullptr, Free.Object.message());
}

TEST(VXTtableGrammar, NodesGroupsAndLinks)
{
   VXTtestTree<TModel> Tree;
   Tree.Root.addVersion(0);
   VXTtableDefinitionInternal* pTable = Tree.Object.Table.add();
   pTable->setTableName("Patients");
   VXTmessageDefinitionInternal* pMessage = Tree.Object.Message.add();
   pMessage->setName("ADT");
   EXPECT_EQ(COLstring("ADT"), pMessage->name());
   VXTtableGrammarInternal* pRoot = pMessage->tableGrammar();
   VXTtableGrammarInternal* pNode = pRoot->addSubGrammarAt(0);
   // 0xFFFFFFFF marks a grammar without a map set. It changes to a real index once a table is
   // assigned.
   EXPECT_EQ(0xFFFFFFFFu, pNode->mapSetIndex());
   // The root has one child, so 0 and 1 are valid positions for a new one and 2 is not.
   EXPECT_EQ("Failed precondition: GrammarIndex <= countOfSubGrammar()", errorText([&] { pRoot->addSubGrammarAt(2); }));
   // The root already has a child and so is a group. Null is accepted because it asks for no
   // table, but a real table is refused.
   pRoot->setTable(nullptr);
   EXPECT_FALSE(pRoot->isNode());
   EXPECT_EQ("This is not a node table grammar.", errorText([&] { pRoot->setTable(pTable); }));
   // The table is assigned while version 1 is current, yet version 0 also reports map set 0
   // further down. The assignment therefore reaches other versions too, and must bring the
   // selection back to 1.
   Tree.Root.setCurrentVersion(1);
   pNode->setTable(pTable);
   EXPECT_EQ(1u, Tree.Root.currentVersion());
   EXPECT_TRUE(pNode->isNode());
   EXPECT_EQ(COLstring("Patients"), pNode->name());
   pNode->setMessageGrammar(pMessage->messageGrammar());
   // Unlike the table, the message grammar and its field index belong to the current version only.
   // Version 0 still reads null and 0xFFFFFFFF.
   pNode->setMessageGrammarFieldIndex(3);
   EXPECT_EQ(pMessage->messageGrammar(), pNode->messageGrammar());
   Tree.Root.setCurrentVersion(0);
   EXPECT_EQ(0u, pNode->mapSetIndex());
   EXPECT_EQ(nullptr, pNode->messageGrammar());
   EXPECT_EQ(0xFFFFFFFFu, pNode->messageGrammarFieldIndex());
   // The node cannot reach its message definition in this tree. After the round trip the same call
   // on the copied node returns the message.
   EXPECT_EQ("Failed precondition: pParent->pMember->pMessageDefinition != NULL",
             errorText([&] { pNode->messageDefinition(); }));
   // A grammar that is its own parent would make a walk up the parents endless.
   EXPECT_EQ("Failed precondition: this != pParent", errorText([&] { pNode->setParent(pNode); }));

   VXTtestTree<TModel> Copy;
   roundTrip(Tree, Copy);
   VXTmessageDefinitionInternal* pRead = Copy.Object.Message[0];
   pRead->setIndex(0);
   EXPECT_EQ(0u, pRead->index());
   VXTtableGrammarInternal* pReadNode = pRead->tableGrammar()->subGrammar(0);
   EXPECT_EQ(pRead, pReadNode->messageDefinition());
   EXPECT_EQ(Copy.Object.Table[0], pReadNode->table());
   Copy.Root.setCurrentVersion(1);
   EXPECT_EQ(3u, pReadNode->messageGrammarFieldIndex());
   // The copied node must take a grammar from its own tree, and null must clear the link again.
   pReadNode->setMessageGrammar(pRead->messageGrammar());
   EXPECT_EQ(pRead->messageGrammar(), pReadNode->messageGrammar());
   pReadNode->setMessageGrammar(nullptr);
   EXPECT_EQ(nullptr, pReadNode->messageGrammar());
}

TEST(VXTmessageDefinition, FlagsIdentifiersAndConfigurations)
{
   VXTtestTree<TModel> Tree;
   VXTmessageDefinitionInternal* pMessage = Tree.Object.Message.add();
   EXPECT_TRUE(pMessage->ignoreUnknownSegments());
   EXPECT_FALSE(pMessage->ignoreSegmentOrder());
   pMessage->setIgnoreUnknownSegments(false);
   // Ignoring the segment order implies ignoring unknown segments, and the setters keep the pair
   // consistent. Unknown was just set to false, and this call turns it back to true.
   pMessage->setIgnoreSegmentOrder(true);
   EXPECT_TRUE(pMessage->ignoreUnknownSegments());
   // The rule also works the other way: no longer ignoring unknown segments switches off ignoring
   // the order.
   pMessage->setIgnoreUnknownSegments(false);
   EXPECT_FALSE(pMessage->ignoreSegmentOrder());
   EXPECT_EQ(COLstring("MSH"), pMessage->insertIdentifier(0)->segment());
   EXPECT_EQ("Failed precondition: pNewGrammar != NULL", errorText([&] { pMessage->setMessageGrammar(nullptr); }));

   // The version is added after the first identifier, and both versions then hold that identifier.
   // The one inserted under version 1 is extra, giving counts of 1 and 2.
   Tree.Root.addVersion(0);
   Tree.Root.setCurrentVersion(1);
   pMessage->setIgnoreSegmentOrder(true);
   // The description is shared by all versions, while the flags, the function code and the
   // identifiers are kept for each. Version 0 thus sees this text but not the code in1.
   pMessage->setDescription("shared");
   pMessage->setIncomingFunctionCode("in1");
   pMessage->insertIdentifier(1)->setValue("A01");
   Tree.Root.setCurrentVersion(0);
   EXPECT_FALSE(pMessage->ignoreSegmentOrder());
   EXPECT_EQ(COLstring("shared"), pMessage->description());
   EXPECT_EQ(COLstring(), pMessage->incomingFunctionCode());
   EXPECT_EQ(1u, pMessage->countOfIdentifier());
   Tree.Root.setCurrentVersion(1);
   EXPECT_EQ(2u, pMessage->countOfIdentifier());
   EXPECT_EQ(COLstring("in1"), pMessage->incomingFunctionCode());
}
