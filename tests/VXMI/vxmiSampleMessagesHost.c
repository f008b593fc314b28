/* The good sample messages (examples/sample-messages.hl7, named by VXMI_SAMPLE_MESSAGES) with
 * the sample definition: each parses, and its tree XML (the encoding the definition names)
 * reads back as the same message, so every value stands in the field HL7 gives it.
 *
 * With one message of every other message type of the sample (sampleTypes.hl7, named by
 * VXMI_SAMPLE_TYPES: every segment of the type's grammar once, the two patients of an ADT^A17
 * told apart), every message's table XML reads back as the message its table generates. */
#include "vxmiSample.h"

#include <errno.h>

/* The messages of the file, each segment ended by CR, the batch envelope left out. */
static char Messages[64][8192];
static unsigned CountOfMessage;
/* The first ones, from the sample's file. */
static unsigned CountOfSampleMessage;

static int readMessages(const char* Path)
{
   char Line[4096];
   FILE* File = fopen(Path, "rb");
   if (File == NULL)
   {
      fprintf(stderr, "%s: %s\n", Path, strerror(errno));
      return 1;
   }
   while (fgets(Line, sizeof Line, File) != NULL)
   {
      size_t Length = strlen(Line);
      while (Length > 0 && (Line[Length - 1] == '\n' || Line[Length - 1] == '\r'))
         Line[--Length] = 0;
      if (Length == 0 || strncmp(Line, "FHS", 3) == 0 || strncmp(Line, "BHS", 3) == 0 ||
          strncmp(Line, "BTS", 3) == 0 || strncmp(Line, "FTS", 3) == 0)
         continue;
      if (strncmp(Line, "MSH", 3) == 0 && CountOfMessage < sizeof Messages / sizeof *Messages)
         ++CountOfMessage;
      if (CountOfMessage == 0 ||
          strlen(Messages[CountOfMessage - 1]) + Length + 2 > sizeof Messages[0])
      {
         fclose(File);
         fprintf(stderr, "%s: a segment before the first MSH, or a message too long\n", Path);
         return 1;
      }
      strcat(Messages[CountOfMessage - 1], Line);
      strcat(Messages[CountOfMessage - 1], "\r");
   }
   fclose(File);
   return 0;
}

/* The message with one segment a line, for a report. */
static void printMessage(const char* Title, const char* Message)
{
   fprintf(stderr, "%s:\n", Title);
   for (; *Message != 0; ++Message)
      fputc(*Message == '\r' ? '\n' : *Message, stderr);
}

/* Under the sample's encoding ("STANDARD VER 2") the Validate argument of the XML-to-message
 * call has no effect: a value its definition refuses (PID-1, a number) is written back as it
 * stands, whether validation is asked for or not. */
static void testValidateHasNoEffect(VXMhandle Engine)
{
   static char Xml[65536], Kept[8192];
   const char *Text = NULL, *Back = NULL, *Encoder = NULL;
   char* Value;
   VXMhandle Config = NULL;
   int32_t Validate;
   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK(X(_VXMconfigGetXmlEncoder)(Config, &Encoder) == NULL);
   CHECK_TEXT(Encoder, "STANDARD VER 2");
   CHECK(X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, SampleAdtA04, &Text) == NULL);
   snprintf(Xml, sizeof Xml, "%s", Text ? Text : "");
   Value = strstr(Xml, "<PID.1>1</PID.1>");
   CHECK(Value != NULL);
   if (Value == NULL)
      return;
   memmove(Value + 12, Value + 8, strlen(Value + 8) + 1);
   memcpy(Value + 7, "first", 5);
   for (Validate = 0; Validate <= 1; ++Validate)
   {
      CHECK_TEXT(takeError(X(_VXMengineTranslateHl7StandardXmlToMessageValidate)(Engine, Xml, &Back,
                                                                                 Validate)),
                 "(no error)");
      if (Validate == 0)
         snprintf(Kept, sizeof Kept, "%s", Back ? Back : "");
      else
         CHECK_TEXT(Back, Kept);
   }
   CHECK(strstr(Kept, "\rPID|first||") != NULL);
}

/* Each message of both files: its table XML reads back as the message its table generates, and
 * every message definition of the sample is among them. */
static void testTableXmlReadsBack(VXMhandle Engine, VXMhandle Table)
{
   static char Generated[16384], Xml[262144];
   static unsigned char Seen[64];
   uint64_t Count = 0, Index = 0;
   unsigned i;
   CHECK(X(_VXMengineCountOfMessage)(Engine, &Count) == NULL && Count <= sizeof Seen);
   for (i = 0; i < CountOfMessage; ++i)
   {
      const char *Text = NULL, *Back = NULL;
      char Case[32];
      snprintf(Case, sizeof Case, "message %u", i + 1);
      CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, Messages[i], &Index, Table)),
                 "(no error)");
      if (Index < sizeof Seen)
         Seen[Index] = 1;
      CHECK_TEXT(takeError(X(_VXMengineGenerateMessage)(Engine, &Text, Index, Table)),
                 "(no error)");
      snprintf(Generated, sizeof Generated, "%s", Text ? Text : "");
      CHECK_TEXT(takeError(X(_VXMengineTranslateMessageToXml)(Engine, Messages[i], &Text)),
                 "(no error)");
      snprintf(Xml, sizeof Xml, "%s", Text ? Text : "");
      Text = takeError(X(_VXMengineTranslateXmlToMessage)(Engine, Xml, &Back));
      if (strcmp(Text, "(no error)") != 0 || Back == NULL || strcmp(Back, Generated) != 0)
      {
         fprintf(stderr, "%s: its table XML does not read back: %s\n", Case, Text);
         printMessage("sent", Messages[i]);
         printMessage("generated from its table", Generated);
         printMessage("back from its table XML", Back && strcmp(Text, "(no error)") == 0 ? Back : "");
         ++Failures;
      }
   }
   for (i = 0; i < Count && i < sizeof Seen; ++i)
      if (!Seen[i])
      {
         fprintf(stderr, "message definition %u has no message in the files\n", i);
         ++Failures;
      }
}

/* Table XML that holds more rows of a table than the message grammar takes (a second Patient of
 * an ADT^A04) is refused naming the table, its rows and what the grammar takes: the document is
 * at fault, not the definition. */
static void testTableXmlRowsPastTheGrammar(VXMhandle Engine)
{
   static char Xml[65536];
   const char *Text = NULL, *Back = NULL;
   char *Patient, *End;
   size_t Length;
   CHECK_TEXT(takeError(X(_VXMengineTranslateMessageToXml)(Engine, SampleAdtA04, &Text)),
              "(no error)");
   snprintf(Xml, sizeof Xml, "%s", Text ? Text : "");
   Patient = strstr(Xml, "<Patient>");
   End = Patient ? strstr(Patient, "</Patient>") : NULL;
   CHECK(End != NULL);
   if (End == NULL)
      return;
   End += strlen("</Patient>");
   Length = (size_t)(End - Patient);
   CHECK(strlen(Xml) + Length < sizeof Xml);
   memmove(End + Length, End, strlen(End) + 1);
   memcpy(End, Patient, Length);
   CHECK_TEXT(takeError(X(_VXMengineTranslateXmlToMessage)(Engine, Xml, &Back)),
              "Table `Patient' of message `ADT_A04' holds 2 rows, but each row is a segment "
              "`PID', which the message grammar does not repeat: the table takes at most 1 row.");
}

/* The sample messages' tree XML in the encoding "Full Tree Validation" read back with validation:
 * each comes back as it was sent. */
static void checkFullTreeRoundTrips(VXMhandle Engine, const char* Case)
{
   static char Xml[262144];
   unsigned i;
   for (i = 0; i < CountOfSampleMessage; ++i)
   {
      const char *Text = NULL, *Back = NULL;
      CHECK_TEXT(takeError(X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Messages[i],
                                                                         &Text)),
                 "(no error)");
      snprintf(Xml, sizeof Xml, "%s", Text ? Text : "");
      Text = takeError(X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Xml, &Back));
      if (strcmp(Text, "(no error)") != 0 || Back == NULL || strcmp(Back, Messages[i]) != 0)
      {
         fprintf(stderr, "%s: message %u does not come back from its validated XML: %s\n", Case,
                 i + 1, Text);
         printMessage("back", Back && strcmp(Text, "(no error)") == 0 ? Back : "");
         ++Failures;
      }
   }
}

static VXMhandle compositeNamed(VXMhandle Engine, const char* Name)
{
   uint64_t Count = 0;
   VXMhandle Found = NULL;
   CHECK(X(_VXMengineGetCountOfComposite)(Engine, &Count) == NULL);
   for (uint32_t i = 0; i < Count && Found == NULL; ++i)
   {
      VXMhandle Composite = NULL;
      const char* Text = NULL;
      CHECK(X(_VXMengineGetComposite)(Engine, i, &Composite) == NULL);
      CHECK(X(_VXMcompositeGetName)(Composite, &Text) == NULL);
      if (Text != NULL && strcmp(Text, Name) == 0)
         Found = Composite;
   }
   CHECK(Found != NULL);
   return Found;
}

/* Under "Full Tree Validation" with validation on, what the engine writes reads back. The only
 * sub-field of a composite in use is removed (its fields keep their values, as one plain
 * string), and a composite without sub-fields types the header's encoding characters, which a
 * parse keeps as they are: the messages still read back. Edits the engine: runs after the
 * tests that need it unedited. */
static void testFullTreeValidation(VXMhandle Engine)
{
   static const char* const Removals[] = {"ST", "IS"};
   VXMhandle Config = NULL, Header = NULL, Empty = NULL;
   uint64_t Index = 0, Count = 0;
   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK(X(_VXMconfigSetXmlEncoder)(Config, "Full Tree Validation") == NULL);
   CHECK(X(_VXMconfigSetValidateDataForXmlToHL7)(Config, 1) == NULL);
   checkFullTreeRoundTrips(Engine, "unedited");
   for (size_t i = 0; i < sizeof Removals / sizeof *Removals; ++i)
   {
      CHECK_TEXT(takeError(X(_VXMcompositeRemoveField)(compositeNamed(Engine, Removals[i]), 0)),
                 "(no error)");
      checkFullTreeRoundTrips(Engine, Removals[i]);
   }
   CHECK(X(_VXMengineAddComposite)(Engine) == NULL);
   CHECK(X(_VXMengineGetCountOfComposite)(Engine, &Count) == NULL && Count > 0);
   CHECK(X(_VXMengineGetComposite)(Engine, (uint32_t)Count - 1, &Empty) == NULL);
   CHECK(X(_VXMcompositeSetName)(Empty, "NOTHING") == NULL);
   CHECK(X(_VXMengineSegmentByName)(Engine, "MSH", &Index) == NULL);
   CHECK(X(_VXMengineGetSegment)(Engine, (uint32_t)Index, &Header) == NULL);
   CHECK(X(_VXMsegmentSetFieldType)(Header, 1, Empty) == NULL);
   checkFullTreeRoundTrips(Engine, "encoding characters typed by a composite without sub-fields");
}

/* Field Number of the header of a message (MSH-Number): the text between its separators
 * Number - 1 and Number. */
static void headerFieldOf(const char* Message, unsigned Number, char* Value, size_t Size)
{
   const char* Start = Message;
   size_t Length;
   unsigned Bars;
   for (Bars = 0; Bars + 1 < Number && Start != NULL; ++Bars)
      Start = strchr(Start + (Bars > 0), '|');
   Start = Start ? Start + 1 : "";
   Length = strcspn(Start, "|^\r");
   snprintf(Value, Size, "%.*s", (int)(Length < Size ? Length : Size - 1), Start);
}

/* A field or sub-field typed by a composite without sub-fields holds one value, as a plain
 * string: with the header's MSH-10, then also the first sub-field of its MSH-3 (composite "HD"),
 * typed so, every sample message keeps their values on each road. Its table generates them, each
 * XML encoding writes them and reads them back (tree encodings as the message sent, table
 * encodings as the message the table generates). Edits the engine: after
 * testFullTreeValidation, whose composite "NOTHING" it uses. */
static void testCompositeWithoutSubFieldsKeepsItsValue(VXMhandle Engine, VXMhandle Table)
{
   static const struct
   {
      const char* Encoder;
      int Tree;
   } Roads[] = {{"STANDARD", 1},           {"EXPANDED", 1},          {"STANDARD VER 2", 1},
                {"Full Tree Validation", 1}, {"TABLE - Short Tags", 0}, {"TABLE - Long Tags", 0}};
   static const struct
   {
      const char* Typed;
      /* The composite whose first sub-field is typed, or NULL for the header's field. */
      const char* Composite;
      unsigned HeaderField;
   } Cases[] = {{"MSH-10", NULL, 10}, {"HD.1", "HD", 3}};
   static char Generated[16384], Xml[262144];
   VXMhandle Config = NULL, Header = NULL, Empty = compositeNamed(Engine, "NOTHING");
   uint64_t Index = 0;
   unsigned c, i, r;
   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK(X(_VXMengineSegmentByName)(Engine, "MSH", &Index) == NULL);
   CHECK(X(_VXMengineGetSegment)(Engine, (uint32_t)Index, &Header) == NULL);
   for (c = 0; c < sizeof Cases / sizeof *Cases; ++c)
   {
      if (Cases[c].Composite == NULL)
         CHECK(X(_VXMsegmentSetFieldType)(Header, Cases[c].HeaderField - 1, Empty) == NULL);
      else
         CHECK(X(_VXMcompositeSetFieldCompositeType)(compositeNamed(Engine, Cases[c].Composite), 0,
                                                     Empty) == NULL);
      for (i = 0; i < CountOfSampleMessage; ++i)
      {
         const char *Text = NULL, *Back = NULL;
         char Value[64], Found[64];
         headerFieldOf(Messages[i], Cases[c].HeaderField, Value, sizeof Value);
         CHECK(Value[0] != 0);
         CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, Messages[i], &Index, Table)),
                    "(no error)");
         CHECK_TEXT(takeError(X(_VXMengineGenerateMessage)(Engine, &Text, Index, Table)),
                    "(no error)");
         snprintf(Generated, sizeof Generated, "%s", Text ? Text : "");
         headerFieldOf(Generated, Cases[c].HeaderField, Found, sizeof Found);
         if (strcmp(Found, Value) != 0)
         {
            fprintf(stderr, "%s typed by it, message %u: its table generates `%s', not `%s'\n",
                    Cases[c].Typed, i + 1, Found, Value);
            ++Failures;
         }
         for (r = 0; r < sizeof Roads / sizeof *Roads; ++r)
         {
            const char* Expected = Roads[r].Tree ? Messages[i] : Generated;
            CHECK(X(_VXMconfigSetXmlEncoder)(Config, Roads[r].Encoder) == NULL);
            CHECK_TEXT(takeError(X(_VXMengineTranslateMessageToHl7StandardXml)(
                           Engine, Messages[i], &Text)),
                       "(no error)");
            snprintf(Xml, sizeof Xml, "%s", Text ? Text : "");
            Text = takeError(X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Xml, &Back));
            if (strstr(Xml, Value) == NULL || strcmp(Text, "(no error)") != 0 || Back == NULL ||
                strcmp(Back, Expected) != 0)
            {
               fprintf(stderr, "%s typed by it, message %u, %s: `%s' is %s in its XML, which "
                               "reads back as: %s\n",
                       Cases[c].Typed, i + 1, Roads[r].Encoder, Value,
                       strstr(Xml, Value) ? "written" : "missing", Text);
               printMessage("back", Back && strcmp(Text, "(no error)") == 0 ? Back : "");
               ++Failures;
            }
         }
      }
   }
}

/* Column ColumnName of table definition TableName (its index), or -1 when there is none. */
static int64_t definitionColumn(VXMhandle Engine, const char* TableName, const char* ColumnName,
                                VXMhandle* pTable)
{
   uint64_t Tables = 0, Columns = 0;
   uint32_t t, c;
   CHECK(X(_VXMengineGetCountOfTable)(Engine, &Tables) == NULL);
   for (t = 0; t < Tables; ++t)
   {
      const char* Name = NULL;
      CHECK(X(_VXMengineGetTable)(Engine, t, pTable) == NULL);
      CHECK(X(_VXMtableDefinitionGetTableName)(*pTable, &Name) == NULL);
      if (Name == NULL || strcmp(Name, TableName) != 0)
         continue;
      CHECK(X(_VXMtableDefinitionGetCountOfColumn)(*pTable, &Columns) == NULL);
      for (c = 0; c < Columns; ++c)
         if (X(_VXMtableDefinitionGetColumnName)(*pTable, c, &Name) == NULL && Name != NULL &&
             strcmp(Name, ColumnName) == 0)
            return c;
   }
   return -1;
}

/* A value of another type than a string that the host sets on a field typed by a composite
 * without sub-fields (MSH-10, through a column of that type) is written as its text, as on a
 * field of the value's own type; a date-time, which such a composite has no grammar for, fails
 * the generation naming the field. Nothing is dropped while the generation succeeds. After
 * testCompositeWithoutSubFieldsKeepsItsValue, which types MSH-10 so. */
static void testHostValuesOnCompositeWithoutSubFields(VXMhandle Engine, VXMhandle Table)
{
   static const struct
   {
      uint32_t ColumnType;
      const char* Written;
      const char* Error;
   } Cases[] = {
      {1, "9000000000", "(no error)"},
      {2, "2.500000", "(no error)"},
      {4, "", "The date-time value set on composite NOTHING in field 10 (MessageControlId) of "
              "segment MSH cannot be written: a composite without sub-fields has no date-time "
              "grammar to write it by. Give it a string value instead."}};
   VXMhandle Definition = NULL, DateTime = NULL;
   const int64_t Column = definitionColumn(Engine, "MessageHeader", "MessageControlId", &Definition);
   size_t c;
   CHECK(Column >= 0);
   if (Column < 0)
      return;
   CHECK(X(_VXMdateTimeCreate)(&DateTime) == NULL && X(_VXMdateTimeAddRef)(DateTime) == NULL);
   CHECK_TEXT(takeError(X(_VXMdateTimeSetDATE)(DateTime, 45000.5)), "(no error)");
   for (c = 0; c < sizeof Cases / sizeof *Cases; ++c)
   {
      VXMhandle Header = NULL;
      uint64_t Index = 0, Place = 0xFFFFFFFF, Cell = 0xFFFFFFFF;
      const char* Text = NULL;
      char Found[64];
      CHECK_TEXT(takeError(X(_VXMtableDefinitionSetColumnType)(Definition, (uint32_t)Column,
                                                               Cases[c].ColumnType)),
                 "(no error)");
      CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Table)),
                 "(no error)");
      CHECK(X(_VXMtableGetSubTableIndex)(Table, "MessageHeader", &Place) == NULL &&
            Place != 0xFFFFFFFF);
      CHECK(X(_VXMtableSubTable)(Table, 0, Place, &Header) == NULL && Header != NULL);
      CHECK_TEXT(takeError(X(_VXMtableColumnIndex)(Header, "MessageControlId", &Cell)),
                 "(no error)");
      if (Cases[c].ColumnType == 1)
         CHECK_TEXT(takeError(X(_VXMtableSetInteger)(Header, Cell, 0, 9000000000LL)), "(no error)");
      else if (Cases[c].ColumnType == 2)
         CHECK_TEXT(takeError(X(_VXMtableSetDouble)(Header, Cell, 0, 2.5)), "(no error)");
      else
         CHECK_TEXT(takeError(X(_VXMtableSetDateTime)(Header, Cell, 0, DateTime)), "(no error)");
      CHECK_TEXT(takeError(X(_VXMengineGenerateMessage)(Engine, &Text, Index, Table)),
                 Cases[c].Error);
      if (strcmp(Cases[c].Error, "(no error)") != 0)
         continue;
      headerFieldOf(Text ? Text : "", 10, Found, sizeof Found);
      CHECK_TEXT(Found, Cases[c].Written);
   }
   CHECK_TEXT(takeError(X(_VXMtableDefinitionSetColumnType)(Definition, (uint32_t)Column, 0)),
              "(no error)");
   CHECK_TEXT(takeError(X(_VXMdateTimeRelease)(DateTime)), "(no error)");
}

/* A message read from XML has no HL7 message of its own: the scripts of its generation do not
 * take the message of an earlier call as theirs. The sample's ACK script copies the header of
 * an incoming header alone; after a translation that stopped on such a header (a header the
 * message grammar refuses, or whose delimiters cannot be told apart), the ACK's table XML still
 * reads back as the message its table generates. */
static void testTableXmlReadsBackAfterFailedTranslation(VXMhandle Engine, VXMhandle Table)
{
   static const struct
   {
      const char* Case;
      const char* Encoder;
      const char* Message;
   } Cases[] = {
       {"a header alone that its grammar refuses, tree XML", "STANDARD",
        "MSH|^~\\&|OTHER|FAC|RCV|RFAC|20250301080512||ADT^A01^ADT_A01|X1|P|2.5.1\r"},
       {"a header alone that its grammar refuses, typed tree XML", "STANDARD VER 2",
        "MSH|^~\\&|OTHER|FAC|RCV|RFAC|20250301080512||ADT^A01^ADT_A01|X1|P|2.5.1\r"},
       {"a header alone of no message type", "STANDARD",
        "MSH|^~\\&|OTHER|FAC|RCV|RFAC|20250301080512||ZZZ^Z99|X1|P|2.5.1\r"},
   };
   static const char Ack[] = "MSH|^~\\&|LABSYS|GENHOSP|REGADT|GENHOSP|20250301080512||ACK^A01^ACK|"
                             "ACK00001|P|2.5.1\rMSA|AA|MSG00001\r";
   static char Generated[4096], Xml[16384];
   const char *Text = NULL, *Back = NULL, *Encoder = NULL;
   char Kept[64];
   VXMhandle Config = NULL;
   uint64_t Index = 0;
   unsigned i;
   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK(X(_VXMconfigGetXmlEncoder)(Config, &Encoder) == NULL);
   snprintf(Kept, sizeof Kept, "%s", Encoder ? Encoder : "");
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, Ack, &Index, Table)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineGenerateMessage)(Engine, &Text, Index, Table)), "(no error)");
   snprintf(Generated, sizeof Generated, "%s", Text ? Text : "");
   CHECK(X(_VXMconfigSetXmlEncoder)(Config, "TABLE - Short Tags") == NULL);
   CHECK_TEXT(takeError(X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Ack, &Text)),
              "(no error)");
   snprintf(Xml, sizeof Xml, "%s", Text ? Text : "");
   for (i = 0; i < sizeof Cases / sizeof *Cases; ++i)
   {
      CHECK(X(_VXMconfigSetXmlEncoder)(Config, Cases[i].Encoder) == NULL);
      Text = takeError(X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Cases[i].Message,
                                                                     &Back));
      CHECK(strcmp(Text, "(no error)") != 0);
      CHECK(X(_VXMconfigSetXmlEncoder)(Config, "TABLE - Short Tags") == NULL);
      Text = takeError(X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Xml, &Back));
      if (strcmp(Text, "(no error)") != 0 || Back == NULL || strcmp(Back, Generated) != 0)
      {
         fprintf(stderr, "after %s: the ACK's table XML does not read back: %s\n",
                 Cases[i].Case, Text);
         printMessage("generated from its table", Generated);
         printMessage("back from its table XML", Back && strcmp(Text, "(no error)") == 0 ? Back : "");
         ++Failures;
      }
   }
   CHECK(X(_VXMconfigSetXmlEncoder)(Config, Kept) == NULL);
}

int main(int argc, char** argv)
{
   VXMhandle Engine, Table = NULL;
   static char Xml[65536];
   unsigned i;
   if (openHarness(argc, argv) != 0 || readMessages(VXMI_SAMPLE_MESSAGES) != 0)
      return 2;
   CHECK(CountOfMessage == 7);
   CountOfSampleMessage = CountOfMessage;
   if (readMessages(VXMI_SAMPLE_TYPES) != 0)
      return 2;
   Engine = loadSampleEngine();
   if (Engine == NULL)
      return 1;
   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
   for (i = 0; i < CountOfSampleMessage; ++i)
   {
      const char *Text = NULL, *Back = NULL;
      uint64_t Index = 0;
      CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, Messages[i], &Index, Table)),
                 "(no error)");
      CHECK_TEXT(takeError(X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Messages[i],
                                                                         &Text)),
                 "(no error)");
      snprintf(Xml, sizeof Xml, "%s", Text ? Text : "");
      CHECK_TEXT(takeError(X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Xml, &Back)),
                 "(no error)");
      if (Back == NULL || strcmp(Back, Messages[i]) != 0)
      {
         fprintf(stderr, "message %u does not come back from its tree XML as it was\n", i + 1);
         printMessage("sent", Messages[i]);
         printMessage("back", Back ? Back : "");
         ++Failures;
      }
   }
   testValidateHasNoEffect(Engine);
   testTableXmlReadsBack(Engine, Table);
   testTableXmlRowsPastTheGrammar(Engine);
   testTableXmlReadsBackAfterFailedTranslation(Engine, Table);
   testFullTreeValidation(Engine);
   testCompositeWithoutSubFieldsKeepsItsValue(Engine, Table);
   testHostValuesOnCompositeWithoutSubFields(Engine, Table);
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
   return closeHarness();
}
