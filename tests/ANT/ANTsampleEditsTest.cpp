// Hand edits of the sample definition, the way hosts change it: each edit that leaves a
// reference naming nothing, or a name or id twice, is refused with a text that says what and
// where, and the engine keeps the definition it had.
#include "ANTtestSupport.h"

#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"

#include <fstream>
#include <sstream>

namespace
{
// Reads the whole sample as one string. Binary mode keeps its line ends as they are, which matters
// because some edits search for texts with `\n` in them. A file that cannot be opened gives an
// empty string instead of an error, and SetUp turns that into a failure.
std::string sampleText()
{
   std::ifstream File(VXM_SAMPLE_DEFINITION, std::ios::binary);
   std::ostringstream Text;
   Text << File.rdbuf();
   return Text.str();
}

// One hand edit, which edited() applies to a copy of the sample. After narrows the place: with
// segment id 3 as After, the edit hits the first reference to XPN from the PID segment on, not one
// in an earlier segment. Where an edit inserts something, Replacement repeats the found text, as
// the rows that add a rule repeat the end tag of the field.
struct SampleEdit
{
   // The search for Find starts at the first character of this text, not behind it. An empty text
   // is found at position 0.
   const char* After; // the edit is made past the first occurrence of this text ("" = start)
   const char* Find;  // the first occurrence of this text past that point is replaced
   // May be longer or shorter than Find. Newlines added or dropped here shift the lines after
   // them, and with them the line numbers an error reports.
   const char* Replacement;
   // The text the load has to fail with. Its line numbers count the lines of the edited sample, so
   // adding or removing lines in the sample file means updating them. Empty in OldNames, whose
   // edits must load.
   const char* Error;
};

// The per-configuration part of the sample starts at the match order.
const char* const ConfigPart = "<match msg=";
// The README's site segment, here given the id of the sample's last segment.
const char* const SiteSegmentWithLastId =
    "<segment id=\"39\"><name>ZPD</name><field><name>Nickname</name>"
    "<composite_ref>ST</composite_ref></field></segment>\n      <match msg=";

// The error texts count fields, pairs, rules and separators from 1, while indexes in the file
// count from 0: the ACK address with node_index 8 is reported as field 9. PID has 39 fields, so
// its valid field indexes are 0 to 38; 65536 must be refused although its low 16 bits are 0. The
// position 4294967294 is 2^32 - 2, one short of the 32-bit form of -1, which would mean none.
const SampleEdit SampleEdits[] = {
    // Message grammar leaves refer to segments by id.
    {ConfigPart, "<segment_ref>2</segment_ref>", "<segment_ref>40</segment_ref>",
     "illegal reference to nonexistent segment `40' (segment_ref on line 22647 of message_grammar "
     "`EVN', id `3', in message `ADT_A01', configuration `default')."},
    {ConfigPart, "<segment_ref>2</segment_ref>", "<segment_ref>-1</segment_ref>",
     "illegal reference to nonexistent segment `-1' (segment_ref on line 22647 of message_grammar "
     "`EVN', id `3', in message `ADT_A01', configuration `default')."},
    // Segment fields and composite sub-fields refer to composites by name.
    {"<segment id=\"3\">", "<composite_ref>XPN</composite_ref>",
     "<composite_ref>STX</composite_ref>",
     "illegal reference to nonexistent composite `STX' (composite_ref on line 8487 of field 5 "
     "`PatientName' of segment `PID', configuration `default')."},
    {"<composite name=\"CX\">", "<composite_ref>HD</composite_ref>",
     "<composite_ref>STX</composite_ref>",
     "illegal reference to nonexistent composite `STX' (composite_ref on line 5852 of field 4 "
     "`AssigningAuthority' of composite `CX', configuration `default')."},
    {"<composite name=\"TS\">", "<data_type>String</data_type>",
     "<data_type>DateTime</data_type><datetime_ref>DTM</datetime_ref>",
     "illegal reference to nonexistent Date/Time grammar `DTM' (datetime_ref on line 5584)."},
    // Names and ids that references use must be unique.
    {"", "<composite name=\"ID\">", "<composite name=\"ST\">",
     "Two composites are named `ST' in configuration `default' (the second on line 5477)."},
    {"", "<segment id=\"1\">", "<segment id=\"0\">",
     "Two segments have the id `0' in configuration `default' (the second on line 8313)."},
    {"", "<match msg=", SiteSegmentWithLastId,
     "Two segments have the id `39' in configuration `default' (the second on line 16471)."},
    {"", "<table name=\"Event\">", "<table name=\"MessageHeader\">",
     "Two tables are named `MessageHeader' (the second on line 63)."},
    {"", "<column name=\"SendingFacility\">", "<column name=\"SendingApplication\">",
     "Two columns of table `MessageHeader' are named `SendingApplication' (the second on line "
     "18)."},
    // A message is named by its element and its root table_grammar alike.
    {"",
     "<message name=\"ADT_A02\">\n         <description>Transfer a patient</description>\n"
     "         <table_grammar name=\"ADT_A02\">",
     "<message name=\"ADT_A01\">\n         <description>Transfer a patient</description>\n"
     "         <table_grammar name=\"ADT_A01\">",
     "Two message definitions are named `ADT_A01' (the second on line 1735)."},
    {"",
     "<message name=\"ADT_A02\">\n         <description>Transfer a patient</description>\n"
     "         <table_grammar name=\"ADT_A02\">",
     "<message name=\"ADT A01\">\n         <description>Transfer a patient</description>\n"
     "         <table_grammar name=\"ADT A01\">",
     "Two message definitions are named `ADT_A01' (the second on line 1735, written `ADT A01'): "
     "a message's name is read with only its ASCII letters, digits, `_' and `.', its inner "
     "blanks as `_'."},
    {"", "<message name=\"ADT_A02\">", "<message name=\"ADT_A01\">",
     "message `ADT_A01' on line 1735 is named `ADT_A02' by its table_grammar: a message element "
     "and its root table_grammar give the message one name (the table_grammar's own, or its "
     "table's for a table node), as a save writes them."},
    {ConfigPart, "<table name=\"Event\">", "<table name=\"MessageHeader\">",
     "Two table elements name the table `MessageHeader' in configuration `default' (the second on "
     "line 16755)."},
    {ConfigPart, "<message name=\"ADT_A02\">", "<message name=\"ADT_A01\">",
     "Two message elements name the message `ADT_A01' in configuration `default' (the second on "
     "line 23034)."},
    // Tables, columns, map sets, messages and configurations are referred to by name.
    {"", "<table_ref>MessageHeader</table_ref>", "<table_ref>Header</table_ref>",
     "illegal reference to nonexistent table `Header' (table_ref on line 1633)."},
    {ConfigPart, "<table name=\"MessageHeader\">", "<table name=\"Header\">",
     "illegal reference to nonexistent table `Header' (table on line 16553)."},
    {ConfigPart, "<column name=\"SendingApplication\">", "<column name=\"SendingApp\">",
     "illegal reference to nonexistent column `SendingApp' of table `MessageHeader' "
     "(configuration `default', column on line 16670)."},
    {ConfigPart, "<config name=\"default\">", "<config name=\"test\">",
     "illegal reference to nonexistent configuration `test' (config on line 16671)."},
    {ConfigPart, "<mapset_ref>Mapset</mapset_ref>", "<mapset_ref>Main</mapset_ref>",
     "illegal reference to mapset `Main' (mapset_ref on line 22881)."},
    {ConfigPart, "<message name=\"ADT_A01\">", "<message name=\"ADT_A99\">",
     "illegal reference to message `ADT_A99' (message on line 22610)."},
    {"<app_settings>", "<config name=\"default\">", "<config name=\"test\">",
     "illegal reference to nonexistent configuration `test' (config on line 37884)."},
    // The per-configuration part of a message follows its engine-wide table grammar tree.
    {"<grammar_root_ref>0</grammar_root_ref>", "<type>table</type>", "<type>group</type>",
     "the type `group' of table_grammar `MessageHeader' of message `ADT_A01', configuration "
     "`default' does not match the global part, where it is a table (type on line 22879)."},
    {ConfigPart, "<table_grammar name=\"Accident\">", "<table_grammar label=\"Accident\">",
     "unknown element `table_grammar' with the attribute `label' on line 23026 in table_grammar "
     "on line 22874: no such element is read there (a misspelt name or attribute, or an element "
     "in the wrong place)."},
    {ConfigPart, "</table_grammar>\n         </table_grammar>\n      </message>",
     "</table_grammar>\n<table_grammar name=\"Extra\"><type>group</type></table_grammar>\n"
     "         </table_grammar>\n      </message>",
     "table_grammar `ADT_A01' of message `ADT_A01', configuration `default' holds more "
     "table_grammar elements than the 20 of the global part (table_grammar on line 23032)."},
    {ConfigPart, "<message_grammar id=\"0\">", "<message_grammar number=\"0\">",
     "unknown element `message_grammar' with the attribute `number' on line 22615 in message on "
     "line 22610: no such element is read there (a misspelt name or attribute, or an element in "
     "the wrong place)."},
    // Numbers that index something are checked against it.
    {"<value>^ACK$</value>", "<repeat_index>0</repeat_index>",
     "<repeat_index>4000000000</repeat_index>",
     "illegal repeat_index `4000000000' (pair 1 of the node_address of identifier 1 of message "
     "`ACK' on line 37790, configuration `default'): field 9 `MessageType' of segment `MSH' does "
     "not repeat."},
    {"<value>^ACK$</value>", "<node_index>8</node_index>", "<node_index>4000000000</node_index>",
     "illegal node_index `4000000000' (pair 1 of the node_address of identifier 1 of message "
     "`ACK' on line 37790, configuration `default'): an index of a node address is at most 9999."},
    {"<value>^ACK$</value>",
     "<repeat_index>0</repeat_index>\n               </pair>\n"
     "               <pair>\n                  <node_index>0</node_index>\n"
     "                  <repeat_index>0</repeat_index>",
     "<repeat_index>0</repeat_index></pair><pair><node_index>0</node_index>"
     "<repeat_index>1</repeat_index>",
     "illegal repeat_index `1' (pair 2 of the node_address of identifier 1 of message `ACK' on "
     "line 37790, configuration `default'): only the fields of a segment repeat, not their "
     "components."},
    {"",
     "<table_grammar name=\"ORU_R01\">\n            <type>group</type>\n"
     "            <grammar_field_index>-1</grammar_field_index>",
     "<table_grammar name=\"ORU_R01\">\n<type>group</type>\n"
     "<grammar_field_index>3</grammar_field_index>",
     "illegal grammar_field_index `3' (table_grammar `ORU_R01' on line 29888 of message "
     "`ORU_R01', configuration `default'): a group has no field index, only -1."},
    {"<segment id=\"3\">", "</field>",
     "<rule><type>regex_pair</type><dep_field_index>65536</dep_field_index></rule></field>",
     "illegal dep_field_index `65536' (rule 1 of field 1 `SetId' of segment `PID' on line 8440, "
     "configuration `default'): segment `PID' has 39 fields."},
    {"<segment id=\"3\">", "</field>",
     "<rule><type>conditional_field</type><required_field_index>-1</required_field_index>"
     "</rule></field>",
     "illegal required_field_index `-1' (rule 1 of field 1 `SetId' of segment `PID' on line 8440, "
     "configuration `default'): segment `PID' has 39 fields."},
    {"<segment id=\"3\">", "</segment>",
     "<identity><value>X</value><node_address><pair><node_index>0</node_index><repeat_index>0"
     "</repeat_index></pair><pair><node_index>0</node_index><repeat_index>1</repeat_index></pair>"
     "</node_address></identity></segment>",
     "illegal repeat_index `1' (pair 2 of the node_address of identity 1 of segment `PID' on line "
     "8440, configuration `default'): only the fields of a segment repeat, not their components."},
    {"<segment id=\"3\">", "</field>", "<rule><regex>X</regex></rule></field>",
     "rule on line 8452 of field 1 `SetId' of segment `PID', configuration `default' has no type: "
     "a rule's first property names its kind."},
    {"<segment id=\"3\">", "</field>", "<rule><type>regexp</type></rule></field>",
     "illegal type `regexp' on line 8452 (rule of field 1 `SetId' of segment `PID', configuration "
     "`default'): a rule's type is conditional_field, regex, regex_pair, python or "
     "situational_python."},
    {"<app_settings>", "<sep_char_default>13</sep_char_default>",
     "<sep_char_default>0</sep_char_default>",
     "illegal sep_char_default `0' (separator_info 1 on line 38042 of configuration `default'): a "
     "separator is a character other than 0."},
    {"<app_settings>", "<sep_char_position>3</sep_char_position>",
     "<sep_char_position>4294967294</sep_char_position>",
     "illegal sep_char_position `4294967294' (separator_info 2 on line 38050 of configuration "
     "`default'): a header position is -1 (none) or at most 1023."},
    // A delimiter the header states stands past the header segment's name, at a place of its
    // own, and has a character.
    {"<app_settings>", "<escape_position>6</escape_position>",
     "<escape_position>1</escape_position>",
     "illegal escape_position `1' (app_settings on line 37884 of configuration `default'): the "
     "header segment's name `MSH' stands at positions 0 to 2."},
    {"<app_settings>", "<sep_char_position>4</sep_char_position>",
     "<sep_char_position>5</sep_char_position>",
     "illegal repeat_char_position `5' (separator_info 2 on line 38050 of configuration "
     "`default'): sep_char_position of separator_info 3 is that place as well; each delimiter has "
     "its own place in the header."},
    {"<sep_char_position>4</sep_char_position>", "<repeat_char_position>-1</repeat_char_position>",
     "<repeat_char_position>9</repeat_char_position>",
     "illegal repeat_char_position `9' (separator_info 3 on line 38058 of configuration "
     "`default'): the character it places is none (0), and only a character stands in the header."},
    // The delimiters of a configuration are distinct: the first of two alike is refused.
    {"<app_settings>", "<sep_char_default>94</sep_char_default>",
     "<sep_char_default>124</sep_char_default>",
     "illegal sep_char_default `124' (separator_info 2 on line 38050 of configuration `default'): "
     "it is the character of sep_char_default of separator_info 3 as well; the separators, repeat "
     "characters and escape character of a configuration are distinct."},
    {"<app_settings>", "<escape_default>92</escape_default>",
     "<escape_default>126</escape_default>",
     "illegal repeat_char_default `126' (separator_info 2 on line 38050 of configuration "
     "`default'): it is the character of escape_default as well; the separators, repeat "
     "characters and escape character of a configuration are distinct."},
    {"<app_settings>", "<header_fields_to_skip>3</header_fields_to_skip>",
     "<header_fields_to_skip>4000000000</header_fields_to_skip>",
     "illegal header_fields_to_skip `4000000000' (app_settings on line 37884 of configuration "
     "`default'): the header segment `MSH' has 25 fields, so at most 26 fields (with its name) "
     "are skipped."},
    // What loads must save: names that a save refuses twice are refused by the load.
    {ConfigPart, "<mapset name=\"Mapset\">",
     "<mapset name=\"Mapset\"></mapset>\n<mapset name=\"Mapset\">",
     "Two map sets of table `MessageHeader' in configuration `default' are named `Mapset'."},
    {"", "<config name=\"default\">\n",
     "<config name=\"default\">\n<date_time name=\"DTM\"></date_time>"
     "<date_time name=\"DTM\"></date_time>\n",
     "Two Date/Time grammars of configuration `default' are named `DTM'."},
};

// Names the XML encodings cannot name elements after, which files written before hold: they
// load, and save and load again unchanged (the XML roads refuse them when used).
const SampleEdit OldNames[] = {
    {"<segment id=\"3\">", "<name>PID</name>", "<name>P.D</name>", ""},
    {"", "<table_grammar name=\"PROCEDURE\">", "<table_grammar name=\"PRO CEDURE\">", ""},
};

// Returns a copy of the sample with one edit made. For the second row of OldNames, After is empty,
// so From is 0 and the first table_grammar named PROCEDURE becomes PRO CEDURE; any later
// occurrence keeps its text.
std::string edited(const std::string& Sample, const SampleEdit& Edit)
{
   const size_t From = Sample.find(Edit.After);
   // EXPECT and not ASSERT, since googletest's fatal checks return without a value and cannot
   // stand in a function that returns a string. A text that is not found leaves npos, and the
   // replace below then throws std::out_of_range, so a stale edit cannot pass as an unedited
   // sample.
   EXPECT_NE(std::string::npos, From) << Edit.After;
   const size_t At = Sample.find(Edit.Find, From);
   EXPECT_NE(std::string::npos, At) << Edit.Find;
   std::string Text = Sample;
   // Takes out exactly the length of Find, so the text around it stays.
   return Text.replace(At, strlen(Edit.Find), Edit.Replacement);
}

// Gives each test an Engine with the sample loaded, together with the sample's text and the save
// made from it. googletest builds a new fixture object for each TEST_F, so a definition loaded by
// one test does not reach the next.
class ANTsampleEdits : public ::testing::Test
{
protected:
   void SetUp() override
   {
      Sample = sampleText();
      // A fatal failure in SetUp keeps the test body from running, so no edit is tried on an empty
      // string.
      ASSERT_FALSE(Sample.empty()) << VXM_SAMPLE_DEFINITION;
      ANTloadText(Engine, Sample);
      Before = ANTsaveText(Engine);
   }

   std::string Sample;
   VXMengineInternal Engine;
   // The engine's own save of the sample, not the file's text. Later saves are compared with this,
   // so hand formatting in the file makes no difference.
   std::string Before;
};

// Follows an odd name through two saves: the edited sample goes into Engine, its save must still
// hold the name as written, and that save must load into a second engine and come out identical.
// The first save is not compared with the edited text, whose layout need not be the one a save
// writes.
TEST_F(ANTsampleEdits, NamesThatAreNoElementNamesLoadAndSaveAgain)
{
   for (const SampleEdit& Edit : OldNames)
   {
      SCOPED_TRACE(Edit.Replacement);
      const std::string Text = edited(Sample, Edit);
      // Engine is not reset between edits: it holds the sample on the first pass and the previous
      // edit's definition on the next.
      ANTloadText(Engine, Text);
      const std::string Saved = ANTsaveText(Engine);
      // Replacement includes the markup around the name, so a name cut down to its letters and
      // digits would be caught here.
      EXPECT_NE(std::string::npos, Saved.find(Edit.Replacement));
      // A fresh engine, so the second load has only the saved text to work from.
      VXMengineInternal Again;
      ANTloadText(Again, Saved);
      EXPECT_TRUE(Saved == ANTsaveText(Again)) << "saved again the same";
   }
}

// Tries the rows one after another on the fixture's one Engine. It is not reloaded between rows,
// so anything a refused load left behind would show in the comparison that follows it.
TEST_F(ANTsampleEdits, EachBrokenEditIsRefusedWithItsTextAndKeepsTheDefinition)
{
   for (const SampleEdit& Edit : SampleEdits)
   {
      SCOPED_TRACE(Edit.Error);
      // The edit is made on the intact sample, so edits do not add up and a row's line numbers
      // depend on no other row.
      ANT_EXPECT_ERROR(ANTloadText(Engine, edited(Sample, Edit)), Edit.Error);
      // Compared whole: a failure shows no diff of the 38,000-line definition.
      EXPECT_TRUE(Before == ANTsaveText(Engine)) << "the old definition stays";
   }
}

// The README's way to add a site segment: the next id, and a grammar node at the end of the
// message. Message grammar ids are not identities (nodes are counted in preorder), so a node
// that repeats an id of its message loads as written.
TEST_F(ANTsampleEdits, AddingASegmentTheReadmeWayLoads)
{
   // The sample has 40 segments, the last with id 39, so 40 is the next. The text ends with the
   // anchor it is put in place of, which turns the replace below into an insertion in front of the
   // match order.
   const std::string SiteSegment =
       "<segment id=\"40\"><name>ZPD</name><field><name>Nickname</name>"
       "<composite_ref>ST</composite_ref></field></segment>\n      <match msg=";
   // Takes the place of the root's end tag, so after closing its own element it writes that tag
   // again, along with the start of the first identifier. The new leaf thus becomes the root's
   // last child.
   const std::string Node =
       "<message_grammar id=\"1\"><name>ZPD</name><is_optional>True"
       "</is_optional><type>segment</type><segment_ref>40</segment_ref>"
       "</message_grammar>\n         </message_grammar>\n         <identifier>";
   std::string Text = Sample;
   // Done first, because the searches after it need positions in the text that already holds the
   // new segment.
   Text.replace(Text.find("<match msg="), strlen("<match msg="), SiteSegment);
   // The message's name also stands in the engine-wide part, which comes earlier. Searching from
   // the match order finds the configuration's message element, the one that holds the
   // message_grammar tree.
   const size_t Message = Text.find("<message name=\"ADT_A01\">", Text.find("<match msg="));
   const char* const RootEnd = "</message_grammar>\n         <identifier>";
   // From Message on, the first message_grammar end tag with an identifier on the next line is
   // that of the root, since identifiers follow the whole tree.
   Text.replace(Text.find(RootEnd, Message), strlen(RootEnd), Node);

   ANTloadText(Engine, Text);
   // The 40 segments of the sample and the new one. Fatal, since the last check reads index 40.
   ASSERT_EQ(41u, Engine.countOfSegment());
   const VXMmessageGrammar& Root = Engine.message(0)->messageGrammar();
   const VXMmessageGrammar& Last = *Root.subGrammar(Root.countOfSubGrammar() - 1);
   ASSERT_TRUE(Last.isNode());
   // Pointers are compared, so the id 40 in the node must have led to the added segment itself and
   // not merely to one of the same name.
   EXPECT_EQ(Engine.segment(40), Last.segment());
}
} // namespace
