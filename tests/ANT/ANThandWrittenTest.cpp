// A definition file written by hand, loaded and checked field by field.
#include "ANTtestSupport.h"

#include "../../src/LAN/LANfunction.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdateTimeGrammar.h"
#include "../../src/VXM/VXMdbInfo.h"
#include "../../src/VXM/VXMmapItem.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMsegmentIdentifier.h"
#include "../../src/VXM/VXMsegmentValidationRuleConditionalField.h"
#include "../../src/VXM/VXMsegmentValidationRuleRegularExpression.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableMapSet.h"

namespace
{
const char HandWritten[] = R"(<engine version="1.0">
<use_passthrough_mapping>True</use_passthrough_mapping>
<current_config>0</current_config>
<outgoing_config>-1</outgoing_config>
<vmd_description>Hand &amp; made</vmd_description>
<global name="whatever">
  <table name="Visit">
    <description>visits</description>
    <action>3</action>
    <column name="Number"><description>visit no</description><type>Integer</type></column>
    <column name="When"><type>Composite</type></column>
  </table>
  <message name="ADT A01">
    <description>admit</description>
    <table_grammar name="ADT_A01">
      <type>group</type>
      <table_grammar name="Visit"><type>table</type><table_ref>Visit</table_ref></table_grammar>
      <table_grammar name=""><type>group</type></table_grammar>
    </table_grammar>
  </message>
</global>
<config name="Main">
  <date_time name="TS"><fields_required>True</fields_required><mask>YY</mask><mask>MM</mask></date_time>
  <composite name="XCN">
    <field><name>id</name><max_length>15</max_length><data_type>Composite</data_type><composite_ref>HD</composite_ref></field>
    <field><name>at</name><data_type>DateTime</data_type><datetime_ref>TS</datetime_ref></field>
  </composite>
  <composite name="HD"><description>hierarchic</description>
    <field><name>ns</name><data_type>String</data_type><is_required>True</is_required></field>
  </composite>
  <segment id="1">
    <name>PV1</name>
    <field><name>class</name><max_repeats>-1</max_repeats><composite_ref>XCN</composite_ref>
      <rule><type>conditional_field</type><required_field_index>0</required_field_index></rule>
      <rule><type>regex</type><regex><![CDATA[^(I|O)$]]></regex></rule>
    </field>
    <identity><value>^V</value><node_address><pair><node_index>0</node_index><repeat_index>0</repeat_index></pair></node_address></identity>
  </segment>
  <segment id="0"><name>MSH</name><has_delimiters>True</has_delimiters>
    <field><name>sep</name><width>1</width><in_equation><![CDATA[value = 'x']]></in_equation></field>
  </segment>
  <match msg="ADT_A01"></match>
  <table name="Visit">
    <config_mapset name="ignored">
      <mapset name="First"><node_address><pair><node_index>4</node_index><repeat_index>1</repeat_index></pair></node_address></mapset>
      <mapset name="Second"><node_address></node_address><node_address><pair><node_index>9</node_index><repeat_index>0</repeat_index></pair></node_address></mapset>
    </config_mapset>
    <column name="When"><config name="Main"><is_key>True</is_key><in_equation><![CDATA[value = 1]]></in_equation></config></column>
  </table>
  <message name="ADT_A01">
    <ignore_segment_order>True</ignore_segment_order>
    <message_grammar id="0"><name>Message</name>
      <message_grammar id="0"><type>segment</type><segment_ref>0</segment_ref></message_grammar>
      <message_grammar id="0"><type>group</type><name>VISIT</name><is_repeating>True</is_repeating><max_repeats>3</max_repeats>
        <message_grammar id="0"><type>segment</type><segment_ref>1</segment_ref><is_optional>True</is_optional></message_grammar>
      </message_grammar>
    </message_grammar>
    <identifier><segment_ref>MSH</segment_ref><value>^ADT</value><node_address><pair><node_index>0</node_index><repeat_index>0</repeat_index></pair></node_address></identifier>
    <table_grammar name="ADT_A01"><type>group</type><grammar_root_ref>0</grammar_root_ref>
      <table_grammar name="Visit"><type>table</type><mapset_ref>Second</mapset_ref><grammar_field_index>0</grammar_field_index><grammar_root_ref>3</grammar_root_ref></table_grammar>
      <table_grammar name=""><type>group</type></table_grammar>
    </table_grammar>
  </message>
  <app_settings>
    <config name="Main">
      <ack_message>ADT_A01</ack_message>
      <eom_char>-1</eom_char>
      <escape_default>233</escape_default>
      <escape_position>-1</escape_position>
      <stub_file_prefix>abc</stub_file_prefix>
      <preset_config>False</preset_config>
      <main_equation><![CDATA[value = value]]></main_equation>
      <xml_delimiter>46</xml_delimiter>
      <xml_translation_type>X12</xml_translation_type>
      <use_segment_checker3>True</use_segment_checker3>
      <header_fields_to_skip>2</header_fields_to_skip>
      <header_segment>MSH</header_segment>
      <separator_info><sep_char_default>13</sep_char_default><sep_char_position>-1</sep_char_position><repeat_char_position>-1</repeat_char_position></separator_info>
      <separator_info><sep_char_default>124</sep_char_default><repeat_char_default>126</repeat_char_default><sep_char_escape>70</sep_char_escape><sep_char_position>3</sep_char_position><repeat_char_position>-1</repeat_char_position></separator_info>
      <connection_info><label>db</label><api>OCI - Oracle 9i+</api><db_name>orcl</db_name><username>u</username><password>p</password></connection_info>
    </config>
  </app_settings>
</config>
</engine>
)";

// The checks follow the text from engine flags through tables, grammars, segments and the message
// to the settings. Counts are mostly tested with ASSERT before an element is fetched by index, so
// a load that drops an element stops the test there instead of reading past the end.
TEST(ANThandWritten, EveryFieldIsRead)
{
   VXMengineInternal Engine;
   ANTloadText(Engine, HandWritten);

   EXPECT_FALSE(Engine.rejectBadSegmentGrammarFlag());
   EXPECT_TRUE(Engine.isUsingPassthruMapping());
   EXPECT_FALSE(Engine.useDotNetProperties()) << "absent flags read as false";
   // The text says -1, which becomes the largest 32-bit value in the unsigned index. That value
   // stands for no configuration.
   EXPECT_EQ(0xFFFFFFFFu, Engine.outgoingConfigIndex());
   // The entity &amp; in the text must come back as a plain ampersand.
   EXPECT_EQ(COLstring("Hand & made"), Engine.vmdDescription());
   ASSERT_EQ(1u, Engine.countOfConfig());
   EXPECT_EQ(COLstring("Main"), Engine.configName(0));

   // Tables.
   ASSERT_EQ(1u, Engine.countOfTable());
   // The table is put together from two places: the global part gives its description, action and
   // columns, and the table element inside the configuration gives the map sets, the key flag and
   // the equation. Both name it Visit, and the count above shows that they end in one table.
   VXMtableDefinitionInternal& Visit = *Engine.table(0);
   EXPECT_EQ(COLstring("visits"), Visit.description());
   EXPECT_EQ(3u, Visit.dbAction());
   ASSERT_EQ(2u, Visit.countOfColumn());
   EXPECT_EQ(VXMintegerType, Visit.columnType(0));
   EXPECT_EQ(COLstring("visit no"), Visit.columnDescription(0));
   EXPECT_EQ(VXMcompositeType, Visit.columnType(1));
   // The is_key flag stands in the configuration's column element, which names the column When and
   // gives no index. The name leads back to column 1, the second column of the global table.
   EXPECT_TRUE(Visit.columnIsKey(1));
   // The CDATA text is `value = 1` with no line end. The loaded code ends in a carriage return and
   // a line feed, so an expectation written from the file alone would fail.
   EXPECT_EQ(COLstring("value = 1\r\n"), Visit.incomingEquation(0, 1));
   ASSERT_EQ(2u, Visit.countOfMapSet());
   EXPECT_EQ(COLstring("First"), Visit.mapSetConst(0).name());
   // The node_address elements of a mapset fill its items by position, one item per table column.
   // First has a single address, so item 0 gets node index 4 with repeat index 1.
   EXPECT_EQ(1u, Visit.mapSetConst(0).mapItem(0).nodeAddress().depth());
   EXPECT_EQ(4u, Visit.mapSetConst(0).mapItem(0).nodeAddress().nodeIndex(0));
   EXPECT_EQ(1u, Visit.mapSetConst(0).mapItem(0).nodeAddress().repeatIndex(0));
   // First has no second address in the text, yet item 1 exists and has depth 0, which is an
   // unmapped column.
   EXPECT_EQ(0u, Visit.mapSetConst(0).mapItem(1).nodeAddress().depth());
   EXPECT_EQ(0u, Visit.mapSetConst(1).mapItem(0).nodeAddress().depth());
   // The empty node_address that opens Second holds the place of column 0. It leaves item 0 at
   // depth 0 and lets the address with node index 9 land on item 1; without it, 9 would belong to
   // column 0.
   EXPECT_EQ(9u, Visit.mapSetConst(1).mapItem(1).nodeAddress().nodeIndex(0));

   // Date-time grammars and composites.
   ASSERT_EQ(1u, Engine.countOfDateTimeGrammar());
   const VXMdateTimeGrammar& Ts = *Engine.dateTimeGrammar(0);
   EXPECT_TRUE(Ts.allFieldsRequired());
   ASSERT_EQ(2u, Ts.countOfMaskItem());
   // The masks keep their order in the file: YY gives item 0 and MM gives item 1.
   EXPECT_EQ(VXMdateTimeGrammar::Year, Ts.maskItem(0));
   EXPECT_EQ(VXMdateTimeGrammar::Month, Ts.maskItem(1));
   ASSERT_EQ(2u, Engine.countOfComposite());
   const VXMcompositeGrammar& Xcn = *Engine.composite(0);
   const VXMcompositeGrammar& Hd = *Engine.composite(1);
   // XCN refers to HD, which is defined after it, so a reference may point forward in the file.
   // Comparing addresses shows that the field points at the engine's own composite and not at a
   // copy.
   EXPECT_EQ(&Hd, Xcn.fieldCompositeType(0));
   EXPECT_EQ(15u, Xcn.fieldMaxLength(0));
   EXPECT_EQ(&Ts, Xcn.fieldDateTimeGrammar(1));
   EXPECT_EQ(0u, Xcn.fieldMaxLength(1)) << "an absent number reads as 0";
   EXPECT_EQ(COLstring("hierarchic"), Hd.description());
   EXPECT_EQ(VXMstringType, Hd.fieldDataType(0));
   EXPECT_TRUE(Hd.fieldIsRequired(0));

   // Segments: id 1 came first.
   ASSERT_EQ(2u, Engine.countOfSegment());
   // The id attribute decides the index, not the place in the file: MSH has id 0 and stands
   // second, yet it is segment 0. The message's segment_ref numbers below rely on this.
   const VXMsegmentGrammar& Msh = *Engine.segment(0);
   const VXMsegmentGrammar& Pv1 = *Engine.segment(1);
   EXPECT_EQ(COLstring("MSH"), Msh.name());
   EXPECT_TRUE(Msh.hasDelimiters());
   EXPECT_EQ(&Xcn, Msh.fieldType(0)) << "no composite_ref: the first composite";
   EXPECT_EQ(1u, Msh.fieldWidth(0));
   EXPECT_EQ(COLstring("value = 'x'\r\n"), Msh.fieldIncomingFunction(0).code());
   EXPECT_EQ(COLstring("PV1"), Pv1.name());
   // A max_repeats of -1 is kept as the largest unsigned value, not refused as negative and not
   // cut to 0.
   EXPECT_EQ(0xFFFFFFFFu, Pv1.fieldMaxRepeats(0));
   ASSERT_EQ(2u, Pv1.countOfValidationRules(0));
   // static_cast makes no check at run time, so the target type has to match the order of the rule
   // elements in the text: conditional_field is rule 0 and regex is rule 1. Whoever reorders those
   // rules must change both casts as well.
   EXPECT_EQ(0u,
             static_cast<const VXMsegmentValidationRuleConditionalField*>(Pv1.validationRule(0, 0))
                 ->requiredFieldIndex());
   // CDATA lets the pattern through unchanged, with its bar, brackets and anchors, and no line end
   // is added as happens with an equation.
   EXPECT_EQ(COLstring("^(I|O)$"),
             static_cast<const VXMsegmentValidationRuleRegularExpression*>(Pv1.validationRule(0, 1))
                 ->regExp()
                 .expression());
   ASSERT_EQ(1u, Pv1.countOfIdentifier());
   EXPECT_EQ(COLstring("^V"), Pv1.identifier(0).value());
   EXPECT_EQ(1u, Pv1.identifier(0).nodeAddress().depth());

   // The message: cleaned name, grammar, identifiers, bindings; the unnamed group is pruned.
   ASSERT_EQ(1u, Engine.countOfMessage());
   VXMmessageDefinitionInternal& Adt = *Engine.message(0);
   // The global part writes the name as `ADT A01` and the configuration part as `ADT_A01`. The
   // blank is read as an underscore, so both parts meet in the one message counted above, which
   // has its description from the first and its grammar from the second.
   EXPECT_EQ(COLstring("ADT_A01"), Adt.name());
   EXPECT_EQ(COLstring("admit"), Adt.description());
   EXPECT_TRUE(Adt.ignoreSegmentOrder());
   EXPECT_FALSE(Adt.ignoreUnknownSegments());
   const VXMmessageGrammar& Root = Adt.messageGrammar();
   ASSERT_EQ(2u, Root.countOfSubGrammar());
   // segment_ref 0 means the segment with id 0, which is MSH, although PV1 comes first in the
   // file.
   EXPECT_EQ(&Msh, Root.subGrammar(0)->segment());
   const VXMmessageGrammar& VisitGroup = *Root.subGrammar(1);
   EXPECT_EQ(COLstring("VISIT"), VisitGroup.grammarName());
   EXPECT_TRUE(VisitGroup.isRepeating());
   EXPECT_EQ(3u, VisitGroup.maximumRepeat());
   ASSERT_EQ(1u, VisitGroup.countOfSubGrammar());
   EXPECT_TRUE(VisitGroup.subGrammar(0)->isOptional());
   ASSERT_EQ(1u, Adt.countOfIdentifier());
   EXPECT_EQ(COLstring("^ADT"), Adt.identValue(0));
   EXPECT_EQ(0u, Adt.identAddress(0).nodeIndex(0));
   VXMtableGrammarInternal& TableRoot = Adt.tableGrammar();
   ASSERT_EQ(1u, TableRoot.countOfSubGrammar());
   EXPECT_EQ(&Root, TableRoot.messageGrammar());
   // grammar_root_ref numbers the message_grammar elements from 0 in document order, going into a
   // group before moving past it: 0 is Message, 1 the MSH node, 2 VISIT and 3 the PV1 node inside
   // VISIT. So the 3 in the text must lead to the first child of VISIT.
   EXPECT_EQ(VisitGroup.subGrammar(0), TableRoot.subGrammar(0)->messageGrammar());
   // The file refers to the map set by its name, Second, and the load turns this into its index in
   // the table, which is 1.
   EXPECT_EQ(1u, TableRoot.subGrammar(0)->tableMapSetIndex());
   EXPECT_EQ(0u, TableRoot.subGrammar(0)->messageGrammarFieldIndex());

   // Settings.
   const VXMconfig& Config = Engine.config();
   // ack_message holds a name in the file and an index in the engine. The argument is the
   // configuration, and the 0 returned is the position of ADT_A01 among the messages.
   EXPECT_EQ(0u, Engine.ackMessageIndex(0));
   // The -1 in the text ends as a char with all its bits set. The cast gives the expected value
   // the same type, so the comparison holds whether plain char is signed or not on the platform.
   EXPECT_EQ(static_cast<char>(0xFF), Config.eomChar());
   // 233 is 0xE9, above the 7-bit range. Comparing with an unsigned value also shows that the
   // character is not sign-extended, which would give 0xFFFFFFE9.
   EXPECT_EQ(0xE9u, Config.escapeChar());
   EXPECT_EQ(0xFFFFFFFFu, Config.escapeCharPosition());
   EXPECT_EQ(COLstring("abc"), Config.stubFilePrefix());
   // The preset is a flag in the file but a name in the engine: False is read as Custom.
   EXPECT_EQ(COLstring("Custom"), Config.presetConfig());
   EXPECT_EQ(COLstring("value = value\r\n"), Config.mainFunction().code());
   EXPECT_EQ('.', Config.xmlDelimiter());
   // The file's short form X12 is translated at load to the encoder's full name, so the two
   // spellings differ on purpose.
   EXPECT_EQ(std::string("Full Tree Validation"), Config.xmlEncoder());
   EXPECT_EQ(1u, Config.parserVersion());
   EXPECT_EQ(2u, Config.countOfHeaderFieldToSkip());
   EXPECT_FALSE(Config.disablePythonNone()) << "the defaults do not survive a load";
   EXPECT_FALSE(Config.escapeDataForXmlToHL7());
   ASSERT_EQ(2u, Config.countOfLevel());
   EXPECT_EQ('\r', Config.sepInfo(0).SepChar);
   // Characters are written in the file as decimal codes: 13 is the carriage return of level 0,
   // while 124, 126 and 70 are the bar, the tilde and the letter F of level 1. The order of the
   // separator_info elements gives the levels.
   EXPECT_EQ('|', Config.sepInfo(1).SepChar);
   EXPECT_EQ('~', Config.sepInfo(1).RepeatChar);
   EXPECT_EQ('F', Config.sepInfo(1).SepEscapedChar);
   EXPECT_EQ(3u, Config.sepInfo(1).SepCharPosition);
   // A position of -1 means that there is none, and it must equal the npos constant that callers
   // compare with.
   EXPECT_EQ(VXMsepInfo::npos, Config.sepInfo(1).RepeatCharPosition);
   ASSERT_EQ(1u, Config.countOfDatabase());
   // The text says `OCI - Oracle 9i+`. The load maps this to the name without the ending, so an
   // api name does not come back exactly as written.
   EXPECT_EQ(COLstring("OCI - Oracle"), Config.database(0)->api());
   EXPECT_EQ(COLstring("p"), Config.database(0)->password());
   // The first entry of the match order leads back to message 0, so the sum is 1. This shows that
   // the msg attribute of the match element was resolved to a message.
   EXPECT_EQ(1u, Engine.messageIndexFromMatchIndex(Engine.firstMessage()) + 1);
   EXPECT_FALSE(Engine.lastMessageMatchesAll());
}

// The mistakes a person makes writing a definition by hand, each refused at load with a text
// that names the element, its value and the line it stands on, the engine keeping the
// definition it held.
struct HandMistake
{
   const char* Find;
   // An empty text removes the element, which is how the cases of a missing table_ref, mapset_ref
   // or repeat_index are made.
   const char* Replacement;
   const char* Error;
};

// The line in each error is the line in HandWritten, counted from 1, and no replacement changes
// the number of line breaks, so the numbers stay valid after the edit. A new case must keep to
// this or give the shifted line. Several cases edit the same element to cover different wrong
// spellings of one value, such as 15x, 1e1 and 0x2, where a lenient reader would take the leading
// digits.
const HandMistake HandMistakes[] = {
    // Numbers as atoi would read them.
    {"<max_length>15</max_length>", "<max_length>15x</max_length>",
     "illegal max_length `15x' on line 25: a number is written as decimal digits, after a minus "
     "sign when negative."},
    {"<max_length>15</max_length>", "<max_length>1e1</max_length>",
     "illegal max_length `1e1' on line 25: a number is written as decimal digits, after a minus "
     "sign when negative."},
    {"<max_length>15</max_length>", "<max_length>0x2</max_length>",
     "illegal max_length `0x2' on line 25: a number is written as decimal digits, after a minus "
     "sign when negative."},
    {"<max_length>15</max_length>", "<max_length>unbounded</max_length>",
     "illegal max_length `unbounded' on line 25: a number is written as decimal digits, after a "
     "minus sign when negative."},
    {"<max_length>15</max_length>", "<max_length></max_length>",
     "illegal max_length `' on line 25: a number is written as decimal digits, after a minus sign "
     "when negative."},
    {"<segment_ref>1</segment_ref>", "<segment_ref>PV1</segment_ref>",
     "illegal segment_ref `PV1' on line 55: a number is written as decimal digits, after a minus "
     "sign when negative."},
    {"<sep_char_default>124</sep_char_default>", "<sep_char_default>|</sep_char_default>",
     "illegal sep_char_default `|' on line 79: a number is written as decimal digits, after a "
     "minus sign when negative, and a character as its code (124 for `|')."},
    {"<segment id=\"1\">", "<segment id=\"1st\">",
     "illegal id `1st' on line 31: a number is written as decimal digits, after a minus sign when "
     "negative."},
    // Flags other than True and False.
    {"<is_repeating>True</is_repeating>", "<is_repeating>true</is_repeating>",
     "illegal is_repeating `true' on line 54: a flag is True or False."},
    {"<is_repeating>True</is_repeating>", "<is_repeating> True </is_repeating>",
     "illegal is_repeating ` True ' on line 54: a flag is True or False."},
    {"<is_optional>True</is_optional>", "<is_optional>yes</is_optional>",
     "illegal is_optional `yes' on line 55: a flag is True or False."},
    {"<has_delimiters>True</has_delimiters>", "<has_delimiters></has_delimiters>",
     "illegal has_delimiters `' on line 39: a flag is True or False."},
    // Names of kinds and types the library does not know.
    {"<type>Integer</type>", "<type>string</type>",
     "illegal type `string' on line 10 (column `Number' of table `Visit'): a data type is String, "
     "Integer, Double, DateTime or Composite."},
    {"<data_type>String</data_type>", "<data_type>string</data_type>",
     "illegal data_type `string' on line 29 (field 1 `ns' of composite `HD', configuration "
     "`Main'): a data type is String, Integer, Double, DateTime or Composite."},
    {"<type>regex</type>", "<type>regexp</type>",
     "illegal type `regexp' on line 35 (rule of field 1 `class' of segment `PV1', configuration "
     "`Main'): a rule's type is conditional_field, regex, regex_pair, python or "
     "situational_python."},
    {"<rule><type>regex</type>", "<rule><kind>regex</kind>",
     "unknown element `kind' on line 35 in rule on line 35: a definition file has no element of "
     "that name (a misspelt or mis-cased name)."},
    {"<type>segment</type><segment_ref>1</segment_ref>",
     "<type>Segment</type><segment_ref>1</segment_ref>",
     "illegal type `Segment' on line 55 (message_grammar, id `0', in message `ADT_A01', "
     "configuration `Main'): a message_grammar's type is segment or group."},
    {"<table_grammar name=\"Visit\"><type>table</type><table_ref>",
     "<table_grammar name=\"Visit\"><type>tables</type><table_ref>",
     "illegal type `tables' on line 17 (table_grammar `Visit'): a table_grammar's type is table "
     "or group."},
    // References to what the file does not hold.
    {"<match msg=\"ADT_A01\">", "<match msg=\"ADT_A02\">",
     "illegal reference to message `ADT_A02' (msg of match on line 42, configuration `Main')."},
    {"<ack_message>ADT_A01</ack_message>", "<ack_message>ADT_A02</ack_message>",
     "illegal reference to message `ADT_A02' (ack_message on line 66, configuration `Main')."},
    {"<ack_message>ADT_A01</ack_message>", "<ack_message></ack_message>",
     "illegal reference to message `' (ack_message on line 66, configuration `Main')."},
    // A reference is read as the message's own name is: as written, else cleaned.
    {"<match msg=\"ADT_A01\">", "<match msg=\"ADT A02\">",
     "illegal reference to message `ADT A02' (msg of match on line 42, configuration `Main'): no "
     "message is named so, nor `ADT_A02', the name a message named so is read as."},
    // A prefix is taken as written; one the setter would change (it drops blanks) is refused.
    {"<stub_file_prefix>abc</stub_file_prefix>", "<stub_file_prefix>a b c</stub_file_prefix>",
     "illegal stub_file_prefix `a b c' on line 70 (configuration `Main'): a stub file prefix holds "
     "no blank, since the XML schemas' namespaces end with it (_VXMconfigSetStubFilePrefix drops "
     "every blank): write it without."},
    {"<grammar_root_ref>3</grammar_root_ref>", "<grammar_root_ref>9</grammar_root_ref>",
     "illegal reference to nonexistent message_grammar `9' (grammar_root_ref on line 60 of "
     "table_grammar `Visit' of message `ADT_A01', configuration `Main'): the message grammar "
     "holds 4 message_grammar elements, numbered from 0 in document order."},
    {"<current_config>0</current_config>", "<current_config>1</current_config>",
     "illegal current_config `1' on line 3: it names no configuration; the file holds 1 config "
     "element, numbered from 0 in document order."},
    {"<table_ref>Visit</table_ref>", "",
     "table_grammar `Visit' on line 17 is of type table and has no table_ref naming its table."},
    {"<mapset_ref>Second</mapset_ref>", "",
     "table_grammar `Visit' of message `ADT_A01', configuration `Main' on line 60 is a table and "
     "has no mapset_ref naming the map set it uses."},
    {"<repeat_index>1</repeat_index>", "",
     "pair on line 45 has no repeat_index: a pair of a node_address holds node_index and "
     "repeat_index."},
    // Elements and attributes the loader does not read there.
    {"<is_repeating>True</is_repeating>", "<is_repeatin>True</is_repeatin>",
     "unknown element `is_repeatin' on line 54 in message_grammar on line 54: a definition file "
     "has no element of that name (a misspelt or mis-cased name)."},
    {"<has_delimiters>True</has_delimiters>", "<Has_delimiters>True</Has_delimiters>",
     "unknown element `Has_delimiters' on line 39 in segment on line 39: a definition file has no "
     "element of that name (a misspelt or mis-cased name)."},
    {"<segment id=\"1\">", "<segment ID=\"1\">",
     "unknown element `segment' with the attribute `ID' on line 31 in config on line 22: no such "
     "element is read there (a misspelt name or attribute, or an element in the wrong place)."},
    {"<has_delimiters>True</has_delimiters>",
     "<has_delimiters>True</has_delimiters><is_key>True</is_key>",
     "unknown element `is_key' on line 39 in segment on line 39: no such element is read there (a "
     "misspelt name or attribute, or an element in the wrong place)."},
    {"<description>visits</description>", "<descripton>visits</descripton>",
     "unknown element `descripton' on line 8 in table on line 7: a definition file has no element "
     "of that name (a misspelt or mis-cased name)."},
    {"<mapset name=\"First\">", "<mapset nme=\"First\">",
     "unknown element `mapset' with the attribute `nme' on line 45 in config_mapset on line 44: "
     "no such element is read there (a misspelt name or attribute, or an element in the wrong "
     "place)."},
    {"<table_ref>Visit</table_ref>", "<tabel_ref>Visit</tabel_ref>",
     "unknown element `tabel_ref' on line 17 in table_grammar on line 17: a definition file has "
     "no element of that name (a misspelt or mis-cased name)."},
    // A message_grammar's id is a number, as a segment's is (several nodes may share one).
    {"<message_grammar id=\"0\"><type>group</type>",
     "<message_grammar id=\"first\"><type>group</type>",
     "illegal id `first' on line 54: a number is written as decimal digits, after a minus sign "
     "when negative."},
    {"<message_grammar id=\"0\"><name>Message</name>",
     "<message_grammar id=\" \"><name>Message</name>",
     "illegal id ` ' on line 52: a number is written as decimal digits, after a minus sign "
     "when negative."},
    {"<message_grammar id=\"0\"><type>group</type>", "<message_grammar><type>group</type>",
     "element `message_grammar' on line 54 in message_grammar on line 52 has no attribute "
     "`id': an element of its kind there is written with it."},
    {"<segment id=\"1\">", "<segment>",
     "element `segment' on line 31 in config on line 22 has no attribute `id': an element of "
     "its kind there is written with it."},
    // Attributes, text and elements no reading takes.
    {"<segment id=\"1\">", "<segment id=\"1\" kind=\"site\">",
     "unknown attribute `kind' of segment on line 31 in config on line 22: no such attribute "
     "is read there (an element of a definition file has at most one attribute)."},
    {"<description>visits</description>", "<description>visits</description> and more",
     "text `and more' on line 8 in table on line 7 in global on line 6: no text is read there "
     "(a definition file holds text only as the value of an element without elements)."},
    {"<table_grammar name=\"\"><type>group</type></table_grammar>\n    </table_grammar>\n  "
     "</message>\n</global>",
     "<table_grammar name=\"\"><type>group</type>x</table_grammar>\n    </table_grammar>\n  "
     "</message>\n</global>",
     "text `x' on line 18 in table_grammar on line 18 in table_grammar on line 15: no text is "
     "read there (a definition file holds text only as the value of an element without "
     "elements)."},
    {"<stub_file_prefix>abc</stub_file_prefix>",
     "<stub_file_prefix>a <pair></pair>b c</stub_file_prefix>",
     "element `pair' on line 70 inside the value of stub_file_prefix on line 70 in config on "
     "line 65: a value is text, which holds no elements."},
};

// Gives a copy of HandWritten with one mistake put in, so the cases do not build on each other.
// Mistake.Error is not read here.
std::string withMistake(const HandMistake& Mistake)
{
   std::string Text(HandWritten);
   const size_t At = Text.find(Mistake.Find);
   // An ASSERT cannot be used in a function that returns a value, so the code runs on when Find is
   // not in the text. The replace below then throws std::out_of_range, but this failure is
   // reported first and names the text that was not found.
   EXPECT_NE(std::string::npos, At) << Mistake.Find;
   return Text.replace(At, strlen(Mistake.Find), Mistake.Replacement);
}

// One engine goes through all the cases. It holds a good definition from the start, so each
// refused load has something to damage, and the check after it shows whether anything was changed
// before the error was raised.
TEST(ANThandWritten, EachMistakeIsRefusedNamingElementValueAndLine)
{
   VXMengineInternal Engine;
   ANTloadText(Engine, HandWritten);
   // The comparison uses what a save writes and not HandWritten itself, because the two differ:
   // the message name `ADT A01`, for instance, is saved in its cleaned form.
   const std::string Before = ANTsaveText(Engine);
   for (const HandMistake& Mistake : HandMistakes)
   {
      // The replacement tells the cases apart when one fails. It is empty where an element is
      // removed, and there the expected error text has to identify the case.
      SCOPED_TRACE(Mistake.Replacement);
      ANT_EXPECT_ERROR(ANTloadText(Engine, withMistake(Mistake)), Mistake.Error);
      // Comparing inside EXPECT_TRUE reports a difference without printing both definitions in
      // full, as EXPECT_EQ would.
      EXPECT_TRUE(Before == ANTsaveText(Engine)) << "the old definition stays";
   }
}
// An incoming or outgoing configuration that the file does not hold (a file converted from the
// binary format, whose configuration went) loads as none: no road uses it, and the file the
// library saved from it loads again.
TEST(ANThandWritten, IncomingAndOutgoingConfigurationsPastTheFileAreNone)
{
   // The file holds one configuration, so index 1 is the first one past the end. The same number
   // in current_config is refused, as HandMistakes shows; for the incoming and outgoing
   // configuration it is accepted. The Error member is left empty because withMistake does not use
   // it.
   std::string Text = withMistake({"<outgoing_config>-1</outgoing_config>",
                                   "<outgoing_config>1</outgoing_config>", ""});
   // HandWritten has no incoming_config, so one is put in front of the outgoing one. The search
   // cannot fail, since the line above has just written that element.
   const size_t At = Text.find("<outgoing_config>");
   Text.insert(At, "<incoming_config>5</incoming_config>");
   VXMengineInternal Engine;
   VXMvmdFileLoadFromMemory(Engine, Text.data(), static_cast<uint32_t>(Text.size()));
   // Both 5 and 1 lie past the single configuration and become the value that a written -1 gives.
   // The index is therefore not kept as it stood in the file.
   EXPECT_EQ(0xFFFFFFFFu, Engine.incomingConfigIndex());
   EXPECT_EQ(0xFFFFFFFFu, Engine.outgoingConfigIndex());
   const std::string Saved = ANTsaveText(Engine);
   VXMengineInternal Again;
   VXMvmdFileLoadFromMemory(Again, Saved.data(), static_cast<uint32_t>(Saved.size()));
   // Saving, loading and saving again must give the same text, which shows that the replaced
   // indices are written in a form the loader takes.
   EXPECT_EQ(Saved, ANTsaveText(Again));
}
// A message's name holding what a message name does not keep (a hyphen, a blank, a Latin
// letter, a sign) is read by one rule for the message and every reference to it (the
// configuration's message element, match, ack_message): each names the message of the name it
// is read as, in either text mode, and the save writes that name, which loads the same.
TEST(ANThandWritten, AMessageAndEveryReferenceToItAreReadByOneRule)
{
   // Pairs of the name as written and the name it is read as. A hyphen and a letter outside ASCII
   // are dropped, a dot stays, an inner blank becomes an underscore and a leading blank goes. In
   // the last pair the blank before the sign stays as an underscore even though the sign after it
   // is dropped, which gives `A.01_`.
   const std::pair<const char*, const char*> Names[] = {{"ADT-A01", "ADTA01"},
                                                        {"ADT A01", "ADT_A01"},
                                                        {"M\xC3\xBCller", "Mller"},
                                                        {" A.01 \xE2\x82\xAC", "A.01_"}};
   for (const bool Utf8 : {false, true})
      for (const auto& [Written, Read] : Names)
      {
         SCOPED_TRACE(std::string(Utf8 ? "UTF-8 text, " : "8-bit text, ") + Written);
         // In 8-bit text a name above U+00FF is no text of the mode, whatever it cleans to.
         if (!Utf8 && std::string(Written).find('\xE2') != std::string::npos)
            continue;
         // Declared ahead of the engines and alive until the end of the iteration, so both loads
         // and both saves run in the same text mode.
         ANTtextModeScope Mode(Utf8);
         // The message element and every other place that names the message.
         std::string Text(HandWritten);
         // HandWritten spells the message in two ways, each 7 characters long, hence the 7 in the
         // replace. After a replacement the search goes on behind the inserted name. Without that
         // step the second pass would not end when Written is itself `ADT A01`, as it would find
         // its own result again.
         for (const char* Name : {"ADT_A01", "ADT A01"})
            for (size_t At = 0; (At = Text.find(Name, At)) != std::string::npos;)
               At = Text.replace(At, 7, Written).find(Written, At) + strlen(Written);
         VXMengineInternal Engine;
         ANTloadText(Engine, Text);
         // If the global and the configuration part were read by different rules, they would not
         // meet in one message.
         ASSERT_EQ(1u, Engine.countOfMessage());
         EXPECT_EQ(COLstring(Read), Engine.message(0)->name());
         EXPECT_EQ(0u, Engine.ackMessageIndex(0));
         // The grammar stands in the configuration's message element and not in the global one, so
         // its two children show that this element found the message by name.
         EXPECT_EQ(2u, Engine.message(0)->messageGrammar().countOfSubGrammar());
         ASSERT_TRUE(Engine.firstMessage());
         EXPECT_EQ(0u, Engine.messageIndexFromMatchIndex(Engine.firstMessage()));
         const std::string Saved = ANTsaveText(Engine);
         // None of the written names equals the name it is read as, so finding one in the saved
         // text would mean that some place still writes the uncleaned form.
         EXPECT_EQ(std::string::npos, Saved.find(Written));
         VXMengineInternal Again;
         ANTloadText(Again, Saved);
         EXPECT_EQ(Saved, ANTsaveText(Again));
      }
}

// A message whose table grammar root is a table node bears the table's name, which is not
// cleaned: files written so name it as written, and still load.
TEST(ANThandWritten, AMessageNamedByItsTableIsFoundByTheNameAsWritten)
{
   VXMengineInternal Engine;
   ANTbuildSmallDefinition(Engine, {"ORU_R01"});
   // The hyphen is what matters here: cleaned as a message name, this would become `LabResult`,
   // which no message in this engine is called.
   Engine.table(0)->setTableName("Lab-Result");
   VXMtableGrammarInternal& Root = Engine.message(0)->tableGrammar();
   // Turns the root from a group into a table node: its child is removed, the node flag is set and
   // the table is attached. From then on the message takes its name from the table, which the
   // ASSERT below confirms before the rest relies on it.
   Root.removeSubGrammar(0);
   Root.setIsNode(true);
   Root.setTable(Engine.table(0));
   Engine.setAckMessageIndex(0, 0);
   ASSERT_EQ(COLstring("Lab-Result"), Engine.message(0)->name());
   const std::string Saved = ANTsaveText(Engine);
   // The reference must be saved with the hyphen. The load then has to try the name as written
   // before the cleaned one to find the message again.
   ASSERT_NE(std::string::npos, Saved.find("<ack_message>Lab-Result</ack_message>")) << Saved;
   VXMengineInternal Loaded;
   ANTloadText(Loaded, Saved);
   EXPECT_EQ(COLstring("Lab-Result"), Loaded.message(0)->name());
   EXPECT_EQ(0u, Loaded.ackMessageIndex(0));
   // The load gave the match order its one message: the next file names it there too.
   const std::string Again = ANTsaveText(Loaded);
   ASSERT_NE(std::string::npos, Again.find("<match msg=\"Lab-Result\">")) << Again;
   VXMengineInternal Reloaded;
   ANTloadText(Reloaded, Again);
   EXPECT_EQ(Again, ANTsaveText(Reloaded));
}

// A message named after its table, "Lab-Result" (not cleaned), beside one named as that name
// cleans, "LabResult", in either order: each reference in the file (the message elements of
// both parts, match, ack_message) names the message of its name as written, so each message
// keeps its own per-configuration part, place in the match order and role, and the file saves
// the same again.
TEST(ANThandWritten, ANameAsWrittenNamesItsMessageBeforeTheNameItCleansTo)
{
   // Both orders are needed: a lookup that simply took the first message fitting either spelling
   // would pass in one order and fail in the other.
   for (const bool TableNamedFirst : {true, false})
   {
      SCOPED_TRACE(TableNamedFirst ? "Lab-Result first" : "LabResult first");
      VXMengineInternal Engine;
      ANTbuildSmallDefinition(Engine, {"ORU_R01", "ORU_R02"});
      // The two indices swap with the order: with the table-named message first, ByTable is 0 and
      // Cleaned is 1, otherwise the reverse. The checks below can so be written once for both
      // orders.
      const unsigned ByTable = TableNamedFirst ? 0 : 1, Cleaned = 1 - ByTable;
      Engine.table(0)->setTableName("Lab-Result");
      VXMtableGrammarInternal& Root = Engine.message(ByTable)->tableGrammar();
      Root.removeSubGrammar(0);
      Root.setIsNode(true);
      Root.setTable(Engine.table(0));
      Engine.message(Cleaned)->setName("LabResult");
      // Marks one message in its per-configuration part. If that part were attached to the wrong
      // message after a load, the flag would turn up on the other one.
      Engine.message(Cleaned)->setIgnoreSegmentOrder(true);
      Engine.setAckMessageIndex(0, ByTable);
      // The match order names the message named after its table last.
      Engine.insertMessageInMatchOrder(nullptr, Cleaned);
      // With nullptr as the place, a message goes to the end, so the match order is Cleaned and
      // then ByTable. When the table-named message is message 0, this is the opposite of the
      // message order, and a load that merely listed the messages in file order would be caught.
      Engine.insertMessageInMatchOrder(nullptr, ByTable);
      const std::string Saved = ANTsaveText(Engine);
      VXMengineInternal Loaded;
      // Reports the loader's own description when the saved file is refused. FAIL returns from the
      // test, so a refusal in the first order also skips the second.
      try
      {
         ANTloadText(Loaded, Saved);
      }
      catch (const COLerror& Error)
      {
         FAIL() << "the file does not load: " << Error.description().c_str();
      }
      ASSERT_EQ(2u, Loaded.countOfMessage());
      EXPECT_EQ(COLstring("Lab-Result"), Loaded.message(ByTable)->name());
      EXPECT_EQ(COLstring("LabResult"), Loaded.message(Cleaned)->name());
      EXPECT_EQ(ByTable, Loaded.ackMessageIndex(0));
      // The flag must be on the message that was marked and off on the other; checking one of them
      // alone would miss a flag set on both.
      EXPECT_TRUE(Loaded.message(Cleaned)->ignoreSegmentOrder());
      EXPECT_FALSE(Loaded.message(ByTable)->ignoreSegmentOrder());
      ASSERT_TRUE(Loaded.firstMessage());
      EXPECT_EQ(Cleaned, Loaded.messageIndexFromMatchIndex(Loaded.firstMessage()));
      // The second entry must exist before its message index is read in the next check.
      ASSERT_TRUE(Loaded.nextMessage(Loaded.firstMessage()));
      EXPECT_EQ(ByTable,
                Loaded.messageIndexFromMatchIndex(Loaded.nextMessage(Loaded.firstMessage())));
      EXPECT_EQ(Saved, ANTsaveText(Loaded));
   }
}

// A message element and its root table_grammar give the message one name: a message element
// that names another than the table_grammar's (read as a reference: as written, or cleaned) is
// refused naming both, for a group and for a table node, and the old definition stays.
TEST(ANThandWritten, AMessageElementNamingAnotherThanItsTableGrammarIsRefused)
{
   VXMengineInternal Engine;
   ANTbuildSmallDefinition(Engine, {"ORU_R01", "ORU_R02"});
   Engine.table(0)->setTableName("Lab-Result");
   VXMtableGrammarInternal& Root = Engine.message(1)->tableGrammar();
   Root.removeSubGrammar(0);
   Root.setIsNode(true);
   Root.setTable(Engine.table(0));
   // As the library saves it after a load, which gives the match order its messages.
   VXMengineInternal Loaded;
   ANTloadText(Loaded, ANTsaveText(Engine));
   const std::string Saved = ANTsaveText(Loaded);
   // The cases change one side of the pair at a time: the message element in front of a group, the
   // message element in front of a table node, and the table_grammar's own name. For a table node
   // the cleaned spelling is refused too, because its name is the table's and counts as written.
   const struct
   {
      const char* Find;
      const char* Replacement;
      const char* Error;
   } Cases[] = {
       {"<message name=\"ORU_R01\">", "<message name=\"Admission\">",
        "message `Admission' on line 27 is named `ORU_R01' by its table_grammar: a message "
        "element and its root table_grammar give the message one name (the table_grammar's own, "
        "or its table's for a table node), as a save writes them."},
       {"<message name=\"Lab-Result\">", "<message name=\"Lab_Result\">",
        "message `Lab_Result' on line 40 is named `Lab-Result' by its table_grammar, a table "
        "node named by its table: a message element and its root table_grammar give the message "
        "one name (the table_grammar's own, or its table's for a table node), as a save writes "
        "them."},
       {"<table_grammar name=\"ORU_R01\">", "<table_grammar name=\"Admission\">",
        "message `ORU_R01' on line 27 is named `Admission' by its table_grammar: a message "
        "element and its root table_grammar give the message one name (the table_grammar's own, "
        "or its table's for a table node), as a save writes them."},
       // The cleaned form of a table node's name (its table's, kept as written): another
       // message's name.
       {"<message name=\"Lab-Result\">", "<message name=\"LabResult\">",
        "message `LabResult' on line 40 is named `Lab-Result' by its table_grammar, a table "
        "node named by its table: a message element and its root table_grammar give the message "
        "one name (the table_grammar's own, or its table's for a table node), as a save writes "
        "them."},
   };
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Replacement);
      std::string Text = Saved;
      const size_t At = Text.find(Case.Find);
      // Stops before the replace, which would throw on a position that was not found, and prints
      // the whole text so that the changed spelling can be seen.
      ASSERT_NE(std::string::npos, At) << Saved;
      Text.replace(At, strlen(Case.Find), Case.Replacement);
      // The load goes into the engine that already holds the good definition, so the comparison
      // after it can show that a refused file changed nothing.
      ANT_EXPECT_ERROR(ANTloadText(Loaded, Text), Case.Error);
      EXPECT_EQ(Saved, ANTsaveText(Loaded)) << "the old definition stays";
   }
   // Written otherwise but read as the same name, it loads: "ORU R01" is read as ORU_R01.
   std::string Blank = Saved;
   Blank.replace(Blank.find("<message name=\"ORU_R01\">"), 25, "<message name=\"ORU R01\">");
   // The message element now has a blank, while its table_grammar and the other references still
   // say `ORU_R01`. The load must see one name in both, and the save below writes the underscore
   // again.
   ANTloadText(Loaded, Blank);
   EXPECT_EQ(Saved, ANTsaveText(Loaded));
}
} // namespace
