/* A host of libvxm.so that drives translation, transformation, generation and schema files
 * through the exported functions only (the library is opened with dlopen). */
#include "vxmiDefinition.h"

#include <sys/stat.h>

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
      CHECK(startsWith(LastPlain, "Message type is unidentified."));
      CHECK(X(_VXMengineRelease)(Engine) == NULL);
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
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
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
   CHECK(X(_VXMengineRelease)(Engine) == NULL);

   /* A configuration that asks for validation gets it from the form without the flag. */
   Engine = loadEngine("validate-on", "Full Tree Validation",
                       "    <validate_data_for_xml_to_hl7>True</validate_data_for_xml_to_hl7>\n", 0);
   takeFailure(X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Bad, &Back));
   CHECK(startsWith(LastPlain, "Some errors were encountered during conversion: "));
   CHECK_TEXT(takeError(X(_VXMengineTranslateHl7StandardXmlToMessageValidate)(Engine, Bad, &Back, 0)),
              "(no error)");
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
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

   /* With passthru mapping the message keeps its format and the indexes are not used. */
   CHECK(X(_VXMengineSetIsUsingPassthruMapping)(Engine, 1) == NULL);
   Index = 99;
   CHECK_TEXT(takeError(X(_VXMengineTransformMessage)(Engine, Adt, 5, 7, &Out, &Index, 0)),
              "(no error)");
   CHECK_TEXT(Out, Adt);
   CHECK(Index == 0);
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* The reloading transformation restarts the engine's interpreter first: a count that the
 * inbound script keeps in the interpreter's own state goes on without it and starts again with
 * it. */
static void testTransformationReloadsScripts(void)
{
   VXMhandle Engine = loadEngine(
      "transform-reload", "STANDARD",
      "    <main_equation><![CDATA[import sys\n"
      "sys.vxmi_count = getattr(sys, 'vxmi_count', 0) + 1\n"
      "value = value.replace('P100', 'P10%d' % sys.vxmi_count)]]></main_equation>\n",
      1);
   const char* Out = NULL;
   uint64_t Index = 99;
   CHECK_TEXT(takeError(X(_VXMengineTransformMessage)(Engine, Adt, 0, 1, &Out, &Index, 0)),
              "(no error)");
   CHECK_TEXT(Out, "MSH#^~\\&#######ADT\rPID##P101#Smith\r");
   CHECK(X(_VXMengineTransformMessage)(Engine, Adt, 0, 1, &Out, &Index, 0) == NULL);
   CHECK_TEXT(Out, "MSH#^~\\&#######ADT\rPID##P102#Smith\r");
   CHECK_TEXT(takeError(X(_VXMengineTransformMessageReloadAllPythonModules)(Engine, Adt, 0, 1, &Out,
                                                                            &Index, 0)),
              "(no error)");
   CHECK_TEXT(Out, "MSH#^~\\&#######ADT\rPID##P101#Smith\r");
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* A column equation of one configuration only: a transformation applies the equations of its
 * incoming configuration, however often the engine switches between the two. */
static void testTransformationUsesTheIncomingEquations(void)
{
   static const char* const OtherAdt = "MSH#^~\\&#######ADT\rPID##P100#Smith\r";
   VXMhandle Engine =
      loadEngine("transform-equations", "STANDARD", "    <parser_version>2</parser_version>\n", 1);
   VXMhandle Patient = NULL;
   const char* Out = NULL;
   uint64_t Index = 99;
   int Round;
   CHECK(X(_VXMengineGetTable)(Engine, 0, &Patient) == NULL);
   CHECK(X(_VXMtableDefinitionSetIncomingEquation)(Patient, 1, 1, "value = value + '!'") == NULL);
   for (Round = 0; Round < 2; ++Round)
   {
      CHECK(X(_VXMengineTransformMessage)(Engine, Adt, 0, 1, &Out, &Index, 0) == NULL);
      CHECK_TEXT(Out, OtherAdt);
      CHECK(X(_VXMengineTransformMessage)(Engine, OtherAdt, 1, 0, &Out, &Index, 0) == NULL);
      CHECK_TEXT(Out, "MSH|^~\\&|||||||ADT\rPID||P100|Smith!\r");
   }
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* Messages generated from result tables: a table the engine shapes and the caller fills, and
 * a table filled by a parse; acknowledgements; the errors of each. */
static void testGeneration(void)
{
   VXMhandle Engine = loadEngine("generate", "STANDARD", "", 0);
   VXMhandle Empty = NULL, Table = NULL, Patient = NULL, Wrong = NULL;
   const char* Message = NULL;
   const char* Html = NULL;
   uint64_t Row = 9, Index = 9;
   uint32_t Count = 99;

   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineCreateEmptyMessageTable)(Engine, 0, Table)), "(no error)");
   CHECK(X(_VXMtableCountOfRow)(Table, &Row) == NULL && Row == 0);
   CHECK(X(_VXMtableAddRowEx)(Table, &Row) == NULL && Row == 0);
   CHECK(X(_VXMtableSubTable)(Table, 0, 0, &Patient) == NULL && Patient != NULL);
   if (Patient != NULL)
   {
      CHECK(X(_VXMtableAddRowEx)(Patient, &Row) == NULL && Row == 0);
      CHECK(X(_VXMtableSetStringA)(Patient, 0, 0, "P7") == NULL);
      CHECK(X(_VXMtableSetStringA)(Patient, 1, 0, "Doe") == NULL);
   }
   CHECK_TEXT(takeError(X(_VXMengineGenerateMessage)(Engine, &Message, 0, Table)), "(no error)");
   CHECK_TEXT(Message, "MSH|^~\\&|||||||ADT\rPID||P7|Doe\r");
   /* A table filled by a parse generates the mapped fields back. */
   CHECK(X(_VXMengineParseMessageA)(Engine, Adt, &Index, Table) == NULL && Index == 0);
   CHECK_TEXT(takeError(X(_VXMengineGenerateMessage)(Engine, &Message, 0, Table)), "(no error)");
   CHECK_TEXT(Message, "MSH|^~\\&|||||||ADT\rPID||P100|Smith\r");

   /* A table of no message's shape, and indexes beyond the definitions. */
   CHECK(X(_VXMtableCreate)(&Wrong) == NULL && X(_VXMtableAddRef)(Wrong) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineGenerateMessage)(Engine, &Message, 0, Wrong)),
              "Table does not match required structure for this message.");
   CHECK((uint32_t)LastCode == 0x80000100u);
   CHECK(startsWith(takeError(X(_VXMengineGenerateMessage)(Engine, &Message, 3, Table)),
                    "Failed precondition"));
   CHECK_TEXT(takeError(X(_VXMengineCreateEmptyMessageTable)(Engine, 1, Wrong)),
              "Message index exceeds count of messages.  This is probably because this message "
              "definition file does not match the generated control/stubcode.");
   CHECK((uint32_t)LastCode == 0x80000100u);
   CHECK(startsWith(takeError(X(_VXMengineGenerateMessage)(Engine, &Message, 0, NULL)),
                    "Failed precondition"));
   CHECK(X(_VXMengineCreate)(&Empty) == NULL);
   CHECK(X(_VXMengineAddRef)(Empty) == NULL);
   CHECK(startsWith(takeError(X(_VXMengineCreateEmptyMessageTable)(Empty, 0, Wrong)),
                    "No messages are loaded.  This is probably because you have not loaded the "
                    "message definition file (*.vmd)."));

   /* No acknowledgement definition is named: the acknowledgement says so. */
   takeFailure(X(_VXMengineGenerateAckFromMessage)(Engine, Adt, &Message));
   CHECK(startsWith(LastPlain, "Cannot generate ACK, as configuration `Main' names no "
                               "acknowledgement message."));
   CHECK(startsWith(takeError(X(_VXMengineGenerateAckFromMessage)(Engine, "PID|1\r", &Message)),
                    "Error Code: "));

   /* Two equal messages differ nowhere; the HTML ends with the spacer paragraph. */
   CHECK(X(_VXMengineMessageDiff)(Engine, Adt, Adt, &Html, &Count) == NULL && Count == 0);
   CHECK(Html != NULL && strstr(Html, "<P>&nbsp;</P>") != NULL);

   X(_VXMtableRelease)(Wrong);
   X(_VXMtableRelease)(Table);
   CHECK(X(_VXMengineRelease)(Empty) == NULL);
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* Progress lines of schema generation, kept in order. */
static char ProgressLines[8][300];
static int CountOfProgress;
static void progress(const char* Line)
{
   if (CountOfProgress < 8)
      snprintf(ProgressLines[CountOfProgress], sizeof ProgressLines[0], "%s", Line);
   ++CountOfProgress;
}

static int fileStartsWith(const char* Path, const char* Prefix)
{
   char Head[64] = {0};
   FILE* File = fopen(Path, "rb");
   if (File == NULL)
      return 0;
   if (fread(Head, 1, sizeof Head - 1, File) == 0)
      Head[0] = 0;
   fclose(File);
   return startsWith(Head, Prefix);
}

static int fileExists(const char* Path)
{
   return access(Path, F_OK) == 0;
}

static void testSchemas(void)
{
   static const struct
   {
      uint32_t Format;
      const char* Extension;
      const char* Start;
   } Formats[] = {{0, "xsd", "<?xml"}, {1, "dtd", "<!"}, {2, "xml", "<?xml"}};
   VXMhandle Engine = loadEngine("schema", "STANDARD", "", 0);
   VXMhandle Single = NULL;
   char Path[300], Expected[300], Here[300];
   unsigned i;

   /* One file per message, in the directory of the path, created when missing. */
   for (i = 0; i < 3; ++i)
   {
      snprintf(Path, sizeof Path, "%s/out%u/x.%s", Scratch, i, Formats[i].Extension);
      snprintf(Expected, sizeof Expected, "%s/out%u/ADT_A01.%s", Scratch, i, Formats[i].Extension);
      CountOfProgress = 0;
      CHECK_TEXT(takeError(X(_VXMengineGenerateSchema)(Engine, Path, Formats[i].Format, progress)),
                 "(no error)");
      CHECK(CountOfProgress == 3);
      CHECK_TEXT(ProgressLines[0], "Generating schema files:");
      CHECK_TEXT(ProgressLines[1], Expected);
      CHECK_TEXT(ProgressLines[2], "Done!");
      CHECK(fileStartsWith(Expected, Formats[i].Start));
      CHECK(!fileExists(Path));
   }
   /* The shortcuts pick their formats. */
   snprintf(Path, sizeof Path, "%s/short/x", Scratch);
   CountOfProgress = 0;
   CHECK(X(_VXMengineGenerateDtd)(Engine, Path, progress) == NULL && CountOfProgress == 3);
   CHECK(X(_VXMengineGetMicrosoftSchema)(Engine, Path, progress) == NULL && CountOfProgress == 6);
   CHECK(X(_VXMengineGetTibcoSchemaWithCallback)(Engine, Path, progress) == NULL &&
         CountOfProgress == 9);
   snprintf(Expected, sizeof Expected, "%s/short/ADT_A01.dtd", Scratch);
   CHECK(fileStartsWith(Expected, "<!"));
   snprintf(Expected, sizeof Expected, "%s/short/ADT_A01.xml", Scratch);
   CHECK(fileExists(Expected));
   snprintf(Expected, sizeof Expected, "%s/short/ADT_A01.xsd", Scratch);
   CHECK(fileExists(Expected));
   CHECK(remove(Expected) == 0);
   CHECK(X(_VXMengineGetTibcoSchema)(Engine, Path) == NULL && CountOfProgress == 9);
   CHECK(fileExists(Expected));

   /* A path without a directory writes into the working directory. */
   CHECK(getcwd(Here, sizeof Here) != NULL);
   CHECK(chdir(Scratch) == 0);
   CountOfProgress = 0;
   CHECK(X(_VXMengineGenerateSchema)(Engine, "bare.dtd", 1, progress) == NULL);
   CHECK_TEXT(ProgressLines[1], "ADT_A01.dtd");
   CHECK(chdir(Here) == 0);
   snprintf(Expected, sizeof Expected, "%s/ADT_A01.dtd", Scratch);
   CHECK(fileExists(Expected));

   /* An unknown format fails after the heading. */
   CountOfProgress = 0;
   CHECK_TEXT(takeError(X(_VXMengineGenerateSchema)(Engine, Path, 3, progress)),
              "Unknown schema format 3 requested from schema formatter factory.");
   CHECK((uint32_t)LastCode == 0x80000100u);
   CHECK(CountOfProgress == 1);
   CHECK_TEXT(ProgressLines[0], "Generating schema files:");
   /* A null callback: the same files, no progress. */
   snprintf(Path, sizeof Path, "%s/quiet/x.xsd", Scratch);
   CHECK_TEXT(takeError(X(_VXMengineGenerateSchema)(Engine, Path, 0, NULL)), "(no error)");
   snprintf(Expected, sizeof Expected, "%s/quiet/ADT_A01.xsd", Scratch);
   CHECK(fileStartsWith(Expected, "<?xml"));
   CHECK_TEXT(takeError(X(_VXMengineGenerateDtd)(Engine, Path, NULL)), "(no error)");
   snprintf(Expected, sizeof Expected, "%s/quiet/ADT_A01.dtd", Scratch);
   CHECK(fileStartsWith(Expected, "<!"));
   /* A file that cannot be made stops the generation before "Done!". */
   CountOfProgress = 0;
   snprintf(Path, sizeof Path, "%s/blocked", Scratch);
   CHECK(mkdir(Path, 0700) == 0);
   snprintf(Path, sizeof Path, "%s/blocked/ADT_A01.dtd", Scratch);
   CHECK(mkdir(Path, 0700) == 0);
   snprintf(Path, sizeof Path, "%s/blocked/x.dtd", Scratch);
   CHECK(startsWith(takeError(X(_VXMengineGenerateSchema)(Engine, Path, 1, progress)),
                    "Open file '"));
   CHECK(CountOfProgress == 1);

   /* One schema for every message, named as the path. */
   Single = loadEngine("schema-single", "STANDARD",
                       "    <xml_schema_single_file>True</xml_schema_single_file>\n", 0);
   snprintf(Path, sizeof Path, "%s/single/all.xsd", Scratch);
   CountOfProgress = 0;
   CHECK(X(_VXMengineGenerateSchema)(Single, Path, 0, progress) == NULL && CountOfProgress == 3);
   CHECK_TEXT(ProgressLines[1], Path);
   CHECK(fileStartsWith(Path, "<?xml"));
   CHECK(X(_VXMengineRelease)(Single) == NULL);

   /* The namespaces of the environment reach the schema. */
   CHECK(X(_VXMputenv)("VXM_XSD_TARGET_NAMESPACE", "urn:vxmi-test") == NULL);
   snprintf(Path, sizeof Path, "%s/namespace/x.xsd", Scratch);
   CHECK(X(_VXMengineGetTibcoSchema)(Engine, Path) == NULL);
   unsetenv("VXM_XSD_TARGET_NAMESPACE");
   snprintf(Expected, sizeof Expected, "%s/namespace/ADT_A01.xsd", Scratch);
   {
      char Text[8192] = {0};
      FILE* File = fopen(Expected, "rb");
      CHECK(File != NULL);
      if (File != NULL)
      {
         if (fread(Text, 1, sizeof Text - 1, File) == 0)
            Text[0] = 0;
         fclose(File);
      }
      CHECK(strstr(Text, "targetNamespace=\"urn:vxmi-test\"") != NULL);
   }
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

/* A host's globals and module directories reach the scripts: the global inbound script imports
 * a module from a directory the host adds and reads a value the host sets. */
static void testScriptGlobalsAndModulePath(void)
{
   VXMhandle Engine = loadEngine("host-globals", "STANDARD",
                                 "    <main_equation><![CDATA[import vxmihelper\n"
                                 "value = value.replace('XYZ', vxmihelper.kind(HostKind))]]>"
                                 "</main_equation>\n",
                                 0);
   VXMhandle Table = NULL;
   uint64_t Index = 99;
   char Directory[300], Module[340], Paths[700];
   snprintf(Directory, sizeof Directory, "%s/pylib", Scratch);
   CHECK(mkdir(Directory, 0700) == 0);
   snprintf(Module, sizeof Module, "%s/vxmihelper.py", Directory);
   writeFile(Module, "def kind(Text):\n    return Text\n");
   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);

   takeFailure(X(_VXMengineParseMessageA)(Engine, Unknown, &Index, Table));
   CHECK(strstr(LastPlain, "vxmihelper") != NULL && Index == 99);

   snprintf(Paths, sizeof Paths, "/nonexistent/a;%s", Directory);
   CHECK_TEXT(takeError(X(_VXMengineExtendPythonLibraryPath)(Engine, Paths)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineSetPythonKeyValuePair)(Engine, "HostKind", "QQQ")),
              "(no error)");
   takeFailure(X(_VXMengineParseMessageA)(Engine, Unknown, &Index, Table));
   CHECK((uint32_t)LastCode == 0x80002001u);
   /* A second value for the same key replaces the first. */
   CHECK(X(_VXMengineSetPythonKeyValuePair)(Engine, "HostKind", "ADT") == NULL);
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, Unknown, &Index, Table)), "(no error)");
   CHECK(Index == 0);

   /* Reserved names are refused and change nothing. */
   CHECK_TEXT(takeError(X(_VXMengineSetPythonKeyValuePair)(Engine, "value", "x")),
              "value is a reserved variable in the global python context ");
   CHECK((uint32_t)LastCode == 0x80000500u);
   CHECK_TEXT(takeError(X(_VXMengineSetPythonKeyValuePair)(Engine, "message_grammar_iterator", "x")),
              "message_grammar_iterator is a reserved variable in the global python context ");
   Index = 99;
   CHECK(X(_VXMengineParseMessageA)(Engine, Unknown, &Index, Table) == NULL && Index == 0);
   X(_VXMtableRelease)(Table);
   CHECK(X(_VXMengineRelease)(Engine) == NULL);
}

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   testTranslateToEachEncoding();
   testTableXml();
   testValidatedXml();
   testTransformation();
   testTransformationReloadsScripts();
   testTransformationUsesTheIncomingEquations();
   testGeneration();
   testSchemas();
   testScriptGlobalsAndModulePath();
   return closeHarness();
}
