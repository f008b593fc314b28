// Editing operations of the archive model.
#include "VXARtestSupport.h"

#include "VXARengineInternal.h"

#include "../../src/COL/COLostream.h"

#include <gtest/gtest.h>

// Messages, tables and table grammars hold one entry for each configuration, so adding or deleting
// a configuration has to resize them all.
TEST(VXARengineInternal, ConfigurationsAndMessagesStayInStep)
{
   VXARengineInternal Engine;
   EXPECT_EQ(0u, Engine.countOfConfig());
   // The current index is 0 even with no configurations, and 0 is not below a size of 0.
   EXPECT_EQ("Failed precondition: ItemIndex < m_Size", VXARerrorOf([&] { Engine.config(); }));
   Engine.addConfig("a", 0);
   EXPECT_NE(std::string::npos,
             VXARerrorOf([&] { Engine.deleteConfig(0); }).find("pMember->ConfigurationList.size() > 1"));
   Engine.addConfig("b", 1);
   Engine.addConfig("c", 0);
   Engine.addMessage();
   Engine.addMessage();
   Engine.addTable();
   EXPECT_EQ(3u, Engine.message(1)->countOfConfig());
   EXPECT_EQ(3u, Engine.table(0)->countOfConfig());
   Engine.setCurrentConfig(2);
   Engine.deleteConfig(0);
   EXPECT_EQ(2u, Engine.countOfConfig());
   // The current index moves from 2 to 1, so it still points at "c" after the entry before it is
   // gone.
   EXPECT_EQ(1u, Engine.currentConfig());
   EXPECT_EQ(2u, Engine.message(0)->countOfConfig());
   EXPECT_EQ(2u, Engine.table(0)->countOfConfig());
   EXPECT_EQ(2u, Engine.message(0)->tableGrammar()->countOfConfig());

   Engine.addMessage();
   Engine.addMessage();
   Engine.setAckMessageIndex(0, 1);
   Engine.setAckMessageIndex(1, 3);
   // There are four messages here. The reference to the removed message 1 becomes "none", and the
   // reference to 3 follows its message down to 2.
   Engine.removeMessage(1);
   EXPECT_EQ(0xFFFFFFFFu, Engine.ackMessageIndex(0));
   EXPECT_EQ(2u, Engine.ackMessageIndex(1));

   EXPECT_NE(std::string::npos,
             VXARerrorOf([&] { Engine.enumerationGrammar(0); }).find("EnumIndex < countOfEnumerationGrammar()"));
   Engine.insertEnumerationGrammar(0);
   EXPECT_EQ(1u, Engine.countOfEnumerationGrammar());
   // Inserting at the size of the list is allowed and appends; the composite list is empty, so 1
   // is already past that.
   EXPECT_EQ("Failed precondition: ItemIndex <= m_Size", VXARerrorOf([&] { Engine.insertComposite(1); }));
}

TEST(VXARtableDefinitionInternal, ColumnNamesAndScripts)
{
   COLref<VXARtableDefinitionInternal> Table(new VXARtableDefinitionInternal(1));
   Table->addColumn("P_Id", 0);
   Table->addColumn("P_Id2", 0);
   // "P Id" becomes "P_Id", which is taken, as is "P_Id2", so the next free number gives "P_Id3".
   EXPECT_EQ(2u, Table->addColumn("P Id", 1));
   EXPECT_STREQ("P_Id3", Table->columnName(2).c_str());
   EXPECT_EQ(2u, Table->columnIndex("P_Id3"));
   EXPECT_EQ(0xFFFFFFFFu, Table->keyColumnIndex());
   Table->setKeyColumn(0xFFFFFFFF);
   Table->setKeyColumn(2);
   EXPECT_EQ(2u, Table->keyColumnIndex());
   // Configuration 3 does not exist in this table; reading a script there gives an empty string
   // instead of an error.
   EXPECT_STREQ("", Table->incomingFunction(3, 0).c_str());
   Table->setIncomingFunction(0, 1, "a\nb");
   EXPECT_STREQ("a\r\nb\r\n", Table->incomingFunction(0, 1).c_str());
   Table->setColumnType(0, 5);
   EXPECT_STREQ("Enumeration", Table->columnTypeName(0));
   Table->removeMapSet(0, 0);
   EXPECT_NE(std::string::npos,
             VXARerrorOf([&] { Table->mapSet(0, 0); }).find("countOfMapSet(ConfigIndex) > SetIndex"));
   EXPECT_NE(std::string::npos,
             VXARerrorOf([] { COLref<VXARtableDefinitionInternal> Bad(new VXARtableDefinitionInternal(0)); })
                 .find("pMember->MapSetVector.size() == CountOfConfig"));
}

TEST(VXARmessageNodeAddress, RecordInterleavesTheLevels)
{
   COLref<VXARmessageNodeAddress> Address(new VXARmessageNodeAddress);
   Address->setNodeIndex(1, 0);
   Address->setNodeIndex(0, 3);
   Address->setRepeatIndex(0, 1);
   Address->setRepeatIndex(1, 2);
   VXARwriteStream Out;
   Address->serialize(Out.Archive, 1);
   VXARbytes Expected;
   // The depth comes first, then node and repeat index level by level: 3 and 1 for level 0, 0 and
   // 2 for level 1.
   Expected.u32(2).u32(3).u32(1).u32(0).u32(2);
   EXPECT_EQ(Expected.Data, Out.bytes());

   // Cutting the depth to 1 drops level 1 and leaves the pair 3, 1, which the other address is
   // built to match.
   Address->setDepth(1);
   EXPECT_EQ(1u, Address->depth());
   COLref<VXARmessageNodeAddress> Other(new VXARmessageNodeAddress);
   Other->setNodeAndRepeatIndex(0, 3, 1);
   EXPECT_TRUE(*Address == *Other);
   Other->removeLastLevel();
   // The address is already empty here, and removing a level from it has no effect.
   Other->removeLastLevel();
   EXPECT_EQ(0u, Other->depth());
}

TEST(VXARdateTimeGrammar, MovesAndUnknownCodes)
{
   COLref<VXARdateTimeGrammar> Grammar(new VXARdateTimeGrammar);
   for (uint32_t Code : {0u, 2u, 3u})
   {
      Grammar->addMaskItem();
      Grammar->setMaskItem(Grammar->countOfMaskItem() - 1, Code);
   }
   Grammar->moveMaskItem(0, 2);
   EXPECT_EQ((std::vector<uint32_t>{2, 3, 0}),
             (std::vector<uint32_t>{Grammar->maskItem(0), Grammar->maskItem(1), Grammar->maskItem(2)}));
   // Taking out the 2 leaves 3, 0, so position 3 lies beyond the end and the result is 3, 0, 2.
   Grammar->moveMaskItem(0, 3); // past the shortened list: appended, not lost
   EXPECT_EQ(3u, Grammar->countOfMaskItem());
   EXPECT_EQ(2u, Grammar->maskItem(2));
   COLstring Text;
   {
      COLostream Stream(Text);
      // Code 1 has no text of its own and prints as "!Unknown!", although a grammar can store it.
      VXARdateTimeGrammarPrintMaskItem(Stream, 1);
      VXARdateTimeGrammarPrintMaskItem(Stream, 48);
   }
   EXPECT_STREQ("!Unknown!+/-ZZZZ", Text.c_str());
}
