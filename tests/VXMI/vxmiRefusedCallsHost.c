/* Ordinary calls that the library refuses (a null, -1 or foreign handle, an index past the end, a
 * null pointer, a value the message did not send, a call that needs another first): each answer
 * says what was wrong in the host's terms, and never the text of one of the library's internal
 * checks. Each case runs in a child process of its own, so that a crash fails that case. Also: a
 * null log callback detaches the engine's log through either log call. */
#include "vxmiSample.h"

/* What every case shares: the sample engine, a parsed tree and the objects the calls reach. */
static VXMhandle Engine, Tree, Config, Message, Segment, Composite, Table, DateTime, Grammar;

/* The shape of a case: it takes no argument, so it finds its objects in the shared statics, makes
   one call that must be refused and hands back that call's error handle for runCase to read. NULL
   means that the library accepted the call, which fails the case. */
typedef VXMhandle (*Call)(void);

static VXMhandle engineGetMessagePastEnd(void)
{
   /* Holds only while the sample defines at most 41 messages (indexes 0 to 40). */
   VXMhandle Found = NULL;
   return X(_VXMengineGetMessage)(Engine, 41, &Found);
}
static VXMhandle engineGetDateTimeGrammarPastEnd(void)
{
   /* The largest 32-bit index. A bound check that added one to it in 32 bits would wrap to 0 and
      let it through. */
   VXMhandle Found = NULL;
   return X(_VXMengineGetDateTimeGrammar)(Engine, 0xFFFFFFFFu, &Found);
}
static VXMhandle engineCountOfMessageOnATable(void)
{
   /* Table is a live object, so the refusal has to come from its kind, not from a null or freed
      handle. */
   uint64_t Count = 0;
   return X(_VXMengineCountOfMessage)(Table, &Count);
}
static VXMhandle engineNextMessageOfNoPlace(void)
{
   /* The engine handle is good here and the place is null, so the answer must speak of an
      argument, not of the handle. */
   VXMhandle Next = NULL;
   return X(_VXMengineNextMessage)(Engine, NULL, &Next);
}
static VXMhandle tableCountOfRowOfNull(void)
{
   uint64_t Count = 0;
   return X(_VXMtableCountOfRow)(NULL, &Count);
}
static VXMhandle treeDumpOfAllOnes(void)
{
   /* The cast through intptr_t sets every bit of the pointer. A check for null alone would let
      this handle through, and it has an answer of its own. */
   char* Buffer = NULL;
   return X(_VXMuntypedMessageTreeDump)((VXMhandle)(intptr_t)-1, &Buffer);
}
static VXMhandle treeSubNodePastLimit(void)
{
   /* The index is 2 to the power 32. Cut to 32 bits it would be 0, the first segment, and the call
      would succeed; the refusal shows that the index is checked at its full width. */
   VXMhandle Node = NULL;
   return X(_VXMuntypedMessageTreeSubNode)(Tree, 0x100000000ull, 0, &Node);
}
static VXMhandle treeErrorCodePastEnd(void)
{
   uint64_t Code = 0;
   return X(_VXMuntypedMessageTreeErrorCode)(Tree, 5, &Code);
}
static VXMhandle treeFlatwireIntoNull(void)
{
   uint64_t Length = 0;
   return X(_VXMuntypedMessageTreeFlatwire)(Tree, 0, Config, NULL, 10, &Length);
}
/* The value of a field of PID, the third segment. */
static VXMhandle pidFieldValue(uint64_t Field)
{
   /* Two steps down from the root: sub-node 2 of the tree is the third segment, since segments
      count from 0, and sub-node Field of that is the field, so that 5 gives PID-5. Node is the
      output of the first step and the input of the second. Only the answer of the last call is
      returned. */
   VXMhandle Node = NULL;
   const char* Value = "kept";
   X(_VXMuntypedMessageTreeSubNode)(Tree, 2, 0, &Node);
   X(_VXMuntypedMessageTreeSubNode)(Node, Field, 0, &Node);
   return X(_VXMuntypedMessageTreeGetValue)(Node, &Value);
}
/* PID-20: a position the message did not send. */
static VXMhandle treeValueNotSent(void)
{
   /* The expected answer is about the node's value, not about an index out of range: the tree must
      give a node even for a field that was not sent. */
   return pidFieldValue(20);
}
/* PID-5, sent with two components. */
static VXMhandle treeValueOfComposite(void)
{
   /* The expected answer names "2 sub-nodes", the component count of this field in the sample
      message; a sample with another count needs another text. */
   return pidFieldValue(5);
}
static VXMhandle configSepCharPastEnd(void)
{
   unsigned char Char = 0;
   return X(_VXMconfigGetSepChar)(Config, 99, &Char);
}
static VXMhandle configXmlEncoderNull(void)
{
   return X(_VXMconfigSetXmlEncoder)(Config, NULL);
}
static VXMhandle segmentFieldNamePastEnd(void)
{
   const char* Name = NULL;
   return X(_VXMsegmentGetFieldName)(Segment, 999, &Name);
}
static VXMhandle compositeTypeOfAStringField(void)
{
   /* Depends on the sample's order: its composite 0 must be `ST', with a string as field 0, since
      the expected answer names both. */
   VXMhandle Type = NULL;
   return X(_VXMcompositeGetFieldCompositeType)(Composite, 0, &Type);
}
static VXMhandle messageEquationOfNoConfig(void)
{
   /* The 5 is the index of a configuration, not of a message; Message itself is valid. */
   const char* Code = NULL;
   return X(_VXMmessageGetIncomingEquation)(Message, 5, &Code);
}
static VXMhandle messageIdentifierWithoutSegments(void)
{
   /* A fresh engine is needed because the sample one has segments. It gets a message and nothing
      else, so the identifier has no segment grammar to name. If a setup call fails, Error stays
      NULL and the case fails for want of a refusal. */
   VXMhandle Bare = newHeldEngine(), First = NULL;
   VXMhandle Error = NULL;
   if (X(_VXMengineAddMessage)(Bare) == NULL && X(_VXMengineGetMessage)(Bare, 0, &First) == NULL)
      Error = X(_VXMmessageAddIdentifier)(First);
   return Error;
}
static VXMhandle tableGrammarTableOfAGroup(void)
{
   /* Grammar is the root grammar of the sample's message 0, which has sub-grammars and so no table
      to hand out. */
   VXMhandle Found = NULL;
   return X(_VXMtableGrammarGetTable)(Grammar, &Found);
}
static VXMhandle tableGrammarMapOfAGroup(void)
{
   return X(_VXMtableGrammarRemoveMap)(Grammar, 0);
}
static VXMhandle tableDefinitionMapSetPastEnd(void)
{
   /* The definition comes from the sample's table 0, which must have at most 7 map sets for index
      7 to be past the end. */
   VXMhandle Definition = NULL;
   const char* Name = NULL;
   X(_VXMengineGetTable)(Engine, 0, &Definition);
   return X(_VXMtableDefinitionGetMapSetName)(Definition, 7, &Name);
}
static VXMhandle tableDefinitionColumnPastEnd(void)
{
   VXMhandle Definition = NULL;
   const char* Name = NULL;
   X(_VXMengineGetTable)(Engine, 0, &Definition);
   return X(_VXMtableDefinitionGetColumnName)(Definition, 999, &Name);
}
static VXMhandle dateTimeFractionOfASecond(void)
{
   /* A fraction has to be below 1, and the refused value is repeated in the answer, so the number
      here and the one in the expected text go together. */
   return X(_VXMdateTimeSetSecondFraction)(DateTime, 1.5);
}
static VXMhandle errorCodeOfAllOnes(void)
{
   int64_t Code = 0;
   return X(_VXMerrorGetCode)((VXMhandle)(intptr_t)-1, &Code);
}
/* Handles of one kind given where another is expected: each is refused before it is read. */
static VXMhandle parseIntoATree(void)
{
   uint64_t Index = 0;
   return X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Tree);
}
static VXMhandle parseWithoutPostProcessIntoAnEngine(void)
{
   uint64_t Index = 0;
   return X(_VXMengineParseMessageNoPostProcessA)(Engine, SampleAdtA04, &Index, Engine);
}
static VXMhandle simpleParseIntoATable(void)
{
   uint64_t Index = 0;
   return X(_VXMengineSimpleParse)(Engine, SampleAdtA04, Table, &Index);
}
static VXMhandle generateFromATree(void)
{
   const char* Text = NULL;
   return X(_VXMengineGenerateMessage)(Engine, &Text, 0, Tree);
}
static VXMhandle emptyMessageIntoAnEngine(void)
{
   /* The same handle is given twice: it is right as the engine and wrong as the table, so the
      answer must name the table. */
   return X(_VXMengineCreateEmptyMessageTable)(Engine, 0, Engine);
}
static VXMhandle rowsOfADateTime(void)
{
   uint64_t Count = 0;
   return X(_VXMtableCountOfRow)(DateTime, &Count);
}
static VXMhandle rowsOfASegment(void)
{
   uint64_t Count = 0;
   return X(_VXMtableCountOfRow)(Segment, &Count);
}
static VXMhandle rowsOfAnError(void)
{
   uint64_t Count = 0;
   /* Two errors are in play: the one made here, passed as a foreign but live handle, and the one
      returned, which is the refusal. */
   VXMhandle Error = NULL;
   X(_VXMerrorCreate)(&Error, "an error");
   return X(_VXMtableCountOfRow)(Error, &Count);
}
/* The handle of an object made, owned and released again (which frees it). */
static VXMhandle released(VXMhandle (*Create)(VXMhandle*), VXMhandle (*AddRef)(VXMhandle),
                          VXMhandle (*Release)(VXMhandle))
{
   /* The three functions must belong to one type of object. The result no longer points at
      anything: it may be passed to the library, but not read here. */
   VXMhandle Made = NULL;
   Create(&Made);
   AddRef(Made);
   Release(Made);
   return Made;
}
static VXMhandle rowsOfAReleasedTable(void)
{
   /* Nothing else is created between the release and the count, since a new table could be given
      the same handle value and make the old handle name a live object. */
   uint64_t Count = 0;
   return X(_VXMtableCountOfRow)(
      released(X(_VXMtableCreate), X(_VXMtableAddRef), X(_VXMtableRelease)), &Count);
}
static VXMhandle subNodesOfAReleasedTree(void)
{
   uint64_t Count = 0;
   return X(_VXMuntypedMessageTreeCountOfSubNode)(
      released(X(_VXMuntypedMessageTreeCreate), X(_VXMuntypedMessageTreeAddRef),
               X(_VXMuntypedMessageTreeRelease)),
      &Count);
}
static VXMhandle dateOfAReleasedDateTime(void)
{
   double Date = 0;
   return X(_VXMdateTimeGetDATE)(
      released(X(_VXMdateTimeCreate), X(_VXMdateTimeAddRef), X(_VXMdateTimeRelease)), &Date);
}
static VXMhandle releaseOfATreeAsATable(void)
{
   /* Tree is live and still used by main, which releases it as a tree at the end. The case runs in
      a child, so its outcome cannot change main's reference. */
   return X(_VXMtableRelease)(Tree);
}
static VXMhandle cellDateTimeOfATable(void)
{
   /* Table is right as the first argument and wrong as the last. The answer must be about the
      date-time handle, although nothing has filled cell 0, 0 of this table. */
   return X(_VXMtableSetDateTime)(Table, 0, 0, Table);
}
static VXMhandle dateOfATable(void)
{
   double Date = 0;
   return X(_VXMdateTimeGetDATE)(Table, &Date);
}
static VXMhandle subNodesOfAnEngine(void)
{
   uint64_t Count = 0;
   return X(_VXMuntypedMessageTreeCountOfSubNode)(Engine, &Count);
}
static VXMhandle valueOfATable(void)
{
   return X(_VXMuntypedMessageTreeSetValue)(Table, "value");
}
static VXMhandle libraryNameOfATable(void)
{
   const char* Name = NULL;
   return X(_VXMdllGetLibraryName)(Table, &Name);
}
static VXMhandle signalOfATable(void)
{
   return X(_VXMeventSignal)(Table);
}
static VXMhandle destroyOfADateTime(void)
{
   return X(_VXMeventDestroy)(DateTime);
}

/* The answers to a handle that names no object of the kind expected. */
static const char NoTable[] =
   "The table handle names no table: neither _VXMtableCreate nor a sub-table call handed it out, "
   "or the table was freed since (its last reference was released, or the table it belongs to "
   "dropped it).";
/* The same text is expected for a handle of another kind and for a tree already released. */
static const char NoTree[] =
   "The tree handle names no untyped tree: neither _VXMuntypedMessageTreeCreate, "
   "_VXMengineGetErrorTree nor a node call handed it out, or the tree was freed since (its last "
   "reference was released, or the tree it belongs to dropped it).";
static const char NoDateTime[] =
   "The date-time handle names no date-time: neither _VXMdateTimeCreate nor _VXMtableGetDateTime "
   "handed it out, or the date-time was freed since (its last reference was released, or the "
   "table cell it belongs to dropped it).";
static const char NoLibrary[] =
   "The library handle names no library object: _VXMdllCreate did not make it, or its last "
   "reference was released (which frees it).";
static const char NoEvent[] = "The event handle names no event: _VXMeventCreate did not make it, "
                              "or _VXMeventDestroy freed it.";

/* One row for each case. The loop in main takes its count from the size of the array, so a new row
   runs without any other change; its index is what the child process gets. */
static const struct
{
   const char* Name;
   Call Function;
   /* The whole answer expected, not a part of it. It must hold none of InternalTexts, or runCase
      would fail the row even when the library answers as expected. */
   const char* Error;
} Cases[] = {
   {"engine index past the end", engineGetMessagePastEnd,
    "_VXMengineGetMessage refused the call: an index given is out of range: no item has it."},
   {"engine index all ones", engineGetDateTimeGrammarPastEnd,
    "_VXMengineGetDateTimeGrammar refused the call: an index given is out of range: no item has "
    "it."},
   {"a table handle as an engine", engineCountOfMessageOnATable,
    "The engine handle names no engine: _VXMengineCreate did not make it, or its last reference "
    "was released (which frees it)."},
   {"no match-order place", engineNextMessageOfNoPlace,
    "_VXMengineNextMessage refused the call: an argument that must point at an object or a text "
    "is null."},
   {"null table", tableCountOfRowOfNull,
    "_VXMtableCountOfRow refused the call: the handle given is null."},
   {"all-ones tree", treeDumpOfAllOnes,
    "_VXMuntypedMessageTreeDump refused the call: the handle given is -1 (all bits set), which "
    "names no object."},
   {"tree node past the limit", treeSubNodePastLimit,
    "_VXMuntypedMessageTreeSubNode refused the call: an index given is out of range: no item has "
    "it."},
   {"tree error past the end", treeErrorCodePastEnd,
    "_VXMuntypedMessageTreeErrorCode refused the call: an index given is out of range: no item "
    "has it."},
   {"flatwire into no buffer", treeFlatwireIntoNull,
    "_VXMuntypedMessageTreeFlatwire refused the call: an argument that must point at an object or "
    "a text is null."},
   {"value not sent", treeValueNotSent,
    "The node holds no value: the message sent nothing at this position "
    "(_VXMuntypedMessageTreeIsNull answers 1 for it)."},
   {"value of a composite", treeValueOfComposite,
    "The node has no value of its own: its value is in its 2 sub-nodes (read them with "
    "_VXMuntypedMessageTreeSubNode)."},
   {"separator level past the end", configSepCharPastEnd,
    "_VXMconfigGetSepChar refused the call: an index given is out of range: no item has it."},
   {"no XML encoder name", configXmlEncoderNull,
    "_VXMconfigSetXmlEncoder refused the call: an argument that must point at an object or a text "
    "is null."},
   {"segment field past the end", segmentFieldNamePastEnd,
    "_VXMsegmentGetFieldName refused the call: an index given is out of range: no item has it."},
   {"composite type of a string field", compositeTypeOfAStringField,
    "Field 0 (`ST') of composite `ST' is not of a composite type: it has no composite grammar."},
   {"message script of no configuration", messageEquationOfNoConfig,
    "_VXMmessageGetIncomingEquation refused the call: an index given is out of range: no item has "
    "it."},
   {"identifier before any segment", messageIdentifierWithoutSegments,
    "Message `Message' cannot take an identifier: the configuration has no segment grammar for it "
    "to name yet (add one with _VXMengineAddSegment)."},
   {"table of a group", tableGrammarTableOfAGroup,
    "The table grammar root of message `ADT_A01' is a group: it has sub-grammars, not a table and "
    "its maps."},
   {"maps of a group", tableGrammarMapOfAGroup,
    "The table grammar root of message `ADT_A01' is a group: it has sub-grammars, not a table and "
    "its maps."},
   {"map set past the end", tableDefinitionMapSetPastEnd,
    "_VXMtableDefinitionGetMapSetName refused the call: an index given is out of range: no item "
    "has it."},
   {"table column past the end", tableDefinitionColumnPastEnd,
    "_VXMtableDefinitionGetColumnName refused the call: an index given is out of range: no item "
    "has it."},
   {"a whole second as a fraction", dateTimeFractionOfASecond,
    "The second fraction 1.5 is not below 1: it is the part of a second beyond the whole "
    "seconds."},
   {"all-ones error", errorCodeOfAllOnes,
    "_VXMerrorGetCode refused the call: the handle given is -1 (all bits set), which names no "
    "object."},
   {"a tree as the table of a parse", parseIntoATree, NoTable},
   {"an engine as the table of a parse without post-processing",
    parseWithoutPostProcessIntoAnEngine, NoTable},
   {"a table as the tree of a simple parse", simpleParseIntoATable, NoTree},
   {"a tree as the table of a generation", generateFromATree, NoTable},
   {"an engine as the table of an empty message", emptyMessageIntoAnEngine, NoTable},
   {"a date-time as a table", rowsOfADateTime, NoTable},
   {"a segment as a table", rowsOfASegment, NoTable},
   {"an error as a table", rowsOfAnError, NoTable},
   {"a released table", rowsOfAReleasedTable, NoTable},
   {"a tree released as a table", releaseOfATreeAsATable, NoTable},
   {"a released tree", subNodesOfAReleasedTree, NoTree},
   {"a released date-time", dateOfAReleasedDateTime, NoDateTime},
   {"a table as the date-time of a cell", cellDateTimeOfATable, NoDateTime},
   {"a table as a date-time", dateOfATable, NoDateTime},
   {"an engine as a tree", subNodesOfAnEngine, NoTree},
   {"a table as a tree", valueOfATable, NoTree},
   {"a table as a library object", libraryNameOfATable, NoLibrary},
   {"a table as an event", signalOfATable, NoEvent},
   {"a date-time destroyed as an event", destroyOfADateTime, NoEvent},
};

/* The texts of the library's internal checks, which no answer may hold. */
static const char* const InternalTexts[] = {"Failed precondition", "Failed postcondition",
                                            "Assertion failed", "m_", "size_", "pMember"};

static void runCase(unsigned Index)
{
   /* An accepted call reads as "(no error)" here, which matches no row. */
   const char* Text = takeError(Cases[Index].Function());
   size_t i;
   CHECK_TEXT(Text, Cases[Index].Error);
   /* Runs even when the comparison above failed, so that a changed answer which leaks an internal
      check is reported as such. The match is by substring: "m_Count" would be caught by "m_". */
   for (i = 0; i < sizeof InternalTexts / sizeof *InternalTexts; ++i)
      if (strstr(Text, InternalTexts[i]) != NULL)
      {
         fprintf(stderr, "%s: \"%s\" holds \"%s\"\n", Cases[Index].Name, Text, InternalTexts[i]);
         ++Failures;
      }
}

/* Counts the lines the engine's log receives. */
static void countLine(void* Context, const char* Line)
{
   (void)Line;
   /* The context is the address of the caller's int; the cast comes first, so the int grows and
      not the pointer. */
   ++*(int*)Context;
}

/* A null callback detaches the log: after it the engine's script output reaches no callback. */
static void testLogDetached(void)
{
   /* The engine holds the address of this local while the log is attached, so the log must be
      detached before the function returns. */
   int Lines = 0;
   uint64_t Index = 0;
   VXMhandle Parsed = NULL;
   /* The script prints one line for each parse, which makes Lines the number of parses whose
      output reached the callback. */
   CHECK(X(_VXMconfigSetMainFunction)(Config, "print('message in')\n") == NULL);
   CHECK(X(_VXMtableCreate)(&Parsed) == NULL && X(_VXMtableAddRef)(Parsed) == NULL);
   CHECK(X(_VXMengineSetLogCallBackPerEngine)(Engine, &Lines, countLine) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Parsed)),
              "(no error)");
   /* Exactly 1: Python's print writes the text and the newline separately, yet the callback must
      get them as one line. */
   CHECK(Lines == 1);
   CHECK_TEXT(takeError(X(_VXMengineSetLogCallBackPerEngine)(Engine, NULL, NULL)), "(no error)");
   /* The script still runs and prints; only the delivery to the callback has ended. */
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Parsed)),
              "(no error)");
   /* A count of 2 would mean that the old callback was still being called. */
   CHECK(Lines == 1);
   CHECK(X(_VXMtableRelease)(Parsed) == NULL);
   CHECK(X(_VXMconfigSetMainFunction)(Config, "") == NULL);
}

int main(int argc, char** argv)
{
   uint64_t Index = 0;
   unsigned i;
   if (openHarness(argc, argv) != 0)
      return 2;
   Engine = loadSampleEngine();
   if (Engine == NULL)
      return 1;
   /* Config, Message, Grammar, Segment and Composite are reached through the engine and are not
      released below; Tree, Table and DateTime are made here, each with a reference that main gives
      back. */
   CHECK(X(_VXMengineConfig)(Engine, &Config) == NULL);
   CHECK(X(_VXMuntypedMessageTreeCreate)(&Tree) == NULL && X(_VXMuntypedMessageTreeAddRef)(Tree) == NULL);
   /* Fills the tree that the node cases walk; a tree without segments would give them other
      refusals than the expected ones. */
   CHECK_TEXT(takeError(X(_VXMengineSimpleParse)(Engine, SampleAdtA04, Tree, &Index)), "(no error)");
   CHECK(X(_VXMengineGetMessage)(Engine, 0, &Message) == NULL);
   CHECK(X(_VXMmessageGetTableGrammar)(Message, &Grammar) == NULL);
   CHECK(X(_VXMengineGetSegment)(Engine, 0, &Segment) == NULL);
   CHECK(X(_VXMengineGetComposite)(Engine, 0, &Composite) == NULL);
   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
   CHECK(X(_VXMdateTimeCreate)(&DateTime) == NULL && X(_VXMdateTimeAddRef)(DateTime) == NULL);
   /* Stops before the cases when an object is missing, since each would then fail for a reason
      that is not its own. */
   if (Failures != 0)
      return closeHarness();

   /* What a case does to the shared objects stays in its child, so the order of the rows does not
      matter. */
   for (i = 0; i < sizeof Cases / sizeof *Cases; ++i)
      Failures += runInChild(Cases[i].Name, runCase, i);
   /* Runs in this process and changes the engine's main function, so it comes after the cases,
      whose children would otherwise start from the changed engine. */
   testLogDetached();

   /* The objects made here go first and the engine last. */
   X(_VXMdateTimeRelease)(DateTime);
   X(_VXMtableRelease)(Table);
   X(_VXMuntypedMessageTreeRelease)(Tree);
   releaseEngine(Engine);
   return closeHarness();
}
