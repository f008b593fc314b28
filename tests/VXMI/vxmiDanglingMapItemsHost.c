/* Edits through the exports that leave a table's mapping naming what its segment no longer has.
 * _VXMsegmentRemoveField past a column's field and _VXMcompositeRemoveField past a column's
 * sub-field leave map items that definition files saved since hold: every road goes on as for a
 * message that lacks the node (a parse under each parser version and the message to table XML
 * leave the column empty, a generation from a table and the table XML back write no cell
 * there), and the other columns map as before. _VXMsegmentRemoveField past a table grammar's
 * field index leaves an index the table lookups cannot follow: every road that maps a row
 * through it refuses with VXM_ERROR_GENERAL and the text that names the node, the index and
 * what the segment has, and the engine goes on. A value the host puts into a column whose map item
 * names a field the segment no longer has (or never had: a file's item naming field 200) is not
 * written: the segment is generated as when the cell is null. */
#include "vxmiSample.h"

#define OK(Call) CHECK_TEXT(takeError(Call), "(no error)")

/* The error's own text: PlainError where the description is a parse's report; "(no error)". */
static const char* plainText(VXMhandle Error)
{
   static char Plain[4096];
   const char* Text = NULL;
   unsigned char Has = 0;
   if (Error != NULL && X(_VXMerrorHasParameter)(Error, "PlainError", &Has) == NULL && Has &&
       X(_VXMerrorGetParameter)(Error, "PlainError", &Text) == NULL && Text != NULL)
   {
      snprintf(Plain, sizeof Plain, "%s", Text);
      takeError(Error);
      return Plain;
   }
   return takeError(Error);
}

/* The road refused with Expected and the code of a refused index. */
#define REFUSED(Call, Expected)                                                                   \
   do                                                                                             \
   {                                                                                              \
      CHECK_TEXT(plainText(Call), Expected);                                                      \
      CHECK((uint32_t)LastCode == VXM_ERROR_GENERAL);                                             \
   } while (0)

/* The README's ADT^A04 with a date of birth and a sex (PID-7 and PID-8) and a middle name. */
static const char Message[] =
   "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r"
   "EVN|A04|20250301\rPID|1||100871^^^HOSP^MR||Haddad^Samir^J||19800101|M\rPV1|1|O\r";

/* Removes the segment's last fields until Count are left. */
static void cutSegment(VXMhandle Engine, const char* Name, uint64_t Count)
{
   VXMhandle Segment = segmentNamed(Engine, Name);
   uint64_t Fields = 0;
   OK(X(_VXMsegmentCountOfField)(Segment, &Fields));
   for (; Fields > Count; --Fields)
      OK(X(_VXMsegmentRemoveField)(Segment, (uint32_t)(Fields - 1)));
}

/* Removes the last sub-fields of the composite of PID-5 (XPN) until Count are left. */
static void cutPatientName(VXMhandle Engine, uint64_t Count)
{
   VXMhandle Composite = NULL;
   uint64_t Fields = 0;
   OK(X(_VXMsegmentGetFieldType)(segmentNamed(Engine, "PID"), 4, &Composite));
   OK(X(_VXMcompositeCountOfField)(Composite, &Fields));
   for (; Fields > Count; --Fields)
      OK(X(_VXMcompositeRemoveField)(Composite, (uint32_t)(Fields - 1)));
}

/* The table grammar node of ADT_A04 named Name, a child of its root. */
static VXMhandle tableNode(VXMhandle Engine, uint64_t MessageIndex, const char* Name)
{
   VXMhandle Message = NULL, Root = NULL, Node = NULL;
   uint64_t Count = 0;
   OK(X(_VXMengineGetMessage)(Engine, (uint32_t)MessageIndex, &Message));
   OK(X(_VXMmessageGetTableGrammar)(Message, &Root));
   OK(X(_VXMtableGrammarGetCountOfSubGrammar)(Root, &Count));
   for (uint32_t i = 0; i < Count; ++i)
   {
      const char* NodeName = "";
      OK(X(_VXMtableGrammarGetSubGrammar)(Root, i, &Node));
      OK(X(_VXMtableGrammarGetName)(Node, &NodeName));
      if (strcmp(NodeName, Name) == 0)
         return Node;
   }
   CHECK(!"the message's table grammar has the node");
   return NULL;
}

/* The Patient columns mapped past PID-2 unmapped, so that only the table grammar of the
 * patient's identifiers (PID-3) reads past a PID cut to two fields. */
static void unmapPatientPastSecondField(VXMhandle Engine, uint64_t MessageIndex)
{
   VXMhandle Patient = tableNode(Engine, MessageIndex, "Patient");
   uint64_t Columns = 0;
   OK(X(_VXMtableGrammarCountOfMap)(Patient, &Columns));
   for (uint32_t Column = 1; Column < Columns; ++Column)
      OK(X(_VXMtableGrammarRemoveMap)(Patient, Column));
}

static const char FieldIndexPastPid[] =
   "illegal grammar_field_index `2' (table_grammar `PatientIdentifier' of message `ADT_A04', "
   "configuration `default'): segment `PID' has 2 fields.";


/* What each road gives once the edit is made: a parse, a generation from the table parsed before
 * it, the message to table XML and that XML (written before the edit) back. */
static void checkRefused(VXMhandle Engine, void (*Edit)(VXMhandle, uint64_t), const char* Expected,
                         int ShapeChanged, const char* Case, uint32_t Version)
{
   VXMhandle Before = newTable(), After = newTable();
   uint64_t MessageIndex = 0;
   const char *Xml = NULL, *Text = NULL;
   static char TableXml[65536];
   fprintf(stderr, "case: %s, parser version %u\n", Case, Version);
   OK(X(_VXMengineParseMessageA)(Engine, Message, &MessageIndex, Before));
   OK(X(_VXMengineTranslateMessageToXml)(Engine, Message, &Xml));
   snprintf(TableXml, sizeof TableXml, "%s", Xml ? Xml : "");
   Edit(Engine, MessageIndex);

   REFUSED(X(_VXMengineParseMessageA)(Engine, Message, &MessageIndex, After), Expected);
   REFUSED(X(_VXMengineTranslateMessageToXml)(Engine, Message, &Xml), Expected);
   if (ShapeChanged)
   {
      /* A table filled and XML written before the table's shape changed are refused as such. */
      CHECK(strcmp(takeError(X(_VXMengineGenerateMessage)(Engine, &Text, MessageIndex, Before)),
                   "(no error)") != 0);
      CHECK(strcmp(takeError(X(_VXMengineTranslateXmlToMessage)(Engine, TableXml, &Text)),
                   "(no error)") != 0);
   }
   else
   {
      REFUSED(X(_VXMengineGenerateMessage)(Engine, &Text, MessageIndex, Before), Expected);
      REFUSED(X(_VXMengineTranslateXmlToMessage)(Engine, TableXml, &Text), Expected);
   }
   /* The engine goes on: the acknowledgement of the message reads no table. */
   OK(X(_VXMengineGenerateAckFromMessage)(Engine, Message, &Text));
   CHECK(Text != NULL && startsWith(Text, "MSH|"));
   X(_VXMtableRelease)(Before);
   X(_VXMtableRelease)(After);
}

static void cutPidToTwoWithPatientUnmapped(VXMhandle Engine, uint64_t MessageIndex)
{
   unmapPatientPastSecondField(Engine, MessageIndex);
   cutSegment(Engine, "PID", 2);
}

/* A table node that maps a field is not made a group, which has no field index. */
static void cutPidToTwoWithIdentifiersAGroup(VXMhandle Engine, uint64_t MessageIndex)
{
   CHECK_TEXT(
       takeError(X(_VXMtableGrammarSetIsNode)(
           tableNode(Engine, MessageIndex, "PatientIdentifier"), 0)),
       "Table grammar `PatientIdentifier' of message `ADT_A04' maps field 2 in configuration "
       "`default' and cannot become a group: a group has no field index, only -1; set its field "
       "index to -1 first (_VXMtableGrammarSetFieldIndex).");
   cutPidToTwoWithPatientUnmapped(Engine, MessageIndex);
}

static const struct
{
   const char* Name;
   void (*Edit)(VXMhandle, uint64_t);
   const char* Expected;
   int ShapeChanged;
} RefusedCases[] = {
   {"PID cut to 2 fields, Patient unmapped past PID-2", cutPidToTwoWithPatientUnmapped,
    FieldIndexPastPid, 0},
   {"PID cut to 2 fields, the identifiers' node refused as a group",
    cutPidToTwoWithIdentifiersAGroup, FieldIndexPastPid, 0},
};

/* A map item past its segment's fields or its composite's sub-fields: the column is empty and
 * the cell is not written, as for a message that lacks them; Gone are the columns emptied,
 * Kept one that stays, and Pid the PID segment a generation writes (the message's own, less
 * what the grammar no longer has; the composite's generation leaves an empty component, with
 * its warning, where a value past its sub-fields was). */
static const struct
{
   const char* Name;
   const char* Segment; /* cut to Count fields, or XPN to Count sub-fields when NULL */
   uint64_t Count;
   const char* Gone[2];
   const char* Kept;
   const char* Pid;
} EmptiedCases[] = {
   {"PID cut to 5 fields", "PID", 5, {"DateOfBirth", "Sex"}, "MiddleName = 'J'",
    "\rPID|1||100871^^^HOSP^MR||Haddad^Samir^J\r"},
   {"XPN cut to 2 sub-fields", NULL, 2, {"MiddleName", NULL}, "DateOfBirth = '19800101'",
    "\rPID|1||100871^^^HOSP^MR||Haddad^Samir^||19800101|M\r"},
};

static void checkEmptied(size_t Index, uint32_t Version)
{
   VXMhandle Engine = loadSampleEngine(), Before = newTable(), After = newTable();
   uint64_t MessageIndex = 0;
   const char *Xml = NULL, *Text = NULL;
   static char TableXml[65536];
   fprintf(stderr, "case: %s, parser version %u\n", EmptiedCases[Index].Name, Version);
   CHECK(Engine != NULL && setParserVersion(Engine, Version) == 0);
   OK(X(_VXMengineParseMessageA)(Engine, Message, &MessageIndex, Before));
   OK(X(_VXMengineTranslateMessageToXml)(Engine, Message, &Xml));
   snprintf(TableXml, sizeof TableXml, "%s", Xml ? Xml : "");
   if (EmptiedCases[Index].Segment != NULL)
      cutSegment(Engine, EmptiedCases[Index].Segment, EmptiedCases[Index].Count);
   else
      cutPatientName(Engine, EmptiedCases[Index].Count);

   OK(X(_VXMengineParseMessageA)(Engine, Message, &MessageIndex, After));
   OK(X(_VXMengineTranslateMessageToXml)(Engine, Message, &Xml));
   for (size_t g = 0; g < 2 && EmptiedCases[Index].Gone[g] != NULL; ++g)
   {
      char Cell[64], Element[64];
      snprintf(Cell, sizeof Cell, "%s = ''", EmptiedCases[Index].Gone[g]);
      snprintf(Element, sizeof Element, "<%s>", EmptiedCases[Index].Gone[g]);
      CHECK(dumpHolds(After, Cell));
      CHECK(Xml != NULL && strstr(Xml, Element) == NULL);
   }
   CHECK(dumpHolds(After, EmptiedCases[Index].Kept));
   CHECK(dumpHolds(After, "PatientClass = 'O'"));
   /* The table parsed before the edit and its XML still hold the values: no cell is written
    * where the grammar has no place. */
   OK(X(_VXMengineGenerateMessage)(Engine, &Text, MessageIndex, Before));
   CHECK(Text != NULL && strstr(Text, EmptiedCases[Index].Pid) != NULL);
   OK(X(_VXMengineTranslateXmlToMessage)(Engine, TableXml, &Text));
   CHECK(Text != NULL && strstr(Text, EmptiedCases[Index].Pid) != NULL);
   X(_VXMtableRelease)(Before);
   X(_VXMtableRelease)(After);
   X(_VXMengineRelease)(Engine);
}

/* The Patient row of a table the message parsed into: its sub-table and a column's index. */
static VXMhandle patientRow(VXMhandle Table, const char* Column, uint64_t* pColumn)
{
   VXMhandle Patient = NULL;
   uint64_t Sub = 0;
   OK(X(_VXMtableGetSubTableIndex)(Table, "Patient", &Sub));
   OK(X(_VXMtableGetSubTable)(Table, 0, Sub, &Patient));
   OK(X(_VXMtableColumnIndex)(Patient, Column, pColumn));
   return Patient;
}

/* The sample with the Patient table's DateOfBirth map item naming field index 200 (PID-201),
 * which no PID grammar has, written to Scratch; NULL when the sample cannot be read. */
static const char* sampleWithDateOfBirthPastPid(void)
{
   static char Path[300];
   static const char After[] = "<table name=\"Patient\">\n         <config_mapset";
   static const char Find[] = "<node_index>6</node_index>";
   static const char Replacement[] = "<node_index>200</node_index>";
   FILE* File = fopen(VXMI_SAMPLE_DEFINITION, "rb");
   char *Text, *From, *At;
   long Size;
   CHECK(File != NULL);
   if (File == NULL)
      return NULL;
   fseek(File, 0, SEEK_END);
   Size = ftell(File);
   fseek(File, 0, SEEK_SET);
   Text = (char*)malloc((size_t)Size + sizeof Replacement);
   CHECK(Text != NULL && fread(Text, 1, (size_t)Size, File) == (size_t)Size);
   fclose(File);
   Text[Size] = 0;
   From = strstr(Text, After);
   At = From ? strstr(From, Find) : NULL;
   CHECK(At != NULL);
   if (At == NULL)
   {
      free(Text);
      return NULL;
   }
   memmove(At + strlen(Replacement), At + strlen(Find), strlen(At + strlen(Find)) + 1);
   memcpy(At, Replacement, strlen(Replacement));
   snprintf(Path, sizeof Path, "%s/date-of-birth-past-pid.vmd", Scratch);
   writeFile(Path, Text);
   free(Text);
   return Path;
}

/* A column whose map item names a field the segment does not have holds a value: a generation
 * and the table XML back write nothing for it, and the segment ends where its last value does
 * (output_trailing_separators is off), as when the cell is null. The PID the sample's ADT^A04
 * generates then, with a value in the column and without. */
static const char PidWithoutGoneField[] = "\rPID|1||100871^^^HOSP^MR||Haddad^Samir^J||19800101|M\r";
static const char PidWithoutDateOfBirth[] = "\rPID|1||100871^^^HOSP^MR||Haddad^Samir^J|||M\r";

static void checkGeneratedPid(VXMhandle Engine, uint64_t MessageIndex, VXMhandle Table,
                              const char* Xml, const char* Pid)
{
   const char* Text = NULL;
   OK(X(_VXMengineGenerateMessage)(Engine, &Text, MessageIndex, Table));
   if (Text == NULL || strstr(Text, Pid) == NULL)
      fprintf(stderr, "generated: %s\n", Text ? Text : "(none)");
   CHECK(Text != NULL && strstr(Text, Pid) != NULL);
   OK(X(_VXMengineTranslateXmlToMessage)(Engine, Xml, &Text));
   if (Text == NULL || strstr(Text, Pid) == NULL)
      fprintf(stderr, "from XML: %s\n", Text ? Text : "(none)");
   CHECK(Text != NULL && strstr(Text, Pid) != NULL);
}

/* PID fields 38 down to 29 removed: DeathIndicator's map item names field 29, which is gone. */
static void checkValueInGoneField(uint32_t Version)
{
   VXMhandle Engine = loadSampleEngine(), Table = newTable(), Patient;
   uint64_t MessageIndex = 0, Column = 0;
   const char* Xml = NULL;
   static char TableXml[65536];
   char* Sex;
   fprintf(stderr, "case: a value in a column mapped to a removed field, parser version %u\n",
           Version);
   CHECK(Engine != NULL && setParserVersion(Engine, Version) == 0);
   cutSegment(Engine, "PID", 29);
   OK(X(_VXMengineParseMessageA)(Engine, Message, &MessageIndex, Table));
   Patient = patientRow(Table, "DeathIndicator", &Column);
   OK(X(_VXMtableSetStringA)(Patient, Column, 0, "Y"));
   /* The table XML of the message, with the value put into the Patient row as a host would. */
   OK(X(_VXMengineTranslateMessageToXml)(Engine, Message, &Xml));
   snprintf(TableXml, sizeof TableXml, "%s", Xml ? Xml : "");
   Sex = strstr(TableXml, "<Patient.Sex>M</Patient.Sex>");
   CHECK(Sex != NULL && strstr(TableXml, "DeathIndicator") == NULL);
   if (Sex != NULL)
   {
      static const char Death[] = "<Patient.DeathIndicator>Y</Patient.DeathIndicator>";
      Sex += strlen("<Patient.Sex>M</Patient.Sex>");
      memmove(Sex + strlen(Death), Sex, strlen(Sex) + 1);
      memcpy(Sex, Death, strlen(Death));
   }
   checkGeneratedPid(Engine, MessageIndex, Table, TableXml, PidWithoutGoneField);
   OK(X(_VXMtableSetNull)(Patient, Column, 0));
   checkGeneratedPid(Engine, MessageIndex, Table, TableXml, PidWithoutGoneField);
   X(_VXMtableRelease)(Table);
   X(_VXMengineRelease)(Engine);
}

/* A definition file whose DateOfBirth map item names field index 200: the file loads, the parse
 * leaves the column empty, and a value in it (set by the host, or read from table XML written
 * with the sample) is not written. */
static void checkValueInFieldPastSegment(uint32_t Version)
{
   VXMhandle Sample = loadSampleEngine(), Engine = NULL, Table = newTable(), Patient;
   uint64_t MessageIndex = 0, Column = 0;
   const char* Xml = NULL;
   const char* Path = sampleWithDateOfBirthPastPid();
   static char TableXml[65536];
   fprintf(stderr, "case: a value in a column mapped past the segment's fields, parser version %u\n",
           Version);
   CHECK(Sample != NULL && Path != NULL);
   if (Sample == NULL || Path == NULL)
      return;
   CHECK(setParserVersion(Sample, Version) == 0);
   OK(X(_VXMengineTranslateMessageToXml)(Sample, Message, &Xml));
   snprintf(TableXml, sizeof TableXml, "%s", Xml ? Xml : "");
   CHECK(strstr(TableXml, "<Patient.DateOfBirth>19800101</Patient.DateOfBirth>") != NULL);
   X(_VXMengineRelease)(Sample);

   Engine = newHeldEngine();
   OK(X(_VXMengineLoad)(Engine, Path));
   CHECK(setParserVersion(Engine, Version) == 0);
   OK(X(_VXMengineParseMessageA)(Engine, Message, &MessageIndex, Table));
   CHECK(dumpHolds(Table, "DateOfBirth = ''"));
   CHECK(dumpHolds(Table, "Sex = 'M'"));
   Patient = patientRow(Table, "DateOfBirth", &Column);
   OK(X(_VXMtableSetStringA)(Patient, Column, 0, "19800101"));
   checkGeneratedPid(Engine, MessageIndex, Table, TableXml, PidWithoutDateOfBirth);
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

/* Fields and sub-fields removed past every index the mapping reads: the table is as before. */
static void checkValidIndexesMapAsBefore(uint32_t Version)
{
   VXMhandle Engine = loadSampleEngine(), Table = newTable();
   uint64_t MessageIndex = 0;
   const char* Text = NULL;
   CHECK(Engine != NULL && setParserVersion(Engine, Version) == 0);
   cutSegment(Engine, "PID", 30);
   cutPatientName(Engine, 3);
   OK(X(_VXMengineParseMessageA)(Engine, Message, &MessageIndex, Table));
   CHECK(dumpHolds(Table, "MiddleName = 'J'"));
   CHECK(dumpHolds(Table, "DateOfBirth = '19800101'"));
   CHECK(dumpHolds(Table, "PatientClass = 'O'"));
   OK(X(_VXMengineGenerateMessage)(Engine, &Text, MessageIndex, Table));
   CHECK(Text != NULL && strstr(Text, "PID|1||100871^^^HOSP^MR||Haddad^Samir^J||19800101|M\r"));
   X(_VXMtableRelease)(Table);
   X(_VXMengineRelease)(Engine);
}

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   for (uint32_t Version = 0; Version <= 2; ++Version)
   {
      for (size_t i = 0; i < sizeof RefusedCases / sizeof RefusedCases[0]; ++i)
      {
         VXMhandle Engine = loadSampleEngine();
         CHECK(Engine != NULL && setParserVersion(Engine, Version) == 0);
         if (Engine == NULL)
            return closeHarness();
         checkRefused(Engine, RefusedCases[i].Edit, RefusedCases[i].Expected,
                      RefusedCases[i].ShapeChanged, RefusedCases[i].Name, Version);
         X(_VXMengineRelease)(Engine);
      }
      for (size_t i = 0; i < sizeof EmptiedCases / sizeof EmptiedCases[0]; ++i)
         checkEmptied(i, Version);
      checkValidIndexesMapAsBefore(Version);
      checkValueInGoneField(Version);
      checkValueInFieldPastSegment(Version);
   }
   return closeHarness();
}
