/* What a script reaches serves only the call that runs it, through the exports only, on the sample
 * definition; each case in a process of its own, so that a crash or a hang fails the case alone:
 * - earlierTable: a parse's scripts never reach the result table of an earlier parse, whether that
 *   table was released, the definition loaded again, or the host still holds it; a column
 *   equation that appends rows, with the host parsing into one table again and again, ends;
 * - replacedMessage: SegmentIterator.reset with a text is refused in a field equation (parser
 *   versions 0 and 1), where the parse reads the message, and still works in the parse-complete
 *   script;
 * - fieldFromThread: a thread that a version-2 field equation starts cannot use `field`;
 * - nonFiniteNumber: a double cell or outgoing equation value that is infinity or NaN stops the
 *   generation of a message with an error naming the cell;
 * - messageIncomingEquation: a message definition's incoming equation is kept, never run. */
#include "vxmiSample.h"

#include <sys/stat.h>

#define COUNT(Table) (sizeof(Table) / sizeof((Table)[0]))

static const char SiuMessage[] =
    "MSH|^~\\&|SCHED|GENHOSP|EHR|GENHOSP|20250301140000||SIU^S12^SIU_S12|SCH0091|P|2.5.1\r"
    "SCH|APT3381|APT3381||||ROUTINE^Routine follow-up|||30|MIN^Minutes|^^30^20250310093000^"
    "20250310100000\r"
    "PID|1||100871^^^GENHOSP^MR||Haddad^Samir||19570203|M\r"
    "RGS|1|A\r"
    "AIS|1|A|CARDFU^Cardiology follow-up|20250310093000|||30|MIN\r";

/* The sample loaded, with a bound on the case's time: a call that never returns fails it. */
static VXMhandle sampleEngine(uint32_t ParserVersion)
{
   VXMhandle Engine = loadSampleEngine();
   alarm(60);
   CHECK(Engine != NULL);
   CHECK(setParserVersion(Engine, ParserVersion) == 0);
   return Engine;
}

static VXMhandle config(VXMhandle Engine)
{
   VXMhandle Config = NULL;
   CHECK(ok(X(_VXMengineConfig)(Engine, &Config)));
   return Config;
}

/* The table definition named Name and the index of its column Column. */
static VXMhandle tableDefinition(VXMhandle Engine, const char* Name, const char* Column,
                                 uint32_t* pColumn)
{
   uint64_t Count = 0, t, c;
   CHECK(ok(X(_VXMengineGetCountOfTable)(Engine, &Count)));
   for (t = 0; t < Count; ++t)
   {
      VXMhandle Table = NULL;
      const char* TableName = "";
      uint64_t Columns = 0;
      X(_VXMengineGetTable)(Engine, (uint32_t)t, &Table);
      X(_VXMtableDefinitionGetTableName)(Table, &TableName);
      if (strcmp(TableName, Name) != 0)
         continue;
      X(_VXMtableDefinitionGetCountOfColumn)(Table, &Columns);
      for (c = 0; c < Columns; ++c)
      {
         const char* ColumnName = "";
         X(_VXMtableDefinitionGetColumnName)(Table, (uint32_t)c, &ColumnName);
         if (strcmp(ColumnName, Column) == 0)
         {
            *pColumn = (uint32_t)c;
            return Table;
         }
      }
   }
   fprintf(stderr, "no column %s.%s\n", Name, Column);
   exit(1);
}

/* The error text of a parse of Message into Table; "(no error)" when it succeeds. */
static const char* parseInto(VXMhandle Engine, const char* Message, VXMhandle Table)
{
   uint64_t Index = 0;
   return takeError(X(_VXMengineParseMessageA)(Engine, Message, &Index, Table));
}

/* A path in the scratch folder, with no file there yet. */
static void scratchPath(char* Path, size_t Size, const char* Name)
{
   snprintf(Path, Size, "%s/%s", Scratch, Name);
   unlink(Path);
}

/* --- earlierTable --------------------------------------------------------------------------- */

static const char* const EarlierTableEnds[] = {"released", "definition loaded again", "kept"};

/* The first parse's parse-complete script binds its table; the second parse's inbound script
 * then tries to write into a Patient table and says what it got. */
static void earlierTable(unsigned End)
{
   char Out[300], Script[800];
   VXMhandle Engine = sampleEngine(0);
   VXMhandle First = newTable(), Second = newTable();
   scratchPath(Out, sizeof Out, "inbound");
   snprintf(Script, sizeof Script,
            "try:\n"
            "   t = environment.get_table('Patient')\n"
            "   t[0]['FamilyName'] = 'WRITTEN-BY-PARSE-2'\n"
            "   result = 'written'\n"
            "except (RuntimeError, LookupError) as error:\n"
            "   result = str(error)\n"
            "open(r'%s', 'w').write(result)\n",
            Out);
   CHECK(ok(X(_VXMconfigSetParseCompleteFunction)(config(Engine), "pass\n")));
   CHECK_TEXT(parseInto(Engine, SampleAdtA01, First), "(no error)");
   if (End == 0)
      X(_VXMtableRelease)(First);
   else if (End == 1)
   {
      CHECK(ok(X(_VXMengineLoad)(Engine, VXMI_SAMPLE_DEFINITION)));
      CHECK(ok(X(_VXMconfigSetParseCompleteFunction)(config(Engine), "pass\n")));
   }
   CHECK(ok(X(_VXMconfigSetMainFunction)(config(Engine), Script)));
   CHECK_TEXT(parseInto(Engine, SampleAdtA01, Second), "(no error)");
   CHECK_TEXT(fileText(Out), "result tables are not available");
   CHECK(!dumpHolds(Second, "WRITTEN-BY-PARSE-2"));
   CHECK(dumpHolds(Second, "Okafor"));
   /* A table of the definition loaded before refuses to be read; a kept one is as it was. */
   if (End == 2)
   {
      CHECK(!dumpHolds(First, "WRITTEN-BY-PARSE-2"));
      CHECK(dumpHolds(First, "Okafor"));
   }
   if (End != 0)
      X(_VXMtableRelease)(First);
   X(_VXMtableRelease)(Second);
   releaseEngine(Engine);
}

/* A column equation appends a Patient row whenever it finds a table; the host parses into one
 * table three times. Every parse ends, with the message's one patient. */
static void appendingEquation(unsigned Unused)
{
   VXMhandle Engine = sampleEngine(0), Table = newTable();
   uint32_t Column = 0;
   VXMhandle Patient = tableDefinition(Engine, "Patient", "FamilyName", &Column);
   int Round;
   (void)Unused;
   CHECK(ok(X(_VXMtableDefinitionSetIncomingEquation)(
       Patient, 0, Column,
       "try:\n"
       "   environment.get_table('Patient').append_row()\n"
       "except (RuntimeError, LookupError):\n"
       "   pass\n")));
   CHECK(ok(X(_VXMconfigSetParseCompleteFunction)(config(Engine), "pass\n")));
   for (Round = 0; Round < 3; ++Round)
   {
      VXMhandle Root = NULL, Sub = NULL;
      uint64_t Rows = 0, Index = 0xFFFFFFFF;
      CHECK_TEXT(parseInto(Engine, SampleAdtA01, Table), "(no error)");
      /* ADT_A01's root is a group: its Patient table holds the one PID. */
      Root = Table;
      CHECK(ok(X(_VXMtableGetSubTableIndex)(Root, "Patient", &Index)));
      CHECK(ok(X(_VXMtableGetSubTable)(Root, 0, Index, &Sub)));
      CHECK(ok(X(_VXMtableCountOfRow)(Sub, &Rows)));
      CHECK(Rows == 1);
   }
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

/* The acknowledgement's generation runs field equations on a tree of its own, gone when it
 * ends; the next parse's inbound script asks for the current field and gets an error. */
static void earlierField(unsigned Unused)
{
   char Out[300], Script[600];
   VXMhandle Engine = sampleEngine(0), Table = newTable();
   const char* Ack = NULL;
   (void)Unused;
   scratchPath(Out, sizeof Out, "inbound");
   CHECK(ok(X(_VXMengineGenerateAckFromMessage)(Engine, SampleAdtA01, &Ack)));
   snprintf(Script, sizeof Script,
            "results = []\n"
            "for use in (count_of_repeat, count_of_subfield, clearfield):\n"
            "   try:\n"
            "      results.append(str(use(environment)))\n"
            "   except RuntimeError as error:\n"
            "      results.append('refused')\n"
            "open(r'%s', 'w').write(' '.join(results))\n",
            Out);
   CHECK(ok(X(_VXMconfigSetMainFunction)(config(Engine), Script)));
   CHECK_TEXT(parseInto(Engine, SampleAdtA01, Table), "(no error)");
   CHECK_TEXT(fileText(Out), "refused refused refused");
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

/* A generation's outbound script reads the table the message is generated from; the column
 * equations that run while its rows are walked do not reach it. */
static void generationTable(unsigned Unused)
{
   char Outbound[300], Column[300], Script[600];
   VXMhandle Engine = sampleEngine(0), Table = newTable();
   uint32_t Duration = 0;
   VXMhandle Schedule = tableDefinition(Engine, "Schedule", "AppointmentDuration", &Duration);
   uint64_t Index = 0;
   const char* Generated = NULL;
   (void)Unused;
   scratchPath(Outbound, sizeof Outbound, "outbound");
   scratchPath(Column, sizeof Column, "column");
   CHECK(ok(X(_VXMengineParseMessageA)(Engine, SiuMessage, &Index, Table)));
   snprintf(Script, sizeof Script,
            "open(r'%s', 'w').write(repr(environment.get_table('Schedule')[0]"
            "['AppointmentDuration']))\n",
            Outbound);
   CHECK(ok(X(_VXMconfigSetOutgoingMainFunction)(config(Engine), Script)));
   snprintf(Script, sizeof Script,
            "try:\n"
            "   environment.get_table('Schedule').append_row()\n"
            "   result = 'appended'\n"
            "except RuntimeError as error:\n"
            "   result = str(error)\n"
            "open(r'%s', 'w').write(result)\n",
            Column);
   CHECK(ok(X(_VXMtableDefinitionSetOutgoingEquation)(Schedule, 0, Duration, Script)));
   CHECK(ok(X(_VXMengineGenerateMessage)(Engine, &Generated, Index, Table)));
   CHECK_TEXT(fileText(Outbound), "30.0");
   CHECK_TEXT(fileText(Column), "result tables are not available");
   CHECK(Generated != NULL && strstr(Generated, "SCH|APT3381") != NULL);
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

/* --- replacedMessage ------------------------------------------------------------------------ */

static const char Refusal[] =
    "The message cannot be replaced while it is being parsed or generated: reset with a message "
    "text works in the inbound, parse-complete, post-process and message scripts while calling "
    "reset";

/* A script that replaces the message with a text of its own and writes into the file Out what
 * it got. */
static void resetScript(char* Script, size_t Size, const char* Out)
{
   snprintf(Script, Size,
            "try:\n"
            "   environment.input_segment_iterator().reset('MSH|^~\\\\&|X|Y\\rZZZ|1\\r')\n"
            "   result = 'replaced'\n"
            "except RuntimeError as error:\n"
            "   result = str(error)\n"
            "open(r'%s', 'w').write(result)\n",
            Out);
}

static void replacedMessage(unsigned ParserVersion)
{
   char Out[300], Script[600];
   VXMhandle Engine = sampleEngine(ParserVersion), Table = newTable();
   VXMhandle Pid = segmentNamed(Engine, "PID");
   scratchPath(Out, sizeof Out, "reset");
   /* PID-5, family name: the parse is checking the PID segment when the equation runs. */
   resetScript(Script, sizeof Script, Out);
   CHECK(ok(X(_VXMsegmentSetFieldIncomingEquation)(Pid, 4, Script)));
   CHECK_TEXT(parseInto(Engine, SampleAdtA01, Table), "(no error)");
   CHECK_TEXT(fileText(Out), Refusal);
   CHECK(dumpHolds(Table, "Okafor"));
   CHECK(ok(X(_VXMsegmentSetFieldIncomingEquation)(Pid, 4, "")));

   /* After the parse, the parse-complete script may still walk a message of its own. */
   CHECK(ok(X(_VXMconfigSetParseCompleteFunction)(
       config(Engine), "i = environment.input_segment_iterator()\n"
                       "i.reset('MSH|^~\\\\&|X|Y\\rZZZ|1\\r')\n"
                       "if not i.move_one() or i.segment_id() != 'ZZZ':\n"
                       "   raise RuntimeError('not replaced')\n")));
   CHECK_TEXT(parseInto(Engine, SampleAdtA01, Table), "(no error)");
   CHECK(dumpHolds(Table, "Okafor"));
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

/* The outbound script of a generation (an acknowledgement) may not replace the message being
 * written either: the acknowledgement comes out whole. */
static void replacedGeneratedMessage(unsigned Unused)
{
   char Out[300], Script[600];
   VXMhandle Engine = sampleEngine(0);
   const char* Ack = NULL;
   (void)Unused;
   scratchPath(Out, sizeof Out, "outbound");
   resetScript(Script, sizeof Script, Out);
   CHECK(ok(X(_VXMconfigSetOutgoingMainFunction)(config(Engine), Script)));
   CHECK(ok(X(_VXMengineGenerateAckFromMessage)(Engine, SampleAdtA01, &Ack)));
   CHECK_TEXT(fileText(Out), Refusal);
   CHECK(Ack != NULL && startsWith(Ack, "MSH|") && strstr(Ack, "ZZZ") == NULL);
   releaseEngine(Engine);
}

/* --- fieldFromThread ------------------------------------------------------------------------ */

static void fieldFromThread(unsigned Unused)
{
   char Read[300], Write[300], Script[1200];
   VXMhandle Engine = sampleEngine(2), Table = newTable();
   VXMhandle Pid = segmentNamed(Engine, "PID");
   (void)Unused;
   scratchPath(Read, sizeof Read, "read");
   scratchPath(Write, sizeof Write, "write");
   snprintf(Script, sizeof Script,
            "import threading\n"
            "def use(work, path):\n"
            "   try:\n"
            "      result = 'used: %%r' %% (work(),)\n"
            "   except Exception as error:\n"
            "      result = str(error)\n"
            "   open(path, 'w').write(result)\n"
            "def write():\n"
            "   field.value = 'WRITTEN-BY-THREAD'\n"
            "for work, path in ((lambda: field.value, r'%s'), (write, r'%s')):\n"
            "   thread = threading.Thread(target=use, args=(work, path))\n"
            "   thread.start()\n"
            "   thread.join()\n",
            Read, Write);
   CHECK(ok(X(_VXMsegmentSetFieldIncomingEquation)(Pid, 4, Script)));
   CHECK_TEXT(parseInto(Engine, SampleAdtA01, Table), "(no error)");
   CHECK_TEXT(fileText(Read), "SGMfieldRepeats object cannot be used by a thread that a script "
                              "started: it serves only the script the engine runs while calling "
                              "SGMfieldRepeatsGetCountOfRepeat");
   CHECK_TEXT(fileText(Write), "SGMfieldRepeats object cannot be used by a thread that a script "
                               "started: it serves only the script the engine runs while calling "
                               "SGMfieldRepeatsGetCountOfRepeat");
   CHECK(!dumpHolds(Table, "WRITTEN-BY-THREAD"));
   CHECK(dumpHolds(Table, "Okafor"));
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

/* --- nonFiniteNumber ------------------------------------------------------------------------ */

static const struct
{
   const char* Name;
   const char* Incoming; /* the column's incoming equation: the value stored */
   const char* Outgoing; /* its outgoing equation: the value generated */
   const char* Held;
} NonFiniteCases[] = {
    {"NaN stored", "value = float('nan')", "", "holds NaN"},
    {"infinity stored", "value = float('inf')", "", "holds infinity"},
    {"minus infinity stored", "value = float('-inf')", "", "holds -infinity"},
    {"infinity generated", "", "value = float('inf')", "(after its outgoing equation) holds infinity"},
};

/* Every case on one engine, the message parsed again for each. */
static void nonFiniteNumber(unsigned Unused)
{
   VXMhandle Engine = sampleEngine(0), Table = newTable();
   uint32_t Column = 0;
   VXMhandle Schedule = tableDefinition(Engine, "Schedule", "AppointmentDuration", &Column);
   unsigned Case;
   (void)Unused;
   for (Case = 0; Case < COUNT(NonFiniteCases); ++Case)
   {
      uint64_t Index = 0;
      const char* Generated = NULL;
      char Expected[400];
      CHECK(ok(X(_VXMtableDefinitionSetIncomingEquation)(Schedule, 0, Column,
                                                         NonFiniteCases[Case].Incoming)));
      CHECK(ok(X(_VXMtableDefinitionSetOutgoingEquation)(Schedule, 0, Column,
                                                         NonFiniteCases[Case].Outgoing)));
      CHECK(ok(X(_VXMengineParseMessageA)(Engine, SiuMessage, &Index, Table)));
      snprintf(Expected, sizeof Expected,
               "The column AppointmentDuration of table Schedule %s in row 0, which is no finite "
               "number: a message cannot carry it, so the message is not generated.",
               NonFiniteCases[Case].Held);
      CHECK(strstr(takeError(X(_VXMengineGenerateMessage)(Engine, &Generated, Index, Table)),
                   Expected) != NULL);
      if (strstr(LastDescription, Expected) == NULL)
         fprintf(stderr, "%s: got \"%s\"\n", NonFiniteCases[Case].Name, LastDescription);
      CHECK(LastCode == (int64_t)(int32_t)VXM_ERROR_INVALID_VALUE);
      /* A finite value generates as before. */
      CHECK(ok(X(_VXMtableDefinitionSetOutgoingEquation)(Schedule, 0, Column, "value = 45.5")));
      CHECK(ok(X(_VXMengineGenerateMessage)(Engine, &Generated, Index, Table)));
      CHECK(Generated != NULL && strstr(Generated, "|45.500000|") != NULL);
   }
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

/* --- messageIncomingEquation ---------------------------------------------------------------- */

/* Under each parser version in turn. */
static void messageIncomingEquation(unsigned Unused)
{
   VXMhandle Engine = sampleEngine(0), Table = newTable(), Message = NULL;
   uint64_t Index = 0;
   uint32_t Version;
   const char* Kept = NULL;
   (void)Unused;
   CHECK(ok(X(_VXMengineMessageByName)(Engine, "ADT_A01", &Index)));
   CHECK(ok(X(_VXMengineGetMessage)(Engine, (uint32_t)Index, &Message)));
   CHECK(ok(X(_VXMmessageSetIncomingEquation)(Message, 0, "raise RuntimeError('ran')\n")));
   for (Version = 0; Version < 3; ++Version)
   {
      CHECK(setParserVersion(Engine, Version) == 0);
      CHECK_TEXT(parseInto(Engine, SampleAdtA01, Table), "(no error)");
   }
   CHECK(ok(X(_VXMmessageGetIncomingEquation)(Message, 0, &Kept)));
   CHECK(Kept != NULL && strstr(Kept, "raise RuntimeError('ran')") != NULL);
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
}

int main(int argc, char** argv)
{
   unsigned Index;
   int Failed = 0;
   if (openHarness(argc, argv) != 0)
      return 2;
   for (Index = 0; Index < COUNT(EarlierTableEnds); ++Index)
      Failed += runInChild(EarlierTableEnds[Index], earlierTable, Index);
   Failed += runInChild("an equation that appends rows", appendingEquation, 0);
   Failed += runInChild("the field of an earlier call", earlierField, 0);
   Failed += runInChild("the table of a generation", generationTable, 0);
   for (Index = 0; Index < 2; ++Index)
      Failed += runInChild("reset in a field equation", replacedMessage, Index);
   Failed += runInChild("reset in a generation", replacedGeneratedMessage, 0);
   Failed += runInChild("a field used by a thread", fieldFromThread, 0);
   Failed += runInChild("numbers a message cannot carry", nonFiniteNumber, 0);
   Failed += runInChild("a message's incoming equation", messageIncomingEquation, 0);
   Failures += Failed;
   return closeHarness();
}
