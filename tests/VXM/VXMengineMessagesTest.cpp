/*
 * Checks that an engine keeps its match orders, acknowledgement indices and definitions in step
 * when messages, tables, segments and configurations come and go. The fixture builds three
 * messages, a test edits the engine, and matchOrder reads the result back as plain indices. Orders
 * belong to configurations, and matchOrder and setOrder work on the current one, so a test calls
 * setCurrentConfig before it looks at another. A removal moves later indices down, while pointers
 * to the remaining definitions stay good.
 */
#include "../../src/VXM/VXMengineInternal.h"

#include "../../src/VXM/VXMengineConfig.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "VXMtestSupport.h"

#include <vector>

namespace
{
std::vector<uint32_t> matchOrder(const VXMengineInternal& Engine)
{
   std::vector<uint32_t> Order;
   // The walk ends when nextMessage gives a null place, so an order without entries yields an
   // empty vector.
   for (COLlistPlace Place = Engine.firstMessage(); Place; Place = Engine.nextMessage(Place))
      Order.push_back(Engine.messageIndexFromMatchIndex(Place));
   return Order;
}

// An engine with three messages A, B, C in the match order [0, 1, 2].
class VXMengineMessages : public ::testing::Test
{
protected:
   VXMengineMessages()
   {
      for (const char* Name : {"A", "B", "C"})
         Engine.message(Engine.addMessage())->setName(Name);
   }

   void setOrder(std::initializer_list<uint32_t> Order)
   {
      Engine.clearMatchOrder();
      // A null place makes the insertion append, so the order ends up as listed. Nothing here
      // drops repeats or adds missing messages, which lets tests build unusual orders.
      for (uint32_t Index : Order)
         Engine.insertMessageInMatchOrder(nullptr, Index);
   }

   VXMengineInternal Engine;
};
} // namespace

TEST_F(VXMengineMessages, AddMessageKeepsTheCatchAllLast)
{
   EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), matchOrder(Engine));
   Engine.setLastMessageMatchesAll(true);
   // While the last entry is the catch-all, a new message goes in front of it: 3 lands before 2.
   // With the flag off again, message 4 goes to the end.
   EXPECT_EQ(3u, Engine.addMessage());
   EXPECT_EQ((std::vector<uint32_t>{0, 1, 3, 2}), matchOrder(Engine));
   Engine.setLastMessageMatchesAll(false);
   Engine.addMessage();
   EXPECT_EQ((std::vector<uint32_t>{0, 1, 3, 2, 4}), matchOrder(Engine));
   // appendMessage leaves the orders alone.
   EXPECT_EQ(5u, Engine.appendMessage());
   EXPECT_EQ(5u, matchOrder(Engine).size());
   EXPECT_EQ(&Engine, Engine.message(5)->rootEngine());
   VXM_EXPECT_PRE(Engine.message(6), "MessageIndex < countOfMessage()");
}

TEST_F(VXMengineMessages, RemoveMessageRenumbersOrdersAndAcknowledgements)
{
   Engine.addConfig("second");
   Engine.addConfig("third");
   // Gives the two new configurations the order [0, 1, 2]; setOrder then changes configuration 0
   // alone.
   Engine.initEmptyMatchOrders();
   setOrder({2, 1, 0});
   Engine.setAckMessageIndex(0, 2);
   Engine.setAckMessageIndex(1, 1);
   // Removing message 1 turns [2, 1, 0] into [1, 0], since 2 moves down. The acknowledgement of
   // configuration 0 follows from 2 to 1. That of configuration 1 named the removed message and
   // becomes 0xFFFFFFFF, the value for none, which configuration 2 had from the start.
   Engine.removeMessage(1);
   EXPECT_EQ((std::vector<uint32_t>{1, 0}), matchOrder(Engine));
   EXPECT_EQ(1u, Engine.ackMessageIndex(0));
   EXPECT_EQ(0xFFFFFFFFu, Engine.ackMessageIndex(1));
   EXPECT_EQ(0xFFFFFFFFu, Engine.ackMessageIndex(2));
   Engine.setCurrentConfig(2);
   EXPECT_EQ((std::vector<uint32_t>{0, 1}), matchOrder(Engine));
   EXPECT_EQ(COLstring("C"), Engine.message(1)->name());
   EXPECT_EQ(-1, Engine.messageByName("B"));
}

TEST_F(VXMengineMessages, RemovingTheCatchAllClearsTheFlag)
{
   Engine.setIgnoreMessageIndex(0);
   EXPECT_EQ((std::vector<uint32_t>{1, 2, 0}), matchOrder(Engine));
   EXPECT_TRUE(Engine.lastMessageMatchesAll());
   EXPECT_EQ(0u, Engine.ignoreMessageIndex());
   // Message 0 was moved to the end and flagged as the catch-all. If the flag outlived it, the
   // former message 2, last from here on, would pass for the catch-all.
   Engine.removeMessage(0);
   EXPECT_FALSE(Engine.lastMessageMatchesAll());
   EXPECT_EQ((std::vector<uint32_t>{0, 1}), matchOrder(Engine));
}

TEST_F(VXMengineMessages, IgnoreMessageIndex)
{
   Engine.setIgnoreMessageIndex(0xFFFFFFFF);
   EXPECT_FALSE(Engine.lastMessageMatchesAll());
   EXPECT_EQ(0xFFFFFFFFu, Engine.ignoreMessageIndex());
   EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), matchOrder(Engine));

   Engine.addConfig("empty order");
   // The new configuration has no entries yet. Its order is filled with the three messages and
   // message 1 is put last, giving [0, 2, 1].
   Engine.setIgnoreMessageIndex(1, 1);
   Engine.setCurrentConfig(1);
   EXPECT_EQ((std::vector<uint32_t>{0, 2, 1}), matchOrder(Engine));
   EXPECT_EQ(1u, Engine.ignoreMessageIndex());
}

TEST_F(VXMengineMessages, RemoveMessageMissingFromAnOrder)
{
   // A configuration whose order lacks the message (here: has no entry at all) does not stop
   // the removal; the other orders are renumbered.
   Engine.addConfig("no order yet");
   Engine.removeMessage(0);
   EXPECT_EQ(2u, Engine.countOfMessage());
   EXPECT_EQ((std::vector<uint32_t>{0, 1}), matchOrder(Engine));
   Engine.setCurrentConfig(1);
   EXPECT_TRUE(matchOrder(Engine).empty());
}

TEST_F(VXMengineMessages, RemoveMessageEnteredTwice)
{
   // Every entry of the message goes, later ones move down.
   setOrder({2, 0, 2, 1});
   Engine.removeMessage(2);
   EXPECT_EQ((std::vector<uint32_t>{0, 1}), matchOrder(Engine));
}

TEST_F(VXMengineMessages, MatchIndexAndNames)
{
   setOrder({2, 0, 1});
   EXPECT_EQ(0u, Engine.matchIndexOfMessage(Engine.message(2)));
   EXPECT_EQ(2u, Engine.matchIndexOfMessage(Engine.message(1)));
   // The last place holds message 1. It leaves the order but stays in the engine, so its position
   // can no longer be found while messageByName still returns 1.
   Engine.removeFromMatchOrder(Engine.lastMessage());
   VXM_EXPECT_ERROR(Engine.matchIndexOfMessage(Engine.message(1)), "Message not in matching order.",
                    0x80000100);
   EXPECT_EQ(1, Engine.messageByName("B"));
   EXPECT_EQ(-1, Engine.messageByName("b"));
   EXPECT_EQ(COLstring("D"), Engine.uniqueMessageName("D"));
   Engine.message(1)->setName("A1");
   // A and A1 are both taken, so the appended number goes up to 2.
   EXPECT_EQ(COLstring("A2"), Engine.uniqueMessageName("A"));
}

TEST_F(VXMengineMessages, InitEmptyMatchOrders)
{
   Engine.addConfig("b");
   Engine.addConfig("c");
   setOrder({2, 1});
   Engine.setCurrentConfig(2);
   // Fills configurations 1 and 2, which have no entries, and leaves configuration 2 current.
   // Configuration 0 lacks message 0, but a short order is not an empty one and stays [2, 1].
   Engine.initEmptyMatchOrders();
   EXPECT_EQ(2u, Engine.currentConfig());
   EXPECT_EQ((std::vector<uint32_t>{0, 1, 2}), matchOrder(Engine));
   Engine.setCurrentConfig(0);
   EXPECT_EQ((std::vector<uint32_t>{2, 1}), matchOrder(Engine));
}

TEST_F(VXMengineMessages, TablesAndSegments)
{
   EXPECT_EQ(0u, Engine.addTable());
   EXPECT_EQ(1u, Engine.addTable());
   EXPECT_EQ(&Engine, Engine.table(1)->rootEngine());
   EXPECT_EQ(1u, Engine.table(1)->countOfConfig());
   Engine.removeTable(0);
   EXPECT_EQ(1u, Engine.countOfTable());
   VXM_EXPECT_PRE(Engine.removeTable(1), "ItemIndex >= 0 && ItemIndex < size_");
   VXM_EXPECT_PRE(Engine.table(1), "n >= 0 && n < size_");

   EXPECT_EQ(0u, Engine.addSegment());
   Engine.segment(0)->setName("PID");
   EXPECT_EQ(&Engine, Engine.segment(0)->rootEngine());
   EXPECT_EQ(0, Engine.segmentByName("PID"));
   EXPECT_EQ(-1, Engine.segmentByName("MSH"));
   Engine.removeSegment(0);
   EXPECT_EQ(0u, Engine.countOfSegment());
}

TEST_F(VXMengineMessages, ConfigurationsReachEveryDefinition)
{
   Engine.addTable();
   Engine.addConfig("second");
   EXPECT_EQ(2u, Engine.message(0)->countOfConfig());
   EXPECT_EQ(2u, Engine.table(0)->countOfConfig());
   Engine.deleteConfig(0);
   EXPECT_EQ(1u, Engine.message(2)->countOfConfig());
   EXPECT_EQ(1u, Engine.table(0)->countOfConfig());
   Engine.clear();
   EXPECT_EQ(0u, Engine.countOfMessage());
   EXPECT_EQ(0u, Engine.countOfTable());
}

TEST_F(VXMengineMessages, SegmentsAndTablesInUseAreNotRemoved)
{
   VXMsegmentGrammar* pPid = Engine.segment(Engine.addSegment());
   VXMsegmentGrammar* pMsh = Engine.segment(Engine.addSegment());
   pPid->setName("PID");
   Engine.message(0)->setName("ADT");
   VXMmessageGrammar& Root = Engine.message(0)->messageGrammar();
   Root.insertSegmentNode(pMsh, 0xFFFFFFFF);
   VXMmessageGrammar* pGroup = Root.insertGroup("Patient", 0xFFFFFFFF);
   pGroup->insertSegmentNode(pPid, 0xFFFFFFFF);
   // The check for uses goes down into groups, since PID hangs below Patient and not directly
   // below the root. The refused call leaves the segment in place, so the node's pointer stays
   // good.
   VXM_EXPECT_ERROR(Engine.removeSegment(0),
                    "Segment `PID' of configuration `default' is used by message `ADT' and "
                    "cannot be removed.",
                    0x80000100);
   ASSERT_EQ(2u, Engine.countOfSegment());
   EXPECT_EQ(pPid, pGroup->subGrammar(0)->segment());
   pGroup->removeSubGrammar(0);
   Engine.removeSegment(0);
   // MSH moves to index 0 at the same address, which matters because the root's node still points
   // to it.
   EXPECT_EQ(pMsh, Engine.segment(0));

   Engine.addTable();
   Engine.addTable();
   Engine.table(1)->setTableName("Patient");
   VXMtableGrammarInternal& TableRoot = Engine.message(1)->tableGrammar();
   TableRoot.setIsNode(true);
   TableRoot.setTable(Engine.table(1));
   // Table 0 is unused, so it goes and Patient moves to index 0. The grammar holds a pointer and
   // needs no renumbering.
   Engine.removeTable(0);
   EXPECT_EQ(Engine.table(0), TableRoot.table());
   // Message 1 was named B, but with a table bound to its root table grammar it reports the
   // table's name.
   VXM_EXPECT_ERROR(Engine.removeTable(0),
                    "Table `Patient' is used by table grammar `Patient' of message `Patient' "
                    "and cannot be removed.",
                    0x80000100);
   EXPECT_EQ(Engine.table(0), TableRoot.table());
}
