/*
 * Follows what happens to a table node's column addresses when the message node it is rooted at
 * changes, and how map sets are shared and renumbered between table grammars. The fixture builds
 * one message with two groups and one table node, and the tests then move the node's root up, down
 * or sideways. Each move that derives a map set appends it to the table and makes the node use it,
 * so later steps in a test build on the sets left by earlier ones. The last test walks the table
 * grammars of two messages as one sequence.
 */
#include "../../src/VXM/VXMdataType.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmapItem.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableMapSet.h"
#include "VXMsegmentTestSupport.h"
#include "VXMtestSupport.h"

#include <vector>

namespace
{
const unsigned npos = 0xFFFFFFFF;

// A message whose grammar root R holds groups G0 and G1, and whose table grammar root holds one
// table node N bound to a table of three columns.
class BindingFixture : public ::testing::Test
{
protected:
   BindingFixture()
   {
      pMessage = Engine.message(Engine.addMessage());
      pR = &pMessage->messageGrammar();
      // Inserting at npos appends, so G0 is child 0 and G1 child 1 of R; the expected addresses
      // below rely on these indexes.
      pG0 = pR->insertGroup("G0", npos);
      pG1 = pR->insertGroup("G1", npos);
      Table.setRootEngine(&Engine);
      Table.setTableName("T");
      for (const char* Name : {"a", "b", "c"})
         Table.addColumn(Name, VXMstringType, npos);
      VXMtableGrammarInternal& Root = pMessage->tableGrammar();
      Root.addSubGrammarAt(0);
      pN = Root.subGrammar(0);
      // The node flag has to be set before the table, since setTable reports an error on a grammar
      // that is not a node.
      pN->setIsNode(true);
      pN->setTable(&Table);
   }

   VXMmessageNodeAddress& address(unsigned Set, unsigned Column)
   {
      return Table.mapSet(Set).mapItem(Column).nodeAddress();
   }

   std::string text(unsigned Set, unsigned Column)
   {
      return VXMtestPrint(Table.mapSet(Set).mapItem(Column));
   }

   // The raw pointers below lead into objects reached through this engine, so it has to outlive
   // their use.
   VXMengineInternal Engine;
   VXMtableDefinitionInternal Table;
   VXMmessageDefinitionInternal* pMessage;
   VXMmessageGrammar* pR;
   VXMmessageGrammar* pG0;
   VXMmessageGrammar* pG1;
   VXMtableGrammarInternal* pN;
};
} // namespace

TEST_F(BindingFixture, MovingTheRootDerivesMapSets)
{
   // The node had no root before, so there is nothing to derive from and the table keeps its
   // single set even with the last argument true.
   pN->setGrammarRoot(pR, npos, true);
   EXPECT_EQ(1u, Table.countOfMapSet());
   EXPECT_EQ(pR, pN->messageGrammar());
   // Column a leads through child 1, which is G1, and on to [2, 3]; column b leads to G0, and
   // column c stays empty.
   address(0, 0).setNodeAndRepeatIndex(0, 1, 0);
   address(0, 0).setNodeAndRepeatIndex(1, 2, 3);
   address(0, 1).setNodeAndRepeatIndex(0, 0, 0);

   // Down to child 1: addresses below G1 lose their first level, the rest become empty.
   pN->setGrammarRoot(pG1, npos, true);
   ASSERT_EQ(2u, Table.countOfMapSet());
   EXPECT_EQ(1u, pN->tableMapSetIndex());
   EXPECT_EQ(VXMtestText(pG1->qualifiedName()), VXMtestText(Table.mapSet(1).name()));
   // Column a's [1, 0] [2, 3] loses the leading [1, 0] that led to G1. Column b started with 0 and
   // so lies outside the new root.
   EXPECT_EQ("Node [2, 3]", text(1, 0));
   EXPECT_EQ("Node(root)", text(1, 1));
   EXPECT_EQ("Node(root)", text(1, 2));

   // Back up to the parent: every non-empty address gains (index of G1, 0) in front.
   pN->setGrammarRoot(pR, npos, true);
   ASSERT_EQ(3u, Table.countOfMapSet());
   EXPECT_EQ(2u, pN->tableMapSetIndex());
   EXPECT_EQ("Node [1, 0] [2, 3]", text(2, 0));
   // Set 2 is derived from set 1, where column b was already empty, so its earlier address to G0
   // does not come back.
   EXPECT_EQ("Node(root)", text(2, 1));

   // Unrelated nodes: a new, empty set.
   pN->setGrammarRoot(pG1, npos, false);
   pN->setGrammarRoot(pG0, npos, true);
   ASSERT_EQ(4u, Table.countOfMapSet());
   EXPECT_EQ("Node(root)", text(3, 0));

   // The same root and field again: nothing changes.
   pN->setGrammarRoot(pG0, npos, true);
   EXPECT_EQ(4u, Table.countOfMapSet());
   VXM_EXPECT_PRE(pN->setGrammarRoot(nullptr, npos, true), "pGrammar != NULL");
}

TEST_F(BindingFixture, FieldMaps)
{
   pN->setGrammarRoot(pG0, npos, true);
   address(0, 0).setNodeAndRepeatIndex(0, 2, 0);
   address(0, 0).setNodeAndRepeatIndex(1, 4, 0);
   address(0, 1).setNodeAndRepeatIndex(0, 1, 0);
   // Narrowing the root to field 2 keeps the addresses that start with node 2: [2, 0] [4, 0]
   // becomes [4, 0], while column b's [1, 0] is emptied.
   pN->setGrammarRoot(pG0, 2, true);
   ASSERT_EQ(2u, Table.countOfMapSet());
   EXPECT_EQ("Field Map", VXMtestText(Table.mapSet(1).name()));
   EXPECT_EQ(2u, pN->messageGrammarFieldIndex());
   EXPECT_EQ("Node [4, 0]", text(1, 0));
   EXPECT_EQ("Node(root)", text(1, 1));

   // Each derived map set gets a name of its own within the table.
   pN->setGrammarRoot(pG0, npos, true);
   EXPECT_EQ("Field Map 2", VXMtestText(Table.mapSet(2).name()));
   EXPECT_EQ("Node [2, 0] [4, 0]", text(2, 0));

   // Column a starts with node 2, so field 1 drops its address, and the move on to field 3 has
   // nothing left to carry. Both moves still add a set, from three to five.
   pN->setGrammarRoot(pG0, 1, true);
   pN->setGrammarRoot(pG0, 3, true);
   EXPECT_EQ(5u, Table.countOfMapSet());
   EXPECT_EQ("Node(root)", text(4, 0));
}

TEST_F(BindingFixture, RootsBelowAreClearedOnlyWhenTheRootChanges)
{
   VXMtableGrammarInternal& Root = pMessage->tableGrammar();
   Root.addSubGrammarAt(1);
   VXMtableGrammarInternal* pGroup = Root.subGrammar(1);
   pGroup->setGrammarRoot(pR, npos, true);
   pGroup->addSubGrammarAt(0);
   pGroup->subGrammar(0)->setGrammarRoot(pG0, npos, true);
   // Setting the root it already has must leave the child's root alone; the change to G1 two lines
   // on clears it.
   pGroup->setGrammarRoot(pR, npos, true);
   EXPECT_EQ(pG0, pGroup->subGrammar(0)->messageGrammar());
   pGroup->setGrammarRoot(pG1, npos, false);
   EXPECT_EQ(nullptr, pGroup->subGrammar(0)->messageGrammar());
   EXPECT_EQ(1u, Table.countOfMapSet());

   pGroup->subGrammar(0)->setGrammarRoot(pG0, npos, false);
   // Started at the top of the tree, the call reaches the nested child bound to G0 and leaves its
   // parent, bound to G1, as it is.
   pMessage->tableGrammar().clearMessageGrammarBindings(pG0);
   EXPECT_EQ(nullptr, pGroup->subGrammar(0)->messageGrammar());
   EXPECT_EQ(pG1, pGroup->messageGrammar());
}

TEST_F(BindingFixture, RemovingAMapSetRenumbersItsUsers)
{
   Table.addMapSet();
   Table.addMapSet();
   pN->setTableMapSetIndex(0);
   // A set in use is refused and the message names its user; neither the count nor the node's
   // index has changed afterwards.
   VXM_EXPECT_ERROR(Table.removeMapSet(0),
                    "Map set `Mapset' of table `T' in configuration `default' is used by table "
                    "grammar `T' of message `Message' and cannot be removed.",
                    0x80000100);
   EXPECT_EQ(3u, Table.countOfMapSet());
   EXPECT_EQ(0u, pN->tableMapSetIndex());
   pN->setTableMapSetIndex(2);
   // The node uses set 2, so set 0 is free to go. Its index must drop to 1 or it would point past
   // the two sets that remain.
   Table.removeMapSet(0);
   EXPECT_EQ(2u, Table.countOfMapSet());
   EXPECT_EQ(1u, pN->tableMapSetIndex());
   VXM_EXPECT_PRE(pN->setTableMapSetIndex(2), "table()->countOfMapSet() > MapSetIndex");
   VXM_EXPECT_PRE(pMessage->tableGrammar().setTableMapSetIndex(0), "isNode()");
   // The search starts after the grammar it is called on: from the root it finds N, from N itself
   // it finds nothing more.
   EXPECT_EQ(pN, pMessage->tableGrammar().findNextUse(Table, 1));
   EXPECT_EQ(nullptr, pN->findNextUse(Table, 1));
}

TEST_F(BindingFixture, WalkOverEveryMessage)
{
   VXMmessageDefinitionInternal* pSecond = Engine.message(Engine.addMessage());
   VXMtableGrammarInternal& SecondRoot = pSecond->tableGrammar();
   SecondRoot.addSubGrammarAt(0);
   SecondRoot.subGrammar(0)->addSubGrammarAt(0);
   VXMtableGrammarInternal* pUse = SecondRoot.subGrammar(0)->subGrammar(0);
   pUse->setIsNode(true);
   pUse->setTable(&Table);

   // The walk goes from a parent to its children, then to the next sibling, and from the end of
   // one message to the root of the next.
   VXMtableGrammarInternal* pFirst = VXMtableGrammarInternal::firstInEngine(pMessage);
   ASSERT_EQ(&pMessage->tableGrammar(), pFirst);
   std::vector<VXMtableGrammarInternal*> Order;
   for (VXMtableGrammarInternal* p = pFirst; p; p = p->next())
      Order.push_back(p);
   const std::vector<VXMtableGrammarInternal*> Expected = {pFirst, pN, &SecondRoot,
                                                           SecondRoot.subGrammar(0), pUse};
   EXPECT_EQ(Expected, Order);
   EXPECT_EQ(&SecondRoot, pFirst->subGrammar(0)->nextSkippingChildren());
   EXPECT_EQ(nullptr, SecondRoot.nextSkippingChildren());
   // N uses set 0 too, but the search goes past it and on into the second message.
   EXPECT_EQ(pUse, pN->findNextUse(Table, 0));
   VXM_EXPECT_PRE(pN->findNextUse(Table, 1), "MapSetIndex < Table.countOfMapSet()");

   // A reset node is an empty group again.
   SecondRoot.subGrammar(0)->setGrammarRoot(pR, npos, false);
   SecondRoot.subGrammar(0)->setName("G");
   SecondRoot.subGrammar(0)->reset();
   EXPECT_EQ(0u, SecondRoot.subGrammar(0)->countOfSubGrammar());
   EXPECT_EQ("", VXMtestText(SecondRoot.subGrammar(0)->name()));
   EXPECT_EQ(nullptr, SecondRoot.subGrammar(0)->messageGrammar());
   EXPECT_EQ(npos, SecondRoot.subGrammar(0)->tableMapSetIndex());
}
