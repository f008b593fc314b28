/* What only a definition file can hold, loaded through _VXMengineLoad2 as a host does (the
 * files are written by the test fixture, see VTTwriteDefinitionFiles.cpp):
 *  - message names that need cleaning, in ARC and TREBIN files, arrive cleaned and are found
 *    under their cleaned names;
 *  - a date-time mask item code or a column data type the library does not know is refused
 *    with an error that names it (in XML, and its line), and the engine keeps its definition;
 *  - what files written before hold and only the XML encodings cannot use (names that are no
 *    element names, an XML delimiter other than '.', '_' and '-') loads and parses; each XML
 *    road and the schemas refuse it naming the object and the call that mends it, and once the
 *    edits mend it the roads work; a rule's field index text (" 6x", " 6", "6 ") is read as
 *    the number it begins with;
 *  - a date-time sub-field without a date-time grammar loads from every format, and a value in
 *    it meets a located error on every road that reads or writes it;
 *  - every file of the folder that loads saves as XML that loads again and saves the same. */
#include "vxmiHarness.h"

#include <ctype.h>
#include <dirent.h>

static const char* Folder;

static void path(char* Out, size_t Size, const char* Name)
{
   snprintf(Out, Size, "%s/%s", Folder, Name);
}

/* The error text of loading Name into Engine, "(no error)" when it loads. */
static const char* loadInto(VXMhandle Engine, const char* Name, uint32_t* pType)
{
   char Path[512];
   path(Path, sizeof Path, Name);
   return takeError(X(_VXMengineLoad2)(Engine, Path, pType));
}

static VXMhandle load(const char* Name, uint32_t ExpectedType)
{
   VXMhandle Engine = newHeldEngine();
   uint32_t Type = 0;
   CHECK_TEXT(loadInto(Engine, Name, &Type), "(no error)");
   CHECK(Type == ExpectedType);
   return Engine;
}

static int mentionsPrecondition(const char* Text)
{
   char Lower[4096];
   size_t i = 0;
   for (; Text[i] != 0 && i + 1 < sizeof Lower; ++i)
      Lower[i] = (char)tolower((unsigned char)Text[i]);
   Lower[i] = 0;
   return strstr(Lower, "precondition") != NULL;
}

/* Engine saved as XML, loaded into a new engine and saved again: the two files are the same. */
static void checkSavesTheSameTwice(VXMhandle Engine, const char* What)
{
   char First[512], Second[512];
   VXMhandle Again = newHeldEngine();
   snprintf(First, sizeof First, "%s/%s.saved.xml", Scratch, What);
   snprintf(Second, sizeof Second, "%s/%s.again.xml", Scratch, What);
   CHECK_TEXT(takeError(X(_VXMengineSave)(Engine, First, 3)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Again, First)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineSave)(Again, Second, 3)), "(no error)");
   if (!sameFile(First, Second))
   {
      fprintf(stderr, "%s: the saved XML saves differently once loaded again\n", What);
      ++Failures;
   }
   releaseEngine(Again);
}

static void namesArriveCleaned(const char* Name, uint32_t Type)
{
   static const char* const Cleaned[3] = {"ADT_A04", "ADTA01", "Lab_Result"};
   VXMhandle Engine = load(Name, Type);
   uint64_t Count = 0;
   fprintf(stderr, "names: %s\n", Name);
   CHECK(X(_VXMengineCountOfMessage)(Engine, &Count) == NULL && Count == 3);
   for (uint32_t m = 0; m < 3 && Count == 3; ++m)
   {
      const char* Text = NULL;
      uint64_t Index = 99;
      CHECK(X(_VXMengineMessageName)(Engine, m, &Text) == NULL);
      CHECK_TEXT(Text, Cleaned[m]);
      CHECK(X(_VXMengineMessageByName)(Engine, Cleaned[m], &Index) == NULL);
      CHECK(Index == m);
   }
   checkSavesTheSameTwice(Engine, Name);
   releaseEngine(Engine);
}

/* The engine holds names.arc; loading Name fails with Expected and leaves names.arc's
 * definition in place. */
static void refused(VXMhandle Engine, const char* Name, const char* Expected)
{
   uint32_t Type = 0;
   uint64_t Count = 0;
   const char* First = NULL;
   const char* Text = loadInto(Engine, Name, &Type);
   fprintf(stderr, "refused: %s\n", Name);
   CHECK_TEXT(Text, Expected);
   CHECK(!mentionsPrecondition(Text));
   CHECK(LastCode == (int64_t)(int32_t)0x80000100u);
   CHECK(X(_VXMengineCountOfMessage)(Engine, &Count) == NULL && Count == 3);
   CHECK(X(_VXMengineMessageName)(Engine, 0, &First) == NULL);
   CHECK_TEXT(First, "ADT_A04");
}

static void unknownValuesAreRefused(void)
{
   static const char* const MaskText =
       "Unknown date time mask item code 7 (item 1 of Date/Time grammar `Date', configuration "
       "`default').";
   static const char* const ColumnText = "Unknown data type 77 of column `Id' of table `Result'.";
   static const struct
   {
      const char* File;
      const char* Text;
   } Cases[] = {{"mask7.arc", MaskText},
                {"mask7.trebin", MaskText},
                {"mask7.xml", "Unknown date time mask item type `7' (mask on line 46)."},
                {"column77.arc", ColumnText},
                {"column77.trebin", ColumnText},
                {"column77.xml", "illegal type `77' on line 16 (column `Id' of table `Result'): a "
                                 "data type is String, Integer, Double, DateTime or Composite."}};
   VXMhandle Engine = load("names.arc", 1);
   for (size_t i = 0; i < sizeof Cases / sizeof *Cases; ++i)
      refused(Engine, Cases[i].File, Cases[i].Text);
   releaseEngine(Engine);
}

/* The parse tests' definition, in which the date-time sub-field of composite TS (index 3) and
 * the third sub-field of composite CE (index 5) refer to no date-time grammar. */
static void dateTimeSubFieldWithoutGrammar(const char* Name, uint32_t FileType)
{
   static const struct
   {
      uint32_t Composite, Field;
   } Places[] = {{3, 0}, {5, 2}};
   VXMhandle Engine = load(Name, FileType);
   fprintf(stderr, "date-time sub-field without a grammar: %s\n", Name);
   for (unsigned i = 0; i < sizeof Places / sizeof *Places; ++i)
   {
      VXMhandle Composite = NULL;
      VXMhandle Grammar = (VXMhandle)1;
      uint64_t Type = 0;
      CHECK(X(_VXMengineGetComposite)(Engine, Places[i].Composite, &Composite) == NULL &&
            Composite != NULL);
      if (Composite == NULL)
         continue;
      CHECK(X(_VXMcompositeGetFieldDataType)(Composite, Places[i].Field, &Type) == NULL &&
            Type == 4);
      CHECK(X(_VXMcompositeGetFieldDateTimeGrammar)(Composite, Places[i].Field, &Grammar) == NULL);
      CHECK(Grammar == NULL);
   }
   releaseEngine(Engine);
}

static const char NoGrammarAdt[] = "MSH|^~\\&|||||||ADT^A01|1|P|2.4\rEVN|A01\r"
                                   "PID|1||||Doe^John||20240102\r";
static const char NoGrammarOru[] = "MSH|^~\\&|||||||ORU|1|P|2.4\rPID|1\r"
                                   "OBR|1|||CODE^TEXT^20240102\rOBX|1\r";
static const char* const Pid7Fault = "Date-time sub-field 1 (C1) of composite TS in field 7 "
                                     "(BirthDate) of segment PID has no date-time grammar in "
                                     "configuration `default'.";
static const char* const Obr4Fault = "Date-time sub-field 3 (C3) of composite CE in field 4 "
                                     "(ServiceId) of segment OBR has no date-time grammar in "
                                     "configuration `default'.";

/* The error is Expected (the parse's plain text where the description carries the message's
 * diagnostics), with the code of definition faults and no precondition text anywhere. */
static void expectFault(VXMhandle Error, const char* Expected, int Line)
{
   char Plain[4096] = "(no error)";
   const char* Text = NULL;
   if (Error != NULL)
   {
      if (X(_VXMerrorGetParameter)(Error, "PlainError", &Text) == NULL && Text != NULL)
         snprintf(Plain, sizeof Plain, "%s", Text);
      else
         Plain[0] = 0;
   }
   Text = takeError(Error);
   if (Plain[0] == 0)
      snprintf(Plain, sizeof Plain, "%s", Text);
   if (strcmp(Plain, Expected) != 0 || mentionsPrecondition(Text) ||
       (Error != NULL && LastCode != (int64_t)(int32_t)0x80000100u))
   {
      fprintf(stderr, "line %d: error \"%s\" (code %llx), expected \"%s\"\n", Line, Plain,
              (unsigned long long)LastCode, Expected);
      ++Failures;
   }
}

/* A message generated from a table whose Patient row holds a birth date; DATE 0 leaves the
 * cell empty. */
static void expectGeneration(VXMhandle Engine, double Date, const char* Expected, int Line)
{
   VXMhandle Table = NULL, Patient = NULL, DateTime = NULL;
   const char* Message = NULL;
   uint64_t Row = 0;
   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
   CHECK(X(_VXMengineCreateEmptyMessageTable)(Engine, 0, Table) == NULL);
   CHECK(X(_VXMtableAddRowEx)(Table, &Row) == NULL);
   CHECK(X(_VXMtableSubTable)(Table, 0, 1, &Patient) == NULL && Patient != NULL);
   if (Patient != NULL)
   {
      CHECK(X(_VXMtableAddRowEx)(Patient, &Row) == NULL);
      CHECK(X(_VXMtableSetStringA)(Patient, 1, 0, "Doe") == NULL);
      if (Date != 0)
      {
         CHECK(X(_VXMdateTimeCreate)(&DateTime) == NULL);
         CHECK(X(_VXMdateTimeAddRef)(DateTime) == NULL);
         CHECK(X(_VXMdateTimeSetDATE)(DateTime, Date) == NULL);
         CHECK(X(_VXMtableSetDateTime)(Patient, 3, 0, DateTime) == NULL);
         CHECK(X(_VXMdateTimeRelease)(DateTime) == NULL);
      }
   }
   expectFault(X(_VXMengineGenerateMessage)(Engine, &Message, 0, Table), Expected, Line);
   CHECK(X(_VXMtableRelease)(Table) == NULL);
}

/* Wherever a value meets a date-time sub-field without a grammar, under every parser version,
 * the host gets an error that names the place; an empty field or the HL7 null needs no grammar.
 * Version 2 reads a value as a date-time only to check it (the reject flag) or to map it. */
static void dateTimeValuesWithoutGrammar(const char* Name, uint32_t FileType)
{
   static const char AdtNull[] = "MSH|^~\\&|||||||ADT^A01|1|P|2.4\rEVN|A01\r"
                                 "PID|1||||Doe^John||\"\"\rPV1|1\r";
   static const char AdtEmpty[] = "MSH|^~\\&|||||||ADT^A01|1|P|2.4\rEVN|A01||\rPID|1\r";
   static const char TableXml[] = "<Varanex_Import><ADT><Patient><Patient.BirthDate>2024-01-02"
                                  "</Patient.BirthDate></Patient></ADT></Varanex_Import>";
   static const char TreeXml[] =
       "<ADT><MSH.><MSH.1.FieldSeparator>|</MSH.1.FieldSeparator>"
       "<MSH.2.EncodingCharacters>^~\\&amp;</MSH.2.EncodingCharacters>"
       "<MSH.9.MessageType><CE.><CE.1.C1>ADT</CE.1.C1></CE.></MSH.9.MessageType></MSH.>"
       "<EVN.><EVN.1.EventType>A01</EVN.1.EventType></EVN.>"
       "<PID.><PID.7.BirthDate>20240102</PID.7.BirthDate></PID.></ADT>";
   for (uint32_t Version = 0; Version <= 2; ++Version)
   {
      VXMhandle Engine = load(Name, FileType);
      VXMhandle Config = NULL, Table = NULL;
      const char* Out = NULL;
      uint64_t Index = 0;
      fprintf(stderr, "date-time values without a grammar: %s, parser version %u\n", Name, Version);
      CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
      CHECK(X(_VXMconfigSetParserVersion)(Config, Version) == NULL);
      CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);

      expectFault(X(_VXMengineParseMessageA)(Engine, NoGrammarAdt, &Index, Table), Pid7Fault,
                  __LINE__);
      expectFault(X(_VXMengineParseMessageA)(Engine, NoGrammarOru, &Index, Table),
                  Version == 2 ? "(no error)" : Obr4Fault, __LINE__);
      CHECK(X(_VXMengineSetRejectBadSegmentGrammarFlag)(Engine, 1) == NULL);
      expectFault(X(_VXMengineParseMessageA)(Engine, NoGrammarOru, &Index, Table), Obr4Fault,
                  __LINE__);
      expectFault(X(_VXMengineParseMessageA)(Engine, AdtNull, &Index, Table), "(no error)",
                  __LINE__);
      expectFault(X(_VXMengineParseMessageA)(Engine, AdtEmpty, &Index, Table), "(no error)",
                  __LINE__);
      CHECK(X(_VXMengineSetRejectBadSegmentGrammarFlag)(Engine, 0) == NULL);

      expectFault(X(_VXMengineTranslateMessageToXml)(Engine, NoGrammarAdt, &Out), Pid7Fault,
                  __LINE__);
      expectFault(X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, NoGrammarAdt, &Out),
                  Pid7Fault, __LINE__);
      expectFault(X(_VXMengineTranslateXmlToMessage)(Engine, TableXml, &Out), Pid7Fault, __LINE__);
      expectGeneration(Engine, 45000.5, Pid7Fault, __LINE__);
      expectGeneration(Engine, 0, "(no error)", __LINE__);
      /* The acknowledgement reads no date-time of the message. */
      expectFault(X(_VXMengineGenerateAckFromMessage)(Engine, NoGrammarAdt, &Out), "(no error)",
                  __LINE__);
      CHECK(X(_VXMconfigSetXmlEncoder)(Config, "Full Tree Validation") == NULL);
      expectFault(X(_VXMengineTranslateHl7StandardXmlToMessageValidate)(Engine, TreeXml, &Out, 1),
                  Pid7Fault, __LINE__);

      CHECK(X(_VXMtableRelease)(Table) == NULL);
      releaseEngine(Engine);
   }
}

static const char OldValuesAdt[] = "MSH|^~\\&|||||||ADT^A01|1|P|2.4\rEVN|A01\r"
                                   "PID|1||||Doe^John||20240102\r";
static const char OldValuesOru[] = "MSH|^~\\&|||||||ORU|1|P|2.4\rPID|1||||Doe^John||20240102\r"
                                   "OBR|1|||CODE^TEXT^20240102\rOBX|1\r";

/* Each road's error for Engine, the message text when it succeeds. */
static const char* tableRoad(VXMhandle Engine, const char* Message)
{
   const char* Out = NULL;
   const char* Text = takeError(X(_VXMengineTranslateMessageToXml)(Engine, Message, &Out));
   return strcmp(Text, "(no error)") == 0 ? Out : Text;
}

static const char* treeRoad(VXMhandle Engine, const char* Message)
{
   const char* Out = NULL;
   const char* Text =
       takeError(X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Message, &Out));
   return strcmp(Text, "(no error)") == 0 ? Out : Text;
}

static const char* schemaRoad(VXMhandle Engine)
{
   char Path[512];
   snprintf(Path, sizeof Path, "%s/old-values-schema/x.xsd", Scratch);
   return takeError(X(_VXMengineGenerateSchema)(Engine, Path, 0, NULL));
}

/* Message written in the current encoding reads back from that XML. */
static void readsBack(VXMhandle Engine, const char* Message, int Table)
{
   static char Xml[65536];
   const char* Out = NULL;
   snprintf(Xml, sizeof Xml, "%s", Table ? tableRoad(Engine, Message) : treeRoad(Engine, Message));
   CHECK(Xml[0] == '<');
   CHECK_TEXT(takeError(Table ? X(_VXMengineTranslateXmlToMessage)(Engine, Xml, &Out)
                              : X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Xml, &Out)),
              "(no error)");
   CHECK(Out != NULL && strncmp(Out, "MSH|", 4) == 0);
}

static VXMhandle tableNamed(VXMhandle Engine, const char* Name)
{
   uint64_t Count = 0;
   CHECK(X(_VXMengineGetCountOfTable)(Engine, &Count) == NULL);
   for (uint32_t t = 0; t < Count; ++t)
   {
      VXMhandle Table = NULL;
      const char* Text = NULL;
      CHECK(X(_VXMengineGetTable)(Engine, t, &Table) == NULL);
      CHECK(X(_VXMtableDefinitionGetTableName)(Table, &Text) == NULL);
      if (Text != NULL && strcmp(Text, Name) == 0)
         return Table;
   }
   CHECK(!"the table is in the definition");
   return NULL;
}

/* old-values.*: loads, parses (the rule's index read as 6, PID-7), and each XML road refuses
 * the value it cannot use until the edits mend it. */
static void oldValuesLoadAndMend(const char* Name, uint32_t FileType)
{
   static const char DelimiterText[] =
       "The XML delimiter 47 of configuration `default' cannot be used in XML: it joins the parts "
       "of element names and is one of `.', `_' and `-'; set another with "
       "_VXMconfigSetXmlDelimiter.";
   static const char CompositeText[] =
       "Composite `C.E' of configuration `default' cannot be used in XML: a composite name "
       "begins with a letter or `_' and holds only letters, digits and `_', since the XML "
       "encodings name elements after it; rename it with _VXMcompositeSetName.";
   static const char TableText[] =
       "Table `Patient-Data' cannot be used in XML: a table name begins with a letter or `_' and "
       "holds only letters, digits and `_', since the XML encodings name elements after it; "
       "rename it with _VXMtableDefinitionSetTableName.";
   static const char ColumnText[] =
       "Column `Set Id' of table `Patient' cannot be used in XML: a column name begins with a "
       "letter or `_' and holds only letters, digits and `_', since the XML encodings name "
       "elements after it; rename it with _VXMtableDefinitionSetColumnName.";
   static const char GroupText[] =
       "Table grammar `Order.Group' of message `ORU' cannot be used in XML: a table grammar name "
       "begins with a letter or `_' and holds only letters, digits and `_', since the XML "
       "encodings name elements after it; rename it with _VXMtableGrammarSetName.";
   VXMhandle Engine = load(Name, FileType);
   VXMhandle Config = NULL, Table = NULL, Composite = NULL, Root = NULL, Group = NULL,
             Message = NULL, Error = NULL;
   const char* Text = NULL;
   uint64_t Index = 0;
   fprintf(stderr, "old values: %s\n", Name);
   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, OldValuesAdt, &Index, Table)),
              "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, OldValuesOru, &Index, Table)),
              "(no error)");
   /* PID-1 requires PID-7: the rule's index text reads as 6. */
   Error = X(_VXMengineParseMessageA)(
       Engine, "MSH|^~\\&|||||||ADT^A01|1|P|2.4\rEVN|A01\rPID|1||||Doe^John\r", &Index, Table);
   CHECK(Error != NULL);
   if (Error != NULL)
   {
      CHECK(X(_VXMerrorGetParameter)(Error, "RequiredFieldIndex", &Text) == NULL);
      CHECK_TEXT(Text, "7");
      takeError(Error);
   }
   CHECK(X(_VXMtableRelease)(Table) == NULL);

   CHECK(X(_VXMconfigSetXmlEncoder)(Config, "EXPANDED") == NULL);
   CHECK_TEXT(treeRoad(Engine, OldValuesAdt), DelimiterText);
   CHECK_TEXT(schemaRoad(Engine), DelimiterText);
   CHECK(X(_VXMconfigSetXmlDelimiter)(Config, '.') == NULL);
   CHECK_TEXT(treeRoad(Engine, OldValuesAdt), CompositeText);
   CHECK(X(_VXMengineGetComposite)(Engine, 5, &Composite) == NULL);
   CHECK(X(_VXMcompositeSetName)(Composite, "CE") == NULL);
   readsBack(Engine, OldValuesAdt, 0);
   readsBack(Engine, OldValuesOru, 0);
   CHECK_TEXT(schemaRoad(Engine), "(no error)");

   CHECK_TEXT(tableRoad(Engine, OldValuesAdt), TableText);
   CHECK(X(_VXMtableDefinitionSetTableName)(tableNamed(Engine, "Patient-Data"), "Patient") ==
         NULL);
   /* An ARC file's reader cleans column names ("Set_Id"), as it always has. */
   if (FileType != 1)
   {
      CHECK_TEXT(tableRoad(Engine, OldValuesAdt), ColumnText);
      CHECK(X(_VXMtableDefinitionSetColumnName)(tableNamed(Engine, "Patient"), 0, "SetId") ==
            NULL);
   }
   CHECK_TEXT(tableRoad(Engine, OldValuesAdt), GroupText);
   CHECK(X(_VXMengineGetMessage)(Engine, 1, &Message) == NULL);
   CHECK(X(_VXMmessageGetTableGrammar)(Message, &Root) == NULL);
   CHECK(X(_VXMtableGrammarGetSubGrammar)(Root, 0, &Group) == NULL);
   CHECK(X(_VXMtableGrammarSetName)(Group, "Orders") == NULL);
   readsBack(Engine, OldValuesAdt, 1);
   readsBack(Engine, OldValuesOru, 1);
   CHECK(X(_VXMconfigSetXmlEncoder)(Config, "TABLE - Long Tags") == NULL);
   CHECK_TEXT(schemaRoad(Engine), "(no error)");
   checkSavesTheSameTwice(Engine, Name);
   releaseEngine(Engine);
}

/* A file whose XML delimiter is ',' loads; the tree roads refuse it. */
static void otherXmlDelimiterLoads(const char* Name, uint32_t FileType)
{
   VXMhandle Engine = load(Name, FileType);
   VXMhandle Config = NULL;
   fprintf(stderr, "XML delimiter 44: %s\n", Name);
   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK(X(_VXMconfigSetXmlEncoder)(Config, "STANDARD") == NULL);
   CHECK_TEXT(schemaRoad(Engine),
              "The XML delimiter 44 of configuration `default' cannot be used in XML: it joins "
              "the parts of element names and is one of `.', `_' and `-'; set another with "
              "_VXMconfigSetXmlDelimiter.");
   releaseEngine(Engine);
}

/* Every file of the folder that loads: saved as XML, loaded again, saved the same. */
static void everyLoadableFileRoundTrips(void)
{
   DIR* Dir = opendir(Folder);
   struct dirent* Entry;
   int Loaded = 0;
   CHECK(Dir != NULL);
   while (Dir != NULL && (Entry = readdir(Dir)) != NULL)
   {
      VXMhandle Engine;
      uint32_t Type = 0;
      if (Entry->d_name[0] == '.')
         continue;
      Engine = newHeldEngine();
      if (strcmp(loadInto(Engine, Entry->d_name, &Type), "(no error)") == 0)
      {
         fprintf(stderr, "round trip: %s\n", Entry->d_name);
         checkSavesTheSameTwice(Engine, Entry->d_name);
         ++Loaded;
      }
      releaseEngine(Engine);
   }
   if (Dir != NULL)
      closedir(Dir);
   CHECK(Loaded >= 9);
}

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   Folder = definitionFiles();
   if (Folder == NULL)
      return 2;
   namesArriveCleaned("names.arc", 1);
   namesArriveCleaned("names.trebin", 2);
   unknownValuesAreRefused();
   dateTimeSubFieldWithoutGrammar("no-datetime.arc", 1);
   dateTimeSubFieldWithoutGrammar("no-datetime.trebin", 2);
   dateTimeSubFieldWithoutGrammar("no-datetime.xml", 3);
   dateTimeValuesWithoutGrammar("no-datetime.arc", 1);
   dateTimeValuesWithoutGrammar("no-datetime.trebin", 2);
   dateTimeValuesWithoutGrammar("no-datetime.xml", 3);
   oldValuesLoadAndMend("old-values.arc", 1);
   oldValuesLoadAndMend("old-values.trebin", 2);
   oldValuesLoadAndMend("old-values.xml", 3);
   otherXmlDelimiterLoads("delimiter44.arc", 1);
   otherXmlDelimiterLoads("delimiter44.trebin", 2);
   otherXmlDelimiterLoads("delimiter44.xml", 3);
   everyLoadableFileRoundTrips();
   return closeHarness();
}
