// Rules of the file format that small documents show best.
#include "ANTtestSupport.h"

#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"

namespace
{
// A document of one configuration "A" with the given content and a valid app_settings.
std::string document(const std::string& Global, const std::string& Config,
                     const std::string& Settings = "")
{
   return "<engine version=\"1.0\">\n<global name=\"g\">" + Global + "</global>\n" +
          "<config name=\"A\"><composite name=\"X\"></composite>" + Config +
          "<app_settings><config name=\"A\"><xml_translation_type>STANDARD</xml_translation_type>" +
          Settings + "</config></app_settings></config>\n</engine>\n";
}

TEST(ANTedgeCases, SegmentIdsPlaceGrammarsAndFillGaps)
{
   VXMengineInternal Engine;
   // Each id is the position of its segment, whatever the document order. The highest id gives 4 +
   // 1 = 5 segments, and position 3, which no element claims, is filled with a segment of empty
   // name.
   ANTloadText(Engine, document("", "<segment id=\"2\"><name>C</name></segment>"
                                    "<segment id=\"0\"><name>A</name></segment>"
                                    "<segment id=\"1\"><name>B</name></segment>"
                                    "<segment id=\"4\"><name>E</name></segment>"));
   ASSERT_EQ(5u, Engine.countOfSegment());
   EXPECT_EQ(COLstring("A"), Engine.segment(0)->name());
   EXPECT_EQ(COLstring("B"), Engine.segment(1)->name());
   EXPECT_EQ(COLstring("C"), Engine.segment(2)->name());
   EXPECT_EQ(COLstring(""), Engine.segment(3)->name());
   EXPECT_EQ(COLstring("E"), Engine.segment(4)->name());
}

TEST(ANTedgeCases, ParserVersionAndItsOlderFlag)
{
   struct
   {
      const char* Settings;
      // Without either element the version is 0. The flag alone means 1; where parser_version is
      // present too, its 2 wins over the flag.
      uint32_t Version;
   } const Cases[] = {{"", 0},
                      {"<use_segment_checker3>True</use_segment_checker3>", 1},
                      {"<use_segment_checker3>True</use_segment_checker3>"
                       "<parser_version>2</parser_version>",
                       2}};
   for (const auto& Case : Cases)
   {
      VXMengineInternal Engine;
      ANTloadText(Engine, document("", "", Case.Settings));
      EXPECT_EQ(Case.Version, Engine.config().parserVersion()) << Case.Settings;
      const std::string Saved = ANTsaveText(Engine);
      // Saving writes both elements. The flag is True for version 1 alone, so the third case,
      // loaded with True, is saved with False next to parser_version 2.
      EXPECT_NE(std::string::npos, Saved.find(std::string("<use_segment_checker3>") +
                                              (Case.Version == 1 ? "True" : "False")));
      EXPECT_NE(std::string::npos, Saved.find("<parser_version>" + std::to_string(Case.Version)));
   }
}

TEST(ANTedgeCases, TwoGlobalElementsAreBothRead)
{
   VXMengineInternal Engine;
   std::string Text = document("<table name=\"T1\"></table>", "");
   // The first match is the configuration element itself, so the second global element goes in
   // between the first one and the configuration.
   Text.insert(Text.find("<config"), "<global name=\"h\"><table name=\"T2\"></table>"
                                     "<message name=\"M\"></message></global>\n");
   ANTloadText(Engine, Text);
   // T1 comes from the first global element and T2 from the second, numbered in document order.
   ASSERT_EQ(2u, Engine.countOfTable());
   EXPECT_EQ(COLstring("T2"), Engine.table(1)->tableName());
   ASSERT_EQ(1u, Engine.countOfMessage());
   EXPECT_EQ(0u, Engine.messageIndexFromMatchIndex(Engine.firstMessage()))
       << "an empty match order gets every message after the load";
}

TEST(ANTedgeCases, ShortYearIsSavedAsYYYY)
{
   VXMengineInternal Engine;
   // Loading accepts the two-letter mask and saving writes the four-letter one, so the mask does
   // not come back as it was read.
   ANTloadText(Engine, document("", "<date_time name=\"D\"><mask>YY</mask></date_time>"));
   EXPECT_NE(std::string::npos, ANTsaveText(Engine).find("<mask>YYYY</mask>"));
}

TEST(ANTedgeCases, MessageWithoutConfigurationPartKeepsNewDefaults)
{
   VXMengineInternal Engine;
   // M is declared in the global part alone, so its settings in configuration A stay those of a
   // new message: unknown segments are ignored and the message grammar has no children.
   ANTloadText(Engine, document("<message name=\"M\"></message>", ""));
   EXPECT_TRUE(Engine.message(0)->ignoreUnknownSegments());
   EXPECT_EQ(0u, Engine.message(0)->messageGrammar().countOfSubGrammar());
}
} // namespace

TEST(ANTedgeCases, MissingXmlDelimiterKeepsTheDefault)
{
   struct
   {
      const char* Settings;
      // The element holds a character code: 95 is the underscore. Without the element the full
      // stop stays.
      char Delimiter;
   } const Cases[] = {{"", '.'}, {"<xml_delimiter>95</xml_delimiter>", '_'}};
   for (const auto& Case : Cases)
   {
      VXMengineInternal Engine;
      ANTloadText(Engine, document("", "", Case.Settings));
      EXPECT_EQ(Case.Delimiter, Engine.config().xmlDelimiter()) << Case.Settings;
   }
   // Present, it holds a number, as every other number does.
   VXMengineInternal Engine;
   try
   {
      ANTloadText(Engine, document("", "", "<xml_delimiter></xml_delimiter>"));
      ADD_FAILURE() << "an empty xml_delimiter loads";
   }
   catch (const COLerror& Error)
   {
      // A result of 0 means that the description begins with this text; what follows it is not
      // compared.
      EXPECT_EQ(0u,
                std::string(Error.description().c_str()).find("illegal xml_delimiter `' on line "))
          << Error.description().c_str();
   }
}

// Settings without separator levels keep the four HL7 levels of a new configuration; a parse
// needs at least the segment and the field level, so one level alone is refused.
TEST(ANTedgeCases, SeparatorLevelsAreTheDocumentsOrTheDefaults)
{
   VXMengineInternal Engine;
   // One engine goes through all three loads, as the last check depends on what the second load
   // left behind.
   ANTloadText(Engine, document("", ""));
   ASSERT_EQ(4u, Engine.config().countOfLevel());
   EXPECT_EQ('\r', Engine.config().sepInfo(0).SepChar);
   EXPECT_EQ('&', Engine.config().sepInfo(3).SepChar);
   // The document's two levels replace all four defaults instead of overwriting the first two. The
   // codes are decimal: 10 is the line feed and 35 is '#', read back at level 1.
   ANTloadText(Engine, document("", "",
                                "<separator_info><sep_char_default>10</sep_char_default>"
                                "</separator_info><separator_info><sep_char_default>"
                                "35</sep_char_default></separator_info>"));
   ASSERT_EQ(2u, Engine.config().countOfLevel());
   EXPECT_EQ('#', Engine.config().sepInfo(1).SepChar);
   // Code 13 is the carriage return, the default of level 0, so the character is acceptable and
   // the count of one is what gets refused.
   ANT_EXPECT_ERROR(ANTloadText(Engine, document("", "",
                                                 "<separator_info><sep_char_default>13"
                                                 "</sep_char_default></separator_info>")),
                    "illegal count of separator_info elements `1' (app_settings on line 3 of "
                    "configuration `A'): a configuration has at least 2 separator levels (segment "
                    "and field).");
   // The count of the second load. It would be 4 after a return to the defaults, and 1 had the
   // refused settings been taken over.
   EXPECT_EQ(2u, Engine.config().countOfLevel()) << "the engine keeps its definition";
}
