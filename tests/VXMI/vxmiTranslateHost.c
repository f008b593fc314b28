/* A host of libvxm.so that drives translation, transformation, generation and schema files
 * through the exported functions only (the library is opened with dlopen). */
#include "vxmiHarness.h"

/* One message, ADT_A01 = MSH PID, identified by the message type; its patient table takes the
 * patient's id and name from PID. */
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

static const char* const Adt =
   "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301||ADT^A01|C1\rPID|1|P100|Smith^John\r";
static const char* const Unknown =
   "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301||XYZ^A01|C1|P|2.3\rPID|1|P100\r";

static char DefinitionText[16384];

/* Writes a definition of one or two configurations ("Main" with '|', "Other" with '#') and
 * loads it into a new engine. */
static VXMhandle loadEngine(const char* Name, const char* Encoding, const char* Settings,
                            int TwoConfigs)
{
   char Path[300];
   VXMhandle Engine = NULL;
   size_t Used = (size_t)snprintf(DefinitionText, sizeof DefinitionText, "%s", GlobalPart);
   Used += (size_t)snprintf(DefinitionText + Used, sizeof DefinitionText - Used, ConfigPart,
                            "Main", "Main", Encoding, Settings, '|');
   if (TwoConfigs)
      Used += (size_t)snprintf(DefinitionText + Used, sizeof DefinitionText - Used, ConfigPart,
                               "Other", "Other", Encoding, Settings, '#');
   snprintf(DefinitionText + Used, sizeof DefinitionText - Used, "</engine>\n");
   snprintf(Path, sizeof Path, "%s/%s.vmd", Scratch, Name);
   writeFile(Path, DefinitionText);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Path)), "(no error)");
   return Engine;
}

/* The description, code and "PlainError" parameter of an error handle; the handle is released. */
static char LastPlain[4096];
static const char* takeFailure(VXMhandle Error)
{
   const char* Text = NULL;
   LastPlain[0] = 0;
   if (Error != NULL && X(_VXMerrorGetParameter)(Error, "PlainError", &Text) == NULL && Text)
      snprintf(LastPlain, sizeof LastPlain, "%s", Text);
   return takeError(Error);
}

static char Kept[8192];
static const char* keep(const char* Text)
{
   snprintf(Kept, sizeof Kept, "%s", Text ? Text : "(null)");
   return Kept;
}

/* Every XML encoding: the message written as XML (with its message index) and read back. The
 * tree encodings give the message back as it was; the table encodings give what the table
 * holds, generated again. */
static void testTranslateToEachEncoding(void)
{
   static const struct
   {
      const char* Encoding;
      const char* XmlPart;
      const char* Back;
   } Cases[] = {
      {"STANDARD", "<PID.2>P100</PID.2>", 0},
      {"EXPANDED", "P100", 0},
      {"Full Tree Validation", "<PID.2.PatientId>P100</PID.2.PatientId>", 0},
      {"X12", "<PID.2.PatientId>P100</PID.2.PatientId>", 0},
      {"STANDARD VER 2", "<PID.2>P100</PID.2>", 0},
      {"TABLE - Short Tags", "<Id>P100</Id>", "MSH|^~\\&|||||||ADT\rPID||P100|Smith\r"},
      {"TABLE - Long Tags", "<Patient.Id>P100</Patient.Id>", "MSH|^~\\&|||||||ADT\rPID||P100|Smith\r"},
   };
   unsigned i;
   for (i = 0; i < sizeof Cases / sizeof *Cases; ++i)
   {
      VXMhandle Engine = loadEngine("encoding", Cases[i].Encoding, "", 0);
      const char* Xml = NULL;
      const char* Back = NULL;
      uint64_t Index = 99;
      fprintf(stderr, "encoding %s\n", Cases[i].Encoding);
      CHECK_TEXT(takeError(X(_VXMengineTranslateMessageToHl7StandardXmlWithIndex)(Engine, Adt, &Xml,
                                                                                  &Index)),
                 "(no error)");
      CHECK(Index == 0);
      CHECK(strstr(keep(Xml), Cases[i].XmlPart) != NULL);
      CHECK_TEXT(takeError(X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Kept, &Back)),
                 "(no error)");
      CHECK_TEXT(Back, Cases[i].Back ? Cases[i].Back : Adt);
      /* The form without the index writes the same XML. */
      CHECK(X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Adt, &Xml) == NULL);
      CHECK_TEXT(Xml, Kept);
      /* An unidentified message fails with the parse's error and writes no index. */
      Index = 99;
      takeFailure(X(_VXMengineTranslateMessageToHl7StandardXmlWithIndex)(Engine, Unknown, &Xml,
                                                                         &Index));
      CHECK((uint32_t)LastCode == 0x80002001u && Index == 99);
      CHECK(strstr(LastPlain, "Message type is unidentified.") != NULL);
      X(_VXMengineRelease)(Engine);
   }
}

/* Long-tag table XML whatever the configuration's encoding, and back through a result table. */
static void testTableXml(void)
{
   VXMhandle Engine = loadEngine("table-xml", "STANDARD", "", 0);
   const char* Xml = NULL;
   const char* Back = NULL;
   CHECK_TEXT(takeError(X(_VXMengineTranslateMessageToXml)(Engine, Adt, &Xml)), "(no error)");
   CHECK_TEXT(keep(Xml), "<Varanex_Import>\r\n<ADT_A01>\r\n   <Patient>\r\n      <Patient.Id>P100</Patient.Id>\r\n"
                         "      <Patient.Name>Smith</Patient.Name>\r\n   </Patient>\r\n</ADT_A01>\r\n</Varanex_Import>\r\n");
   CHECK_TEXT(takeError(X(_VXMengineTranslateXmlToMessage)(Engine, Kept, &Back)), "(no error)");
   CHECK_TEXT(Back, "MSH|^~\\&|||||||ADT\rPID||P100|Smith\r");

   takeFailure(X(_VXMengineTranslateMessageToXml)(Engine, Unknown, &Xml));
   CHECK((uint32_t)LastCode == 0x80002001u);
   /* The reader's own errors: broken XML, an unknown message, a column of another table. */
   CHECK_TEXT(takeError(X(_VXMengineTranslateXmlToMessage)(Engine, "<Varanex_Import><ADT_A01>",
                                                           &Back)),
              "xml error on line 1 column 25. no element found");
   CHECK_TEXT(takeError(X(_VXMengineTranslateXmlToMessage)(
                 Engine, "<Varanex_Import><NOPE><Patient><Patient.Id>1</Patient.Id></Patient></NOPE>"
                         "</Varanex_Import>",
                 &Back)),
              "The message NOPE is unknown.");
   CHECK((uint32_t)LastCode == 0x80000100u);
   CHECK_TEXT(takeError(X(_VXMengineTranslateXmlToMessage)(
                 Engine, "<Varanex_Import><ADT_A01><Patient><Other.Id>1</Other.Id></Patient>"
                         "</ADT_A01></Varanex_Import>",
                 &Back)),
              "Other.Id is not defined as a column of table Patient");
   CHECK((uint32_t)LastCode == 0x80000100u);
   X(_VXMengineRelease)(Engine);
}

/* The validating XML reader counts every problem; without validation the same XML passes. */
static void testValidatedXml(void)
{
   VXMhandle Engine = loadEngine("validate", "Full Tree Validation", "", 0);
   const char* Xml = NULL;
   const char* Back = NULL;
   char Bad[8192];
   CHECK(X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Adt, &Xml) == NULL);
   snprintf(Bad, sizeof Bad, "%s", keep(Xml));
   {
      char* Field = strstr(Bad, "<PID.2.PatientId>");
      CHECK(Field != NULL);
      if (Field)
         memcpy(Field, "<PID.2.PatientXx>", 17);
      Field = strstr(Bad, "</PID.2.PatientId>");
      if (Field)
         memcpy(Field, "</PID.2.PatientXx>", 18);
   }
   takeFailure(X(_VXMengineTranslateHl7StandardXmlToMessageValidate)(Engine, Bad, &Back, 1));
   CHECK_TEXT(LastPlain, "Some errors were encountered during conversion: \n [21:5] : Found "
                         "'PID.2.PatientXx', when expecting tag of form "
                         "'<PID.NN.SegmentFieldName>' where NN is the segment field index.\n");
   CHECK((uint32_t)LastCode == 0x80000500u);
   /* Without validation the field is read by its index. */
   CHECK_TEXT(takeError(X(_VXMengineTranslateHl7StandardXmlToMessageValidate)(Engine, Bad, &Back, 0)),
              "(no error)");
   CHECK_TEXT(Back, Adt);
   CHECK_TEXT(takeError(X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Bad, &Back)),
              "(no error)");
   CHECK_TEXT(Back, Adt);
   X(_VXMengineRelease)(Engine);

   /* A configuration that asks for validation gets it from the form without the flag. */
   Engine = loadEngine("validate-on", "Full Tree Validation",
                       "    <validate_data_for_xml_to_hl7>True</validate_data_for_xml_to_hl7>\n", 0);
   takeFailure(X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Bad, &Back));
   CHECK(startsWith(LastPlain, "Some errors were encountered during conversion: "));
   CHECK_TEXT(takeError(X(_VXMengineTranslateHl7StandardXmlToMessageValidate)(Engine, Bad, &Back, 0)),
              "(no error)");
   X(_VXMengineRelease)(Engine);
}

/* Two configurations, '|' and '#': a message parsed in one is produced in the other. */
static void testTransformation(void)
{
   VXMhandle Engine = loadEngine("transform", "STANDARD", "", 1);
   const char* Out = NULL;
   uint64_t Index = 99, Current = 9;
   CHECK_TEXT(takeError(X(_VXMengineTransformMessage)(Engine, Adt, 0, 1, &Out, &Index, 0)),
              "(no error)");
   CHECK_TEXT(Out, "MSH#^~\\&#######ADT\rPID##P100#Smith\r");
   CHECK(Index == 0);
   /* The last argument has no effect. */
   CHECK(X(_VXMengineTransformMessage)(Engine, Adt, 0, 1, &Out, &Index, 1) == NULL);
   CHECK_TEXT(Out, "MSH#^~\\&#######ADT\rPID##P100#Smith\r");
   Index = 99;
   CHECK_TEXT(takeError(X(_VXMengineTransformMessageReloadAllPythonModules)(Engine, Adt, 0, 1, &Out,
                                                                            &Index, 0)),
              "(no error)");
   CHECK_TEXT(Out, "MSH#^~\\&#######ADT\rPID##P100#Smith\r");
   CHECK(Index == 0);
   /* And back again. */
   CHECK(X(_VXMengineTransformMessage)(Engine, "MSH#^~\\&#######ADT\rPID##P100#Smith\r", 1, 0, &Out,
                                       &Index, 0) == NULL);
   CHECK_TEXT(Out, "MSH|^~\\&|||||||ADT\rPID||P100|Smith\r");

   /* Bad configuration indexes fail before anything runs; the current one stays. */
   takeFailure(X(_VXMengineTransformMessage)(Engine, Adt, 2, 1, &Out, &Index, 0));
   CHECK_TEXT(LastPlain,
              "Config Index of '2' is not a valid index. Maximum index is '1' and minimum index is 0");
   CHECK((uint32_t)LastCode == 0x80000100u);
   CHECK(startsWith(LastDescription, "Error Code: "));
   takeFailure(X(_VXMengineTransformMessage)(Engine, Adt, 0, 7, &Out, &Index, 0));
   CHECK_TEXT(LastPlain,
              "Config Index of '7' is not a valid index. Maximum index is '1' and minimum index is 0");
   CHECK(X(_VXMengineGetCurrentConfig)(Engine, &Current) == NULL && Current == 0);
   Index = 99;
   takeFailure(X(_VXMengineTransformMessage)(Engine, Unknown, 0, 1, &Out, &Index, 0));
   CHECK((uint32_t)LastCode == 0x80002001u && Index == 99);
   CHECK(X(_VXMengineGetCurrentConfig)(Engine, &Current) == NULL && Current == 0);
   X(_VXMengineRelease)(Engine);
}

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   testTranslateToEachEncoding();
   testTableXml();
   testValidatedXml();
   testTransformation();
   return closeHarness();
}
