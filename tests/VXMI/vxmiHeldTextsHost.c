/* Texts a host holds: every name it reads keeps its text while the object it was read from lives
 * and that name is unchanged, however many other names it reads, renames, adds, removes or
 * moves in between. Each held pointer is compared with a copy taken when it was read; a text
 * overwritten in place fails the comparison, a freed one the sanitizer. */
#include "vxmiSample.h"

/* A text as the export gave it, and a copy of it. */
typedef struct
{
   const char* Text;
   char Copy[128];
} Held;

static void hold(Held* pHeld, VXMhandle Error, const char* Text)
{
   CHECK_TEXT(takeError(Error), "(no error)");
   pHeld->Text = Text;
   snprintf(pHeld->Copy, sizeof pHeld->Copy, "%s", Text ? Text : "");
}

#define HOLD(pHeld, Call)                                                                         \
   do                                                                                             \
   {                                                                                              \
      const char* Text_ = NULL;                                                                   \
      VXMhandle Error_ = Call;                                                                    \
      hold((pHeld), Error_, Text_);                                                               \
   } while (0)

static void checkHeld(const Held* pHeld, int Count, int Line)
{
   for (int i = 0; i < Count; ++i)
      if (pHeld[i].Text == NULL || strcmp(pHeld[i].Text, pHeld[i].Copy) != 0)
      {
         fprintf(stderr, "%s:%d: held text %d reads \"%s\", was \"%s\"\n", __FILE__, Line, i,
                 pHeld[i].Text ? pHeld[i].Text : "(null)", pHeld[i].Copy);
         ++Failures;
      }
}
#define CHECK_HELD(Array, Count) checkHeld((Array), (Count), __LINE__)

static VXMhandle Engine;

static uint32_t tableIndex(const char* Name)
{
   uint64_t Count = 0;
   X(_VXMengineGetCountOfTable)(Engine, &Count);
   for (uint32_t i = 0; i < Count; ++i)
   {
      VXMhandle Table = NULL;
      const char* TableName = NULL;
      X(_VXMengineGetTable)(Engine, i, &Table);
      X(_VXMtableDefinitionGetTableName)(Table, &TableName);
      if (strcmp(TableName, Name) == 0)
         return i;
   }
   return 0xFFFFFFFFu;
}

static VXMhandle tableDefinition(const char* Name)
{
   VXMhandle Table = NULL;
   CHECK(X(_VXMengineGetTable)(Engine, tableIndex(Name), &Table) == NULL);
   return Table;
}

/* A root table the caller owns, filled with the sample ADT^A04. */
static VXMhandle parsedRoot(void)
{
   VXMhandle Root = NULL;
   uint64_t Index = 0;
   X(_VXMtableCreate)(&Root);
   X(_VXMtableAddRef)(Root);
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Root)),
              "(no error)");
   return Root;
}

static VXMhandle subTableNamed(VXMhandle Root, const char* Name)
{
   uint64_t Index = 0;
   VXMhandle Sub = NULL;
   X(_VXMtableGetSubTableIndex)(Root, Name, &Index);
   CHECK_TEXT(takeError(X(_VXMtableSubTable)(Root, 0, Index, &Sub)), "(no error)");
   return Sub;
}

/* The names of the root and two sub-tables, then a rename of another table definition. */
static void resultTableNames(void)
{
   VXMhandle Root = parsedRoot();
   VXMhandle Patient = subTableNamed(Root, "Patient");
   VXMhandle Visit = subTableNamed(Root, "Visit");
   Held Names[5];
   HOLD(&Names[0], X(_VXMtableName)(Root, &Text_));
   HOLD(&Names[1], X(_VXMtableName)(Patient, &Text_));
   HOLD(&Names[2], X(_VXMtableGetTableName)(Visit, &Text_));
   HOLD(&Names[3], X(_VXMtableColumnName)(Patient, 5, &Text_));
   HOLD(&Names[4], X(_VXMtableGetTableName)(Root, &Text_));
   CHECK_TEXT(Names[0].Text, "ADT_A04");
   CHECK_TEXT(Names[1].Text, "Patient");
   CHECK_TEXT(Names[2].Text, "Visit");
   CHECK_HELD(Names, 5);
   CHECK_TEXT(takeError(X(_VXMtableDefinitionSetTableName)(tableDefinition("Role"),
                                                            "RoleRenamedToALongerName")),
              "(no error)");
   CHECK_HELD(Names, 5);
   /* More columns for the Patient definition: the table now answers that it was reshaped, and
    * the held column name still reads as it did. */
   for (int i = 0; i < 40; ++i)
   {
      char Name[16];
      snprintf(Name, sizeof Name, "Added%d", i);
      X(_VXMtableDefinitionAddColumn)(tableDefinition("Patient"), Name, 0);
   }
   CHECK_HELD(Names, 5);
   X(_VXMtableRelease)(Root);
}

/* Message names through the engine, the message and the table grammar. */
static void messageNames(void)
{
   Held Names[5];
   VXMhandle Message = NULL, Grammar = NULL, SubGrammar = NULL;
   HOLD(&Names[0], X(_VXMengineMessageName)(Engine, 0, &Text_));
   HOLD(&Names[1], X(_VXMengineMessageName)(Engine, 1, &Text_));
   X(_VXMengineGetMessage)(Engine, 2, &Message);
   HOLD(&Names[2], X(_VXMmessageGetName)(Message, &Text_));
   X(_VXMmessageGetTableGrammar)(Message, &Grammar);
   HOLD(&Names[3], X(_VXMtableGrammarGetName)(Grammar, &Text_));
   X(_VXMtableGrammarGetSubGrammar)(Grammar, 0, &SubGrammar);
   HOLD(&Names[4], X(_VXMtableGrammarGetName)(SubGrammar, &Text_));
   CHECK(strcmp(Names[0].Copy, Names[1].Copy) != 0);
   CHECK_HELD(Names, 5);
   X(_VXMengineGetMessage)(Engine, 3, &Message);
   CHECK_TEXT(takeError(X(_VXMmessageSetName)(Message, "AnotherMessageWithALongName")),
              "(no error)");
   X(_VXMengineAddMessage)(Engine);
   CHECK_HELD(Names, 5);
}

/* Column texts of a table definition while columns are added, removed and moved around them. */
static void columnNames(void)
{
   VXMhandle Patient = tableDefinition("Patient");
   Held Texts[3];
   HOLD(&Texts[0], X(_VXMtableDefinitionGetColumnName)(Patient, 5, &Text_));
   HOLD(&Texts[1], X(_VXMtableDefinitionGetColumnName)(Patient, 6, &Text_));
   HOLD(&Texts[2], X(_VXMtableDefinitionGetColumnDescription)(Patient, 5, &Text_));
   for (int i = 0; i < 40; ++i)
   {
      char Name[16];
      snprintf(Name, sizeof Name, "More%d", i);
      CHECK_TEXT(takeError(X(_VXMtableDefinitionAddColumn)(Patient, Name, 0)), "(no error)");
   }
   CHECK_HELD(Texts, 3);
   CHECK_TEXT(takeError(X(_VXMtableDefinitionRemoveColumn)(Patient, 0)), "(no error)");
   CHECK_HELD(Texts, 3);
   CHECK_TEXT(takeError(X(_VXMtableDefinitionMoveColumn)(Patient, 4, 20)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMtableDefinitionAddColumnAt)(Patient, 0, "First", 0)),
              "(no error)");
   CHECK_HELD(Texts, 3);
   /* The moved column is where it was moved to, with its own name. */
   const char* Moved = NULL;
   X(_VXMtableDefinitionGetColumnName)(Patient, 21, &Moved);
   CHECK(Moved == Texts[0].Text);
}

/* A composite's sub-field names while sub-fields are added before them and moved. */
static void compositeFieldNames(void)
{
   uint64_t Count = 0, Fields = 0;
   VXMhandle Composite = NULL;
   X(_VXMengineGetCountOfComposite)(Engine, &Count);
   for (uint32_t i = 0; i < Count && Fields < 3; ++i)
   {
      X(_VXMengineGetComposite)(Engine, i, &Composite);
      X(_VXMcompositeCountOfField)(Composite, &Fields);
   }
   CHECK(Fields >= 3);
   Held Names[3];
   HOLD(&Names[0], X(_VXMcompositeGetFieldName)(Composite, 0, &Text_));
   HOLD(&Names[1], X(_VXMcompositeGetFieldName)(Composite, 2, &Text_));
   HOLD(&Names[2], X(_VXMcompositeGetName)(Composite, &Text_));
   for (int i = 0; i < 30; ++i)
      CHECK_TEXT(takeError(X(_VXMcompositeAddFieldAt)(Composite, 0)), "(no error)");
   CHECK_HELD(Names, 3);
   CHECK_TEXT(takeError(X(_VXMcompositeMoveField)(Composite, 30, 2)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMcompositeRemoveField)(Composite, 0)), "(no error)");
   CHECK_HELD(Names, 3);
}

/* Database entries' texts while entries are added and one is made the default (moved first). */
static void databaseTexts(void)
{
   VXMhandle Config = NULL;
   uint64_t Index = 0;
   X(_VXMengineConfig)(Engine, &Config);
   for (int i = 0; i < 3; ++i)
   {
      char Label[32];
      X(_VXMconfigAddDatabase)(Config, &Index);
      snprintf(Label, sizeof Label, "db%d", i);
      X(_VXMconfigSetDatabaseLabel)(Config, (uint32_t)Index, Label);
      X(_VXMconfigSetDatabaseName)(Config, (uint32_t)Index, "name");
   }
   Held Texts[3];
   HOLD(&Texts[0], X(_VXMconfigGetDatabaseLabel)(Config, (uint32_t)Index, &Text_));
   HOLD(&Texts[1], X(_VXMconfigGetDatabaseName)(Config, (uint32_t)Index, &Text_));
   HOLD(&Texts[2], X(_VXMconfigGetDatabaseLabel)(Config, 0, &Text_));
   for (int i = 0; i < 30; ++i)
      X(_VXMconfigAddDatabase)(Config, &Index);
   CHECK_HELD(Texts, 3);
   CHECK_TEXT(takeError(X(_VXMconfigSetDefaultDatabaseIndex)(Config, 2)), "(no error)");
   CHECK_HELD(Texts, 3);
   const char* Label = NULL;
   X(_VXMconfigGetDatabaseLabel)(Config, 0, &Label);
   CHECK(Label == Texts[0].Text);
}

/* Segment full names (built from the name and identifiers), read one after the other. */
static void segmentFullNames(void)
{
   Held Names[3];
   VXMhandle First = NULL, Second = NULL;
   X(_VXMengineGetSegment)(Engine, 0, &First);
   X(_VXMengineGetSegment)(Engine, 1, &Second);
   HOLD(&Names[0], X(_VXMsegmentGetFullName)(First, &Text_));
   HOLD(&Names[1], X(_VXMsegmentGetFullName)(Second, &Text_));
   HOLD(&Names[2], X(_VXMsegmentGetFullName)(First, &Text_));
   CHECK(strcmp(Names[0].Copy, Names[1].Copy) != 0);
   CHECK(Names[0].Text == Names[2].Text);
   CHECK_HELD(Names, 3);
}

/* A library object's file name while another library object loads. */
static void libraryNames(const char* Path)
{
   VXMhandle First = NULL, Second = NULL;
   Held Names[1];
   X(_VXMdllCreate)(&First);
   X(_VXMdllAddRef)(First);
   X(_VXMdllCreate)(&Second);
   X(_VXMdllAddRef)(Second);
   CHECK_TEXT(takeError(X(_VXMdllLoadLibrary)(First, Path, 1)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMdllLoadLibrary)(Second, "libc.so.6", 1)), "(no error)");
   HOLD(&Names[0], X(_VXMdllGetLibraryName)(First, &Text_));
   const char* Other = NULL;
   X(_VXMdllGetLibraryName)(Second, &Other);
   CHECK_TEXT(Other, "libc.so.6");
   CHECK_TEXT(Names[0].Text, Path);
   CHECK_HELD(Names, 1);
   X(_VXMdllRelease)(Second);
   X(_VXMdllRelease)(First);
}

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   Engine = loadSampleEngine();
   if (Engine == NULL)
      return 1;
   resultTableNames();
   messageNames();
   columnNames();
   compositeFieldNames();
   databaseTexts();
   segmentFullNames();
   libraryNames(argv[1]);
   releaseEngine(Engine);
   return closeHarness();
}
