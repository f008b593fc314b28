/* Every result-table export that takes a row, column or sub-table index (or finds one by name),
 * called on a node table (a segment's), on a group table, on a table bound to no message and
 * with indexes past the end: each answers with a value or with an error that says what is
 * wrong. Each case runs in a child process of its own, so that a crash fails that case. */
#include "vxmiSample.h"

#include <sys/wait.h>

/* The values index Tables, and Shapes, being last, gives its size, so a new kind of table goes
   before it. */
enum Shape
{
   Group,   /* the root of ADT_A04: one row of sub-tables */
   Node,    /* its MessageHeader: one row of cells */
   Unbound, /* made by _VXMtableCreate and never filled */
   Shapes
};
/* Filled in main before the first fork, so each child works on its own copy of the tables and a
   setter that changes a cell there can't affect the next case. Node is taken out of Group without
   a reference of its own, so it is used only while Group is held. */
static VXMhandle Tables[Shapes];
static VXMhandle Stamp;

/* An export called with its indexes (or name); what it wrote, as a number or a text. */
typedef VXMhandle (*Call)(VXMhandle Table, uint64_t A, uint64_t B, const char* Name,
                          uint64_t* pValue);
/* The exports that answer with a text write it here, since pValue carries only a number. */
static const char* AnswerText;

/* Casts all three, even where an adapter uses some of them, so that one macro serves every
   adapter. */
#define UNUSED (void)A, (void)B, (void)Name
/* The adapters give every export the one signature of Call, so the cases can be rows of a table.
   The export's error handle is passed back unread, and check turns it into text. */
static VXMhandle countOfRowSubTable(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   return X(_VXMtableCountOfRowSubTable)(T, A, pValue);
}
/* A handle's value can't be written down in a table of cases, so the answer is reduced to 1 for a
   sub-table and 0 for none. */
static VXMhandle subTable(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   /* Sub starts as NULL, so an export that reports success without handing out a table yields 0
      and fails a case that expects 1. */
   VXMhandle Sub = NULL, Error = X(_VXMtableSubTable)(T, A, B, &Sub);
   UNUSED;
   *pValue = Sub != NULL;
   return Error;
}
static VXMhandle getSubTable(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   VXMhandle Sub = NULL, Error = X(_VXMtableGetSubTable)(T, A, B, &Sub);
   UNUSED;
   *pValue = Sub != NULL;
   return Error;
}
static VXMhandle getRowSubTable(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   VXMhandle Sub = NULL, Error = X(_VXMtableGetRowSubTable)(T, A, B, &Sub);
   UNUSED;
   *pValue = Sub != NULL;
   return Error;
}
static VXMhandle getSubTableIndex(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   return X(_VXMtableGetSubTableIndex)(T, Name, pValue);
}
static VXMhandle getSubTableNameToIndex(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   return X(_VXMtableGetSubTableNameToIndex)(T, Name, pValue);
}
/* This export takes a 32-bit column, so A is narrowed: 0x100000000 would arrive as column 0.
   Column cases therefore stay within 32 bits, up to 0xFFFFFFFF. */
static VXMhandle columnType(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   /* A success that writes no type leaves 99, which differs from the 0 that the node case expects. */
   uint32_t Type = 99;
   VXMhandle Error = X(_VXMtableColumnType)(T, (uint32_t)A, &Type);
   UNUSED;
   *pValue = Type;
   return Error;
}
static VXMhandle columnName(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   *pValue = 0;
   return X(_VXMtableColumnName)(T, (uint32_t)A, &AnswerText);
}
static VXMhandle columnIndex(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   return X(_VXMtableColumnIndex)(T, Name, pValue);
}
/* Listed only with columns that must be refused, so the value it writes is not compared. */
static VXMhandle getColumnIsKey(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   return X(_VXMtableGetColumnIsKey)(T, (uint32_t)A, pValue);
}

/* The cell members: column A, row B. */
static VXMhandle isNull(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   /* The export writes a single byte, which is widened for pValue afterwards. The cell places all
      expect an error, so this starting value is not compared. */
   unsigned char Flag = 9;
   VXMhandle Error = X(_VXMtableIsNull)(T, A, B, &Flag);
   UNUSED;
   *pValue = Flag;
   return Error;
}
static VXMhandle getIsNull(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   return X(_VXMtableGetIsNull)(T, A, B, pValue);
}
static VXMhandle state(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   return X(_VXMtableState)(T, A, B, pValue);
}
static VXMhandle setNull(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   *pValue = 0;
   return X(_VXMtableSetNull)(T, A, B);
}
static VXMhandle getStringA(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   *pValue = 0;
   return X(_VXMtableGetStringA)(T, A, B, &AnswerText);
}
/* The number read is dropped: the cell places test only the error. */
static VXMhandle getDouble(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   double Value = 0;
   UNUSED;
   *pValue = 0;
   return X(_VXMtableGetDouble)(T, A, B, &Value);
}
static VXMhandle getInteger(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   int64_t Value = 0;
   UNUSED;
   *pValue = 0;
   return X(_VXMtableGetInteger)(T, A, B, &Value);
}
static VXMhandle getDateTime(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   VXMhandle Value = NULL;
   UNUSED;
   *pValue = 0;
   return X(_VXMtableGetDateTime)(T, A, B, &Value);
}
/* The setters write a fixed value, so that only the place varies between their cases. */
static VXMhandle setStringA(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   *pValue = 0;
   return X(_VXMtableSetStringA)(T, A, B, "x");
}
static VXMhandle setDouble(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   *pValue = 0;
   return X(_VXMtableSetDouble)(T, A, B, 1.5);
}
static VXMhandle setInteger(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   *pValue = 0;
   return X(_VXMtableSetInteger)(T, A, B, 7);
}
/* Uses the shared Stamp, because Call has no parameter for a date-time handle. */
static VXMhandle setDateTime(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   *pValue = 0;
   return X(_VXMtableSetDateTime)(T, A, B, Stamp);
}
static VXMhandle getValueAsString(VXMhandle T, uint64_t A, uint64_t B, const char* Name, uint64_t* pValue)
{
   UNUSED;
   *pValue = 0;
   return X(_VXMtableGetValueAsString)(T, A, B, &AnswerText);
}

/* An array rather than a pointer variable, so that its address is a constant the static tables
   below can be initialised with. */
static const char UnboundText[] = "The table has no shape yet: it is bound to no message.";
/* A lookup by name that finds nothing is a success with this value, not an error. It is 32 bits
   all set, held in a 64-bit result, so it is not the same as UINT64_MAX. */
static const uint64_t NotFound = 4294967295u;

/* What a case expects: Error NULL for success with Value (and Text, when not NULL). */
struct Case
{
   const char* Name;
   /* 0 in CellPlaces, where the call to run comes from CellCalls instead. */
   Call Function;
   enum Shape On;
   /* For sub-table calls A is the row and B the sub-table index. For cell calls A is the column
      and B the row. Calls on a column alone use only A. */
   uint64_t A, B;
   const char* Lookup;
   const char* Error;
   /* Compared only when Error is NULL; the 0 in a failing case says nothing about what the export
      wrote. */
   uint64_t Value;
   const char* Text;
};

/* The limits come from the sample message: the root has 20 sub-tables, so index 19 succeeds and 20
   is the first to fail, and MessageHeader has columns 0 to 11, so 12 fails. The index 0x100000000
   has 32 low zero bits: cut to 32 bits it would pass as a valid 0, so the error must quote
   4294967296 in full. */
static const struct Case Cases[] = {
   /* Sub-tables by row and index. */
   {"CountOfRowSubTable node", countOfRowSubTable, Node, 0, 0, 0, 0, 0, 0},
   {"CountOfRowSubTable group", countOfRowSubTable, Group, 0, 0, 0, 0, 20, 0},
   {"CountOfRowSubTable node row past end", countOfRowSubTable, Node, 1, 0, 0,
    "Boundary error accessing sub table 'MessageHeader' index 1 should be less than 1", 0, 0},
   {"CountOfRowSubTable group row past end", countOfRowSubTable, Group, 0x100000000ull, 0, 0,
    "Boundary error accessing sub table 'ADT_A04' index 4294967296 should be less than 1", 0, 0},
   {"CountOfRowSubTable unbound", countOfRowSubTable, Unbound, 0, 0, 0, UnboundText, 0, 0},
   {"SubTable node", subTable, Node, 0, 0, 0,
    "Invalid table index 0 accessed. The MessageHeader table is a node table: its rows hold "
    "cells, not sub tables.", 0, 0},
   {"SubTable group", subTable, Group, 0, 19, 0, 0, 1, 0},
   {"SubTable group index past end", subTable, Group, 0, 20, 0,
    "Invalid table index 20 accessed. The actual range should be less than 20 for the ADT_A04 "
    "table.", 0, 0},
   {"SubTable unbound", subTable, Unbound, 0, 0, 0, UnboundText, 0, 0},
   {"GetSubTable node", getSubTable, Node, 0, 0, 0,
    "Invalid table index 0 accessed. The MessageHeader table is a node table: its rows hold "
    "cells, not sub tables.", 0, 0},
   {"GetSubTable group row past end", getSubTable, Group, 1, 0, 0,
    "Boundary error accessing sub table 'ADT_A04' index 1 should be less than 1", 0, 0},
   {"GetRowSubTable group", getRowSubTable, Group, 0, 0, 0, 0, 1, 0},
   {"GetRowSubTable node", getRowSubTable, Node, 0, 0, 0,
    "Invalid table index 0 accessed. The MessageHeader table is a node table: its rows hold "
    "cells, not sub tables.", 0, 0},
   {"GetRowSubTable group index past 32 bits", getRowSubTable, Group, 0, 0x100000000ull, 0,
    "Invalid table index 4294967296 accessed. The actual range should be less than 20 for the "
    "ADT_A04 table.", 0, 0},
   {"GetRowSubTable group row past end", getRowSubTable, Group, 1, 0, 0,
    "Boundary error accessing sub table 'ADT_A04' index 1 should be less than 1", 0, 0},
   {"GetRowSubTable unbound", getRowSubTable, Unbound, 0, 0, 0, UnboundText, 0, 0},
   /* Sub-tables by name. */
   {"GetSubTableIndex group", getSubTableIndex, Group, 0, 0, "Patient", 0, 3, 0},
   {"GetSubTableIndex node", getSubTableIndex, Node, 0, 0, "Patient", 0, NotFound, 0},
   {"GetSubTableIndex unbound", getSubTableIndex, Unbound, 0, 0, "Patient", UnboundText, 0, 0},
   {"GetSubTableNameToIndex node", getSubTableNameToIndex, Node, 0, 0, "Patient", 0, NotFound, 0},
   /* Columns of the definition. */
   {"ColumnType node", columnType, Node, 1, 0, 0, 0, 0, 0},
   {"ColumnType node past end", columnType, Node, 12, 0, 0,
    "Invalid column index 12 accessed. The actual range of Columns is from 0 to 11 for the "
    "MessageHeader table.", 0, 0},
   {"ColumnType group", columnType, Group, 0, 0, 0,
    "Invalid column index 0 accessed. The ADT_A04 table is a group: its rows hold sub tables, "
    "not cells.", 0, 0},
   {"ColumnType unbound", columnType, Unbound, 0, 0, 0, UnboundText, 0, 0},
   {"ColumnName node", columnName, Node, 1, 0, 0, 0, 0, "SendingFacility"},
   {"ColumnName node past end", columnName, Node, 0xFFFFFFFFu, 0, 0,
    "Invalid column index 4294967295 accessed. The actual range of Columns is from 0 to 11 for "
    "the MessageHeader table.", 0, 0},
   {"ColumnName group", columnName, Group, 0, 0, 0,
    "Invalid column index 0 accessed. The ADT_A04 table is a group: its rows hold sub tables, "
    "not cells.", 0, 0},
   {"GetColumnIsKey node past end", getColumnIsKey, Node, 12, 0, 0,
    "Invalid column index 12 accessed. The actual range of Columns is from 0 to 11 for the "
    "MessageHeader table.", 0, 0},
   {"GetColumnIsKey group", getColumnIsKey, Group, 0, 0, 0,
    "Invalid column index 0 accessed. The ADT_A04 table is a group: its rows hold sub tables, "
    "not cells.", 0, 0},
   {"ColumnIndex node", columnIndex, Node, 0, 0, "SendingFacility", 0, 1, 0},
   {"ColumnIndex group", columnIndex, Group, 0, 0, "SendingFacility", 0, NotFound, 0},
   {"ColumnIndex unbound", columnIndex, Unbound, 0, 0, "SendingFacility", UnboundText, 0, 0},
   /* Cells that exist. */
   {"State node", state, Node, 0, 0, 0, 0, 0, 0},
   {"GetValueAsString node", getValueAsString, Node, 0, 0, 0, 0, 0, "REG"},
};

/* Every cell member fails alike at each of these places: column A, row B. */
static const Call CellCalls[] = {isNull,     getIsNull,  state,       setNull,    getStringA,
                                 getDouble,  getInteger, getDateTime, setStringA, setDouble,
                                 setInteger, setDateTime, getValueAsString};
/* Runs parallel to CellCalls: main picks both by one index and counts only CellCalls, so the two
   must keep the same order and length. */
static const char* const CellCallNames[] = {
   "IsNull",     "GetIsNull", "State",     "SetNull",   "GetStringA",  "GetDouble", "GetInteger",
   "GetDateTime", "SetStringA", "SetDouble", "SetInteger", "SetDateTime", "GetValueAsString"};
/* Each place is run with all 13 calls, 52 cases in all, so its error text must not depend on which
   member was called. Texts are compared exactly, including the quote mark and double space in the
   last one. */
static const struct Case CellPlaces[] = {
   {"group", 0, Group, 0, 0, 0,
    "Invalid column index 0 accessed. The ADT_A04 table is a group: its rows hold sub tables, "
    "not cells.", 0, 0},
   {"unbound", 0, Unbound, 0, 0, 0, UnboundText, 0, 0},
   {"column past end", 0, Node, 12, 0, 0,
    "Invalid column index 12 accessed. The actual range of Columns is from 0 to 11 for the "
    "MessageHeader table.", 0, 0},
   {"row past end", 0, Node, 0, 1, 0,
    "Boundary error accessing row index of '1 of column SendingApplication of MessageHeader.  "
    "There is only one valid row in the table so the index should be zero.", 0, 0},
};

/* The case's checks, in this process. */
static void check(const struct Case* Case, Call Function)
{
   /* An export that reports success but leaves pValue alone keeps 12345, which no case expects. */
   uint64_t Value = 12345;
   const char* Error;
   AnswerText = NULL;
   /* The call is a parameter of its own rather than Case->Function, which is empty for the cell
      places. */
   Error = takeError(Function(Tables[Case->On], Case->A, Case->B, Case->Lookup, &Value));
   /* Catches both directions: a missing error reads as "(no error)", and an unexpected one shows
      its text. */
   CHECK_TEXT(Error, Case->Error ? Case->Error : "(no error)");
   if (Case->Error == NULL)
   {
      CHECK(Value == Case->Value);
      if (Case->Text)
         CHECK_TEXT(AnswerText, Case->Text);
   }
}

/* Runs one case in a child process; 1 when it failed or crashed. */
static int runCase(const char* Prefix, const struct Case* Case, Call Function)
{
   int Status = 0;
   pid_t Child;
   /* Output still buffered here would be copied into the child and printed twice. */
   fflush(NULL);
   Child = fork();
   if (Child < 0)
      return 1;
   if (Child == 0)
   {
      /* The child's Failures is a copy, so its exit status is the only result that reaches the
         parent. */
      check(Case, Function);
      fflush(NULL);
      /* Leaves without running the exit handlers inherited from the parent. It need not flush
         stdio either, hence the flush before it. */
      _exit(Failures == 0 ? 0 : 1);
   }
   /* A child killed by a signal has not exited normally, so a crash is counted here just like a
      failed check. */
   if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
   {
      fprintf(stderr, "case %s%s failed\n", Prefix, Case->Name);
      return 1;
   }
   return 0;
}

int main(int argc, char** argv)
{
   VXMhandle Engine;
   uint64_t Index = 0;
   unsigned i, j;
   /* Kept apart from Failures while cases run. Added there at once, one failed case would be
      inherited by each later child and make it exit with 1 too. */
   int Failed = 0;
   if (openHarness(argc, argv) != 0)
      return 2;
   Engine = loadSampleEngine();
   if (Engine == NULL)
      return 1;
   CHECK(X(_VXMtableCreate)(&Tables[Group]) == NULL && X(_VXMtableAddRef)(Tables[Group]) == NULL);
   CHECK(X(_VXMtableCreate)(&Tables[Unbound]) == NULL &&
         X(_VXMtableAddRef)(Tables[Unbound]) == NULL);
   /* Only Group is parsed into; Unbound must stay as created. */
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Tables[Group])),
              "(no error)");
   /* Possible only after the parse, which gives the root its row 0 and the sub-tables in it. */
   CHECK(X(_VXMtableSubTable)(Tables[Group], 0, 0, &Tables[Node]) == NULL);
   CHECK(X(_VXMdateTimeCreate)(&Stamp) == NULL && X(_VXMdateTimeAddRef)(Stamp) == NULL);
   /* A failed set-up stops here, since the children would inherit the count and report every case
      as failed. */
   if (Failures != 0)
      return closeHarness();

   for (i = 0; i < sizeof Cases / sizeof *Cases; ++i)
      Failed += runCase("", &Cases[i], Cases[i].Function);
   for (i = 0; i < sizeof CellCalls / sizeof *CellCalls; ++i)
   {
      char Prefix[64];
      /* The trailing space joins the call to its place, as in "IsNull row past end". */
      snprintf(Prefix, sizeof Prefix, "%s ", CellCallNames[i]);
      for (j = 0; j < sizeof CellPlaces / sizeof *CellPlaces; ++j)
         Failed += runCase(Prefix, &CellPlaces[j], CellCalls[i]);
   }

   X(_VXMdateTimeRelease)(Stamp);
   X(_VXMtableRelease)(Tables[Unbound]);
   /* Node has no release of its own, and its handle must not be used from here on. */
   X(_VXMtableRelease)(Tables[Group]);
   X(_VXMengineRelease)(Engine);
   /* No more children are forked, so the failed cases can now join the count. */
   Failures += Failed;
   return closeHarness();
}
