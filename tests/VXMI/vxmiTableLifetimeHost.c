/* A result table belongs to the host and outlives the definition it was filled from. After the
 * definition is reloaded, cleared, removed or released, or the part of it the table was built
 * for changes shape, every table export on a held table (the message's root table and a held
 * segment sub-table) answers with an error that says so, never with freed memory or a check
 * text; a parse into the table binds it afresh. Each case runs in a child process of its own,
 * so that a crash fails that case. */
#include "vxmiSample.h"


static const char GoneText[] =
   "The table's message definition was removed or reloaded: parse into it again.";
static const char ReshapedText[] =
   "The table's definition was changed since the table was filled: parse into it again.";
static const char UnboundText[] = "The table has no shape yet: it is bound to no message.";

/* ADT_A04's index in the sample, and its root's sub-table 0 (MessageHeader, a node table). */
static uint64_t AdtA04;
static VXMhandle Engine;
static VXMhandle Root;   /* the host's table, filled with the sample's ADT^A04 */
static VXMhandle Header; /* its row 0, sub-table 0, held by the host on its own */

/* --- Every table export, called with ordinary arguments ---------------------------------- */

typedef VXMhandle (*Call)(VXMhandle Table);
static const char* Text;
static uint64_t Value;

static VXMhandle getTableGrammar(VXMhandle T)
{
   VXMhandle Grammar = NULL;
   return X(_VXMtableGetTableGrammar)(T, &Grammar);
}
static VXMhandle name(VXMhandle T) { return X(_VXMtableName)(T, &Text); }
static VXMhandle getTableName(VXMhandle T) { return X(_VXMtableGetTableName)(T, &Text); }
static VXMhandle isNode(VXMhandle T) { return X(_VXMtableIsNode)(T, &Value); }
static VXMhandle countOfColumn(VXMhandle T) { return X(_VXMtableCountOfColumn)(T, &Value); }
static VXMhandle countOfRow(VXMhandle T) { return X(_VXMtableCountOfRow)(T, &Value); }
static VXMhandle countOfSubTable(VXMhandle T) { return X(_VXMtableCountOfSubTable)(T, &Value); }
static VXMhandle countOfRowSubTable(VXMhandle T)
{
   return X(_VXMtableCountOfRowSubTable)(T, 0, &Value);
}
static VXMhandle subTable(VXMhandle T)
{
   VXMhandle Sub = NULL;
   return X(_VXMtableSubTable)(T, 0, 0, &Sub);
}
static VXMhandle getSubTable(VXMhandle T)
{
   VXMhandle Sub = NULL;
   return X(_VXMtableGetSubTable)(T, 0, 0, &Sub);
}
static VXMhandle getRowSubTable(VXMhandle T)
{
   VXMhandle Sub = NULL;
   return X(_VXMtableGetRowSubTable)(T, 0, 0, &Sub);
}
static VXMhandle getSubTableIndex(VXMhandle T)
{
   return X(_VXMtableGetSubTableIndex)(T, "Patient", &Value);
}
static VXMhandle getSubTableNameToIndex(VXMhandle T)
{
   return X(_VXMtableGetSubTableNameToIndex)(T, "Patient", &Value);
}
static VXMhandle columnType(VXMhandle T)
{
   uint32_t Type = 0;
   return X(_VXMtableColumnType)(T, 0, &Type);
}
static VXMhandle columnName(VXMhandle T) { return X(_VXMtableColumnName)(T, 0, &Text); }
static VXMhandle columnIndex(VXMhandle T)
{
   return X(_VXMtableColumnIndex)(T, "SendingFacility", &Value);
}
static VXMhandle getColumnIsKey(VXMhandle T) { return X(_VXMtableGetColumnIsKey)(T, 0, &Value); }
static VXMhandle isNull(VXMhandle T)
{
   unsigned char Flag = 0;
   return X(_VXMtableIsNull)(T, 0, 0, &Flag);
}
static VXMhandle getIsNull(VXMhandle T) { return X(_VXMtableGetIsNull)(T, 0, 0, &Value); }
static VXMhandle state(VXMhandle T) { return X(_VXMtableState)(T, 0, 0, &Value); }
static VXMhandle setNull(VXMhandle T) { return X(_VXMtableSetNull)(T, 0, 0); }
static VXMhandle getStringA(VXMhandle T) { return X(_VXMtableGetStringA)(T, 0, 0, &Text); }
static VXMhandle getDouble(VXMhandle T)
{
   double Number = 0;
   return X(_VXMtableGetDouble)(T, 0, 0, &Number);
}
static VXMhandle getInteger(VXMhandle T)
{
   int64_t Number = 0;
   return X(_VXMtableGetInteger)(T, 0, 0, &Number);
}
static VXMhandle getDateTime(VXMhandle T)
{
   VXMhandle DateTime = NULL;
   return X(_VXMtableGetDateTime)(T, 0, 0, &DateTime);
}
static VXMhandle setStringA(VXMhandle T) { return X(_VXMtableSetStringA)(T, 0, 0, "x"); }
static VXMhandle setDouble(VXMhandle T) { return X(_VXMtableSetDouble)(T, 0, 0, 1.5); }
static VXMhandle setInteger(VXMhandle T) { return X(_VXMtableSetInteger)(T, 0, 0, 7); }
static VXMhandle setDateTime(VXMhandle T)
{
   VXMhandle Stamp = NULL;
   VXMhandle Error;
   X(_VXMdateTimeCreate)(&Stamp);
   X(_VXMdateTimeAddRef)(Stamp);
   Error = X(_VXMtableSetDateTime)(T, 0, 0, Stamp);
   X(_VXMdateTimeRelease)(Stamp);
   return Error;
}
static VXMhandle getValueAsString(VXMhandle T)
{
   return X(_VXMtableGetValueAsString)(T, 0, 0, &Text);
}
static VXMhandle addRow(VXMhandle T) { return X(_VXMtableAddRow)(T); }
static VXMhandle addRowEx(VXMhandle T) { return X(_VXMtableAddRowEx)(T, &Value); }
static VXMhandle dump(VXMhandle T)
{
   char* Buffer = NULL;
   VXMhandle Error = X(_VXMtableDump)(T, &Buffer);
   X(_VXMtableFreeBuffer)(&Buffer);
   return Error;
}
static VXMhandle generateMessage(VXMhandle T)
{
   const char* Message = NULL;
   return X(_VXMengineGenerateMessage)(Engine, &Message, AdtA04, T);
}

static const struct
{
   const char* Name;
   Call Function;
} Calls[] = {
   {"GetTableGrammar", getTableGrammar},
   {"Name", name},
   {"GetTableName", getTableName},
   {"IsNode", isNode},
   {"CountOfColumn", countOfColumn},
   {"CountOfRow", countOfRow},
   {"CountOfSubTable", countOfSubTable},
   {"CountOfRowSubTable", countOfRowSubTable},
   {"SubTable", subTable},
   {"GetSubTable", getSubTable},
   {"GetRowSubTable", getRowSubTable},
   {"GetSubTableIndex", getSubTableIndex},
   {"GetSubTableNameToIndex", getSubTableNameToIndex},
   {"ColumnType", columnType},
   {"ColumnName", columnName},
   {"ColumnIndex", columnIndex},
   {"GetColumnIsKey", getColumnIsKey},
   {"IsNull", isNull},
   {"GetIsNull", getIsNull},
   {"State", state},
   {"SetNull", setNull},
   {"GetStringA", getStringA},
   {"GetDouble", getDouble},
   {"GetInteger", getInteger},
   {"GetDateTime", getDateTime},
   {"SetStringA", setStringA},
   {"SetDouble", setDouble},
   {"SetInteger", setInteger},
   {"SetDateTime", setDateTime},
   {"GetValueAsString", getValueAsString},
   {"AddRow", addRow},
   {"AddRowEx", addRowEx},
   {"Dump", dump},
   {"engine GenerateMessage", generateMessage},
};

/* Every call on Table answers Expected; "" accepts any answer that is not a check text. */
static void checkEveryCall(const char* Which, VXMhandle Table, const char* Expected)
{
   unsigned i;
   for (i = 0; i < sizeof Calls / sizeof *Calls; ++i)
   {
      const char* Answer = takeError(Calls[i].Function(Table));
      const int Good = Expected[0] ? strcmp(Answer, Expected) == 0
                                   : strstr(Answer, "precondition") == NULL &&
                                        strstr(Answer, "postcondition") == NULL;
      if (!Good)
      {
         fprintf(stderr, "%s %s: \"%s\", expected \"%s\"\n", Which, Calls[i].Name, Answer,
                 Expected[0] ? Expected : "no check text");
         ++Failures;
      }
   }
}

/* --- What happens to the definition ------------------------------------------------------- */

static VXMhandle rootGrammar(void)
{
   VXMhandle Message = NULL, Grammar = NULL;
   CHECK(X(_VXMengineGetMessage)(Engine, (uint32_t)AdtA04, &Message) == NULL);
   CHECK(X(_VXMmessageGetTableGrammar)(Message, &Grammar) == NULL);
   return Grammar;
}

static VXMhandle headerDefinition(void)
{
   VXMhandle Grammar = NULL, Definition = NULL;
   CHECK(X(_VXMtableGrammarGetSubGrammar)(rootGrammar(), 0, &Grammar) == NULL);
   CHECK(X(_VXMtableGrammarGetTable)(Grammar, &Definition) == NULL);
   return Definition;
}

static void reload(void)
{
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, VXMI_SAMPLE_DEFINITION)), "(no error)");
}
static void clearEngine(void) { CHECK_TEXT(takeError(X(_VXMengineClear)(Engine)), "(no error)"); }
static void removeMessage(void)
{
   CHECK_TEXT(takeError(X(_VXMengineRemoveMessage)(Engine, (uint32_t)AdtA04)), "(no error)");
}
static void releaseAndLoadAnother(void)
{
   CHECK_TEXT(takeError(X(_VXMengineRelease)(Engine)), "(no error)");
   Engine = loadSampleEngine();
   CHECK(Engine != NULL);
}
static void removeHeaderGrammar(void)
{
   CHECK_TEXT(takeError(X(_VXMtableGrammarRemoveSubGrammar)(rootGrammar(), 0)), "(no error)");
}
static void addGroupGrammar(void)
{
   CHECK_TEXT(takeError(X(_VXMtableGrammarAddSubGrammarAt)(rootGrammar(), 1)), "(no error)");
}
static void removeHeaderColumn(void)
{
   CHECK_TEXT(takeError(X(_VXMtableDefinitionRemoveColumn)(headerDefinition(), 0)), "(no error)");
}
static void addHeaderColumn(void)
{
   CHECK_TEXT(takeError(X(_VXMtableDefinitionAddColumnAt)(headerDefinition(), 0, "Extra", 0)),
              "(no error)");
}
static void moveHeaderColumn(void)
{
   CHECK_TEXT(takeError(X(_VXMtableDefinitionMoveColumn)(headerDefinition(), 0, 1)), "(no error)");
}
static void retypeHeaderColumn(void)
{
   CHECK_TEXT(takeError(X(_VXMtableDefinitionSetColumnType)(headerDefinition(), 0, 1)),
              "(no error)");
}
/* A host that reloads its definition and whose next parse fails: the table is then empty and
 * bound to nothing, as a table no parse has filled. */
static void reloadThenFailedParse(void)
{
   uint64_t Index = 0;
   reload();
   CHECK(strcmp(takeError(X(_VXMengineParseMessageA)(Engine, "MSH|^~\\&|A|B|C|D|1||ZZZ^Z99|1|P|2.5\r",
                                                      &Index, Root)),
                "(no error)") != 0);
   CHECK_TEXT(takeError(X(_VXMtableName)(Root, &Text)), UnboundText);
   CHECK(X(_VXMtableCountOfRow)(Root, &Value) == NULL && Value == 0);
   CHECK(X(_VXMtableCountOfColumn)(Root, &Value) == NULL && Value == 0);
}

struct Event
{
   const char* Name;
   void (*Happen)(void);
   const char* RootAnswer;   /* what every call on the root table answers afterwards */
   const char* HeaderAnswer; /* and on the held MessageHeader sub-table */
   int Reparse;              /* whether ADT_A04 is still there to parse into the table again */
};

static const struct Event Events[] = {
   {"load of the same file", reload, GoneText, GoneText, 1},
   {"clear", clearEngine, GoneText, GoneText, 0},
   {"removal of the message", removeMessage, GoneText, GoneText, 0},
   {"release of the engine", releaseAndLoadAnother, GoneText, GoneText, 1},
   {"removal of the segment's table grammar", removeHeaderGrammar, ReshapedText, GoneText, 1},
   /* The new group maps nothing yet: a parse fails until it is given its place. */
   {"a new sub grammar of the root", addGroupGrammar, ReshapedText, "", 0},
   {"removal of a column", removeHeaderColumn, "", ReshapedText, 1},
   {"a new column", addHeaderColumn, "", ReshapedText, 1},
   {"a moved column", moveHeaderColumn, "", ReshapedText, 1},
   {"a column of another type", retypeHeaderColumn, "", ReshapedText, 1},
   {"reload, then a failed parse", reloadThenFailedParse, "", GoneText, 1},
};

/* A column of the MessageHeader's table definition changed: the root, whose own node did not
 * change, answers the calls that read only its rows and sub-tables, and fails those that read
 * the reshaped MessageHeader table. */
static void checkRootAfterColumnChange(const char* What)
{
   static const struct
   {
      const char* Name;
      Call Function;
      const char* Answer;
   } Expected[] = {
      {"CountOfRow", countOfRow, "(no error)"},
      {"CountOfSubTable", countOfSubTable, "(no error)"},
      {"SubTable", subTable, "(no error)"},
      {"GetSubTableIndex", getSubTableIndex, "(no error)"},
      {"Dump", dump, ReshapedText},
      {"engine GenerateMessage", generateMessage, ReshapedText},
   };
   unsigned i;
   for (i = 0; i < sizeof Expected / sizeof *Expected; ++i)
   {
      const char* Answer = takeError(Expected[i].Function(Root));
      if (strcmp(Answer, Expected[i].Answer) != 0)
      {
         fprintf(stderr, "after %s: root table %s: \"%s\", expected \"%s\"\n", What,
                 Expected[i].Name, Answer, Expected[i].Answer);
         ++Failures;
      }
   }
}

static void runEvent(const struct Event* Event)
{
   uint64_t Index = 0, Rows = 0;
   char Which[200];
   Engine = loadSampleEngine();
   if (Engine == NULL)
   {
      ++Failures;
      return;
   }
   CHECK(X(_VXMengineMessageByName)(Engine, "ADT_A04", &AdtA04) == NULL);
   CHECK(X(_VXMtableCreate)(&Root) == NULL && X(_VXMtableAddRef)(Root) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Root)),
              "(no error)");
   CHECK(X(_VXMtableSubTable)(Root, 0, 0, &Header) == NULL && Header != NULL);
   CHECK(X(_VXMtableAddRef)(Header) == NULL);
   if (Failures != 0)
      return;

   Event->Happen();
   snprintf(Which, sizeof Which, "after %s: root table", Event->Name);
   checkEveryCall(Which, Root, Event->RootAnswer);
   snprintf(Which, sizeof Which, "after %s: MessageHeader", Event->Name);
   checkEveryCall(Which, Header, Event->HeaderAnswer);
   if (Event->RootAnswer[0] == 0 && Event->HeaderAnswer == ReshapedText)
      checkRootAfterColumnChange(Event->Name);

   /* A parse into the table binds it afresh. */
   if (Event->Reparse)
   {
      CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Root)),
                 "(no error)");
      CHECK_TEXT(takeError(X(_VXMtableName)(Root, &Text)), "(no error)");
      CHECK_TEXT(Text, "ADT_A04");
      CHECK(X(_VXMtableCountOfRow)(Root, &Rows) == NULL && Rows == 1);
      snprintf(Which, sizeof Which, "after %s and a new parse: root table", Event->Name);
      checkEveryCall(Which, Root, "");
   }
   CHECK_TEXT(takeError(X(_VXMtableRelease)(Header)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMtableRelease)(Root)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineRelease)(Engine)), "(no error)");
}

static void runEventAt(unsigned i)
{
   runEvent(&Events[i]);
}

int main(int argc, char** argv)
{
   unsigned i;
   if (openHarness(argc, argv) != 0)
      return 2;
   for (i = 0; i < sizeof Events / sizeof *Events; ++i)
      Failures += runInChild(Events[i].Name, runEventAt, i);
   return closeHarness();
}
