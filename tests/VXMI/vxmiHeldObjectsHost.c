/* What a host holds beside its result tables: the engine's error tree is a tree of the host's
 * own; a tree without segments flattens to the empty message; a move onto the item's own index
 * succeeds and changes nothing; the message character set getter writes its out-parameter; and
 * a sub-table is refused as the table of a parse; a date-time read from a cell stays the cell's
 * while the cell is set; a release of what the host holds no reference on (a borrowed sub-table,
 * tree node or cell date-time, a new object) is refused and frees nothing. Each case runs in a
 * child process of its own, so that a crash or an abort fails that case. */
#include "vxmiSample.h"


static const char Failing[] = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|4|P|2.5.1\r"
                              "EVN|A04|20250301\rZZZ|1\r";
static VXMhandle Engine;

static uint64_t countOfSubNode(VXMhandle Tree)
{
   uint64_t Count = 0;
   CHECK_TEXT(takeError(X(_VXMuntypedMessageTreeCountOfSubNode)(Tree, &Count)), "(no error)");
   return Count;
}

/* The tree of the last parse (parser versions 0 and 1 keep one), AddRef'd and Released as the
 * header says for any tree: the engine parses on, and a reference the host keeps past the
 * engine's release is its own. */
static void errorTreeIsTheHosts(uint32_t Version)
{
   VXMhandle Table = NULL, First = NULL, Kept = NULL;
   uint64_t Index = 0, Segments = 0;
   CHECK(setParserVersion(Engine, Version) == 0);
   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
   CHECK(strcmp(takeError(X(_VXMengineParseMessageA)(Engine, Failing, &Index, Table)),
                "(no error)") != 0);
   CHECK(X(_VXMengineGetErrorTree)(Engine, &First) == NULL && First != NULL);
   CHECK_TEXT(takeError(X(_VXMuntypedMessageTreeAddRef)(First)), "(no error)");
   Segments = countOfSubNode(First);
   CHECK(Segments == 3);
   CHECK_TEXT(takeError(X(_VXMuntypedMessageTreeRelease)(First)), "(no error)");

   /* The engine parses on after the host released its tree. */
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Table)),
              "(no error)");
   CHECK(X(_VXMengineGetErrorTree)(Engine, &Kept) == NULL && Kept != NULL);
   CHECK_TEXT(takeError(X(_VXMuntypedMessageTreeAddRef)(Kept)), "(no error)");
   CHECK(countOfSubNode(Kept) == 4);
   /* A later parse leaves the host's tree as it was. */
   CHECK(strcmp(takeError(X(_VXMengineParseMessageA)(Engine, Failing, &Index, Table)),
                "(no error)") != 0);
   CHECK(countOfSubNode(Kept) == 4);
   CHECK_TEXT(takeError(X(_VXMtableRelease)(Table)), "(no error)");
   /* The engine goes while the host holds its tree. */
   CHECK_TEXT(takeError(X(_VXMengineRelease)(Engine)), "(no error)");
   Engine = NULL;
   CHECK(countOfSubNode(Kept) == 4);
   CHECK_TEXT(takeError(X(_VXMuntypedMessageTreeRelease)(Kept)), "(no error)");
}

static void errorTreeOfVersion0(void) { errorTreeIsTheHosts(0); }
static void errorTreeOfVersion1(void) { errorTreeIsTheHosts(1); }

/* A new tree and the tree of an engine that parsed nothing flatten to the empty message. */
static void emptyTreesFlatten(void)
{
   VXMhandle Config = NULL, Trees[2] = {NULL, NULL};
   unsigned i;
   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK(X(_VXMuntypedMessageTreeCreate)(&Trees[0]) == NULL);
   CHECK(X(_VXMengineGetErrorTree)(Engine, &Trees[1]) == NULL);
   for (i = 0; i < 2; ++i)
   {
      char Text[16] = "unchanged";
      uint64_t Length = 99;
      CHECK(X(_VXMuntypedMessageTreeAddRef)(Trees[i]) == NULL);
      CHECK_TEXT(takeError(X(_VXMuntypedMessageTreeFlatwire)(Trees[i], 0, Config, Text,
                                                             sizeof Text - 1, &Length)),
                 "(no error)");
      CHECK(Length == 0);
      CHECK_TEXT(Text, "");
      CHECK(X(_VXMuntypedMessageTreeRelease)(Trees[i]) == NULL);
   }
}

/* The name at Index of a list, read through Get, copied. */
typedef VXMhandle (*NameAt)(VXMhandle Object, uint32_t Index, const char** pName);
static const char* nameAt(NameAt Get, VXMhandle Object, uint32_t Index)
{
   static char Kept[2][128];
   static unsigned Turn;
   const char* Name = NULL;
   CHECK_TEXT(takeError(Get(Object, Index, &Name)), "(no error)");
   Turn ^= 1;
   snprintf(Kept[Turn], sizeof Kept[Turn], "%s", Name != NULL ? Name : "(null)");
   return Kept[Turn];
}
static VXMhandle segmentFieldName(VXMhandle Segment, uint32_t Index, const char** pName)
{
   return X(_VXMsegmentGetFieldName)(Segment, Index, pName);
}

/* Every Move export with the item's own index: success, and the order as it was. */
static void movesOntoTheirOwnIndex(void)
{
   VXMhandle Table = NULL, Segment = NULL, Composite = NULL, Config = NULL, Grammar = NULL;
   VXMhandle Place = NULL;
   uint64_t Count = 0, Code = 0, Before = 0;
   unsigned char Sep = 0, SepBefore = 0;
   char Name[128];

   CHECK(X(_VXMengineGetTable)(Engine, 0, &Table) == NULL);
   snprintf(Name, sizeof Name, "%s", nameAt(X(_VXMtableDefinitionGetColumnName), Table, 1));
   CHECK_TEXT(takeError(X(_VXMtableDefinitionMoveColumn)(Table, 1, 1)), "(no error)");
   CHECK_TEXT(nameAt(X(_VXMtableDefinitionGetColumnName), Table, 1), Name);

   CHECK(X(_VXMengineGetSegment)(Engine, 0, &Segment) == NULL);
   snprintf(Name, sizeof Name, "%s", nameAt(segmentFieldName, Segment, 1));
   CHECK_TEXT(takeError(X(_VXMsegmentMoveField)(Segment, 1, 1)), "(no error)");
   CHECK_TEXT(nameAt(segmentFieldName, Segment, 1), Name);

   CHECK(X(_VXMengineGetComposite)(Engine, 0, &Composite) == NULL);
   CHECK(X(_VXMcompositeAddFieldAt)(Composite, 0) == NULL);
   CHECK(X(_VXMcompositeAddFieldAt)(Composite, 0) == NULL);
   CHECK(X(_VXMcompositeSetFieldName)(Composite, 1, "Kept") == NULL);
   CHECK_TEXT(takeError(X(_VXMcompositeMoveField)(Composite, 1, 1)), "(no error)");
   CHECK_TEXT(nameAt(X(_VXMcompositeGetFieldName), Composite, 1), "Kept");

   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK(X(_VXMconfigGetSepChar)(Config, 1, &SepBefore) == NULL);
   CHECK_TEXT(takeError(X(_VXMconfigMoveSepChar)(Config, 1, 1)), "(no error)");
   CHECK(X(_VXMconfigGetSepChar)(Config, 1, &Sep) == NULL && Sep == SepBefore);

   CHECK(X(_VXMengineAddDateTimeGrammar)(Engine) == NULL);
   CHECK(X(_VXMengineGetCountOfDateTimeGrammar)(Engine, &Count) == NULL && Count > 0);
   CHECK(X(_VXMengineGetDateTimeGrammar)(Engine, (uint32_t)(Count - 1), &Grammar) == NULL);
   CHECK(X(_VXMdateTimeGrammarAddMaskItemAt)(Grammar, 0) == NULL);
   CHECK(X(_VXMdateTimeGrammarGetMaskItem)(Grammar, 0, &Before) == NULL);
   CHECK_TEXT(takeError(X(_VXMdateTimeGrammarMoveMaskItem)(Grammar, 0, 0)), "(no error)");
   CHECK(X(_VXMdateTimeGrammarGetMaskItem)(Grammar, 0, &Code) == NULL && Code == Before);

   CHECK(X(_VXMengineFirstMessage)(Engine, &Place) == NULL && Place != NULL);
   CHECK_TEXT(takeError(X(_VXMengineMoveMessageInMatchOrder)(Engine, Place, Place)),
              "(no error)");
   {
      VXMhandle First = NULL;
      CHECK(X(_VXMengineFirstMessage)(Engine, &First) == NULL && First == Place);
   }
}

static void messageCharSetIsWritten(void)
{
   VXMhandle Config = NULL;
   const char* CharSet = "untouched";
   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK_TEXT(takeError(X(_VXMconfigGetMessageCharSet)(Config, &CharSet)), "(no error)");
   CHECK(CharSet != NULL);
   if (CharSet != NULL)
      CHECK_TEXT(CharSet, "");
}

/* A sub-table as the table of a parse or of an empty message: refused, its root unchanged. */
static void subTableRefusedAsParseTable(void)
{
   static const char Refused[] = "The table given is a sub-table of another table: a parse or an "
                                 "empty message takes a table of its own.";
   VXMhandle Root = NULL, Sub = NULL;
   uint64_t Index = 0, Rows = 0;
   CHECK(X(_VXMtableCreate)(&Root) == NULL && X(_VXMtableAddRef)(Root) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Root)),
              "(no error)");
   CHECK(X(_VXMtableSubTable)(Root, 0, 0, &Sub) == NULL && Sub != NULL);
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Sub)), Refused);
   CHECK_TEXT(takeError(X(_VXMengineParseMessageNoPostProcessA)(Engine, SampleAdtA04, &Index, Sub)),
              Refused);
   CHECK_TEXT(takeError(X(_VXMengineCreateEmptyMessageTable)(Engine, Index, Sub)), Refused);
   CHECK((uint32_t)LastCode == 0x80000100u);
   CHECK(X(_VXMtableCountOfRow)(Root, &Rows) == NULL && Rows == 1);
   CHECK(X(_VXMtableCountOfRow)(Sub, &Rows) == NULL && Rows == 1);
   CHECK_TEXT(takeError(X(_VXMtableRelease)(Root)), "(no error)");
}

/* A date-time read from a cell lives until its table is filled again, emptied or released: setting
 * the cell, whatever the cell held before, keeps it, and it reads what the cell now holds. */
/* A date-time column "Stamp" in table Patient, for the cells these tests hold. */
static void addPatientStampColumn(void)
{
   uint64_t Tables = 0;
   uint32_t i;
   CHECK(X(_VXMengineGetCountOfTable)(Engine, &Tables) == NULL);
   for (i = 0; i < Tables; ++i)
   {
      VXMhandle Table = NULL;
      const char* Name = NULL;
      CHECK(X(_VXMengineGetTable)(Engine, i, &Table) == NULL);
      CHECK(X(_VXMtableDefinitionGetTableName)(Table, &Name) == NULL);
      if (Name != NULL && strcmp(Name, "Patient") == 0)
         CHECK_TEXT(takeError(X(_VXMtableDefinitionAddColumn)(Table, "Stamp", 4)), "(no error)");
   }
}

static void cellDateTimeStaysWhileTheCellIsSet(void)
{
   VXMhandle Root = NULL, Patient = NULL, Value = NULL, Held = NULL;
   uint64_t Index = 0, Column = 0, Place = 0xFFFFFFFF;
   double Date = 0;
   int Round;
   addPatientStampColumn();
   CHECK(X(_VXMtableCreate)(&Root) == NULL && X(_VXMtableAddRef)(Root) == NULL);
   CHECK(X(_VXMdateTimeCreate)(&Value) == NULL && X(_VXMdateTimeAddRef)(Value) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Root)),
              "(no error)");
   CHECK(X(_VXMtableGetSubTableIndex)(Root, "Patient", &Place) == NULL && Place != 0xFFFFFFFF);
   CHECK(X(_VXMtableSubTable)(Root, 0, Place, &Patient) == NULL && Patient != NULL);
   CHECK_TEXT(takeError(X(_VXMtableColumnIndex)(Patient, "Stamp", &Column)), "(no error)");
   /* Round 0: the cell is empty as parsed; round 1: the host made it null first. */
   for (Round = 0; Round < 2; ++Round)
   {
      if (Round == 1)
         CHECK_TEXT(takeError(X(_VXMtableSetNull)(Patient, Column, 0)), "(no error)");
      CHECK(X(_VXMtableGetDateTime)(Patient, Column, 0, &Held) == NULL && Held != NULL);
      CHECK_TEXT(takeError(X(_VXMdateTimeSetDATE)(Value, 10.0 + Round)), "(no error)");
      CHECK_TEXT(takeError(X(_VXMtableSetDateTime)(Patient, Column, 0, Value)), "(no error)");
      CHECK_TEXT(takeError(X(_VXMdateTimeGetDATE)(Held, &Date)), "(no error)");
      CHECK(Date == 10.0 + Round);
   }
   CHECK_TEXT(takeError(X(_VXMdateTimeRelease)(Value)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMtableRelease)(Root)), "(no error)");
}

/* Releases the host owes nothing for: a sub-table, a tree node and a cell's date-time are their
 * owner's until the host AddRefs them, and new objects start with no reference. Each release is
 * refused, saying so, and the owner and the object work on. */
static const char NoTableRef[] =
    "The table was released without a reference of the host's: take one with _VXMtableAddRef "
    "first (a table from _VXMtableCreate starts with none, and a sub-table is its table's until "
    "the host takes one). Nothing was released.";
static const char NoTreeRef[] =
    "The untyped tree was released without a reference of the host's: take one with "
    "_VXMuntypedMessageTreeAddRef first (a tree from _VXMuntypedMessageTreeCreate or "
    "_VXMengineGetErrorTree starts with none, and a node is its tree's until the host takes one). "
    "Nothing was released.";
static const char NoDateTimeRef[] =
    "The date-time was released without a reference of the host's: take one with "
    "_VXMdateTimeAddRef first (a date-time from _VXMdateTimeCreate starts with none, and a cell's "
    "date-time from _VXMtableGetDateTime is its table's until the host takes one). Nothing was "
    "released.";
static const char NoEngineRef[] =
    "The engine was released without a reference of the host's: take one with _VXMengineAddRef "
    "first (_VXMengineCreate hands it out with none; in per-thread mode each thread's engine "
    "counts the references taken on that thread, and those of a thread that ended become the "
    "handle's, which any thread may release). Nothing was released.";

static void borrowedHandlesRefuseARelease(void)
{
   VXMhandle Root = NULL, Patient = NULL, Tree = NULL, Node = NULL, Stamp = NULL, Fresh = NULL;
   uint64_t Index = 0, Column = 0, Place = 0xFFFFFFFF, Rows = 0, Count = 0;
   double Date = 0;
   addPatientStampColumn();
   CHECK(X(_VXMtableCreate)(&Root) == NULL && X(_VXMtableAddRef)(Root) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Root)),
              "(no error)");
   CHECK(X(_VXMtableGetSubTableIndex)(Root, "Patient", &Place) == NULL && Place != 0xFFFFFFFF);
   CHECK(X(_VXMtableSubTable)(Root, 0, Place, &Patient) == NULL && Patient != NULL);
   CHECK_TEXT(takeError(X(_VXMtableRelease)(Patient)), NoTableRef);
   CHECK((uint32_t)LastCode == 0x80000100u);
   CHECK(X(_VXMtableCountOfRow)(Patient, &Rows) == NULL && Rows == 1);
   /* One reference taken, one given back: a second release is refused, the root still holds it. */
   CHECK_TEXT(takeError(X(_VXMtableAddRef)(Patient)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMtableRelease)(Patient)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMtableRelease)(Patient)), NoTableRef);
   CHECK(X(_VXMtableCountOfRow)(Patient, &Rows) == NULL && Rows == 1);

   CHECK_TEXT(takeError(X(_VXMtableColumnIndex)(Patient, "Stamp", &Column)), "(no error)");
   CHECK(X(_VXMtableGetDateTime)(Patient, Column, 0, &Stamp) == NULL && Stamp != NULL);
   CHECK_TEXT(takeError(X(_VXMdateTimeRelease)(Stamp)), NoDateTimeRef);
   CHECK_TEXT(takeError(X(_VXMdateTimeGetDATE)(Stamp, &Date)), "(no error)");

   CHECK(X(_VXMuntypedMessageTreeCreate)(&Tree) == NULL &&
         X(_VXMuntypedMessageTreeAddRef)(Tree) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineSimpleParse)(Engine, SampleAdtA04, Tree, &Index)),
              "(no error)");
   CHECK(X(_VXMuntypedMessageTreeSubNode)(Tree, 1, 0, &Node) == NULL && Node != NULL);
   CHECK_TEXT(takeError(X(_VXMuntypedMessageTreeRelease)(Node)), NoTreeRef);
   CHECK(X(_VXMuntypedMessageTreeCountOfSubNode)(Node, &Count) == NULL && Count > 0);
   CHECK(countOfSubNode(Tree) > 1);
   CHECK_TEXT(takeError(X(_VXMuntypedMessageTreeRelease)(Tree)), "(no error)");

   /* New objects: refused until the host takes its reference. */
   CHECK(X(_VXMtableCreate)(&Fresh) == NULL);
   CHECK_TEXT(takeError(X(_VXMtableRelease)(Fresh)), NoTableRef);
   CHECK(X(_VXMtableAddRef)(Fresh) == NULL && X(_VXMtableRelease)(Fresh) == NULL);
   /* Released as often as AddRef'd, a table is freed: one release more names no table. */
   CHECK(startsWith(takeError(X(_VXMtableRelease)(Fresh)), "The table handle names no table: "));
   CHECK((uint32_t)LastCode == 0x80000100u);
   CHECK(X(_VXMuntypedMessageTreeCreate)(&Fresh) == NULL);
   CHECK_TEXT(takeError(X(_VXMuntypedMessageTreeRelease)(Fresh)), NoTreeRef);
   CHECK(X(_VXMuntypedMessageTreeAddRef)(Fresh) == NULL &&
         X(_VXMuntypedMessageTreeRelease)(Fresh) == NULL);
   CHECK(startsWith(takeError(X(_VXMuntypedMessageTreeRelease)(Fresh)),
                    "The tree handle names no untyped tree: "));
   CHECK(X(_VXMdateTimeCreate)(&Fresh) == NULL);
   CHECK_TEXT(takeError(X(_VXMdateTimeRelease)(Fresh)), NoDateTimeRef);
   CHECK(X(_VXMdateTimeAddRef)(Fresh) == NULL && X(_VXMdateTimeRelease)(Fresh) == NULL);
   CHECK(startsWith(takeError(X(_VXMdateTimeRelease)(Fresh)),
                    "The date-time handle names no date-time: "));
   CHECK(X(_VXMengineCreate)(&Fresh) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineRelease)(Fresh)), NoEngineRef);
   CHECK(X(_VXMengineAddRef)(Fresh) == NULL && X(_VXMengineRelease)(Fresh) == NULL);

   CHECK_TEXT(takeError(X(_VXMtableRelease)(Root)), "(no error)");
}

static const struct
{
   const char* Name;
   void (*Run)(void);
} Cases[] = {
    {"error tree is the host's, parser version 0", errorTreeOfVersion0},
    {"error tree is the host's, parser version 1", errorTreeOfVersion1},
    {"empty trees flatten", emptyTreesFlatten},
    {"moves onto their own index", movesOntoTheirOwnIndex},
    {"message character set", messageCharSetIsWritten},
    {"sub-table refused as parse table", subTableRefusedAsParseTable},
    {"cell date-time stays while the cell is set", cellDateTimeStaysWhileTheCellIsSet},
    {"borrowed handles refuse a release", borrowedHandlesRefuseARelease},
};

/* One case on an engine of its own. */
static void runCase(unsigned i)
{
   Engine = loadSampleEngine();
   CHECK(Engine != NULL);
   if (Engine == NULL)
      return;
   Cases[i].Run();
   if (Engine != NULL)
      CHECK_TEXT(takeError(X(_VXMengineRelease)(Engine)), "(no error)");
}

int main(int argc, char** argv)
{
   unsigned i;
   if (openHarness(argc, argv) != 0)
      return 2;
   for (i = 0; i < sizeof Cases / sizeof *Cases; ++i)
      Failures += runInChild(Cases[i].Name, runCase, i);
   return closeHarness();
}
