/* Whatever _VXMengineSave writes loads again and saves the same, or the edit or the save is
 * refused with an error that names the object. Each case applies one edit through the exports
 * to the sample definition (examples/hl7v2-sample.vmd, named by VXM_SAMPLE_DEFINITION), then
 * saves it as XML (the only format that writes; the archive formats refuse every save, which
 * the refused cases check as well):
 *  - an edit the library refuses gives its exact text, and the definition still saves;
 *  - a save the library refuses gives its exact text and writes no file;
 *  - every other save loads into a new engine, which saves the same bytes again. */
#include "vxmiHarness.h"

/* Set once in main from the environment, before a case runs. Each case loads this file into an
   engine of its own, so the edits of one case do not reach the next. */
static const char* Sample;

/* For the steps that must succeed on the way to the call under test. The last call of an edit goes
   through takeError instead, and its text is returned so that run can compare it with the expected
   one. */
#define OK(Call) CHECK_TEXT(takeError(Call), "(no error)")

/* Like table and message below, this checks the lookup itself, so an edit can nest the result
   straight into the call it tests. The handle starts as NULL so that a failed lookup does not pass
   on an unset variable. */
static VXMhandle composite(VXMhandle Engine, uint32_t Index)
{
   VXMhandle Composite = NULL;
   OK(X(_VXMengineGetComposite)(Engine, Index, &Composite));
   return Composite;
}

static VXMhandle table(VXMhandle Engine, uint32_t Index)
{
   VXMhandle Table = NULL;
   OK(X(_VXMengineGetTable)(Engine, Index, &Table));
   return Table;
}

static VXMhandle message(VXMhandle Engine, uint32_t Index)
{
   VXMhandle Message = NULL;
   OK(X(_VXMengineGetMessage)(Engine, Index, &Message));
   return Message;
}

/* The index of the last object of a family after an Add. */
static uint32_t last(VXMhandle (*count)(VXMhandle, uint64_t*), VXMhandle Engine)
{
   uint64_t Count = 0;
   OK(count(Engine, &Count));
   /* Count must be at least 1: with 41 messages this gives 40, but a count of 0 would wrap to
      4294967295, the index that stands for no message. */
   return (uint32_t)(Count - 1);
}

/* The index of the composite that types field FieldIndex of segment Name. */
static uint32_t fieldTypeIndex(VXMhandle Engine, const char* Name, uint32_t FieldIndex)
{
   VXMhandle Type = NULL;
   uint64_t Count = 0;
   /* The segment gives a handle, while the remove calls take an index, so the handle is searched
      for among the configuration's composites. This relies on the engine giving the same handle
      for a composite on both paths. */
   OK(X(_VXMsegmentGetFieldType)(segmentNamed(Engine, Name), FieldIndex, &Type));
   OK(X(_VXMengineGetCountOfComposite)(Engine, &Count));
   for (uint32_t Index = 0; Index < Count; ++Index)
      if (composite(Engine, Index) == Type)
         return Index;
   /* A negated string literal is 0, so this check fails whenever it is reached and shows the
      sentence as its reason. The function then returns 0 and the case goes on with composite 0. */
   CHECK(!"the field's composite is one of the configuration's");
   return 0;
}

/* A new composite named Name with one sub-field "a" of data type Type set with Grammar. */
static VXMhandle newComposite(VXMhandle Engine, const char* Name)
{
   VXMhandle Composite;
   OK(X(_VXMengineAddComposite)(Engine));
   /* An added composite goes to the end of its family, so the last index is the new one. The
      removal cases below count on this order too. */
   Composite = composite(Engine, last(X(_VXMengineGetCountOfComposite), Engine));
   OK(X(_VXMcompositeSetName)(Composite, Name));
   /* The sub-field has to exist before it can be named. It is left with the type it was created
      with, and callers that need a grammar or an inner composite set it at index 0. */
   OK(X(_VXMcompositeAddFieldAt)(Composite, 0));
   OK(X(_VXMcompositeSetFieldName)(Composite, 0, "a"));
   return Composite;
}

static VXMhandle newDateTimeGrammar(VXMhandle Engine, const char* Name)
{
   VXMhandle Grammar = NULL;
   OK(X(_VXMengineAddDateTimeGrammar)(Engine));
   OK(X(_VXMengineGetDateTimeGrammar)(Engine, last(X(_VXMengineGetCountOfDateTimeGrammar), Engine),
                                      &Grammar));
   /* A new grammar can start with the empty name, as addTwoDateTimeGrammars shows. Naming it at
      once lets the errors of later calls identify it. */
   OK(X(_VXMdateTimeGrammarSetName)(Grammar, Name));
   return Grammar;
}

/* ---- renames to a name already taken ---- */

static const char* renameComposite(VXMhandle E)
{
   /* In the sample, composite 0 is ST and composite 1 is ID, which is why the expected refusal
      speaks of `ID' and of composite 0. */
   return takeError(X(_VXMcompositeSetName)(composite(E, 1), "ST"));
}
/* The case expects this rename to succeed: unlike composites, two segments may share a name. The
   saved file then holds two segments called PID and still has to load and save to the same bytes. */
static const char* renameSegment(VXMhandle E)
{
   return takeError(X(_VXMsegmentSetName)(segmentNamed(E, "EVN"), "PID"));
}
static const char* renameDateTimeGrammar(VXMhandle E)
{
   newDateTimeGrammar(E, "DT");
   newDateTimeGrammar(E, "DT2");
   /* The third grammar is created inside the call, after DT and DT2, so the clash is with index 0.
      That index also shows that the sample has no date-time grammar of its own. The three grammars
      stay after the refusal, so the result is not compared with the unedited sample. */
   return takeError(X(_VXMdateTimeGrammarSetName)(newDateTimeGrammar(E, "DT3"), "DT"));
}
static const char* renameTable(VXMhandle E)
{
   return takeError(X(_VXMtableDefinitionSetTableName)(table(E, 1), "MessageHeader"));
}
/* Renaming a column to a taken name is accepted, and the library makes the name unique. Adding a
   column under a taken name is refused instead, see addColumnOfTakenName. */
static const char* renameColumn(VXMhandle E)
{
   const char* First = NULL;
   OK(X(_VXMtableDefinitionGetColumnName)(table(E, 0), 0, &First));
   return takeError(X(_VXMtableDefinitionSetColumnName)(table(E, 0), 1, First));
}
static const char* renameMapSet(VXMhandle E)
{
   OK(X(_VXMtableDefinitionAddMapSet)(table(E, 0)));
   /* The sample's table 0 has a single map set, `Mapset' at index 0, so the one just added is at
      index 1. */
   return takeError(X(_VXMtableDefinitionSetMapSetName)(table(E, 0), 1, "Mapset"));
}
static const char* renameMessage(VXMhandle E)
{
   return takeError(X(_VXMmessageSetName)(message(E, 1), "ADT_A01"));
}
static const char* renameConfig(VXMhandle E)
{
   return takeError(X(_VXMengineRenameConfig)(E, 0, "other"));
}

/* ---- objects added and saved at once ---- */

/* Each new message gets a name of its own, which the file can refer to. */
static const char* addMessage(VXMhandle E)
{
   const char* Name = NULL;
   uint32_t Last;
   OK(X(_VXMengineAddMessage)(E));
   OK(X(_VXMengineAddMessage)(E));
   /* Both messages were appended, so they sit at Last - 1 and Last. The first gets the plain name
      and the second a number after it: "Message", then "Message1". */
   Last = last(X(_VXMengineCountOfMessage), E);
   OK(X(_VXMengineMessageName)(E, Last - 1, &Name));
   CHECK_TEXT(Name, "Message");
   OK(X(_VXMengineMessageName)(E, Last, &Name));
   CHECK_TEXT(Name, "Message1");
   /* The checks above have already judged each step, so the edit reports plain success to match
      the row's NULL EditError. */
   return "(no error)";
}
static const char* addSegment(VXMhandle E)
{
   return takeError(X(_VXMengineAddSegment)(E));
}
static const char* addComposite(VXMhandle E)
{
   return takeError(X(_VXMengineAddComposite)(E));
}
/* The second add meets a composite that still has the name it was created with, and the file must
   still keep the two apart when it is loaded again. */
static const char* addTwoComposites(VXMhandle E)
{
   OK(X(_VXMengineAddComposite)(E));
   return takeError(X(_VXMengineAddComposite)(E));
}
static const char* addDateTimeGrammar(VXMhandle E)
{
   return takeError(X(_VXMengineAddDateTimeGrammar)(E));
}
/* The second new grammar is named apart from the first, which keeps the empty name. */
static const char* addTwoDateTimeGrammars(VXMhandle E)
{
   VXMhandle First = NULL, Second = NULL;
   const char* Name = NULL;
   uint32_t Last;
   OK(X(_VXMengineAddDateTimeGrammar)(E));
   OK(X(_VXMengineAddDateTimeGrammar)(E));
   /* With n grammars before the edit, Last is n + 1: First is grammar n and Second is n + 1. The
      third add further down then lands on Last + 1. */
   Last = last(X(_VXMengineGetCountOfDateTimeGrammar), E);
   OK(X(_VXMengineGetDateTimeGrammar)(E, Last - 1, &First));
   OK(X(_VXMengineGetDateTimeGrammar)(E, Last, &Second));
   OK(X(_VXMdateTimeGrammarGetName)(First, &Name));
   CHECK_TEXT(Name, "");
   OK(X(_VXMdateTimeGrammarGetName)(Second, &Name));
   CHECK_TEXT(Name, "DateTime");
   /* This does two things: it frees the empty name, which the next new grammar then takes, and it
      occupies "DateTime1". */
   OK(X(_VXMdateTimeGrammarSetName)(First, "DateTime1"));
   OK(X(_VXMengineAddDateTimeGrammar)(E));
   OK(X(_VXMengineGetDateTimeGrammar)(E, Last + 1, &Second));
   OK(X(_VXMdateTimeGrammarGetName)(Second, &Name));
   CHECK_TEXT(Name, "");
   /* At this fourth add the empty name, "DateTime" and "DateTime1" are all taken, so the library
      has to go on to a further name. The save and reload in run then have four new grammars to
      keep apart. */
   return takeError(X(_VXMengineAddDateTimeGrammar)(E));
}
static const char* addEnumerationGrammar(VXMhandle E)
{
   return takeError(X(_VXMengineAddEnumerationGrammar)(E));
}
static const char* ackPastTheMessages(VXMhandle E)
{
   /* The sample has 41 messages, so last gives 40 and the index passed is 41, the first one that
      names no message. */
   return takeError(X(_VXMengineSetAckMessageIndex)(E, last(X(_VXMengineCountOfMessage), E) + 1));
}
static const char* noAckMessage(VXMhandle E)
{
   /* This is 4294967295, the one index past the messages that is accepted, because it means that
      no message is the acknowledgement. */
   return takeError(X(_VXMengineSetAckMessageIndex)(E, 0xFFFFFFFFu));
}
static const char* addTable(VXMhandle E)
{
   return takeError(X(_VXMengineAddTable)(E));
}
/* The row expects the refusal given on platforms other than Windows, and that the refused call
   leaves the definition as it was. */
static const char* addConfiguration(VXMhandle E)
{
   return takeError(X(_VXMengineAddConfiguration)(E, "second", 0));
}
static const char* addCompositeField(VXMhandle E)
{
   return takeError(X(_VXMcompositeAddFieldAt)(composite(E, 0), 0));
}
static const char* addSegmentField(VXMhandle E)
{
   return takeError(X(_VXMsegmentAddField)(segmentNamed(E, "PID")));
}
static const char* addSegmentIdentifier(VXMhandle E)
{
   return takeError(X(_VXMsegmentAddIdentifierAt)(segmentNamed(E, "PID"), 0));
}
static const char* addValidationRule(VXMhandle E)
{
   VXMhandle Rule = NULL;
   return takeError(X(_VXMsegmentAddValidationRule)(segmentNamed(E, "PID"), 0, 1, &Rule));
}
static const char* addMessageIdentifier(VXMhandle E)
{
   return takeError(X(_VXMmessageAddIdentifier)(message(E, 0)));
}
static const char* addColumn(VXMhandle E)
{
   return takeError(X(_VXMtableDefinitionAddColumn)(table(E, 0), "Added", 0));
}
static const char* addColumnOfTakenName(VXMhandle E)
{
   const char* First = NULL;
   OK(X(_VXMtableDefinitionGetColumnName)(table(E, 0), 0, &First));
   /* Inserting at a position and appending are separate exports, and both must refuse the name
      with the same text. The first refusal is checked here and the second is returned. The row
      also demands an unchanged definition, so neither call may leave a column behind. */
   CHECK_TEXT(takeError(X(_VXMtableDefinitionAddColumnAt)(table(E, 0), 0, First, 0)),
              "A new column of table `MessageHeader' cannot be named `SendingApplication': "
              "column 0 has that name.");
   return takeError(X(_VXMtableDefinitionAddColumn)(table(E, 0), First, 0));
}
/* New map sets and copies get names of their own within the table. */
static const char* addMapSet(VXMhandle E)
{
   const char* Name = NULL;
   OK(X(_VXMtableDefinitionAddMapSet)(table(E, 0)));
   /* Numbering goes by the names already in the table. The added set is "Mapset 2"; the copy of
      set 0 finds 2 taken and becomes "Mapset 3". Once that copy is renamed "Copied", a copy of it
      starts its own series with "Copied 2". */
   OK(X(_VXMtableDefinitionGetMapSetName)(table(E, 0), 1, &Name));
   CHECK_TEXT(Name, "Mapset 2");
   OK(X(_VXMtableDefinitionCopyMapSet)(table(E, 0), 0));
   OK(X(_VXMtableDefinitionGetMapSetName)(table(E, 0), 2, &Name));
   CHECK_TEXT(Name, "Mapset 3");
   OK(X(_VXMtableDefinitionSetMapSetName)(table(E, 0), 2, "Copied"));
   OK(X(_VXMtableDefinitionCopyMapSet)(table(E, 0), 2));
   OK(X(_VXMtableDefinitionGetMapSetName)(table(E, 0), 3, &Name));
   CHECK_TEXT(Name, "Copied 2");
   return "(no error)";
}
/* A new sub grammar is a group with a name. */
static const char* addTableGrammar(VXMhandle E)
{
   VXMhandle Root = NULL, Node = NULL;
   const char* Name = NULL;
   OK(X(_VXMmessageGetTableGrammar)(message(E, 0), &Root));
   /* Inserting at 0 puts the new node before the table node that was first, so index 0 below is
      the new group and no longer MessageHeader. */
   OK(X(_VXMtableGrammarAddSubGrammarAt)(Root, 0));
   OK(X(_VXMtableGrammarGetSubGrammar)(Root, 0, &Node));
   OK(X(_VXMtableGrammarGetName)(Node, &Name));
   CHECK_TEXT(Name, "Group");
   return "(no error)";
}
/* The root's first node, bound to table MessageHeader. */
static VXMhandle firstTableNode(VXMhandle E)
{
   VXMhandle Root = NULL, Node = NULL;
   uint64_t IsNode = 0;
   OK(X(_VXMmessageGetTableGrammar)(message(E, 0), &Root));
   OK(X(_VXMtableGrammarGetSubGrammar)(Root, 0, &Node));
   OK(X(_VXMtableGrammarGetIsNode)(Node, &IsNode));
   /* The rename and group cases mean something only if the node starts as a table node, so a
      sample whose first node is a group fails here rather than with a puzzling text later. */
   CHECK(IsNode == 1);
   return Node;
}
/* A table node is named by its table: a name of its own is refused, not dropped. */
static const char* renameTableNode(VXMhandle E)
{
   static char Text[400];
   VXMhandle Node = firstTableNode(E);
   const char* Name = NULL;
   /* The text is copied because the OK below calls takeError again before the text is returned.
      The buffer is static so that the pointer outlives this function, and the next call overwrites
      it. */
   snprintf(Text, sizeof Text, "%s", takeError(X(_VXMtableGrammarSetName)(Node, "Header")));
   OK(X(_VXMtableGrammarGetName)(Node, &Name));
   CHECK_TEXT(Name, "MessageHeader");
   return Text;
}
/* Made a group, the node keeps the name it showed. */
static const char* tableNodeMadeGroup(VXMhandle E)
{
   VXMhandle Node = firstTableNode(E);
   const char* Name = NULL;
   OK(X(_VXMtableGrammarSetIsNode)(Node, 0));
   OK(X(_VXMtableGrammarGetName)(Node, &Name));
   CHECK_TEXT(Name, "MessageHeader");
   /* The same rename is refused while the node is bound to its table, see renameTableNode. It
      works here only because SetIsNode made the node a group first. */
   OK(X(_VXMtableGrammarSetName)(Node, "Header"));
   OK(X(_VXMtableGrammarGetName)(Node, &Name));
   CHECK_TEXT(Name, "Header");
   return "(no error)";
}
static const char* addTableNodeWithoutTable(VXMhandle E)
{
   VXMhandle Root = NULL, Node = NULL;
   OK(X(_VXMmessageGetTableGrammar)(message(E, 0), &Root));
   OK(X(_VXMtableGrammarAddSubGrammarAt)(Root, 0));
   OK(X(_VXMtableGrammarGetSubGrammar)(Root, 0, &Node));
   /* The name serves the expected error, which calls the node `Added'. The refusal leaves it in
      place as a named group, so the definition differs from the sample but still saves. */
   OK(X(_VXMtableGrammarSetName)(Node, "Added"));
   return takeError(X(_VXMtableGrammarSetIsNode)(Node, 1));
}
/* The table grammar root of a new message: made a table node without a table (refused: the
 * root names the message), then bound to a table without a name (the message's name is its
 * root table's). */
static VXMhandle newTableRoot(VXMhandle E)
{
   VXMhandle Root = NULL;
   OK(X(_VXMengineAddMessage)(E));
   OK(X(_VXMmessageGetTableGrammar)(message(E, last(X(_VXMengineCountOfMessage), E)), &Root));
   return Root;
}
/* The expected text names message `Message', the name the library gives the first new message. */
static const char* addTableRootWithoutTable(VXMhandle E)
{
   return takeError(X(_VXMtableGrammarSetIsNode)(newTableRoot(E), 1));
}
static const char* addMessageNamedByUnnamedTable(VXMhandle E)
{
   /* The message is created first and the table after it, so the last table at the time of the
      binding is the new one. From then on the message takes its name from that table. */
   VXMhandle Root = newTableRoot(E);
   OK(X(_VXMengineAddTable)(E));
   return takeError(
       X(_VXMtableGrammarSetTable)(Root, table(E, last(X(_VXMengineGetCountOfTable), E))));
}
static const char* addMaskItem(VXMhandle E)
{
   return takeError(X(_VXMdateTimeGrammarAddMaskItemAt)(newDateTimeGrammar(E, "DT"), 0));
}
static const char* enumerationField(VXMhandle E)
{
   VXMhandle Grammar = NULL;
   OK(X(_VXMengineAddEnumerationGrammar)(E));
   OK(X(_VXMengineGetEnumerationGrammar)(E, 0, &Grammar));
   /* Typing the field is accepted, and it is the save that must refuse. Neither the grammar nor
      the field has a place in the XML file, and the expected error names the field rather than the
      grammar. */
   return takeError(X(_VXMcompositeSetFieldEnumerationGrammar)(newComposite(E, "EN"), 0, Grammar));
}
/* The sample's CWE, whose second component (index 1) is Text. */
static VXMhandle cweOf(VXMhandle E)
{
   uint64_t Count = 0;
   OK(X(_VXMengineGetCountOfComposite)(E, &Count));
   for (uint32_t Index = 0; Index < Count; ++Index)
   {
      const char* Name = NULL;
      OK(X(_VXMcompositeGetName)(composite(E, Index), &Name));
      if (strcmp(Name, "CWE") == 0)
         return composite(E, Index);
   }
   /* Reached only when no composite has the name. The check fails, and the NULL returned goes on
      into the caller's next call. */
   CHECK(!"the sample has CWE");
   return NULL;
}
static const char* enumerationComponent(VXMhandle E)
{
   VXMhandle Grammar = NULL;
   OK(X(_VXMengineAddEnumerationGrammar)(E));
   OK(X(_VXMengineGetEnumerationGrammar)(E, 0, &Grammar));
   /* The same edit as enumerationField, but on a composite the sample already has and at index 1.
      It checks that the save error counts sub-fields as the calls do, from 0. */
   return takeError(X(_VXMcompositeSetFieldEnumerationGrammar)(cweOf(E), 1, Grammar));
}
/* No grammar types no sub-field: refused, whether the sub-field had one or not. */
static const char* enumerationComponentOfNoGrammar(VXMhandle E)
{
   return takeError(X(_VXMcompositeSetFieldEnumerationGrammar)(cweOf(E), 1, NULL));
}
static const char* enumerationComponentGrammarTakenAway(VXMhandle E)
{
   /* The text returned here is not looked at. The row's SaveError covers it: the save can name
      field 1 as typed by an enumeration grammar only if this step worked and the refusal below
      left the field as it was. */
   enumerationComponent(E);
   return takeError(X(_VXMcompositeSetFieldEnumerationGrammar)(cweOf(E), 1, NULL));
}
/* Made a string again and the grammar removed, the definition saves. */
static const char* enumerationComponentMadeString(VXMhandle E)
{
   /* Any start value other than 0 would do: it makes the check below show that the getter really
      wrote the 0. */
   uint64_t Type = 9;
   enumerationComponent(E);
   /* Data type 0 is the string. The field has to let go of the grammar before the removal below,
      because a grammar in use cannot be removed, see removeUsedEnumerationGrammar. */
   OK(X(_VXMcompositeSetFieldDataType)(cweOf(E), 1, 0));
   OK(X(_VXMcompositeGetFieldDataType)(cweOf(E), 1, &Type));
   CHECK(Type == 0);
   return takeError(X(_VXMengineRemoveEnumerationGrammar)(E, 0));
}

/* ---- removals of objects in use, and of objects nobody uses ---- */

static const char* removeUsedComposite(VXMhandle E)
{
   /* Field indexes start at 0, so index 4 is the fifth field of PID, PatientName. The composite
      that types it is XPN, and the refusal names both. */
   return takeError(X(_VXMengineRemoveComposite)(E, fieldTypeIndex(E, "PID", 4)));
}
static const char* removeSubFieldComposite(VXMhandle E)
{
   VXMhandle Inner = newComposite(E, "INNER");
   OK(X(_VXMcompositeSetFieldCompositeType)(newComposite(E, "OUTER"), 0, Inner));
   /* INNER was added before OUTER, so OUTER is the last composite and INNER the one before it. The
      variable Inner is what forces this order; two nested calls would leave it to the compiler. */
   return takeError(X(_VXMengineRemoveComposite)(
       E, last(X(_VXMengineGetCountOfComposite), E) - 1));
}
static const char* removeUnusedComposite(VXMhandle E)
{
   newComposite(E, "UNUSED");
   /* The counterpart of the refused removals: nothing refers to the composite, so removing it must
      succeed. */
   return takeError(X(_VXMengineRemoveComposite)(E, last(X(_VXMengineGetCountOfComposite), E)));
}
static const char* removeUsedSegment(VXMhandle E)
{
   uint64_t Index = 0;
   OK(X(_VXMengineSegmentByName)(E, "PID", &Index));
   /* The removal takes an index, so the segment is looked up by name first. The sample's message
      ADT_A01 uses PID in its grammar, and that use is what the refusal reports. */
   return takeError(X(_VXMengineRemoveSegment)(E, (uint32_t)Index));
}
static const char* removeUnusedSegment(VXMhandle E)
{
   OK(X(_VXMengineAddSegment)(E));
   return takeError(X(_VXMengineRemoveSegment)(E, last(X(_VXMengineGetCountOfSegment), E)));
}
static const char* removeUsedDateTimeGrammar(VXMhandle E)
{
   /* C does not fix which of the two arguments is made first. It does not matter here, since they
      add to different families and each is then found as the last of its own. */
   OK(X(_VXMcompositeSetFieldDateTimeGrammar)(newComposite(E, "TSX"), 0,
                                              newDateTimeGrammar(E, "DT")));
   return takeError(X(_VXMengineRemoveDateTimeGrammar)(E, 0));
}
static const char* removeUnusedDateTimeGrammar(VXMhandle E)
{
   newDateTimeGrammar(E, "DT");
   return takeError(X(_VXMengineRemoveDateTimeGrammar)(E, 0));
}
/* This row expects two errors. The removal is refused because the field uses the grammar, and for
   that same reason the field stays typed by it, so the save is refused as well. */
static const char* removeUsedEnumerationGrammar(VXMhandle E)
{
   VXMhandle Grammar = NULL;
   OK(X(_VXMengineAddEnumerationGrammar)(E));
   OK(X(_VXMengineGetEnumerationGrammar)(E, 0, &Grammar));
   OK(X(_VXMcompositeSetFieldEnumerationGrammar)(newComposite(E, "EN"), 0, Grammar));
   return takeError(X(_VXMengineRemoveEnumerationGrammar)(E, 0));
}
static const char* removeUnusedEnumerationGrammar(VXMhandle E)
{
   OK(X(_VXMengineAddEnumerationGrammar)(E));
   /* With the grammar gone the definition can be saved again, while addEnumerationGrammar, which
      stops after the add, ends in a refused save. */
   return takeError(X(_VXMengineRemoveEnumerationGrammar)(E, 0));
}
static const char* removeUsedTable(VXMhandle E)
{
   return takeError(X(_VXMengineRemoveTable)(E, 0));
}
static const char* removeUnusedTable(VXMhandle E)
{
   OK(X(_VXMengineAddTable)(E));
   OK(X(_VXMtableDefinitionSetTableName)(table(E, last(X(_VXMengineGetCountOfTable), E)), "Spare"));
   /* The index is worked out again from the count rather than kept. It is the table just named
      Spare, which no table grammar is bound to. */
   return takeError(X(_VXMengineRemoveTable)(E, last(X(_VXMengineGetCountOfTable), E)));
}
static const char* removeUsedMapSet(VXMhandle E)
{
   /* This set is also the only one of its table, but the expected refusal gives the use by a table
      grammar as the reason. The rule about the only set is tested by removeOnlyMapSet. */
   return takeError(X(_VXMtableDefinitionRemoveMapSet)(table(E, 0), 0));
}
static const char* removeUnusedMapSet(VXMhandle E)
{
   OK(X(_VXMtableDefinitionAddMapSet)(table(E, 0)));
   OK(X(_VXMtableDefinitionSetMapSetName)(table(E, 0), 1, "Spare"));
   /* Index 1 is the set just added. It is unused, and set 0 remains, so neither reason for
      refusing a removal applies. */
   return takeError(X(_VXMtableDefinitionRemoveMapSet)(table(E, 0), 1));
}
/* A new table comes with one map set, `Mapset'. No table grammar uses this table, so the refusal
   can come only from the rule that a table keeps at least one map set. */
static const char* removeOnlyMapSet(VXMhandle E)
{
   OK(X(_VXMengineAddTable)(E));
   OK(X(_VXMtableDefinitionSetTableName)(table(E, last(X(_VXMengineGetCountOfTable), E)), "Spare"));
   return takeError(
       X(_VXMtableDefinitionRemoveMapSet)(table(E, last(X(_VXMengineGetCountOfTable), E)), 0));
}
static const char* removeMessage(VXMhandle E)
{
   return takeError(X(_VXMengineRemoveMessage)(E, 0));
}
static const char* removeOnlyConfig(VXMhandle E)
{
   return takeError(X(_VXMengineDeleteConfig)(E, 0));
}
static const char* removeCompositeField(VXMhandle E)
{
   return takeError(X(_VXMcompositeRemoveField)(composite(E, fieldTypeIndex(E, "PID", 4)), 0));
}
static const char* removeSegmentField(VXMhandle E)
{
   /* Indexes start at 0, so this takes out the thirtieth field, and the sample's PID must have at
      least that many. */
   return takeError(X(_VXMsegmentRemoveField)(segmentNamed(E, "PID"), 29));
}
static const char* removeColumn(VXMhandle E)
{
   return takeError(X(_VXMtableDefinitionRemoveColumn)(table(E, 2), 1));
}
static const char* removeTableGrammar(VXMhandle E)
{
   VXMhandle Root = NULL;
   OK(X(_VXMmessageGetTableGrammar)(message(E, 0), &Root));
   /* Only the first node under the root goes, the one bound to MessageHeader. The message and its
      root stay. */
   return takeError(X(_VXMtableGrammarRemoveSubGrammar)(Root, 0));
}
static const char* removeMessageIdentifier(VXMhandle E)
{
   return takeError(X(_VXMmessageRemoveIdentifier)(message(E, 0), 0));
}

/* One row of the table below. The two errors are independent: a refused edit is normally followed
   by a save that works, an accepted edit can make the save fail, and a row may expect both. */
struct Case
{
   const char* Name;
   /* Returns the text of the last call, or "(no error)". The text must stay valid until run has
      compared it, so it cannot point into a local array. */
   const char* (*edit)(VXMhandle Engine);
   const char* EditError; /* NULL: the edit succeeds */
   const char* SaveError; /* NULL: the save succeeds and reloads */
   /* Looked at only when the save succeeds. It may also be set when edits were accepted but cancel
      out, as in the row where the enumeration component is made a string again. */
   int Unchanged;         /* the refused edit was the only one: the sample saves as before */
};

/* The texts are compared whole, so a change to a message in the library needs the same change
   here. The indexes, names and counts in them, such as the 41 messages, come from the sample
   definition. A row's position is its case number in the names of the saved files. */
static const struct Case Cases[] = {
   {"composite renamed to a taken name", renameComposite,
    "Composite `ID' cannot be named `ST': composite 0 of its configuration has that name.", NULL,
    1},
   {"segment renamed to a taken name", renameSegment, NULL, NULL, 0},
   {"date-time grammar renamed to a taken name", renameDateTimeGrammar,
    "Date/Time grammar `DT3' cannot be named `DT': Date/Time grammar 0 of its configuration has "
    "that name.",
    NULL, 0},
   {"table renamed to a taken name", renameTable,
    "Table `Event' cannot be named `MessageHeader': table 0 has that name.", NULL, 1},
   {"column renamed to a taken name (made unique)", renameColumn, NULL, NULL, 0},
   {"map set renamed to a taken name", renameMapSet,
    "Map set 1 of table `MessageHeader' cannot be named `Mapset': map set 0 of the table in "
    "configuration `default' has that name.",
    NULL, 0},
   {"message renamed to a taken name", renameMessage,
    "Message `ADT_A02' cannot be named `ADT_A01': message 0 has that name.", NULL, 1},
   {"configuration renamed", renameConfig, NULL, NULL, 0},

   {"two messages added", addMessage, NULL, NULL, 0},
   {"segment added", addSegment, NULL, NULL, 0},
   {"composite added", addComposite, NULL, NULL, 0},
   {"two composites added", addTwoComposites, NULL, NULL, 0},
   {"date-time grammar added", addDateTimeGrammar, NULL, NULL, 0},
   {"date-time grammars added", addTwoDateTimeGrammars, NULL, NULL, 0},
   /* The XML file has no place for it: a save that left it out would lose it. */
   {"enumeration grammar added", addEnumerationGrammar, NULL,
    "Enumeration grammar 0 (`') of configuration `default' cannot be saved: the XML file has no "
    "place for an enumeration grammar; remove it with _VXMengineRemoveEnumerationGrammar.",
    0},
   /* The file names the acknowledgement message: an index of no message would be lost. */
   {"acknowledgement message past the messages", ackPastTheMessages,
    "Message index 41 cannot be the acknowledgement message of configuration `default': it "
    "names none of the 41 messages of the definition, and 4294967295 names none.",
    NULL, 1},
   {"no acknowledgement message", noAckMessage, NULL, NULL, 0},
   {"table added", addTable, NULL, NULL, 0},
   {"configuration added", addConfiguration,
    "Copying engine configurations is only implemented on windows", NULL, 1},
   {"composite sub-field added", addCompositeField, NULL, NULL, 0},
   {"segment field added", addSegmentField, NULL, NULL, 0},
   {"segment identifier added", addSegmentIdentifier, NULL, NULL, 0},
   {"validation rule added", addValidationRule, NULL, NULL, 0},
   {"message identifier added", addMessageIdentifier, NULL, NULL, 0},
   {"column added", addColumn, NULL, NULL, 0},
   {"column of a taken name added", addColumnOfTakenName,
    "A new column of table `MessageHeader' cannot be named `SendingApplication': column 0 has "
    "that name.",
    NULL, 1},
   {"map sets added and copied", addMapSet, NULL, NULL, 0},
   {"table grammar added", addTableGrammar, NULL, NULL, 0},
   {"table node without a table", addTableNodeWithoutTable,
    "Table grammar `Added' of message `ADT_A01' has no table and becomes a table node only by "
    "binding one (_VXMtableGrammarSetTable).",
    NULL, 0},
   {"table node renamed", renameTableNode,
    "Table grammar `MessageHeader' of message `ADT_A01' is a table node, named by its table: "
    "rename the table (_VXMtableDefinitionSetTableName), or make the node a group first.",
    NULL, 1},
   {"table node made a group", tableNodeMadeGroup, NULL, NULL, 0},
   {"message whose table root has no table", addTableRootWithoutTable,
    "The table grammar root of message `Message' names the message and becomes a table node "
    "only by binding a table.",
    NULL, 0},
   /* A new table is named "Table": the message root bound to it saves. */
   {"message named by a new table", addMessageNamedByUnnamedTable, NULL, NULL, 0},
   {"date-time mask item added", addMaskItem, NULL, NULL, 0},
   {"enumeration sub-field", enumerationField, NULL,
    "Field 0 (`a') of composite `EN' in configuration `default' is typed by an enumeration "
    "grammar, which the XML file cannot carry.", 0},
   /* The save names a sub-field by the index the calls take: CWE's second component is 1. */
   {"enumeration component", enumerationComponent, NULL,
    "Field 1 (`Text') of composite `CWE' in configuration `default' is typed by an enumeration "
    "grammar, which the XML file cannot carry.", 0},
   {"enumeration component of no grammar", enumerationComponentOfNoGrammar,
    "Field 1 (`Text') of composite `CWE' cannot be typed by no enumeration grammar: give one, "
    "or type the field otherwise (_VXMcompositeSetFieldDataType).",
    NULL, 1},
   {"enumeration component's grammar taken away", enumerationComponentGrammarTakenAway,
    "Field 1 (`Text') of composite `CWE' cannot be typed by no enumeration grammar: give one, "
    "or type the field otherwise (_VXMcompositeSetFieldDataType).",
    "Field 1 (`Text') of composite `CWE' in configuration `default' is typed by an enumeration "
    "grammar, which the XML file cannot carry.", 0},
   {"enumeration component made a string again", enumerationComponentMadeString, NULL, NULL, 1},

   {"composite of a segment field removed", removeUsedComposite,
    "Composite `XPN' of configuration `default' is used by field 4 (`PatientName') of segment "
    "`PID' and cannot be removed.",
    NULL, 1},
   {"composite of a composite sub-field removed", removeSubFieldComposite,
    "Composite `INNER' of configuration `default' is used by field 0 (`a') of composite `OUTER' "
    "and cannot be removed.",
    NULL, 0},
   {"unused composite removed", removeUnusedComposite, NULL, NULL, 0},
   {"segment of a message grammar removed", removeUsedSegment,
    "Segment `PID' of configuration `default' is used by message `ADT_A01' and cannot be "
    "removed.",
    NULL, 1},
   {"unused segment removed", removeUnusedSegment, NULL, NULL, 0},
   {"date-time grammar of a sub-field removed", removeUsedDateTimeGrammar,
    "Date/Time grammar `DT' of configuration `default' is used by field 0 (`a') of composite "
    "`TSX' and cannot be removed.",
    NULL, 0},
   {"unused date-time grammar removed", removeUnusedDateTimeGrammar, NULL, NULL, 0},
   {"enumeration grammar of a sub-field removed", removeUsedEnumerationGrammar,
    "Enumeration grammar `' of configuration `default' is used by field 0 (`a') of composite "
    "`EN' and cannot be removed.",
    "Field 0 (`a') of composite `EN' in configuration `default' is typed by an enumeration "
    "grammar, which the XML file cannot carry.", 0},
   {"unused enumeration grammar removed", removeUnusedEnumerationGrammar, NULL, NULL, 0},
   {"table of a table grammar removed", removeUsedTable,
    "Table `MessageHeader' is used by table grammar `MessageHeader' of message `ADT_A01' and "
    "cannot be removed.",
    NULL, 1},
   {"unused table removed", removeUnusedTable, NULL, NULL, 0},
   {"map set of a table grammar removed", removeUsedMapSet,
    "Map set `Mapset' of table `MessageHeader' in configuration `default' is used by table "
    "grammar `MessageHeader' of message `ADT_A01' and cannot be removed.",
    NULL, 1},
   {"unused map set removed", removeUnusedMapSet, NULL, NULL, 0},
   {"only map set of an unused table removed", removeOnlyMapSet,
    "Map set `Mapset' of table `Spare' in configuration `default' is the only map set of the "
    "table in that configuration and cannot be removed: a table keeps at least one.",
    NULL, 0},
   {"message removed", removeMessage, NULL, NULL, 0},
   {"only configuration removed", removeOnlyConfig,
    "Configuration `default' is the only one and cannot be deleted.", NULL, 1},
   {"composite sub-field removed", removeCompositeField, NULL, NULL, 0},
   {"segment field removed", removeSegmentField, NULL, NULL, 0},
   {"column removed", removeColumn, NULL, NULL, 0},
   {"table grammar removed", removeTableGrammar, NULL, NULL, 0},
   {"message identifier removed", removeMessageIdentifier, NULL, NULL, 0},
};

static int exists(const char* Path)
{
   /* F_OK asks only whether the path exists, not whether it can be read, so even an empty or
      unreadable file counts as written. */
   return access(Path, F_OK) == 0;
}

/* Path of the sample as the library itself saves it without an edit. Refused edits are compared
   with this file and not with the sample, whose own bytes need not match what the library writes. */
static char Unedited[400];

/* Runs one row: load the sample, apply the edit, save, then either check the refusal or check the
   saved file by a second load and save. Mismatches are counted and not fatal, so the remaining
   rows still run. */
static void run(const struct Case* Case, int Index)
{
   char First[400], Second[400], Archive[400];
   VXMhandle Engine = newHeldEngine();
   const char* Text;
   snprintf(First, sizeof First, "%s/case%d.vmd", Scratch, Index);
   snprintf(Second, sizeof Second, "%s/case%d-again.vmd", Scratch, Index);
   snprintf(Archive, sizeof Archive, "%s/case%d.arc", Scratch, Index);
   /* Printed before the work starts, so that the failure messages that follow can be matched to
      their case. */
   fprintf(stderr, "case: %s\n", Case->Name);
   OK(X(_VXMengineLoad)(Engine, Sample));
   /* The edit runs even when the row expects a refusal, and the same engine is then saved: a
      refused call must not leave the definition in a state that cannot be saved. */
   CHECK_TEXT(Case->edit(Engine), Case->EditError ? Case->EditError : "(no error)");

   /* Format 3 is the XML one and 1, used below, is an archive format. */
   Text = takeError(X(_VXMengineSave)(Engine, First, 3));
   if (Case->SaveError)
   {
      CHECK_TEXT(Text, Case->SaveError);
      /* The refusal must come before the file is created. The check needs a scratch directory
         without a file of this name from an earlier run. */
      CHECK(!exists(First));
      /* The archive formats write nothing either. */
      CHECK(strcmp(takeError(X(_VXMengineSave)(Engine, Archive, 1)), "(no error)") != 0);
      CHECK(!exists(Archive));
   }
   else
   {
      /* A second engine, so that whatever is saved again can come only from the file and not from
         what the first engine still holds. */
      VXMhandle Again = newHeldEngine();
      CHECK_TEXT(Text, "(no error)");
      OK(X(_VXMengineLoad)(Again, First));
      OK(X(_VXMengineSave)(Again, Second, 3));
      /* If loading dropped or renamed something, such as one of two objects sharing a name, the
         second file would differ from the first. */
      if (!sameFile(First, Second))
      {
         fprintf(stderr, "%s: the saved file saves differently once loaded again\n", Case->Name);
         ++Failures;
      }
      /* A stricter check than the one above: a refused edit that still changed something could
         save and reload consistently, and only the comparison with the unedited file would show
         it. */
      if (Case->Unchanged && !sameFile(First, Unedited))
      {
         fprintf(stderr, "%s: the refused edit changed the definition\n", Case->Name);
         ++Failures;
      }
      releaseEngine(Again);
   }
   releaseEngine(Engine);
}

/* Exit status 2 means that the tests could not start. Otherwise the status is what closeHarness
   returns. */
int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   Sample = getenv("VXM_SAMPLE_DEFINITION");
   if (Sample == NULL)
   {
      fprintf(stderr, "VXM_SAMPLE_DEFINITION names no file\n");
      return 2;
   }
   {
      VXMhandle Engine = newHeldEngine();
      snprintf(Unedited, sizeof Unedited, "%s/unedited.vmd", Scratch);
      OK(X(_VXMengineLoad)(Engine, Sample));
      OK(X(_VXMengineSave)(Engine, Unedited, 3));
      releaseEngine(Engine);
   }
   /* The count comes from the array itself, so a new row runs without any change here. */
   for (size_t Index = 0; Index < sizeof Cases / sizeof Cases[0]; ++Index)
      run(&Cases[Index], (int)Index);
   return closeHarness();
}
