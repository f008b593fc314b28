/*
 * Checks the configuration of an engine: its defaults, separator levels, minimum message size,
 * text dump, XML and XSD settings, database records and scripts. Most tests reach it through a
 * real engine, because binding to one creates the default levels and gives the scripts their
 * Python interpreter. An unbound configuration is used to look at the bare defaults and as the
 * source of an assignment. Separator levels and database records are ordered lists, and the tests
 * squeeze each into a short string so that one comparison shows the whole order.
 */
#include "../../src/VXM/VXMconfig.h"

#include "../../src/LAN/LANfunction.h"
#include "../../src/VXM/VXMdbInfo.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "VXMtestSupport.h"

#include <cstdlib>

namespace
{
// Stands for a character without a position in the header. The size calculation passes over it,
// and the dump prints it as 4294967295.
const uint32_t npos = VXMsepInfo::npos;

// The configuration of a new engine: bound, with the four default levels.
class VXMconfigTest : public ::testing::Test
{
protected:
   VXMengineInternal Engine;
   // Refers into Engine, so it has to be declared after it: members are initialised in the order
   // of their declaration.
   VXMconfig& Config = Engine.config();

   // Gives one character per level. A level without a separator holds 0 and is shown as the digit
   // '0', so it still takes up a visible place.
   std::string levels()
   {
      std::string Result;
      for (unsigned i = 0; i < Config.countOfLevel(); ++i)
         Result += Config.sepInfo(i).SepChar ? Config.sepInfo(i).SepChar : '0';
      return Result;
   }

   // Joins the labels in record order. A record without a label adds nothing, so the count has to
   // be checked separately.
   std::string labels()
   {
      std::string Result;
      for (unsigned i = 0; i < Config.countOfDatabase(); ++i)
         Result += Config.database(i)->label().c_str();
      return Result;
   }
};
} // namespace

TEST(VXMconfigUnbound, DefaultsBeforeBinding)
{
   VXMconfig Config;
   // The levels come with binding: an unbound configuration has none, a bound one starts with
   // four.
   EXPECT_EQ(0u, Config.countOfLevel());
   EXPECT_EQ(nullptr, Config.rootEngine());
   EXPECT_EQ(COLstring("MSH"), Config.headerSegment());
   EXPECT_EQ(0, Config.eomChar());
   EXPECT_EQ('0', Config.octalEscapeChar());
   EXPECT_EQ('\\', Config.escapeChar());
   EXPECT_EQ('E', Config.escapeCharEscaped());
   EXPECT_EQ(6u, Config.escapeCharPosition());
   EXPECT_EQ(COLstring("c:\\temp"), Config.stubFileDir());
   EXPECT_EQ(COLstring("HL7"), Config.stubFilePrefix());
   EXPECT_EQ(COLstring(""), Config.stubFileLanguage());
   EXPECT_TRUE(Config.outputTrailingSeparators());
   EXPECT_TRUE(Config.parseSeparatorChars());
   EXPECT_EQ(0x20, Config.lowestNonEscapedChar());
   EXPECT_EQ(0xFF, Config.highestNonEscapedChar());
   EXPECT_EQ(COLstring("HL7"), Config.presetConfig());
   EXPECT_EQ(COLstring(""), Config.mainFunction().code());
   EXPECT_FALSE(Config.outputSegmentLineFeeds());
   EXPECT_EQ('.', Config.xmlDelimiter());
   EXPECT_STREQ("TABLE - Short Tags", Config.xmlEncoder());
   EXPECT_EQ(2u, Config.parserVersion());
   EXPECT_TRUE(Config.xmlSchemaSingleFile());
   EXPECT_EQ(3u, Config.countOfHeaderFieldToSkip());
   EXPECT_FALSE(Config.disableUntypedTreeInException());
   EXPECT_EQ(2u, Config.maximumRepeatMappingLimit());
   EXPECT_TRUE(Config.escapeDataForXmlToHL7());
   EXPECT_TRUE(Config.validateDataForXmlToHL7());
   EXPECT_EQ(0u, Config.countOfDatabase());
   EXPECT_FALSE(Config.isDatabaseFunctionOn());
   EXPECT_TRUE(Config.disablePythonNone());
   EXPECT_EQ(COLstring(""), Config.xsdSettings().xmlNamespace());
   EXPECT_EQ(nullptr, Config.createDatabaseFp());
   EXPECT_EQ(nullptr, Config.createDatabaseFpContext());
   VXM_EXPECT_PRE(Config.setRootEngine(nullptr), "rootEngine() != NULL");
}

TEST_F(VXMconfigTest, BoundConfigurationHasTheHl7Levels)
{
   ASSERT_EQ(4u, Config.countOfLevel());
   struct Expected
   {
      char Sep, Repeat, SepLetter, RepeatLetter;
      uint32_t SepPosition, RepeatPosition;
   };
   // The positions are the zero-based places in the header start MSH|^~\&, with '|' at 3, '^' at
   // 4, '~' at 5, the escape character at 6 and '&' at 7. The carriage return that ends a segment
   // has no place there.
   const Expected Levels[] = {{'\r', 0, 0, 0, npos, npos},
                              {'|', '~', 'F', 'R', 3, 5},
                              {'^', 0, 'S', 0, 4, npos},
                              {'&', 0, 'T', 0, 7, npos}};
   for (unsigned i = 0; i < 4; ++i)
   {
      const VXMsepInfo& Level = Config.sepInfo(i);
      EXPECT_EQ(Levels[i].Sep, Level.SepChar);
      EXPECT_EQ(Levels[i].Repeat, Level.RepeatChar);
      EXPECT_EQ(Levels[i].SepLetter, Level.SepEscapedChar);
      EXPECT_EQ(Levels[i].RepeatLetter, Level.EscapedRepeatChar);
      EXPECT_EQ(Levels[i].SepPosition, Level.SepCharPosition);
      EXPECT_EQ(Levels[i].RepeatPosition, Level.RepeatCharPosition);
   }
   // The highest position in use is 7, the '&', so a message needs at least 8 characters.
   EXPECT_EQ(8u, Config.minimumMessageSize());
   VXM_EXPECT_PRE(Config.sepInfo(4), "n >= 0 && n < size_");

   // Binding again keeps existing levels.
   Config.removeSepChar(0);
   Config.setRootEngine(&Engine);
   EXPECT_EQ(3u, Config.countOfLevel());
}

TEST_F(VXMconfigTest, LevelOperations)
{
   EXPECT_EQ("\r|^&", levels());
   // Index 4 equals the count, so the new level is appended, with no separator yet. With five
   // levels, 6 is the first index refused.
   Config.addSepCharAt(4);
   EXPECT_EQ("\r|^&0", levels());
   VXM_EXPECT_PRE(Config.addSepCharAt(6), "LevelIndex <= pMember->Seperator.size()");
   Config.removeSepChar(4);
   VXM_EXPECT_PRE(Config.removeSepChar(4), "LevelIndex < pMember->Seperator.size()");

   // The level is taken out and ends up at the target index, so the carriage return moves from 0
   // to 2 and the two levels between shift down.
   Config.moveSepChar(0, 2);
   EXPECT_EQ("|^\r&", levels());
   Config.moveSepChar(2, 0);
   Config.moveSepChar(3, 1);
   EXPECT_EQ("\r&|^", levels());
   // A level moves as a whole: the '|' level, now at index 2, still has its repeat character at
   // position 5.
   EXPECT_EQ(5u, Config.sepInfo(2).RepeatCharPosition);
   // Neither this move onto its own place nor the two refused moves may change the order, which
   // the comparison after them checks.
   Config.moveSepChar(1, 1);
   VXM_EXPECT_PRE(Config.moveSepChar(0, 5), "ToIndex <= pMember->Seperator.size()");
   VXM_EXPECT_PRE(Config.moveSepChar(4, 0), "FromIndex < pMember->Seperator.size()");
   EXPECT_EQ("\r&|^", levels());
   // The count as target appends.
   Config.moveSepChar(0, 4);
   EXPECT_EQ("&|^\r", levels());
   Config.moveSepChar(3, 0);

   Config.addSepChar();
   EXPECT_EQ(npos, Config.sepInfo(4).SepCharPosition);
   // Takes away the four default levels and the one just added.
   for (int i = 0; i < 5; ++i)
      Config.removeLastSepChar();
   EXPECT_EQ(0u, Config.countOfLevel());
   // Removing the last level of an empty list does nothing, unlike removeSepChar, which refuses an
   // index that does not exist.
   Config.removeLastSepChar();
   EXPECT_EQ(0u, Config.countOfLevel());
}

TEST_F(VXMconfigTest, MinimumMessageSize)
{
   // The minimum is the larger of the header segment's length and the highest position in use plus
   // one. With all positions cleared, the ten letters decide.
   Config.setHeaderSegment("ABCDEFGHIJ");
   Config.setEscapeCharPosition(npos);
   for (unsigned i = 0; i < Config.countOfLevel(); ++i)
   {
      Config.sepInfo(i).SepCharPosition = npos;
      Config.sepInfo(i).RepeatCharPosition = npos;
   }
   EXPECT_EQ(10u, Config.minimumMessageSize());
   // Position 14 is the fifteenth character, so it now outweighs the ten letters of the header.
   Config.sepInfo(3).RepeatCharPosition = 14;
   EXPECT_EQ(15u, Config.minimumMessageSize());
   // One more than 0xFFFFFFFE is 0xFFFFFFFF, the value of npos, so the result could not be told
   // from "no position" and the postcondition fails.
   Config.setEscapeCharPosition(0xFFFFFFFE);
   VXM_EXPECT_ERROR(Config.minimumMessageSize(), "Failed postcondition:npos != MinMessageSize",
                    0x80000101);
}

TEST_F(VXMconfigTest, DumpOfTheDefaultConfiguration)
{
   // Level 0 has no escape letter, and the dump writes its zero character as it is. The expected
   // text is therefore joined from pieces, since a std::string made from one literal would end at
   // that zero. Level 1 alone has a repeat character and so the extra part.
   const std::string Expected = std::string("Header segment: MSH\n"
                                            "Minimum message size: 8\n"
                                            "Default Escape Char:'\\' at position 6 with escape "
                                            "sequence \\E\\\n"
                                            "There are 4 levels.\n"
                                            "Level 0: Default('\r') Header Position(4294967295) "
                                            "Escape Sequence \\") +
                                std::string(1, '\0') +
                                "\\\n"
                                "Level 1: Default('|') Header Position(3) Escape Sequence "
                                "\\F\\Default Repeat Char('~') Header Position(5) Escape "
                                "Sequence \\R\\\n"
                                "Level 2: Default('^') Header Position(4) Escape Sequence \\S\\\n"
                                "Level 3: Default('&') Header Position(7) Escape Sequence \\T\\\n";
   EXPECT_EQ(Expected, VXMdumpText([&](COLostream& S) { Config.dump(S); }));
}

TEST_F(VXMconfigTest, XmlEncodingNames)
{
   // The order matters: each name stands at the index that equals its enum value, and the loop
   // checks the conversion in both directions.
   const char* Names[] = {"EXPANDED",          "Full Tree Validation", "TABLE - Short Tags",
                          "TABLE - Long Tags", "STANDARD VER 2",       "STANDARD"};
   for (uint32_t i = 0; i < 6; ++i)
   {
      EXPECT_EQ(i, VXMxmlEncodingFromName(Names[i]));
      EXPECT_STREQ(Names[i], VXMxmlEncodingName(static_cast<VXMxmlEncoding>(i)));
   }
   // "X12" is accepted as another name for "Full Tree Validation". Names are case sensitive, so
   // "standard" is refused although "STANDARD" exists, and a refused name leaves the earlier
   // setting in place.
   Config.setXmlEncoder("X12");
   EXPECT_STREQ("Full Tree Validation", Config.xmlEncoder());
   VXM_EXPECT_ERROR(Config.setXmlEncoder("standard"), "Unknown XML encoding: standard", 0x80000100);
   EXPECT_STREQ("Full Tree Validation", Config.xmlEncoder());
   VXM_EXPECT_PRE(Config.setXmlEncoder(nullptr), "TranslationName != NULL");
   // The known values run from 0 to 5, so 6 is the first without a name.
   VXM_EXPECT_ERROR(VXMxmlEncodingName(static_cast<VXMxmlEncoding>(6)), "Unknown XML encoding6",
                    0x80000100);
}

TEST_F(VXMconfigTest, StubFilePrefixLosesItsSpaces)
{
   // Spaces inside the text go as well as those at its ends.
   Config.setStubFilePrefix(" H L7 ");
   EXPECT_EQ(COLstring("HL7"), Config.stubFilePrefix());
}

TEST_F(VXMconfigTest, XsdSettingsFromTheEnvironment)
{
   // The stub file prefix is appended to both namespaces, so "urn:t:" becomes "urn:t:HL7", while
   // the element form is taken over unchanged.
   Config.setStubFilePrefix("HL7");
   setenv("VXM_XSD_XML_NAMESPACE", "http://example.org/", 1);
   setenv("VXM_XSD_TARGET_NAMESPACE", "urn:t:", 1);
   setenv("VXM_XSD_ELEMENT_FORM_DEFAULT", "qualified", 1);
   Config.updateXsdSettingsFromEnvironment();
   EXPECT_EQ(COLstring("http://example.org/HL7"), Config.xsdSettings().xmlNamespace());
   EXPECT_EQ(COLstring("urn:t:HL7"), Config.xsdSettings().targetNamespace());
   EXPECT_EQ(COLstring("qualified"), Config.xsdSettings().elementFormDefault());

   // An empty variable and an unset one have the same effect: the setting becomes empty and the
   // prefix is not added.
   setenv("VXM_XSD_XML_NAMESPACE", "", 1);
   unsetenv("VXM_XSD_TARGET_NAMESPACE");
   unsetenv("VXM_XSD_ELEMENT_FORM_DEFAULT");
   Config.updateXsdSettingsFromEnvironment();
   EXPECT_EQ(COLstring(""), Config.xsdSettings().xmlNamespace());
   EXPECT_EQ(COLstring(""), Config.xsdSettings().targetNamespace());
   EXPECT_EQ(COLstring(""), Config.xsdSettings().elementFormDefault());
   // The environment belongs to the whole process, so a variable left behind would reach later
   // tests.
   unsetenv("VXM_XSD_XML_NAMESPACE");
}

TEST_F(VXMconfigTest, DatabaseRecords)
{
   // Without records the default index is -1, and asking for a record gives null instead of an
   // error.
   EXPECT_EQ(-1, Config.defaultDatabaseIndex());
   EXPECT_EQ(nullptr, Config.database(0));
   // With no record present, this creates one at index 0 with an empty label.
   Config.setDefaultDatabase("ODBC", "db", "user", "pw");
   ASSERT_EQ(1u, Config.countOfDatabase());
   EXPECT_EQ(COLstring(""), Config.database(0)->label());
   EXPECT_EQ(COLstring("ODBC"), Config.database(0)->api());
   EXPECT_EQ(0, Config.defaultDatabaseIndex());

   Config.database(0)->setLabel("A");
   // Adding returns the index of the new record, which is used here to label it directly.
   Config.database(Config.addDatabase())->setLabel("B");
   EXPECT_EQ(2u, Config.addDatabase());
   Config.database(2)->setLabel("C");
   EXPECT_EQ("ABC", labels());
   // The default is the record at the front. Choosing index 2 moves that record there and keeps
   // the order of the others, so ABC becomes CAB.
   Config.setDefaultDatabaseIndex(2);
   EXPECT_EQ("CAB", labels());
   // Record 0 is already the default and 3 is past the end, so both calls change nothing.
   Config.setDefaultDatabaseIndex(0);
   Config.setDefaultDatabaseIndex(3);
   EXPECT_EQ("CAB", labels());
   EXPECT_EQ(2, Config.databaseIndex("B"));
   EXPECT_EQ(-1, Config.databaseIndex("b"));

   // A default exists now, so its connection values are overwritten in place and its label "C"
   // stays.
   Config.setDefaultDatabase("OCI - Oracle", "x", "y", "z");
   EXPECT_EQ(COLstring("C"), Config.database(0)->label());
   EXPECT_EQ(COLstring("OCI - Oracle"), Config.database(0)->api());

   // An index past the end is ignored; removing index 1 then takes out A.
   Config.removeDatabase(3);
   EXPECT_EQ(3u, Config.countOfDatabase());
   Config.removeDatabase(1);
   EXPECT_EQ("CB", labels());
}

TEST_F(VXMconfigTest, ScriptsAreBoundToTheEnginesPython)
{
   // Code set on a bound configuration is compiled at once. A syntax error, as in the second
   // script, raises nothing and shows only in the compiled state.
   Config.mainFunction().setCode("value = 'x'\n");
   EXPECT_TRUE(Config.mainFunction().isValidAndCompiled());
   EXPECT_EQ(Engine.pythonEngine(), Config.outgoingPostProcessFunction().engine());
   Config.parseCompleteFunction().setCode("def (:\n");
   EXPECT_FALSE(Config.parseCompleteFunction().isValidAndCompiled());
}

TEST_F(VXMconfigTest, AssignmentKeepsItsOwnEngine)
{
   VXMconfig Source;
   Source.setHeaderSegment("FHS");
   Source.setParserVersion(1);
   // The source has no engine when it gets this code. After the assignment the script belongs to a
   // bound configuration and must be compiled there.
   Source.mainFunction().setCode("value = 1\n");
   Config = Source;
   EXPECT_EQ(&Engine, Config.rootEngine());
   EXPECT_EQ(COLstring("FHS"), Config.headerSegment());
   EXPECT_EQ(1u, Config.parserVersion());
   // Assigned levels: the source had none, so binding again creates the defaults.
   EXPECT_EQ(4u, Config.countOfLevel());
   EXPECT_TRUE(Config.mainFunction().isValidAndCompiled());
}

// A password handed over as a temporary (a C string, a value read from a
// file) must not leave a readable copy: the replaced text is wiped in place.
TEST(VXMdbInfoPassword, ReplacedTextIsWipedInPlace)
{
   VXMdbInfo Info;
   Info.setPassword(COLstring("old-secret"));
   COLstring New("new-secret");
   Info.setPassword(std::move(New));
   EXPECT_EQ(COLstring("new-secret"), Info.password());
   // New now holds the storage of the old password.
   EXPECT_EQ(0, New.size());
   // Although the size is 0, the old characters' storage can still be read through New. The ten
   // bytes checked match the ten characters of "old-secret".
   const char* Old = New.c_str();
   for (int i = 0; i < 10; ++i)
      EXPECT_EQ('\0', Old[i]) << "at " << i;

   Info.setPassword("from-a-c-string");
   EXPECT_EQ(COLstring("from-a-c-string"), Info.password());
}
