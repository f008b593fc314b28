/* The definition the C host programs load: one message, ADT_A01 = MSH PID, identified by the
 * message type, whose patient table takes the patient's id and name from PID. Written into the
 * scratch folder with one or two configurations ("Main" with '|', "Other" with '#'). */
#ifndef VXMI_DEFINITION_H
#define VXMI_DEFINITION_H

#include "vxmiHarness.h"

/* Opens the engine element that writeDefinition closes after the last configuration. The columns
   stand in the same order as the two node addresses in ConfigPart's mapset: Id comes from PID node
   1 and Name from the first part of PID node 2. vxmiDeepGrammarStackHost.c finds its splice points
   by searching for whole grammar elements of this text and of ConfigPart, newline included, so a
   change of spacing or order there makes its strstr fail and the host exit. */
static const char GlobalPart[] =
   "<engine version=\"1.0\">\n"
   "<current_config>0</current_config>\n"
   "<global name=\"g\">\n"
   "  <table name=\"Patient\">\n"
   "    <column name=\"Id\"><type>String</type></column>\n"
   "    <column name=\"Name\"><type>String</type></column>\n"
   "  </table>\n"
   "  <message name=\"ADT_A01\">\n"
   "    <table_grammar name=\"ADT_A01\"><type>group</type>\n"
   "      <table_grammar name=\"Patient\"><type>table</type><table_ref>Patient</table_ref></table_grammar>\n"
   "    </table_grammar>\n"
   "  </message>\n"
   "</global>\n";

/* One configuration: name, XML encoding, field separator, then settings spliced in. */
static const char ConfigPart[] =
   "<config name=\"%s\">\n"
   "  <composite name=\"ST\"><field><name>v</name><data_type>String</data_type></field></composite>\n"
   "  <composite name=\"CM\"><field><name>a</name><data_type>String</data_type></field>"
   "<field><name>b</name><data_type>String</data_type></field></composite>\n"
   "  <segment id=\"0\"><name>MSH</name><has_delimiters>True</has_delimiters>\n"
   "    <field><name>FieldSeparator</name><composite_ref>ST</composite_ref></field>\n"
   "    <field><name>EncodingCharacters</name><composite_ref>ST</composite_ref></field>\n"
   "    <field><name>SendingApplication</name><composite_ref>ST</composite_ref></field>\n"
   "    <field><name>SendingFacility</name><composite_ref>ST</composite_ref></field>\n"
   "    <field><name>ReceivingApplication</name><composite_ref>ST</composite_ref></field>\n"
   "    <field><name>ReceivingFacility</name><composite_ref>ST</composite_ref></field>\n"
   "    <field><name>DateTime</name><composite_ref>ST</composite_ref></field>\n"
   "    <field><name>Security</name><composite_ref>ST</composite_ref></field>\n"
   "    <field><name>MessageType</name><composite_ref>CM</composite_ref></field>\n"
   "    <field><name>ControlId</name><composite_ref>ST</composite_ref></field>\n"
   "  </segment>\n"
   "  <segment id=\"1\"><name>PID</name>\n"
   "    <field><name>SetId</name><composite_ref>ST</composite_ref></field>\n"
   "    <field><name>PatientId</name><composite_ref>ST</composite_ref></field>\n"
   "    <field><name>PatientName</name><composite_ref>CM</composite_ref></field>\n"
   "  </segment>\n"
   "  <match msg=\"ADT_A01\"></match>\n"
   "  <table name=\"Patient\"><config_mapset name=\"m\"><mapset name=\"Main\">\n"
   "    <node_address><pair><node_index>1</node_index><repeat_index>0</repeat_index></pair>"
   "<pair><node_index>0</node_index><repeat_index>0</repeat_index></pair></node_address>\n"
   "    <node_address><pair><node_index>2</node_index><repeat_index>0</repeat_index></pair>"
   "<pair><node_index>0</node_index><repeat_index>0</repeat_index></pair></node_address>\n"
   "  </mapset></config_mapset></table>\n"
   "  <message name=\"ADT_A01\">\n"
   "    <message_grammar id=\"0\"><name>Message</name><type>group</type>\n"
   "      <message_grammar id=\"1\"><name>MSH</name><type>segment</type><segment_ref>0</segment_ref></message_grammar>\n"
   "      <message_grammar id=\"2\"><name>PID</name><type>segment</type><segment_ref>1</segment_ref></message_grammar>\n"
   "    </message_grammar>\n"
   "    <identifier><segment_ref>MSH</segment_ref><value>^ADT$</value><node_address><pair><node_index>8</node_index>"
   "<repeat_index>0</repeat_index></pair><pair><node_index>0</node_index>"
   "<repeat_index>0</repeat_index></pair></node_address></identifier>\n"
   "    <table_grammar name=\"ADT_A01\"><type>group</type><grammar_field_index>-1</grammar_field_index><grammar_root_ref>0</grammar_root_ref>\n"
   "      <table_grammar name=\"Patient\"><type>table</type><grammar_field_index>-1</grammar_field_index><mapset_ref>Main</mapset_ref><grammar_root_ref>2</grammar_root_ref></table_grammar>\n"
   "    </table_grammar>\n"
   "  </message>\n"
   "  <app_settings><config name=\"%s\"><xml_translation_type>%s</xml_translation_type>\n"
   "    <header_segment>MSH</header_segment><header_fields_to_skip>3</header_fields_to_skip>\n"
   "    <parse_separator_chars>True</parse_separator_chars><escape_default>92</escape_default>\n"
   "    <escape_position>6</escape_position><xml_delimiter>46</xml_delimiter>\n%s"
   "    <separator_info><sep_char_default>13</sep_char_default><sep_char_position>-1</sep_char_position>"
   "<repeat_char_position>-1</repeat_char_position></separator_info>\n"
   "    <separator_info><sep_char_default>%d</sep_char_default><repeat_char_default>126</repeat_char_default>"
   "<sep_char_position>3</sep_char_position><repeat_char_position>5</repeat_char_position></separator_info>\n"
   "    <separator_info><sep_char_default>94</sep_char_default>"
   "<sep_char_position>4</sep_char_position><repeat_char_position>-1</repeat_char_position></separator_info>\n"
   "    <separator_info><sep_char_default>38</sep_char_default>"
   "<sep_char_position>7</sep_char_position><repeat_char_position>-1</repeat_char_position></separator_info>\n"
   "  </config></app_settings>\n"
   "</config>\n";

/* Counting MSH fields from 0 with the separator itself as field 0, ADT^A01 is field 8. Its part 0,
   ADT, is what the identifier's ^ADT$ is matched against. The PID line yields the row P100, Smith. */
static const char* const Adt =
   "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301||ADT^A01|C1\rPID|1|P100|Smith^John\r";
/* XYZ in field 8 does not match ^ADT$, the only identifier in the definition. The MSH line also
   carries two fields more than the ten the segment declares, and PID stops before the name. */
static const char* const Unknown =
   "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301||XYZ^A01|C1|P|2.3\rPID|1|P100\r";

/* Holds the whole text of the last definition written, and the next writeDefinition overwrites it.
   It stays filled after the file is written, and the deep grammar host reads it from here to build
   its nested variant. */
static char DefinitionText[16384];

/* Writes the definition into Scratch/<Name>.vmd, with Settings spliced into each
 * configuration's settings, and puts its path into Path. */
static inline void writeDefinition(const char* Name, const char* Encoding, const char* Settings,
                                   int TwoConfigs, char* Path, size_t PathSize)
{
   /* Used is the length so far, so each later piece starts on the terminating zero of the one
      before it. */
   size_t Used = (size_t)snprintf(DefinitionText, sizeof DefinitionText, "%s", GlobalPart);
   /* The arguments follow ConfigPart's placeholders: the name twice, so that the configuration and
      its app_settings entry agree, then the encoding, the settings and the separator. The
      separator goes through %d and lands in the XML as a number, 124 for '|'. Settings is an
      argument and not part of the format, so a percent sign in it is copied as it is. */
   Used += (size_t)snprintf(DefinitionText + Used, sizeof DefinitionText - Used, ConfigPart,
                            "Main", "Main", Encoding, Settings, '|');
   /* The second configuration differs from the first only in its name and its default field
      separator, '#', written as 35; Encoding and Settings are shared. */
   if (TwoConfigs)
      Used += (size_t)snprintf(DefinitionText + Used, sizeof DefinitionText - Used, ConfigPart,
                               "Other", "Other", Encoding, Settings, '#');
   /* Used is not advanced here because nothing is appended after the closing tag. */
   snprintf(DefinitionText + Used, sizeof DefinitionText - Used, "</engine>\n");
   /* The path depends on Name alone, so two calls with the same Name in one scratch folder address
      the same file. */
   snprintf(Path, PathSize, "%s/%s.vmd", Scratch, Name);
   writeFile(Path, DefinitionText);
}

/* A new engine loaded with the definition of one or two configurations. */
static inline VXMhandle loadEngine(const char* Name, const char* Encoding, const char* Settings,
                                   int TwoConfigs)
{
   char Path[300];
   VXMhandle Engine = NULL;
   writeDefinition(Name, Encoding, Settings, TwoConfigs, Path, sizeof Path);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   /* The reference taken here passes to the caller, who gives it up with _VXMengineRelease. */
   CHECK(X(_VXMengineAddRef)(Engine) == NULL);
   /* Comparing the error's text, and not just the handle with NULL, lets a failed check show why
      the load was refused. */
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Path)), "(no error)");
   /* There is no early return above, so the handle comes back whatever the load reported. */
   return Engine;
}

/* The description, code and "PlainError" parameter of an error handle; the handle is released. */
static char LastPlain[4096];
/* Gives two results: the description is returned as takeError gives it, and the "PlainError" text
   is left in LastPlain until the next call. The parameter has to be read first, because takeError
   releases the handle. */
static inline const char* takeFailure(VXMhandle Error)
{
   const char* Text = NULL;
   /* Cleared first, so that a NULL error or one without the parameter leaves an empty string and
      not the text of an earlier failure. */
   LastPlain[0] = 0;
   /* The tests run left to right: the handle is queried only if there is one, and Text is used
      only if the query succeeded and set it. The copy outlives the handle and is cut at 4095
      characters. */
   if (Error != NULL && X(_VXMerrorGetParameter)(Error, "PlainError", &Text) == NULL && Text)
      snprintf(LastPlain, sizeof LastPlain, "%s", Text);
   return takeError(Error);
}

#endif
