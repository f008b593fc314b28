// Malformed definition files: one per error text, each leaving the loaded definition as it was.
#include "ANTtestSupport.h"

#include "../../src/VXM/VXMconfig.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace
{
const std::string Base = R"(<engine version="1.0">
<global name="global">
 <table name="T"><column name="C"><type>String</type></column></table>
 <message name="M"><table_grammar name="M"><type>group</type>
  <table_grammar name="T"><type>table</type><table_ref>T</table_ref></table_grammar>
 </table_grammar></message>
</global>
<config name="A">
 <date_time name="D"><mask>YYYY</mask></date_time>
 <composite name="X"><field><data_type>DateTime</data_type><datetime_ref>D</datetime_ref></field><field><data_type>Composite</data_type><composite_ref>X</composite_ref></field></composite>
 <segment id="0"><name>MSH</name><field><composite_ref>X</composite_ref></field></segment>
 <table name="T"><config_mapset name="A"><mapset name="S"><node_address></node_address></mapset></config_mapset><column name="C"><config name="A"><is_key>True</is_key></config></column></table>
 <message name="M"><message_grammar id="0"><name>Message</name><message_grammar id="1"><type>segment</type><segment_ref>0</segment_ref></message_grammar></message_grammar>
  <table_grammar name="M"><type>group</type><table_grammar name="T"><type>table</type><mapset_ref>S</mapset_ref></table_grammar></table_grammar></message>
 <app_settings><config name="A"><xml_translation_type>STANDARD</xml_translation_type><header_segment>MSH</header_segment></config></app_settings>
</config>
</engine>
)";

// One edit of Base and the error it has to cause.
struct BrokenFile
{
   // Must occur in Base; the first occurrence is the one edited. Where a tag appears in both
   // parts, the text includes the next tag to pick the right one: message M followed by
   // message_grammar is found in the configuration, as the global M is followed by table_grammar.
   const char* Find;
   // May be empty, which deletes the found text.
   const char* Replacement;
   // Quotes line numbers of the edited text, not of Base.
   const char* Error;
};

const BrokenFile BrokenFiles[] = {
    {"<app_settings><config name=\"A\">", "<app_settings><config name=\"B\">",
     "illegal reference to nonexistent configuration `B' (config on line 15)."},
    {"<column name=\"C\"><config name=\"A\">", "<column name=\"C\"><config name=\"B\">",
     "illegal reference to nonexistent configuration `B' (config on line 12)."},
    {"<column name=\"C\"><config", "<column name=\"Z\"><config",
     "illegal reference to nonexistent column `Z' of table `T' (configuration `A', column on line "
     "12)."},
    {"<table name=\"T\"><config_mapset", "<table name=\"U\"><config_mapset",
     "illegal reference to nonexistent table `U' (table on line 12)."},
    {"<table_ref>T</table_ref>", "<table_ref>U</table_ref>",
     "illegal reference to nonexistent table `U' (table_ref on line 5)."},
    {"<mapset_ref>S</mapset_ref>", "<mapset_ref>R</mapset_ref>",
     "illegal reference to mapset `R' (mapset_ref on line 14)."},
    {"<message name=\"M\"><message_grammar", "<message name=\"N\"><message_grammar",
     "illegal reference to message `N' (message on line 13)."},
    {"<datetime_ref>D</datetime_ref>", "<datetime_ref>E</datetime_ref>",
     "illegal reference to nonexistent Date/Time grammar `E' (datetime_ref on line 10)."},
    {"<composite_ref>X</composite_ref></field></composite>",
     "<composite_ref>Y</composite_ref></field></composite>",
     "illegal reference to nonexistent composite `Y' (composite_ref on line 10 of field 2 `' of "
     "composite `X', configuration `A')."},
    {"<segment id", "<composite name=\"X\"></composite><segment id",
     "Two composites are named `X' in configuration `A' (the second on line 11)."},
    {"<mask>YYYY</mask>", "<mask>YYY</mask>",
     "Unknown date time mask item type `YYY' (mask on "
     "line 9)."},
    {"<field><composite_ref>X</composite_ref></field></segment>",
     "<field><composite_ref>Y</composite_ref></field></segment>",
     "illegal reference to nonexistent composite `Y' (composite_ref on line 11 of field 1 `' of "
     "segment `MSH', configuration `A')."},
    {"<global name", "<current_config>3</current_config><global name",
     "illegal current_config `3' on line 2: it names no configuration; the file holds 1 config "
     "element, numbered from 0 in document order."},
    {"<message_grammar id=\"0\"><name>Message</name><message_grammar id=\"1\"><type>segment</type>"
     "<segment_ref>0</segment_ref></message_grammar></message_grammar>",
     "", "no root message_grammar in message `M', configuration `A' (message on line 13)."},
    {"<table_grammar name=\"T\"><type>table</type><mapset_ref>",
     "<table_grammar name=\"T\"><type>group</type><mapset_ref>",
     "the type `group' of table_grammar `T' of message `M', configuration `A' does not match the "
     "global part, where it is a table (type on line 14)."},
    {"<table_grammar name=\"M\"><type>group</type><table_grammar",
     "<table_grammar name=\"M\"><type>table</type><table_grammar",
     "the type `table' of table_grammar `M' of message `M', configuration `A' does not match the "
     "global part, where it is a group (type on line 14)."},
    {"<table_grammar name=\"T\"><type>table</type><mapset_ref>S</mapset_ref></table_grammar>", "",
     "table_grammar `M' of message `M', configuration `A' holds 0 table_grammar elements where "
     "the global part holds 1 (table_grammar on line 14)."},
    {"<mapset_ref>S</mapset_ref></table_grammar>",
     "<mapset_ref>S</mapset_ref></table_grammar><table_grammar name=\"T\"><type>group</type>"
     "</table_grammar>",
     "table_grammar `M' of message `M', configuration `A' holds more table_grammar elements than "
     "the 1 of the global part (table_grammar on line 14)."},
    {"<mapset name=\"S\"><node_address></node_address></mapset>", "",
     "config_mapset of table `T' holds no mapset (config_mapset on line 12)."},
    {"<node_address></node_address></mapset>",
     "<node_address></node_address><node_address></node_address></mapset>",
     "mapset `S' of table `T' has more node addresses than columns (node_address on line 12)."},
    {"<header_segment>",
     "<header_fields_to_skip>99999999999</header_fields_to_skip><header_segment>",
     "illegal header_fields_to_skip `99999999999' on line 15: the number is out of range "
     "(-2147483648 to 4294967295)."},
    {"<segment id=\"0\">", "<segment id=\"-1\">",
     "illegal id `-1' on line 11: the number is out "
     "of range (0 to 65535)."},
    {"<segment id=\"0\">", "<segment id=\"65536\">",
     "illegal id `65536' on line 11: the number is out of range (0 to 65535)."},
    {"<xml_translation_type>STANDARD</xml_translation_type>", "",
     "config `A' of app_settings on "
     "line 15 has no "
     "xml_translation_type, the name "
     "of the configuration's XML "
     "encoding."},
    {"<segment_ref>0</segment_ref>", "<segment_ref>1</segment_ref>",
     "illegal reference to nonexistent segment `1' (segment_ref on line 13 of message_grammar `', "
     "id `1', in message `M', configuration `A')."},
    {"<segment id=\"0\">", "<segment id=\"0\"><name>PID</name></segment><segment id=\"0\">",
     "Two segments have the id `0' in configuration `A' (the second on line 11)."},
    {"<composite name=\"X\"><field><data_type>DateTime</data_type><datetime_ref>D</datetime_ref>"
     "</field><field><data_type>Composite</data_type><composite_ref>X</composite_ref></field>"
     "</composite>\n <segment id=\"0\"><name>MSH</name><field><composite_ref>X</composite_ref>",
     "<segment id=\"0\"><name>MSH</name><field><name>F</name>",
     "no composite to type field 1 `F' of segment `MSH', configuration `A', which has no "
     "composite_ref (field on line 10)."},
    {"<column name=\"C\"><config name=\"A\"><is_key>True</is_key></config></column>",
     "<column name=\"Z\"></column>",
     "illegal reference to nonexistent column `Z' of table `T' (configuration `A', column on line "
     "12)."},
};

// Returns a copy of Base with the edit made. Case.Error is not read here, so a caller that needs
// only the edit may leave it empty.
std::string broken(const BrokenFile& Case)
{
   std::string Text = Base;
   const size_t At = Text.find(Case.Find);
   // ASSERT_NE would return without a value, which the return type rules out. If the text is
   // absent, the replace below throws std::out_of_range for the position npos, so an edit that no
   // longer fits Base fails the test instead of passing on an unedited document.
   EXPECT_NE(std::string::npos, At) << Case.Find;
   return Text.replace(At, strlen(Case.Find), Case.Replacement);
}

// Starts each test with a filled engine and the text it saves to. GoogleTest builds a new fixture
// for each test, so a load in one test does not reach the next.
class ANTerrors : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ANTbuildRichDefinition(Engine);
      // Has to be taken before the test loads anything, as it is the reference for
      // expectUnchanged.
      Before = ANTsaveText(Engine);
   }
   // Compares by saving again, so a load that failed half-way shows up as a difference in the
   // text. It covers what saving writes, nothing beyond.
   void expectUnchanged() { EXPECT_EQ(Before, ANTsaveText(Engine)) << "the old definition stays"; }

   VXMengineInternal Engine;
   std::string Before;
};

// Shows that Base itself loads, so the failures in the other tests come from their edits. The
// count is 1 because message M of the configuration is the global M, not a second message.
TEST_F(ANTerrors, BaseDocumentLoads)
{
   ANTloadText(Engine, Base);
   EXPECT_EQ(1u, Engine.countOfMessage());
}

std::string withHeaderFieldsToSkip(const char* Number)
{
   // BrokenFile holds plain pointers, so this string has to live until broken returns.
   const std::string Replacement =
       std::string("<header_fields_to_skip>") + Number + "</header_fields_to_skip><header_segment>";
   return broken(BrokenFile{"<header_segment>", Replacement.c_str(), ""});
}

// A number is decimal digits after an optional sign; blanks around it, which a file edited by
// hand may hold, are allowed.
TEST_F(ANTerrors, NumbersAreDecimalDigitsWithBlanksAround)
{
   // Neighbouring cases expect different values (2, 1, 2, 3, 2). They share one engine, so a load
   // that left the previous number in place would fail the next check.
   const struct
   {
      const char* Text;
      unsigned Value;
   } Cases[] = {{" 2", 2}, {"+1", 1}, {"2 ", 2}, {"\t3\n", 3}, {"002", 2}};
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Text);
      ANTloadText(Engine, withHeaderFieldsToSkip(Case.Text));
      EXPECT_EQ(Case.Value, Engine.config().countOfHeaderFieldToSkip());
   }
}

// Whatever else a number's text holds refuses the file, naming the text, the property and its
// line: atoi would have read each of these as another number, or as 0.
TEST_F(ANTerrors, TextsThatAreNoNumberRefuseTheFile)
{
   // The list covers other notations (0x10, 1.5, 1e0), missing digits (empty, a blank, a lone
   // plus), letters next to digits, a word, and a blank or second sign within the number. Blanks
   // are allowed only around a number, so "2 3" and "- 1" are refused.
   for (const char* Text :
        {"0x10", "1.5", "", " ", "2x", "1e0", "4th", "v2", "unbounded", "- 1", "2 3", "+", "--1"})
   {
      SCOPED_TRACE(Text);
      // The error quotes the text unchanged, also when it is empty or a blank.
      ANT_EXPECT_ERROR(ANTloadText(Engine, withHeaderFieldsToSkip(Text)),
                       "illegal header_fields_to_skip `" + std::string(Text) +
                           "' on line 15: a number is written as decimal digits, after a minus "
                           "sign when negative.");
      expectUnchanged();
   }
}

TEST_F(ANTerrors, EachBrokenFileFailsWithItsTextAndKeepsTheDefinition)
{
   // All cases run on one engine, and the trace names a failing case by its expected error.
   for (const BrokenFile& Case : BrokenFiles)
   {
      SCOPED_TRACE(Case.Error);
      ANT_EXPECT_ERROR(ANTloadText(Engine, broken(Case)), Case.Error);
      // Checked within the loop, so a change is tied to the case that caused it and the next case
      // starts from the known definition.
      expectUnchanged();
   }
}

// The base document with its configuration copied until it holds Count configurations.
std::string withConfigurations(unsigned Count)
{
   const size_t Begin = Base.find("<config name=\"A\">");
   // The closing config tag has 9 characters and its line end 1, so + 10 puts End at the start of
   // the closing engine tag. Config thus ends with a line end, and the copies can be appended one
   // after another.
   const size_t End = Base.find("</config>\n</engine>") + 10;
   const std::string Config = Base.substr(Begin, End - Begin);
   std::string Text = Base.substr(0, End);
   // Starts at 1 because Text already holds configuration A: a Count of 3 adds C1 and C2.
   for (unsigned c = 1; c < Count; ++c)
   {
      std::string Copy = Config;
      const std::string Name = "name=\"C" + std::to_string(c) + "\"";
      // Renames every name="A" in the copy, not just the first: the column's config and the
      // app_settings entry refer to the configuration by this name and would otherwise still point
      // to A. The 8 is the length of name="A". The search resumes at the start of the replacement,
      // which does not contain the text looked for, so the loop ends.
      for (size_t At = 0; (At = Copy.find("name=\"A\"", At)) != std::string::npos;)
         Copy.replace(At, 8, Name);
      Text += Copy;
   }
   return Text + Base.substr(End);
}

TEST_F(ANTerrors, AtMost256ConfigurationsLoad)
{
   // One configuration over the limit. The document is built like the one of 256 that loads below,
   // so the count is what causes the error.
   ANT_EXPECT_ERROR(ANTloadText(Engine, withConfigurations(257)),
                    "The definition holds more than 256 configurations; at most 256 are loaded.");
   expectUnchanged();
   // An engine of its own, so the count below comes from this document alone: A and C1 to C255.
   VXMengineInternal Fresh;
   ANTloadText(Fresh, withConfigurations(256));
   EXPECT_EQ(256u, Fresh.countOfConfig());
}

TEST_F(ANTerrors, MalformedXmlFailsWithTheParserPosition)
{
   std::string Text = Base;
   // 9 is the length of the tag replaced. The new one does not match the opening engine tag, which
   // breaks the XML on the last line, 17.
   Text.replace(Text.find("</engine>"), 9, "</engin>");
   try
   {
      ANTloadText(Engine, Text);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      // Only the beginning with the position is compared; the wording after it is left open.
      EXPECT_EQ(0u,
                std::string(Error.description().c_str()).find("xml error on line 17 column 2. "))
          << Error.description().c_str();
   }
   expectUnchanged();
}

TEST_F(ANTerrors, DocumentWithoutConfigurationFails)
{
   // Well-formed and with the expected root element, so the lack of a config element is what gets
   // it refused.
   const std::string Text = "<engine version=\"1.0\">\n</engine>\n";
   try
   {
      ANTloadText(Engine, Text);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      // The whole description is compared here, not just its beginning.
      EXPECT_EQ(std::string("The definition holds no configuration (engine on line 1): an engine "
                            "element holds at least one config element, with its segments, "
                            "messages and settings."),
                Error.description().c_str());
   }
   expectUnchanged();
}

TEST_F(ANTerrors, MissingTopLevelElement)
{
   // An array rather than a pointer, so that sizeof gives the length; the - 1 below leaves out the
   // terminating null.
   const char Text[] = "<definition version=\"1.0\"></definition>";
   VXMengineInternal Scratch;
   ANT_EXPECT_ERROR(ANTloadEngine(Text, sizeof(Text) - 1, Scratch),
                    "missing toplevel `engine' object in source file.");
}

TEST_F(ANTerrors, MemoryImagesThatAreNoDefinition)
{
   // The size is passed with each image, as binary data may hold null bytes; the image that begins
   // with TRE ends in one. A size has to be kept in step with its literal.
   ANT_EXPECT_ERROR(VXMvmdFileLoadFromMemory(Engine, "", 0),
                    "VMD file is of size 0: The VMD file is not properly formatted.");
   // The 21 characters are the whole XML declaration. One may precede the engine element, but with
   // nothing after it there is no definition.
   ANT_EXPECT_ERROR(VXMvmdFileLoadFromMemory(Engine, "<?xml version=\"1.0\"?>", 21),
                    "In memory VMD is not of a recognized format. An XML definition file begins "
                    "with <engine version=\"1.0\">, after at most a byte-order mark, an XML "
                    "declaration, comments and blank lines.");
   ANT_EXPECT_ERROR(VXMvmdFileLoadFromMemory(Engine, "some words", 10),
                    "In memory VMD is not of a recognized format.");
   // This image and the next are refused for being too short, not for being unrecognized, each
   // with an error of its own.
   ANT_EXPECT_ERROR(VXMvmdFileLoadFromMemory(Engine, "TRE\xFF\x10\x00", 6),
                    "Truncated TREBIN file: 6 bytes cannot hold a header and a body");
   ANT_EXPECT_ERROR(VXMvmdFileLoadFromMemory(Engine, "\x60\x34\x46\x84\x01", 5),
                    "Invalid definition file format: the file ends before the data it announces.");
   expectUnchanged();
}

TEST_F(ANTerrors, SavingInAnUnknownFormat)
{
   // 0, 4 and 99 are no formats at all, while 1 and 2 below are known but not writable, which
   // gives a different error. The directory does not exist, yet the expected errors speak of the
   // format or the platform, not of the path.
   for (uint32_t Format : {0u, 4u, 99u})
      ANT_EXPECT_ERROR(VXMvmdFileSave(Engine, "/nonexistent/x.vmd", Format),
                       "Cannot save to this VMD file format.");
   for (uint32_t Format : {1u, 2u})
      ANT_EXPECT_ERROR(VXMvmdFileSave(Engine, "/nonexistent/x.vmd", Format),
                       "VXARengineInternal: writing not allowed on this platform");
   expectUnchanged();
}
} // namespace

namespace
{
TEST(ANThostileInput, DeepNestingIsRefused)
{
   std::string Text = "<engine version=\"1.0\">";
   // The engine element is level 1, so 1000 elements inside it reach level 1001, one past the
   // limit.
   for (int i = 0; i < 1000; ++i)
      Text += "<a>";
   // Closing them all keeps the text well-formed, so the depth is the reason for the error and not
   // a missing end tag.
   for (int i = 0; i < 1000; ++i)
      Text += "</a>";
   Text += "</engine>";
   VXMengineInternal Engine;
   try
   {
      ANTloadText(Engine, Text);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      // Looks for the text anywhere in the description, so words in front of it do not matter.
      EXPECT_NE(std::string::npos,
                std::string(Error.description().c_str()).find("nested deeper than 1000 levels"))
          << Error.description().c_str();
   }
}

TEST(ANThostileInput, ReferencesOutOfRangeFailCleanly)
{
   // Base has one segment, with the id 0, so -1 and 7 name nothing. 4294967295 is the largest
   // 32-bit unsigned number, where adding 1 wraps to 0.
   const char* const Replacements[][2] = {
       {"<segment_ref>0</segment_ref>", "<segment_ref>-1</segment_ref>"},
       {"<segment_ref>0</segment_ref>", "<segment_ref>7</segment_ref>"},
       {"<mapset_ref>S</mapset_ref>", "<grammar_root_ref>-1</grammar_root_ref>"},
       {"<node_address></node_address>",
        "<node_address><pair><node_index>-1</node_index><repeat_index>4294967295</repeat_index>"
        "</pair></node_address>"}};
   for (const auto& Replacement : Replacements)
   {
      std::string Text = Base;
      Text.replace(Text.find(Replacement[0]), strlen(Replacement[0]), Replacement[1]);
      // A new engine for each document, so no case starts from what another left.
      VXMengineInternal Engine;
      try
      {
         // Loading and throwing COLerror are both accepted. An exception of another type leaves
         // the test body and fails the test.
         ANTloadText(Engine, Text);
      }
      catch (const COLerror&)
      {
      }
   }
}

// Every load of a damaged document either succeeds or throws COLerror, also part way.
TEST(ANThostileInput, DocumentsWithALineRemovedNeverCrash)
{
   VXMengineInternal Rich;
   ANTbuildRichDefinition(Rich);
   const std::string Text = ANTsaveText(Rich);
   // Offsets at which lines begin. A text of "a", a line end, "bc" and a line end gives 0, 2 and
   // 5; the last is then the end of the text.
   std::vector<size_t> LineStarts{0};
   for (size_t i = 0; i < Text.size(); ++i)
      if (Text[i] == '\n')
         LineStarts.push_back(i + 1);
   // One engine for all the documents, so each load runs on what the one before left, also after a
   // failure.
   VXMengineInternal Engine;
   for (size_t Line = 1; Line + 1 < LineStarts.size(); Line += 97)
   {
      std::string Damaged = Text;
      Damaged.erase(LineStarts[Line], LineStarts[Line + 1] - LineStarts[Line]);
      try
      {
         ANTloadEngine(Damaged.data(), static_cast<unsigned>(Damaged.size()), Engine);
      }
      catch (const COLerror&)
      {
      }
   }
}
} // namespace
