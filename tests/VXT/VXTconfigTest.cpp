// The reflected configuration: defaults of an empty Config, separator levels, database
// connections, converter names and per-configuration values.
#include "VXTconfig.h"
#include "VXTplugin.h"

#include "VXTtestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Collects the labels in position order, so one comparison checks both which connections exist and
// their order. Each label goes through c_str() because the expected lists hold std::string. With
// no connections the result is empty.
std::vector<std::string> labels(const VXTconfig& Config)
{
   std::vector<std::string> Out;
   for (uint32_t i = 0; i < Config.countOfDatabase(); ++i)
      Out.push_back(Config.database(i)->label().c_str());
   return Out;
}
} // namespace

TEST(VXTconfig, DefaultsOfAnEmptyConfig)
{
   VXTtestTree<VXTconfig> Tree;
   const VXTconfig& C = Tree.Object;
   EXPECT_EQ(COLstring("MSH"), C.headerSegment());
   EXPECT_EQ(0, C.eomChar());
   EXPECT_EQ('0', C.octalEscapeChar());
   EXPECT_EQ('\\', C.escapeChar());
   EXPECT_EQ('E', C.escapeCharEscaped());
   EXPECT_EQ(6u, C.escapeCharPosition());
   EXPECT_EQ(COLstring("c:\\temp"), C.stubFileDir());
   // The doubled backslash in the literal is one character, so c:\temp counts as 7.
   EXPECT_EQ(7, C.stubFileDir().size());
   EXPECT_EQ(COLstring("HL7"), C.stubFilePrefix());
   EXPECT_EQ(COLstring(), C.stubFileLanguage());
   EXPECT_TRUE(C.outputTrailingSeparators());
   EXPECT_TRUE(C.parseSeparatorChars());
   EXPECT_EQ(0x20, C.lowestNonEscapedChar());
   EXPECT_EQ(126, C.highestNonEscapedChar());
   EXPECT_EQ(COLstring("HL7"), C.presetConfig());
   EXPECT_EQ(COLstring(), C.mainFunctionCode());
   EXPECT_FALSE(C.outputSegmentLineFeeds());
   EXPECT_EQ('.', C.xmlDelimiter());
   EXPECT_STREQ("STANDARD VER 2", C.xmlEncoder()); // no converter stored
   EXPECT_FALSE(C.usePassThroughMapping());
   EXPECT_TRUE(C.useSegmentChecker3());
   EXPECT_TRUE(C.xmlSchemaSingleFile());
   EXPECT_EQ(0u, C.codePage());
   EXPECT_EQ(3u, C.countOfHeaderFieldToSkip());
   EXPECT_FALSE(C.disableUntypedTreeInException());
   EXPECT_FALSE(C.isDatabaseFunctionOn());
   EXPECT_TRUE(C.disablePythonNone());
   EXPECT_EQ(2u, C.maximumRepeatMappingLimit());
   // With no connection there is no default, which is reported as -1. Index 0 would claim that a
   // first connection exists.
   EXPECT_EQ(-1, C.defaultDatabaseIndex());

   // The four default separator levels.
   ASSERT_EQ(4u, C.countOfLevel());
   struct Level
   {
      char Sep, Repeat, SepEscape, RepeatEscape;
      unsigned SepPosition, RepeatPosition;
   };
   // A character of 0 means the level has none, and its position is then 0xFFFFFFFF. The other
   // positions match zero-based offsets in an HL7 header starting MSH|^~\&: '|' at 3, '^' at 4,
   // '~' at 5 and '&' at 7, with the escape character at 6 as checked above.
   const Level Expected[] = {{'\r', 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF},
                             {'|', '~', 'F', 'R', 3, 5},
                             {'^', 0, 'S', 0, 4, 0xFFFFFFFF},
                             {'&', 0, 'T', 0, 7, 0xFFFFFFFF}};
   // The ASSERT on the level count stops the test before this loop could ask for a level that does
   // not exist. The streamed index tells which level failed.
   for (uint32_t i = 0; i < 4; ++i)
   {
      VXTsepInfo* pLevel = Tree.Object.sepInfo(i);
      EXPECT_EQ(Expected[i].Sep, pLevel->SepCharDefault.get()) << i;
      EXPECT_EQ(Expected[i].Repeat, pLevel->RepeatCharDefault.get()) << i;
      EXPECT_EQ(Expected[i].SepEscape, pLevel->SepCharEscape.get()) << i;
      EXPECT_EQ(Expected[i].RepeatEscape, pLevel->RepeatCharEscape.get()) << i;
      EXPECT_EQ(Expected[i].SepPosition, pLevel->SepCharPosition.get()) << i;
      EXPECT_EQ(Expected[i].RepeatPosition, pLevel->RepeatCharPosition.get()) << i;
   }
   EXPECT_EQ("Not implemented - to do it we'd need to make a primitive factory...",
             errorText([&] { Tree.Object.setXmlEncoder("X12"); }));

   TREtypeComplex* pType = VXTconfig::registerType();
   // The count is asserted first because index 33 is the last valid one of 34 members. The two
   // names pin the declaration order: a member added in front of either one shifts its index.
   ASSERT_EQ(34u, pType->countOfMember());
   EXPECT_EQ(COLstring("Seperator"), pType->member(14).Name);
   EXPECT_EQ(COLstring("MaximumRepeatMappingLimit"), pType->member(33).Name);
   EXPECT_TRUE(VXTsepInfo::registerType()->member(0).Identity);
   EXPECT_TRUE(VXTdbInfo::registerType()->member(0).Identity);
}

TEST(VXTconfig, SeparatorLevelsAddAndRemove)
{
   VXTtestTree<VXTconfig> Tree;
   VXTconfig& C = Tree.Object;
   // Index 4 equals the current count, so this appends a fifth level. The new level has no
   // separator character and no positions until it is set.
   C.addSepCharAt(4);
   EXPECT_EQ(5u, C.countOfLevel());
   EXPECT_EQ(0, C.sepInfo(4)->SepCharDefault.get());
   EXPECT_EQ(0xFFFFFFFFu, C.sepInfo(4)->SepCharPosition.get());
   EXPECT_EQ(0xFFFFFFFFu, C.sepInfo(4)->RepeatCharPosition.get());
   // With five levels, adding accepts 0 to 5, because 5 appends, while removing and reading accept
   // only 0 to 4. Hence 6 is the first bad index here and 5 in the next two checks.
   EXPECT_EQ("Failed precondition: LevelIndex <= pMember->Seperator.size()", errorText([&] { C.addSepCharAt(6); }));
   EXPECT_EQ("Failed precondition: LevelIndex < pMember->Seperator.size()", errorText([&] { C.removeSepChar(5); }));
   EXPECT_EQ("Failed precondition: ItemIndex < m_Size", errorText([&] { C.sepInfo(5); }));
   // Removal closes the gap: '|' moves from level 1 to level 0.
   C.removeSepChar(0);
   EXPECT_EQ('|', C.sepInfo(0)->SepCharDefault.get());

   // A stored configuration with one level keeps it: no default levels are added.
   C.clearSepChar();
   // After the clear the count is 0, so 0 is the only index the precondition lets through.
   C.addSepCharAt(0);
   C.sepInfo(0)->set('#', 0, 0, 0, 1, 2);
   VXTtestTree<VXTconfig> Copy;
   roundTrip(Tree, Copy);
   // A fresh Config starts with four levels, so a count of one shows that reading replaced them
   // and did not append to them.
   ASSERT_EQ(1u, Copy.Object.countOfLevel());
   EXPECT_EQ('#', Copy.Object.sepInfo(0)->SepCharDefault.get());
}

TEST(VXTconfig, DatabaseConnectionsAndTheDefaultOne)
{
   VXTtestTree<VXTconfig> Tree;
   VXTconfig& C = Tree.Object;
   C.insertDatabase(0)->set("A", "ODBC", "db1", "u", "p1");
   C.insertDatabase(1)->set("B", "ODBC", "db2", "u", "p2");
   C.insertDatabase(2)->set("C", "ODBC", "db3", "u", "p3");
   // The first connection is the default as soon as connections exist, without a call to set it.
   EXPECT_EQ(0, C.defaultDatabaseIndex());
   // One past the end gives null here, unlike sepInfo, which raises an error. Removing index 3 or
   // making it the default is likewise accepted and changes nothing, as the label list below
   // confirms.
   EXPECT_EQ(nullptr, C.database(3));
   C.removeDatabase(3);
   C.setDefaultDatabaseIndex(3);
   C.setDefaultDatabaseIndex(0);
   EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), labels(C));
   // The default is the connection at position 0, so choosing another one moves it to the front
   // and the rest keep their relative order: A, B, C with index 2 becomes C, A, B.
   C.setDefaultDatabaseIndex(2);
   EXPECT_EQ((std::vector<std::string>{"C", "A", "B"}), labels(C));
   // The password and database name travel with the label, so the whole connection has moved.
   EXPECT_EQ(COLstring("p3"), C.database(0)->password());
   EXPECT_EQ(COLstring("db3"), C.database(0)->databaseName());
   // The index refers to the current order C, A, B, so 1 means A and the result is A, C, B.
   C.setDefaultDatabaseIndex(1);
   EXPECT_EQ((std::vector<std::string>{"A", "C", "B"}), labels(C));
   // Position 2 holds the connection first labelled B. Once relabelled it equals the one at
   // position 0, although their database names (db2, db1) and passwords (p2, p1) differ.
   C.database(2)->setLabel("A");
   EXPECT_TRUE(*C.database(0) == *C.database(2));
   EXPECT_FALSE(*C.database(0) == *C.database(1));
}

TEST(VXTconfig, ConverterNameFromTheStoredKind)
{
   VXTtestTree<VXTconfig> Tree;
   TREinstanceComplex* pConverter = static_cast<TREinstanceComplex*>(Tree.Root.instance().child("Converter"));
   // The kind is set on the stored instance itself, with no converter object involved. The name
   // read from the copy therefore has to come from the type that went through the stream.
   pConverter->setType(VXTxmlX12Converter::registerType());
   VXTtestTree<VXTconfig> Copy;
   roundTrip(Tree, Copy);
   EXPECT_STREQ("X12", Copy.Object.xmlEncoder());
}

TEST(VXTconfig, SettersWriteOnlyTheCurrentConfiguration)
{
   VXTtestTree<VXTconfig> Tree;
   // The added version is reached as index 1. Values written there must not show in version 0,
   // which still reports the defaults 2 and MSH.
   Tree.Root.addVersion(0);
   Tree.Root.setCurrentVersion(1);
   Tree.Object.setMaximumRepeatMappingLimit(9);
   Tree.Object.setHeaderSegment("FHS");
   Tree.Root.setCurrentVersion(0);
   EXPECT_EQ(2u, Tree.Object.maximumRepeatMappingLimit());
   EXPECT_EQ(COLstring("MSH"), Tree.Object.headerSegment());
   // Switching back shows that the values 9 and FHS were kept with their version and not lost on
   // the switch.
   Tree.Root.setCurrentVersion(1);
   EXPECT_EQ(9u, Tree.Object.maximumRepeatMappingLimit());
   EXPECT_EQ(COLstring("FHS"), Tree.Object.headerSegment());
}
