/*
 * Tests the tree of table grammars by itself: adding, replacing and copying children, and the
 * entries each grammar keeps per configuration. A root must be given a message definition and a
 * configuration count before it can take children, and children get both from it. Turning a
 * grammar into a node changes where its name comes from, because a node answers with the name of
 * its table. The message pointer used here is a made-up address, so these tests must keep to calls
 * that merely store it.
 */
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMdataType.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "VXMsegmentTestSupport.h"
#include "VXMtestSupport.h"

namespace
{
const unsigned npos = 0xFFFFFFFF;

// The tree operations tested here only store the message definition; they never reach it.
VXMmessageDefinitionInternal* const pSomeMessage =
    reinterpret_cast<VXMmessageDefinitionInternal*>(0x1000);

std::string nameOf(const VXMtableGrammarInternal* pGrammar)
{
   return VXMtestText(pGrammar->name());
}
} // namespace

TEST(VXMtableGrammarInternal, NewChildrenGetOneEntryPerConfiguration)
{
   VXMtableGrammarInternal Root;
   // Without a message definition the call is refused before a child is made, so the count stays
   // 0.
   VXM_EXPECT_PRE(Root.addSubGrammarAt(0), "pMember->pMessageDefinition != NULL");
   EXPECT_EQ(0u, Root.countOfSubGrammar());
   // The second argument is the number of configurations, which decides how many entries each new
   // child gets.
   Root.setMessageDefinition(pSomeMessage, 2);
   Root.addSubGrammarAt(0);
   VXMtableGrammarInternal* pChild = Root.subGrammar(0);
   EXPECT_EQ(&Root, pChild->parent());
   EXPECT_EQ(pSomeMessage, pChild->messageDefinition());
   ASSERT_EQ(2u, pChild->countOfConfig());
   for (unsigned i = 0; i < 2; ++i)
   {
      EXPECT_EQ(nullptr, pChild->grammarConfig(i).pMessageGrammar);
      EXPECT_EQ(npos, pChild->grammarConfig(i).MessageGrammarFieldIndex);
      EXPECT_EQ(0u, pChild->grammarConfig(i).TableMapSetIndex);
   }
   // With one child, index 1 would still append and 2 leaves a gap. Reading and removing need an
   // index below the count.
   VXM_EXPECT_PRE(Root.addSubGrammarAt(2), "GrammarIndex <= countOfSubGrammar()");
   VXM_EXPECT_PRE(Root.subGrammar(1), "GrammarIndex < countOfSubGrammar()");
   VXM_EXPECT_PRE(Root.removeSubGrammar(1), "GrammarIndex < countOfSubGrammar()");

   Root.addConfig();
   EXPECT_EQ(3u, pChild->countOfConfig());
   // The 7 marks the last entry: once configuration 0 is removed at the root, the child's entries
   // move down and it is found at index 1.
   pChild->grammarConfig(2).TableMapSetIndex = 7;
   Root.removeConfig(0);
   EXPECT_EQ(2u, pChild->countOfConfig());
   EXPECT_EQ(7u, pChild->grammarConfig(1).TableMapSetIndex);
   VXM_EXPECT_PRE(VXMtableGrammarInternal().messageDefinition(),
                  "pMember->pMessageDefinition != NULL");
}

TEST(VXMtableGrammarInternal, TableNodes)
{
   VXMengineInternal Engine;
   VXMtableDefinitionInternal Table;
   Table.setRootEngine(&Engine);
   Table.setTableName("PID");
   Table.addColumn("Name", VXMstringType, npos);
   Table.addColumn("Born", VXMdateTimeType, npos);

   VXMtableGrammarInternal Root;
   Root.setMessageDefinition(pSomeMessage, 2);
   Root.setName("ADT");
   Root.addSubGrammarAt(0);
   Root.addSubGrammarAt(0);
   VXMtableGrammarInternal* pNode = Root.subGrammar(1);
   pNode->setName("Old");
   pNode->setIsNode(true);
   // A node takes its name from its table, so without a table even name() breaks a precondition,
   // although "Old" was set before.
   VXM_EXPECT_PRE(pNode->name(), "pMember->pTable != NULL");
   VXM_EXPECT_PRE(pNode->table(), "pMember->pTable != NULL");
   VXM_EXPECT_PRE(Root.table(), "pMember->IsNode");
   // Values other than 0 make it visible that setTable puts the map set index back to 0 in every
   // configuration.
   pNode->grammarConfig(0).TableMapSetIndex = 3;
   pNode->grammarConfig(1).TableMapSetIndex = 4;
   pNode->setTable(&Table);
   EXPECT_EQ("PID", nameOf(pNode));
   EXPECT_EQ(0u, pNode->grammarConfig(0).TableMapSetIndex);
   EXPECT_EQ(0u, pNode->grammarConfig(1).TableMapSetIndex);
   EXPECT_TRUE(pNode->isBoundTo(&Table));
   // As a group again it shows neither "Old" nor the table's name.
   pNode->setIsNode(false);
   EXPECT_EQ("", nameOf(pNode));

   // A node with children cannot take a table.
   VXM_EXPECT_ERROR(Root.setTable(&Table), "This is not a node table grammar.", 0x80000800);
   EXPECT_FALSE(Root.isBoundTo(&Table));

   // The table set earlier is still there when the flag comes back, as the printed tree shows.
   pNode->setIsNode(true);
   Root.subGrammar(0)->setName("Group");
   Root.subGrammar(0)->addSubGrammarAt(0);
   Root.subGrammar(0)->subGrammar(0)->setName("Inner");
   // Each level is indented by three blanks, and a node is followed by its table and one line per
   // column with its type.
   EXPECT_EQ("Table grammar: ADT\n"
             "   Table grammar: Group\n"
             "      Table grammar: Inner\n"
             "   Table grammar: PID\n"
             "   Table: PID\n"
             "    Name (String)\n"
             "    Born (DateTime)\n",
             VXMtestPrint(Root));
}

TEST(VXMtableGrammarInternal, SetSubGrammarMovesANode)
{
   VXMtableGrammarInternal Root;
   Root.setMessageDefinition(pSomeMessage, 1);
   for (unsigned i = 0; i < 3; ++i)
   {
      Root.addSubGrammarAt(i);
      Root.subGrammar(i)->setName(COLstring(1, char('A' + i)));
   }
   // D starts one level below C, so the first move crosses levels and the second stays among the
   // root's children.
   Root.subGrammar(2)->addSubGrammarAt(0);
   VXMtableGrammarInternal* pDeep = Root.subGrammar(2)->subGrammar(0);
   pDeep->setName("D");

   // Same place: nothing happens.
   Root.setSubGrammar(0, Root.subGrammar(0));
   EXPECT_EQ(3u, Root.countOfSubGrammar());

   // D replaces A; C gives D up, so D is listed once.
   Root.setSubGrammar(0, pDeep);
   EXPECT_EQ(&Root, pDeep->parent());
   EXPECT_EQ(0u, Root.subGrammar(2)->countOfSubGrammar());
   EXPECT_EQ("D", nameOf(Root.subGrammar(0)));

   // Within the same parent: C replaces D's place and its old entry goes.
   VXMtableGrammarInternal* pC = Root.subGrammar(2);
   // The list D, B, C becomes C, B: C takes the place of D and its entry at index 2 is removed, so
   // the count falls to two.
   Root.setSubGrammar(0, pC);
   ASSERT_EQ(2u, Root.countOfSubGrammar());
   EXPECT_EQ("C", nameOf(Root.subGrammar(0)));
   EXPECT_EQ("B", nameOf(Root.subGrammar(1)));

   // A node cannot be placed below itself.
   pC->addSubGrammarAt(0);
   VXM_EXPECT_PRE(pC->subGrammar(0)->setSubGrammar(0, pC), "GrammarIndex < countOfSubGrammar()");
   // The index is checked before the ancestry. With a child at index 0 the first check passes, and
   // the second call reaches the test for placing a node below itself.
   pC->subGrammar(0)->addSubGrammarAt(0);
   VXM_EXPECT_PRE(pC->subGrammar(0)->setSubGrammar(0, pC), "!IsSelfOrAncestor");
   VXM_EXPECT_PRE(Root.setSubGrammar(5, pC), "GrammarIndex < countOfSubGrammar()");

   // Copies are deep and have no parent.
   VXMtableGrammarInternal Copy(Root);
   EXPECT_EQ(nullptr, Copy.parent());
   ASSERT_EQ(2u, Copy.countOfSubGrammar());
   // The copy has child objects of its own, and their parent pointers must lead into the copy at
   // each level, not back to Root.
   EXPECT_NE(Root.subGrammar(0), Copy.subGrammar(0));
   EXPECT_EQ(&Copy, Copy.subGrammar(0)->parent());
   EXPECT_EQ(Copy.subGrammar(0), Copy.subGrammar(0)->subGrammar(0)->parent());
}
