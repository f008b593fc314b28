// Scripts written from the script bridge's own surface, run by the engine through the exported
// C functions on the sample definition of examples/.
//
// The input is read as a program of host steps: set a script (the configuration's inbound,
// parse-complete and post-process scripts and its outbound ones, a field's incoming or outgoing
// equation, a column's incoming or outgoing equation, a message's equations, a Python or
// situational Python validation rule), choose the parser version, parse into a new or a reused
// result table, release a table, load, restart the interpreter, parse simply, generate, answer
// with an acknowledgement, transform, and release and make again a second engine. Each script
// is a list of statements drawn from the input: every method and attribute of every object the
// bridge hands a script (the environment, tables, rows, table and segment iterators, fields of
// every parser version, typed segments, table definitions, grammar iterators and grammars, the
// validation exception, the qorv objects) and every function of the modules varanex and davo,
// called with drawn arguments (negative, huge, of the wrong type, texts of any characters,
// other kept objects, or argument objects whose __index__, __int__, __float__, __str__, __eq__,
// __hash__ and __len__ call the bridge again or raise). Objects are kept in a dictionary that
// lives in the interpreter's builtins, so later statements, later scripts and later calls use
// them again; finalizers (on kept objects and on the names the engine binds again at its next
// call) and atexit functions use them when the engine lets them go; gc walks reach the bridge's
// objects and types, and the dictionary of int, which every interpreter shares, hands objects
// from one engine to the other. A rare step runs a parse on each engine at once, on two
// threads.
//
// After every step:
//   - no sanitizer report, no crash, no hang (the sanitizers and libFuzzer say so);
//   - no text of a failed internal check ("Failed precondition", "Failed postcondition",
//     "Assertion failed", "Invalid handle", "... refused the call: ...") in the error of any
//     call, in the engine's log, or in any exception a script caught (each statement runs in a
//     try block whose handler hands such a text to the host through the query callback);
//   - a result table the host holds reads the same as after the call that last filled it,
//     unless the host filled or emptied it since (a script of a later call never reaches it).
#include "FUZZsampleMessages.h"
#include "FUZZsupport.h"

#include "vxm.h"

#include "../src/ATT/ATTcopyEngine.h"
#include "../src/ANT/VXMvmdFile.h"
#include "../src/TTA/TTAcopyEngine.h"
#include "../src/VXAR/VXARengineInternal.h"
#include "../src/VXF/VXMengineHandle.h"
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXM/VXMsegmentValidationRule.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// ---- the input ------------------------------------------------------------------------------

struct Input : FUZZbyteReader
{
   template <size_t N> const char* pick(const char* const (&List)[N]) { return List[byte() % N]; }
};

const int MaximumSteps = 24;
const int MaximumStatements = 10;
const int CountOfRoot = 3;
const int CountOfSlot = 8;

// ---- failures -------------------------------------------------------------------------------

std::vector<std::string> Trail;
// FUZZ_SCRIPT_BRIDGE_TRACE=1 shows each step as it starts, and what the scripts caught.
void step(const std::string& What)
{
   Trail.push_back(What);
   if (std::getenv("FUZZ_SCRIPT_BRIDGE_TRACE"))
      std::fprintf(stderr, "--- %s\n", What.c_str());
}
unsigned Serial; // of the input, which names the objects its scripts keep

[[noreturn]] void fail(const std::string& What)
{
   std::fprintf(stderr, "script_bridge: %s\nsteps:\n", What.c_str());
   for (const std::string& Step : Trail)
      std::fprintf(stderr, "--- %s\n", Step.c_str());
   std::abort();
}

// The texts of a failed internal check, wherever they show.
bool isInternalText(const std::string& Text)
{
   static const char* const Marks[] = {"Failed precondition", "Failed postcondition",
                                       "Assertion failed",    "Invalid handle",
                                       " refused the call: ", "Unknown exception"};
   for (const char* pMark : Marks)
      if (Text.find(pMark) != std::string::npos)
         return true;
   return FUZZisContractText(Text);
}

// The error's text (empty for success); the handle is released. Internal texts fail the run.
std::string textOf(VXMhandle Error, const char* Call)
{
   if (Error == nullptr)
      return std::string();
   const char* pText = nullptr;
   _VXMerrorGetDescription(Error, &pText);
   std::string Text = pText ? pText : "";
   _VXMerrorRelease(Error);
   if (Text.empty())
      fail(std::string(Call) + " failed without a text");
   if (std::getenv("FUZZ_SCRIPT_BRIDGE_TRACE"))
      std::fprintf(stderr, "%s: %s\n", Call, Text.c_str());
   if (isInternalText(Text))
      fail(std::string(Call) + " answered with an internal text: " + Text);
   return Text;
}

bool succeeded(VXMhandle Error, const char* Call) { return textOf(Error, Call).empty(); }

// What the scripts and the engines' logs reported during the step (from either thread of an
// overlapping step).
std::vector<std::string> Reports;
std::mutex ReportsLock;

void report(std::string Text)
{
   std::lock_guard<std::mutex> Hold(ReportsLock);
   Reports.push_back(std::move(Text));
}

const char* queryCallback(const char* Query, const char* Text, void*)
{
   if (Query == nullptr || Text == nullptr || std::strcmp(Query, "caught") != 0)
      return "";
   if (std::getenv("FUZZ_SCRIPT_BRIDGE_TRACE"))
      std::fprintf(stderr, "caught %s\n", Text);
   if (isInternalText(Text))
      report(std::string("a script caught an internal text: ") + Text);
   return "";
}

void logCallback(void*, const char* Line)
{
   if (Line != nullptr && isInternalText(Line))
      report(std::string("the log holds an internal text: ") + Line);
}

// ---- the engines ----------------------------------------------------------------------------

VXARengineInternal* pPristine; // the sample, copied into an engine at each input and each load
std::vector<std::string> Messages;
std::vector<std::string> TableNames;  // of the sample's table definitions
std::vector<std::string> ColumnNames; // of its Patient and MessageHeader tables

VXMhandle Engines[2];

VXMengineInternal& model(VXMhandle Engine)
{
   return VXMengineHandle::fromHandle(Engine).engineInternal();
}

// The sample's definition, as a load leaves it.
void restart(VXMhandle Engine)
{
   ATTcopyEngine(*pPristine, model(Engine));
   VXMvmdFileAfterLoad(model(Engine));
}

void makeEngine(int e)
{
   FUZZ_CHECK(_VXMengineCreate(&Engines[e]) == nullptr && _VXMengineAddRef(Engines[e]) == nullptr,
              "an engine");
   restart(Engines[e]);
   FUZZ_CHECK(_VXMengineSetPythonCallbackForTarsio(Engines[e], queryCallback, nullptr) == nullptr,
              "the query callback");
   FUZZ_CHECK(_VXMengineSetLogCallBackPerEngine(Engines[e], nullptr, logCallback) == nullptr,
              "the log callback");
}

// ---- result tables the host holds -----------------------------------------------------------

struct Root
{
   VXMhandle Table = nullptr;
   bool Filled = false;       // by a parse that succeeded, on Engine
   std::string Dump;          // as that parse left it
   uint64_t MessageIndex = 0; // of that parse
};

Root Roots[CountOfRoot];

// The table's dump, or the empty text when the table cannot be read now (with a clear error).
std::string dumpOf(VXMhandle Table)
{
   char* pBuffer = nullptr;
   if (!succeeded(_VXMtableDump(Table, &pBuffer), "_VXMtableDump"))
      return std::string();
   std::string Text = pBuffer ? pBuffer : "";
   _VXMengineFreeBuffer(&pBuffer);
   return Text;
}

void remember(Root& R, bool Filled, uint64_t MessageIndex)
{
   R.Filled = Filled;
   R.MessageIndex = MessageIndex;
   R.Dump = Filled ? dumpOf(R.Table) : std::string();
}

// A table the host holds reads as it was left, or (its definition reloaded) not at all.
void checkRoots()
{
   for (int r = 0; r < CountOfRoot; ++r)
   {
      Root& R = Roots[r];
      if (R.Table == nullptr || !R.Filled)
         continue;
      const std::string Now = dumpOf(R.Table);
      if (Now.empty())
      {
         R.Filled = false; // unreadable from now on, saying why
         continue;
      }
      if (Now != R.Dump)
         fail("result table " + std::to_string(r) + " changed after its parse:\n" + R.Dump +
              "\n--- now:\n" + Now);
   }
}

// ---- scripts --------------------------------------------------------------------------------

// What a kept object is meant to be; the statements on a slot favour its methods.
enum Kind
{
   KNone, // nothing kept yet
   KAny,
   KEnvironment,
   KTable,
   KRow,
   KTableIterator,
   KSegmentIterator,
   KField,
   KSegment,
   KDefinition,
   KGrammarIterator,
   KGrammar,
   KException,
   KHandle,
   KText,
   CountOfKind
};

struct Producer
{
   Kind Made;
   const char* Form; // %S a kept object, %I an integer, %T a text, %N a name, %A any argument
};

const Producer Producers[] = {
    {KEnvironment, "environment"},
    {KTable, "environment.get_table(%N)"},
    {KTable, "environment.get_table(%N, %N)"},
    {KTable, "environment.get_table(%A)"},
    {KTable, "environment.get_table(%N)"},
    {KRow, "%S[%I]"},
    {KRow, "environment.get_table(%N)[%I]"},
    {KRow, "next(iter(%S))"},
    {KTableIterator, "environment.output_table(%A)"},
    {KTableIterator, "environment.output_table()"},
    {KTableIterator, "table"},
    {KTableIterator, "%S.sub_table(%N)"},
    {KSegmentIterator, "environment.input_segment_iterator()"},
    {KSegmentIterator, "environment.input_segment_iterator(%A)"},
    {KField, "field"},
    {KField, "validation_field"},
    {KField, "%S.field(%I)"},
    {KField, "%S.subfield(%I)"},
    {KField, "%S.repeat_field(%I)"},
    {KField, "%S.sub"},
    {KField, "field.subfield(%I, %I)"},
    {KSegment, "segment"},
    {KDefinition, "environment.table_definition()"},
    {KDefinition, "%S.table_definition()"},
    {KGrammarIterator, "message_grammar_iterator"},
    {KGrammar, "%S.message_grammar()"},
    {KException, "vxmexception"},
    {KException, "vxmexception.errorobject"},
    {KException, "%S.errorobject"},
    {KHandle, "davo.SGMsegmentListCreate()"},
    {KHandle, "davo.SGMstringPoolCreate()"},
    {KHandle, "davo.COLerrorCreate()"},
    {KHandle, "davo.SGMsegmentCreate()"},
    {KHandle, "davo.SGMfieldCreate()"},
    {KHandle, "field._field()"},
    {KHandle, "int(field._pool)"},
    {KHandle, "int(field._repeats)"},
    {KHandle, "davo.SGMfieldGetValue(field._field(), %I, %I)"},
    {KHandle, "davo.SGMsegmentListGetSegment(%H, %I)"},
    {KHandle, "davo.SGMsegmentGetFieldRepeats(%H, %I)"},
    {KHandle, "davo.SGMfieldRepeatsGetFieldRepeat(%H, %I)"},
    {KHandle, "davo.SGMfieldGetSubField(%H, %I)"},
    {KHandle, "davo.SGMsegmentGetName(%H)"},
    {KHandle, "davo.SGMsubFieldGetValue(%H, %I)"},
    {KText, "field._text(%I, %I)"},
    {KAny, "value"},
    {KAny, "%S"},
    {KAny, "%A"},
    {KAny, "segment._segment"},
    {KAny, "field._repeats"},
};

// The methods of each kind, as the bridge registers them.
const char* const EnvironmentMethods[] = {
    "input_segment_iterator:0", "input_identity:0", "table_definition:0",
    "count_of_generated_segment:0", "output_table:0", "date_time_to_double:2",
    "double_to_date_time:2", "format_date_time:2", "get_database:4", "get_default_database:0",
    "delimiter_char:1", "set_delimiter_char:2", "get_table:1"};
const char* const TableMethods[] = {
    "append_row:0", "insert_row:1", "__len__:0", "__getitem__:1", "__setitem__:2",
    "__delitem__:1", "__iter__:0", "__contains__:1"};
const char* const RowMethods[] = {
    "has_key:1", "keys:0", "__getitem__:1", "__setitem__:2", "__len__:0", "__contains__:1",
    "get:1"};
const char* const TableIteratorMethods[] = {
    "sub_table:1", "add_row:0", "table_definition:0", "is_node:0", "column:2", "set_column:3",
    "count_of_row:0", "remove_current_row:0"};
const char* const SegmentIteratorMethods[] = {
    "move_next:1", "move_one:0", "reset:1", "segment_id:0", "apply_transform:0",
    "count_of_field:0", "field:1", "output:0"};
const char* const FieldMethods[] = {
    "clear:0", "count_of_subfield:0", "set_count_of_subfield:1", "is_null:0", "count_of_repeat:0",
    "set_count_of_repeat:1", "repeat_field:1", "subfield:1", "_field:0", "_text:2", "_get:0",
    "_set:1"};
const char* const SegmentMethods[] = {
    "count_of_field:0", "field:1", "name:0"};
const char* const DefinitionMethods[] = {
    "name:0", "column_name:1", "description:0"};
const char* const GrammarIteratorMethods[] = {
    "move_to_subgrammar:1", "message_grammar:0", "reset:1", "move_to_parentgrammar:0",
    "count_of_subgrammar:0", "is_node:0"};
const char* const GrammarMethods[] = {
    "name:0", "set_situationally_required:0", "print:0"};
const char* const ExceptionMethods[] = {
    "parameter:1", "set_parameter:2", "print:0"};
const char* const TextMethods[] = {
    "_get:0", "_set:1"};
// Names a script may replace in a bridge type's own dictionary.
const char* const MethodNamesOfAll[] = {"'field'", "'move_one'", "'segment_id'", "'get_table'",
                                        "'input_segment_iterator'", "'append_row'", "'column'",
                                        "'__repr__'", "'name'", "'value'"};
const char* const Attributes[] = {"value",        "sub",     "description", "name",
                                  "_read_only",   "_pool",   "_repeats",    "_repeat_index",
                                  "_value",       "errorobject", "handle",  "print",
                                  "__class__",    "__dict__"};

const char* const VaranexFunctions[] = {
    "separator_char:2", "set_separator_char:3", "escape_char:2", "set_escape_char:3",
    "repeat_char:2", "set_repeat_char:3", "clearfield:1", "setsubfield:4", "subfield:3",
    "count_of_segment:1", "count_of_repeat:1", "count_of_subfield:1", "strip_non_numeric_chars:1",
    "strip_leading_chars:2", "strip_trailing_chars:2", "strip_chars:2", "log:1",
    "convert_linefeeds:1"};
const char* const DavoFunctions[] = {
    "SGMparse:2", "SGMsegmentListCreate:0", "SGMsegmentListAddRef:1", "SGMsegmentListRelease:1",
    "SGMsegmentListGetCountOfSegment:1", "SGMsegmentListGetSegment:2", "SGMsegmentCreate:0",
    "SGMsegmentAddRef:1", "SGMsegmentRelease:1", "SGMsegmentGetName:1", "SGMsegmentGetField:3",
    "SGMsegmentGetFieldRepeats:2", "SGMsegmentGetCountOfField:1",
    "SGMsegmentGetCountOfFieldRepeat:2", "SGMsegmentSetCountOfFieldRepeat:3",
    "SGMfieldRepeatsCreate:0", "SGMfieldRepeatsAddRef:1", "SGMfieldRepeatsRelease:1",
    "SGMfieldRepeatsGetFieldRepeat:2", "SGMfieldRepeatsGetCountOfFieldRepeat:1",
    "SGMfieldRepeatsSetCountOfFieldRepeat:2", "SGMstringPoolCreate:0", "SGMstringPoolAddRef:1",
    "SGMstringPoolRelease:1", "SGMstringPoolSetValue:3", "SGMvalueCreate:0", "SGMvalueAddRef:1",
    "SGMvalueRelease:1", "SGMvalueGetData:1", "SGMvalueGetSize:1", "SGMfieldCreate:0",
    "SGMfieldAddRef:1", "SGMfieldRelease:1", "SGMfieldGetSubField:2", "SGMfieldGetValue:3",
    "SGMfieldGetCountOfSubField:1", "SGMfieldSetCountOfSubField:2",
    "SGMfieldGetCountOfSubSubField:2", "SGMfieldSetCountOfSubSubField:3", "SGMsubFieldCreate:0",
    "SGMsubFieldAddRef:1", "SGMsubFieldRelease:1", "SGMsubFieldSetCountOfSubSubField:2",
    "SGMsubFieldGetCountOfSubSubField:1", "SGMsubFieldGetValue:2", "COLerrorCreate:0",
    "COLerrorAddRef:1", "COLerrorRelease:1", "COLerrorSetDescription:2",
    "COLerrorGetDescription:1", "COLerrorGetCountOfParameter:1", "COLerrorGetHasParameter:2",
    "COLerrorGetParameter:2", "COLerrorSetParameter:3", "COLerrorGetKey:2", "SGPYguidGenerate:1"};

struct MethodList
{
   const char* const* pNames;
   size_t Count;
};

template <size_t N> MethodList listOf(const char* const (&Names)[N]) { return {Names, N}; }

MethodList methodsOf(Kind K)
{
   switch (K)
   {
   case KEnvironment: return listOf(EnvironmentMethods);
   case KTable: return listOf(TableMethods);
   case KRow: return listOf(RowMethods);
   case KTableIterator: return listOf(TableIteratorMethods);
   case KSegmentIterator: return listOf(SegmentIteratorMethods);
   case KField: return listOf(FieldMethods);
   case KSegment: return listOf(SegmentMethods);
   case KDefinition: return listOf(DefinitionMethods);
   case KGrammarIterator: return listOf(GrammarIteratorMethods);
   case KGrammar: return listOf(GrammarMethods);
   case KException: return listOf(ExceptionMethods);
   case KText: return listOf(TextMethods);
   default: return listOf(FieldMethods);
   }
}

// Characters a drawn text is made of, as Python escapes (the script stays ASCII).
const char* const TextPieces[] = {
    "a",     "Z",      "0",      "7",      " ",      "|",      "^",      "~",       "\\\\",
    "&",     "\\r",    "\\n",    "\\x00",  "\\x7f",  "\\xe9",  "\\u20ac", "\\udcff", "\\U0001f600",
    "'",     "\\\"",   "%",      "{",      "MSH",    "PID",    "."};

const char* const Integers[] = {"0",     "1",          "2",      "3",      "-1",         "-2",
                                "5",     "99",         "2**31",  "-2**31", "2**31-1",    "2**63",
                                "2**64", "-10**30",    "10**30", "True",   "4294967295", "65536"};
const char* const OtherValues[] = {"None",        "b'PID'",       "[]",          "{}",
                                   "()",          "object()",     "1.5",         "float('nan')",
                                   "float('inf')", "-0.0",        "1e308",       "1j",
                                   "bytearray(b'x')", "'x' * 100000", "[1, 'a']", "{'a': 1}",
                                   "type",        "K"};

// What the engine binds for a script at each place: the names its statements start from.
const Producer ConfigContext[] = {{KEnvironment, "environment"}, {KAny, "value"}};
const Producer FieldContext[] = {{KField, "field"},
                                 {KAny, "value"},
                                 {KEnvironment, "environment"},
                                 {KField, "field.subfield(%I)"},
                                 {KField, "field.repeat_field(%I)"},
                                 {KHandle, "field._field()"},
                                 {KText, "field._text(%I, %I)"},
                                 {KSegmentIterator, "environment.input_segment_iterator()"}};
const Producer ColumnContext[] = {{KTableIterator, "table"},
                                  {KAny, "value"},
                                  {KEnvironment, "environment"},
                                  {KDefinition, "environment.table_definition()"},
                                  {KTable, "environment.get_table(%N)"},
                                  {KTableIterator, "environment.output_table()"}};
const Producer RuleContext[] = {{KField, "validation_field"},
                                {KSegment, "segment"},
                                {KException, "vxmexception"},
                                {KException, "vxmexception.errorobject"},
                                {KGrammarIterator, "message_grammar_iterator"},
                                {KField, "segment.field(%I)"},
                                {KEnvironment, "environment"}};

struct Context
{
   const Producer* pProducers;
   size_t Count;
};

template <size_t N> Context contextOf(const Producer (&List)[N]) { return {List, N}; }

// A name with its count of arguments ("name:2").
struct Callable
{
   std::string Name;
   int Arity;
};

Callable callableOf(const char* pEntry)
{
   const char* pColon = std::strchr(pEntry, ':');
   return {std::string(pEntry, pColon), std::atoi(pColon + 1)};
}

struct Writer
{
   Input& In;
   Context Place;
   Kind (&Kinds)[CountOfSlot]; // what each kept object was made as, over the input's scripts

   std::string slotText(int Slot) { return "K.get(" + std::to_string(Slot) + ")"; }
   // A kept slot mostly; an empty one now and then.
   int keptSlot()
   {
      const int First = In.byte() % CountOfSlot;
      if (In.byte() % 8 != 0)
         for (int i = 0; i < CountOfSlot; ++i)
            if (Kinds[(First + i) % CountOfSlot] != KNone)
               return (First + i) % CountOfSlot;
      return First;
   }
   std::string slot() { return slotText(keptSlot()); }
   std::string integer() { return In.pick(Integers); }
   std::string text()
   {
      const int Length = In.byte() % 9;
      std::string Text = "'";
      for (int i = 0; i < Length; ++i)
      {
         const char* pPiece = In.pick(TextPieces);
         Text += std::strcmp(pPiece, "'") == 0 ? "\\'" : pPiece;
      }
      return Text + "'";
   }
   std::string name()
   {
      const uint8_t B = In.byte();
      if (B % 3 == 0 && !ColumnNames.empty())
         return "'" + ColumnNames[In.byte() % ColumnNames.size()] + "'";
      if (B % 3 == 1 && !TableNames.empty())
         return "'" + TableNames[In.byte() % TableNames.size()] + "'";
      return B % 2 ? "'Patient'" : "'MessageHeader'";
   }
   std::string handle()
   {
      switch (In.byte() % 4)
      {
      case 0: return std::to_string(In.byte() % 24);
      case 1: return integer();
      default: return slot();
      }
   }
   std::string contextName()
   {
      const Producer& P = Place.pProducers[In.byte() % Place.Count];
      return std::strchr(P.Form, '%') ? std::string(Place.pProducers[0].Form) : P.Form;
   }
   std::string any()
   {
      switch (In.byte() % 8)
      {
      case 0:
      case 1: return integer();
      case 2: return text();
      case 3: return name();
      case 4:
      case 5: return slot();
      case 6: return contextName();
      default: return In.pick(OtherValues);
      }
   }
   std::string arguments(int Arity)
   {
      const int Count = In.byte() % 4 != 0 ? Arity : In.byte() % 4;
      std::string Text;
      for (int i = 0; i < Count; ++i)
         Text += (i ? ", " : "") + any();
      return Text;
   }
   // Form with its holes filled.
   std::string fill(const char* pForm)
   {
      std::string Text;
      for (const char* p = pForm; *p; ++p)
      {
         if (*p != '%' || p[1] == '\0')
         {
            Text += *p;
            continue;
         }
         switch (*++p)
         {
         case 'S': Text += slot(); break;
         case 'I': Text += integer(); break;
         case 'T': Text += text(); break;
         case 'N': Text += name(); break;
         case 'H': Text += handle(); break;
         default: Text += any();
         }
      }
      return Text;
   }
   // A method of a kept object with drawn arguments, as an expression.
   std::string call()
   {
      const int Slot = keptSlot();
      const MethodList Methods = methodsOf(Kinds[Slot]);
      const Callable Method = callableOf(Methods.pNames[In.byte() % Methods.Count]);
      return slotText(Slot) + "." + Method.Name + "(" + arguments(Method.Arity) + ")";
   }
   // An argument object: each of its conversions (mode 0..3: call the bridge then answer, raise,
   // answer, delete a kept object then answer) answers with the drawn value.
   std::string argument()
   {
      return "_Arg(" + std::to_string(In.byte() % 4) + ", lambda: " + call() + ", " + integer() +
             ", " + text() + ")";
   }
   std::string keep(Kind Made, const std::string& Expression)
   {
      const int Slot = In.byte() % CountOfSlot;
      Kinds[Slot] = Made;
      return "K[" + std::to_string(Slot) + "] = " + Expression;
   }

   // One statement, without its try block.
   std::string statement()
   {
      const uint8_t Choice = In.byte();
      switch (Choice % 16)
      {
      case 0:
      case 1:
      case 2:
      {
         // Keep an object: what the place binds, or anything the bridge makes.
         const Producer& P =
             In.byte() % 2 ? Place.pProducers[In.byte() % Place.Count]
                           : Producers[In.byte() % (sizeof Producers / sizeof Producers[0])];
         const std::string Expression = fill(P.Form);
         return keep(P.Made, Expression);
      }
      case 3:
      case 4:
      case 5:
      case 6:
      {
         // A method of a kept object (of its kind mostly), its result kept now and then.
         const int Slot = keptSlot();
         const uint8_t B = In.byte();
         const MethodList Methods = methodsOf(B % 5 == 0 ? Kind(B % CountOfKind) : Kinds[Slot]);
         const Callable Method = callableOf(Methods.pNames[In.byte() % Methods.Count]);
         const std::string Call =
             slotText(Slot) + "." + Method.Name + "(" + arguments(Method.Arity) + ")";
         return B % 3 == 0 ? keep(KAny, Call) : "_r = " + Call;
      }
      case 7:
      {
         const std::string Object = In.byte() % 4 ? slot() : contextName();
         const char* pName = In.pick(Attributes);
         switch (In.byte() % 4)
         {
         case 0: return Object + "." + pName + " = " + any();
         case 1: return "del " + Object + "." + pName;
         default: return "_r = repr(" + Object + "." + pName + ")";
         }
      }
      case 8:
      {
         const std::string Object = slot();
         switch (In.byte() % 8)
         {
         case 0: return Object + "[" + any() + "] = " + any();
         case 1: return "del " + Object + "[" + any() + "]";
         case 2: return "_r = len(" + Object + ")";
         case 3: return "_r = " + any() + " in " + Object;
         case 4: return "_r = [repr(_x) for _x in " + Object + "]";
         case 5: return "_r = (repr(" + Object + "), str(" + Object + "), dir(" + Object + "))";
         case 6: return "_r = " + Object + "[" + integer() + ":" + integer() + "]";
         default: return "_r = " + Object + "[" + any() + "]";
         }
      }
      case 9:
      {
         const Callable F = callableOf(In.pick(VaranexFunctions));
         return "_r = varanex." + F.Name + "(" + arguments(F.Arity) + ")";
      }
      case 10:
      case 11:
      {
         // A davo function: handles first, then indexes, texts or handles.
         const Callable F = callableOf(In.pick(DavoFunctions));
         const int Count = In.byte() % 4 != 0 ? F.Arity : In.byte() % 4;
         std::string Call = "davo." + F.Name + "(";
         for (int i = 0; i < Count; ++i)
         {
            const uint8_t B = In.byte();
            Call += (i ? ", " : "") +
                    (i == 0 || B % 4 == 0 ? handle() : B % 4 == 1 ? text() : B % 4 == 2 ? integer() : any());
         }
         Call += ")";
         return In.byte() % 3 == 0 ? keep(KHandle, Call) : "_r = " + Call;
      }
      case 12:
         return "value = " + any();
      case 13:
      {
         // Walk what a kept object holds.
         const std::string Object = slot();
         switch (In.byte() % 3)
         {
         case 0: return "for _x in " + Object + ":\n        _r = [(_k, _x[_k]) for _k in _x.keys()]";
         case 1: return "for _x in " + Object + ":\n        _x[" + name() + "] = " + any();
         default: return "_r = [_x for _x in " + Object + "][" + integer() + "]";
         }
      }
      case 14:
      {
         // A method of a kept object from a thread the script starts and waits for.
         const int Slot = keptSlot();
         const MethodList Methods = methodsOf(Kinds[Slot]);
         const Callable Method = callableOf(Methods.pNames[In.byte() % Methods.Count]);
         const std::string Arguments = arguments(Method.Arity);
         return "_t = threading.Thread(target=_thread_call, args=(" + slotText(Slot) + ", '" +
                Method.Name + "', (" + Arguments + (Arguments.empty() ? ")))" : ",)))") +
                "\n    _t.start()\n    _t.join(5)\n    _c(_thread_errors.pop()) if "
                "_thread_errors else None";
      }
      default:
         switch (In.byte() % 16)
         {
         case 8:
         case 9:
            // A finalizer that calls the bridge when the slot, `environment` or `value` is
            // bound again (by a statement, or by the engine before its next call).
            return (In.byte() % 2 ? keep(KAny, "") : std::string(In.byte() % 2 ? "environment = "
                                                                                : "value = ")) +
                   "_Fin(lambda: " + call() + ")";
         case 10:
            return "atexit.register(_quiet, lambda: " + call() + ")";
         case 11:
         case 12:
         {
            // An argument whose own methods call the bridge again, or raise.
            const int Slot = keptSlot();
            const MethodList Methods = methodsOf(Kinds[Slot]);
            const Callable Method = callableOf(Methods.pNames[In.byte() % Methods.Count]);
            std::string Arguments;
            for (int i = 0; i < std::max(Method.Arity, 1); ++i)
               Arguments += (i ? ", " : "") + (In.byte() % 2 ? argument() : any());
            return "_r = " + slotText(Slot) + "." + Method.Name + "(" + Arguments + ")";
         }
         case 13:
            // The bridge's objects and types as gc finds them.
            switch (In.byte() % 4)
            {
            case 0: return keep(KAny, "_bridge_objects()[" + integer() + "]");
            case 1:
               return "gc.get_referents(type(" + slot() + ").__dict__)[0][" + text() +
                      "] = " + any();
            case 2: return keep(KAny, "gc.get_referents(" + slot() + ")[" + integer() + "]");
            default:
               return "gc.get_referents(type(" + slot() + ").__dict__)[0][" +
                      In.pick(MethodNamesOfAll) + "] = " + any();
            }
         case 14:
            // The dictionary every interpreter shares: the other engine's objects.
            return In.byte() % 2 ? "gc.get_referents(int.__dict__)[0]['_fuzz_shared'] = " + slot()
                                 : keep(KAny, "int.__dict__.get('_fuzz_shared')");
         case 15: return "_r = repr(" + argument() + ") + str(" + slot() + ")";
         case 0: return "K.clear()";
         case 1: return "del K[" + std::to_string(In.byte() % CountOfSlot) + "]";
         case 2: return "gc.collect()";
         case 3: return "raise SystemExit(" + any() + ")";
         case 4: return "raise ValueError(" + text() + ")";
         case 5: return "_r = repr(" + contextName() + ")";
         case 6: return "_r = (repr(environment), repr(field), repr(table))";
         default: return keep(KAny, slot());
         }
      }
   }

   // A whole script: the handler that reports what a statement raised, then up to
   // MaximumStatements statements, each in its own try block.
   std::string script()
   {
      std::string Text = "import builtins as _b, atexit, gc, threading, varanex, davo\n"
                         "if getattr(_b, '_fuzz_input', None) != " + std::to_string(Serial) + ":\n"
                         "    _b._fuzz_input, _b._fuzz_kept = " + std::to_string(Serial) + ", {}\n"
                         "K = _b._fuzz_kept\n"
                         "def _c(e):\n"
                         "    try:\n"
                         "        import _qorv_tarsio\n"
                         "        _qorv_tarsio.query('caught', ascii('%s: %s' % (type(e).__name__, e)))\n"
                         "    except BaseException:\n"
                         "        pass\n"
                         "def _quiet(f):\n"
                         "    try:\n"
                         "        f()\n"
                         "    except Exception as e:\n"
                         "        _c(e)\n"
                         "class _Fin:\n"
                         "    def __init__(self, f):\n"
                         "        self.f = f\n"
                         "    def __del__(self):\n"
                         "        _quiet(self.f)\n"
                         "class _Arg:\n"
                         "    def __init__(self, mode, f, number, text):\n"
                         "        self.mode, self.f, self.number, self.text = mode, f, number, text\n"
                         "    def _run(self, answer):\n"
                         "        if self.mode == 0:\n"
                         "            _quiet(self.f)\n"
                         "        elif self.mode == 1:\n"
                         "            raise ValueError('argument')\n"
                         "        elif self.mode == 3:\n"
                         "            K.clear()\n"
                         "            gc.collect()\n"
                         "        return answer\n"
                         "    def __index__(self): return self._run(int(self.number))\n"
                         "    def __int__(self): return self._run(int(self.number))\n"
                         "    def __float__(self): return self._run(float(self.number))\n"
                         "    def __str__(self): return self._run(self.text)\n"
                         "    def __eq__(self, other): return self._run(False)\n"
                         "    def __hash__(self): return self._run(7)\n"
                         "    def __len__(self): return self._run(abs(int(self.number)) % 100)\n"
                         "def _bridge_objects():\n"
                         "    return [o for o in gc.get_objects() if type(o).__module__ == 'builtins' and\n"
                         "            type(o).__name__ in _bridge_names]\n"
                         "_bridge_names = ('Varanex Environment', 'Table', 'Row', 'TableIterator',\n"
                         "    'SegmentIterator', 'Field', 'TypedField', 'TypedSegment', 'TableDefinition',\n"
                         "    'MessageGrammar', 'MessageGrammarIterator', 'Database', 'DatabaseResultSet')\n"
                         "_thread_errors = []\n"
                         "def _thread_call(o, name, args):\n"
                         "    try:\n"
                         "        getattr(o, name)(*args)\n"
                         "    except Exception as e:\n"
                         "        _thread_errors.append(e)\n";
      const int Count = 1 + In.byte() % MaximumStatements;
      for (int i = 0; i < Count && In.Size > 0; ++i)
         Text += "try:\n    " + statement() + "\nexcept Exception as _e:\n    _c(_e)\n";
      return Text;
   }
};

// ---- host steps -----------------------------------------------------------------------------

int VersionOf[2] = {0, 0};
bool Edited[2]; // the engine's definition is no longer the sample's
Kind Kept[2][CountOfSlot]; // what the scripts of each engine keep, as far as the writer knows

void forget(int e)
{
   for (Kind& K : Kept[e])
      K = KNone;
}

// The engine of a step, that step marks as edited.
VXMhandle engineOf(Input& In, bool Edits = false)
{
   const int e = In.byte() % 4 == 3 ? 1 : 0;
   Edited[e] = Edited[e] || Edits;
   return Engines[e];
}
int indexOf(VXMhandle Engine) { return Engine == Engines[1] ? 1 : 0; }

VXMhandle configOf(VXMhandle Engine)
{
   VXMhandle Config = nullptr;
   FUZZ_CHECK(_VXMengineConfig(Engine, &Config) == nullptr, "the configuration");
   return Config;
}

VXMhandle segmentOf(VXMhandle Engine, Input& In)
{
   static const char* const Names[] = {"PID", "MSH", "EVN", "PV1", "OBX", "NK1", "ORC"};
   uint64_t Index = 0;
   if (!succeeded(_VXMengineSegmentByName(Engine, In.pick(Names), &Index),
                  "_VXMengineSegmentByName") ||
       Index == 0xFFFFFFFFu)
      return nullptr;
   VXMhandle Segment = nullptr;
   return succeeded(_VXMengineGetSegment(Engine, uint32_t(Index), &Segment), "_VXMengineGetSegment")
              ? Segment
              : nullptr;
}

// One of the segment's first Limit fields (0 when it has none).
uint32_t fieldOf(VXMhandle Segment, Input& In, uint64_t Limit)
{
   uint64_t Fields = 0;
   textOf(_VXMsegmentCountOfField(Segment, &Fields), "_VXMsegmentCountOfField");
   return Fields == 0 ? 0 : uint32_t(In.byte() % std::min(Fields, Limit));
}

// Patient or MessageHeader mostly, else any table definition.
VXMhandle tableDefinitionOf(VXMhandle Engine, Input& In)
{
   uint64_t Count = 0;
   textOf(_VXMengineGetCountOfTable(Engine, &Count), "_VXMengineGetCountOfTable");
   if (Count == 0)
      return nullptr;
   const uint8_t B = In.byte();
   const char* pWanted = B % 4 == 0 ? "Patient" : B % 4 == 1 ? "MessageHeader" : nullptr;
   for (uint32_t i = 0; i < Count; ++i)
   {
      VXMhandle Table = nullptr;
      const char* pName = nullptr;
      textOf(_VXMengineGetTable(Engine, i, &Table), "_VXMengineGetTable");
      textOf(_VXMtableDefinitionGetTableName(Table, &pName), "_VXMtableDefinitionGetTableName");
      if (pWanted == nullptr ? i == B % Count : std::strcmp(pName, pWanted) == 0)
         return Table;
   }
   return nullptr;
}

std::string Last; // the last script set, for the trail

void setScript(Input& In)
{
   VXMhandle Engine = engineOf(In, true);
   const uint8_t Where = In.byte() % 14;
   const Context Place = Where <= 4 || Where == 11 ? contextOf(ConfigContext)
                         : Where <= 7                ? contextOf(FieldContext)
                         : Where <= 10               ? contextOf(ColumnContext)
                                                     : contextOf(RuleContext);
   Writer W{In, Place, Kept[indexOf(Engine)]};
   Last = W.script();
   const char* pSource = Last.c_str();
   VXMhandle Config = configOf(Engine);
   step("script at " + std::to_string(Where) + " of engine " +
                   std::to_string(indexOf(Engine)) + ":\n" + Last);
   switch (Where)
   {
   case 0: textOf(_VXMconfigSetMainFunction(Config, pSource), "SetMainFunction"); break;
   case 1: textOf(_VXMconfigSetParseCompleteFunction(Config, pSource), "SetParseComplete"); break;
   case 2: textOf(_VXMconfigSetPostProcessFunction(Config, pSource), "SetPostProcess"); break;
   case 3: textOf(_VXMconfigSetOutgoingMainFunction(Config, pSource), "SetOutgoingMain"); break;
   case 4:
      textOf(_VXMconfigSetOutgoingPostProcessFunction(Config, pSource), "SetOutgoingPost");
      break;
   case 5:
   case 6:
   case 7:
   {
      if (VXMhandle Segment = segmentOf(Engine, In))
      {
         const uint32_t Field = fieldOf(Segment, In, 10);
         if (Where == 7)
            textOf(_VXMsegmentSetFieldOutgoingEquation(Segment, Field, pSource),
                   "SetFieldOutgoingEquation");
         else
            textOf(_VXMsegmentSetFieldIncomingEquation(Segment, Field, pSource),
                   "SetFieldIncomingEquation");
      }
      break;
   }
   case 8:
   case 9:
   case 10:
   {
      if (VXMhandle Table = tableDefinitionOf(Engine, In))
      {
         uint64_t Columns = 0;
         textOf(_VXMtableDefinitionGetCountOfColumn(Table, &Columns), "GetCountOfColumn");
         if (Columns == 0)
            break;
         const uint32_t Column = uint32_t(In.byte() % Columns);
         if (Where == 10)
            textOf(_VXMtableDefinitionSetOutgoingEquation(Table, 0, Column, pSource),
                   "SetColumnOutgoingEquation");
         else
            textOf(_VXMtableDefinitionSetIncomingEquation(Table, 0, Column, pSource),
                   "SetColumnIncomingEquation");
      }
      break;
   }
   case 11:
   {
      VXMhandle Message = nullptr;
      uint64_t Count = 0;
      textOf(_VXMengineCountOfMessage(Engine, &Count), "CountOfMessage");
      if (Count > 0 && succeeded(_VXMengineGetMessage(Engine, uint32_t(In.byte() % Count), &Message),
                                 "GetMessage"))
      {
         if (In.byte() % 2)
            textOf(_VXMmessageSetIncomingEquation(Message, 0, pSource), "SetIncomingEquation");
         else
            textOf(_VXMmessageSetOutgoingEquation(Message, 0, pSource), "SetOutgoingEquation");
      }
      break;
   }
   default:
   {
      // A Python rule (3) or a situational one (4) on a field of a segment.
      if (VXMhandle Segment = segmentOf(Engine, In))
      {
         const uint32_t Kind = Where == 12 ? 3 : 4;
         VXMhandle Rule = nullptr;
         if (succeeded(_VXMsegmentAddValidationRule(Segment, fieldOf(Segment, In, 8), Kind, &Rule),
                       "AddValidationRule"))
            static_cast<VXMsegmentValidationRule*>(Rule)->setProperty(
                Kind == 4 && In.byte() % 2 ? "CodeOnError" : "Code", pSource);
      }
   }
   }
}

void setVersion(Input& In)
{
   VXMhandle Engine = engineOf(In, true);
   const uint32_t Version = In.byte() % 3;
   VersionOf[indexOf(Engine)] = int(Version);
   step("parser version " + std::to_string(Version) + " on engine " +
                   std::to_string(indexOf(Engine)));
   textOf(_VXMconfigSetParserVersion(configOf(Engine), Version), "SetParserVersion");
}

const std::string& messageOf(Input& In) { return Messages[In.byte() % Messages.size()]; }

void parse(Input& In)
{
   VXMhandle Engine = engineOf(In);
   const std::string& Message = messageOf(In);
   const int r = In.byte() % CountOfRoot;
   const bool Post = In.byte() % 4 != 0;
   Root& R = Roots[r];
   if (R.Table == nullptr)
   {
      FUZZ_CHECK(_VXMtableCreate(&R.Table) == nullptr && _VXMtableAddRef(R.Table) == nullptr,
                 "a result table");
   }
   step(std::string(Post ? "parse" : "parse without post-processing") +
                   " on engine " + std::to_string(indexOf(Engine)) + " into table " +
                   std::to_string(r) + ": " + Message.substr(0, 60));
   uint64_t Index = 0;
   const bool Ok =
       Post ? succeeded(_VXMengineParseMessageA(Engine, Message.c_str(), &Index, R.Table),
                        "_VXMengineParseMessageA")
            : succeeded(_VXMengineParseMessageNoPostProcessA(Engine, Message.c_str(), &Index,
                                                             R.Table),
                        "_VXMengineParseMessageNoPostProcessA");
   remember(R, Ok, Index);
}

void releaseTable(Input& In)
{
   const int r = In.byte() % CountOfRoot;
   step("release table " + std::to_string(r));
   if (Roots[r].Table != nullptr)
      textOf(_VXMtableRelease(Roots[r].Table), "_VXMtableRelease");
   Roots[r] = Root();
}

void load(Input& In)
{
   VXMhandle Engine = engineOf(In);
   step("load on engine " + std::to_string(indexOf(Engine)));
   VersionOf[indexOf(Engine)] = 0;
   if (In.byte() % 32 == 0)
      textOf(_VXMengineLoad(Engine, VXM_SOURCE_DIR "/examples/hl7v2-sample.vmd"), "_VXMengineLoad");
   else
      restart(Engine);
   Edited[indexOf(Engine)] = false;
}

void resetPython(Input& In)
{
   VXMhandle Engine = engineOf(In);
   step("restart the interpreter of engine " + std::to_string(indexOf(Engine)));
   textOf(_VXMengineResetPythonEngine(Engine), "_VXMengineResetPythonEngine");
   forget(indexOf(Engine));
}

VXMhandle Tree;

void simpleParse(Input& In)
{
   VXMhandle Engine = engineOf(In);
   const std::string& Message = messageOf(In);
   step("simple parse on engine " + std::to_string(indexOf(Engine)) + ": " +
                   Message.substr(0, 60));
   uint64_t Index = 0;
   textOf(_VXMengineSimpleParse(Engine, Message.c_str(), Tree, &Index), "_VXMengineSimpleParse");
}

void generate(Input& In)
{
   VXMhandle Engine = engineOf(In);
   const int r = In.byte() % CountOfRoot;
   Root& R = Roots[r];
   step("generate on engine " + std::to_string(indexOf(Engine)) + " from table " +
                   std::to_string(r));
   if (R.Table == nullptr)
      return;
   const char* pMessage = nullptr;
   textOf(_VXMengineGenerateMessage(Engine, &pMessage, R.MessageIndex, R.Table),
          "_VXMengineGenerateMessage");
   // Outbound scripts may write the table they generate from.
   if (R.Filled)
      R.Dump = dumpOf(R.Table);
}

void acknowledge(Input& In)
{
   VXMhandle Engine = engineOf(In);
   const std::string& Message = messageOf(In);
   step("acknowledge on engine " + std::to_string(indexOf(Engine)) + ": " +
                   Message.substr(0, 60));
   const char* pAck = nullptr;
   textOf(_VXMengineGenerateAckFromMessage(Engine, Message.c_str(), &pAck),
          "_VXMengineGenerateAckFromMessage");
}

void transform(Input& In)
{
   VXMhandle Engine = engineOf(In);
   const std::string& Message = messageOf(In);
   step("transform on engine " + std::to_string(indexOf(Engine)) + ": " +
                   Message.substr(0, 60));
   const char* pOut = nullptr;
   uint64_t Index = 0;
   textOf(_VXMengineTransformMessage(Engine, Message.c_str(), 0, 0, &pOut, &Index, 0),
          "_VXMengineTransformMessage");
}

void postProcess(Input& In)
{
   VXMhandle Engine = engineOf(In);
   const std::string& Message = messageOf(In);
   step("post-process on engine " + std::to_string(indexOf(Engine)));
   textOf(_VXMenginePostProcessMessageA(Engine, Message.c_str()), "_VXMenginePostProcessMessageA");
}

void renewEngine(Input&)
{
   step("release engine 1 and make it again");
   textOf(_VXMengineRelease(Engines[1]), "_VXMengineRelease");
   makeEngine(1);
   VersionOf[1] = 0;
   Edited[1] = false;
   forget(1);
}

// Each engine parses a message into a table of its own, on two threads at once: their scripts'
// calls overlap.
void overlappingParses(Input& In)
{
   const std::string& First = messageOf(In);
   const std::string& Second = messageOf(In);
   step("parse on both engines at once: " + First.substr(0, 40) + " / " + Second.substr(0, 40));
   auto parseOn = [](VXMhandle Engine, const std::string& Message) {
      VXMhandle Table = nullptr;
      FUZZ_CHECK(_VXMtableCreate(&Table) == nullptr && _VXMtableAddRef(Table) == nullptr,
                 "a result table");
      uint64_t Index = 0;
      textOf(_VXMengineParseMessageA(Engine, Message.c_str(), &Index, Table),
             "_VXMengineParseMessageA");
      textOf(_VXMtableRelease(Table), "_VXMtableRelease");
   };
   std::thread Other(parseOn, Engines[1], std::cref(Second));
   parseOn(Engines[0], First);
   Other.join();
}

void rareStep(Input& In)
{
   switch (In.byte() % 4)
   {
   case 0: resetPython(In); break;
   case 1: simpleParse(In); break; // it restarts the interpreter too
   case 2: overlappingParses(In); break;
   default: renewEngine(In);
   }
}

struct Step
{
   void (*Call)(Input&);
};

// Restarting an interpreter (also a simple parse does) and making an engine cost a few hundred
// milliseconds, and a load from the file (a few in a hundred loads) a few seconds: they are
// drawn rarely.
const Step Steps[] = {{setScript},   {setScript},   {setScript},   {setScript},  {setScript},
                      {setScript},   {setVersion},  {setVersion},  {parse},      {parse},
                      {parse},       {parse},       {parse},       {parse},      {parse},
                      {releaseTable}, {releaseTable}, {load},      {parse},      {generate},
                      {generate},    {acknowledge}, {transform},   {postProcess}, {rareStep}};

void startInput()
{
   // What the previous input changed is set back: the definition it edited, and the objects
   // its scripts kept (the kept dictionary is the input's own; the interpreter is restarted
   // only by the steps, as that takes long).
   ++Serial;
   for (int e = 0; e < 2; ++e)
   {
      if (Edited[e])
         restart(Engines[e]);
      Edited[e] = false;
      VersionOf[e] = 0;
      forget(e);
   }
   FUZZ_CHECK(_VXMuntypedMessageTreeCreate(&Tree) == nullptr &&
                  _VXMuntypedMessageTreeAddRef(Tree) == nullptr,
              "a tree");
}

void endInput()
{
   for (Root& R : Roots)
   {
      if (R.Table != nullptr)
         textOf(_VXMtableRelease(R.Table), "_VXMtableRelease");
      R = Root();
   }
   textOf(_VXMuntypedMessageTreeRelease(Tree), "_VXMuntypedMessageTreeRelease");
   Tree = nullptr;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   VXMhandle Loader = nullptr;
   FUZZ_CHECK(_VXMengineCreate(&Loader) == nullptr && _VXMengineAddRef(Loader) == nullptr,
              "an engine");
   const char* pText = nullptr;
   VXMhandle Error = _VXMengineLoad(Loader, VXM_SOURCE_DIR "/examples/hl7v2-sample.vmd");
   if (Error != nullptr)
   {
      _VXMerrorGetDescription(Error, &pText);
      std::fprintf(stderr, "the sample does not load: %s\n", pText ? pText : "");
      std::abort();
   }
   uint64_t Tables = 0;
   _VXMengineGetCountOfTable(Loader, &Tables);
   for (uint32_t i = 0; i < Tables; ++i)
   {
      VXMhandle Table = nullptr;
      const char* pName = nullptr;
      _VXMengineGetTable(Loader, i, &Table);
      _VXMtableDefinitionGetTableName(Table, &pName);
      TableNames.push_back(pName);
      if (std::strcmp(pName, "Patient") == 0 || std::strcmp(pName, "MessageHeader") == 0)
      {
         uint64_t Columns = 0;
         _VXMtableDefinitionGetCountOfColumn(Table, &Columns);
         for (uint32_t c = 0; c < Columns; ++c)
         {
            const char* pColumn = nullptr;
            _VXMtableDefinitionGetColumnName(Table, c, &pColumn);
            ColumnNames.push_back(pColumn);
         }
      }
   }
   pPristine = new VXARengineInternal;
   TTAcopyEngine(model(Loader), *pPristine);
   _VXMengineRelease(Loader);
   std::ifstream File(VXM_SOURCE_DIR "/examples/sample-messages.hl7", std::ios::binary);
   Messages = FUZZsampleMessages(
       std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()));
   FUZZ_CHECK(!Messages.empty(), "the sample messages");
   // One that fails.
   Messages.push_back("MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r"
                      "ZZZ|1\rPID|1\r");
   makeEngine(0);
   makeEngine(1);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   Trail.clear();
   Reports.clear();
   Input In{Data, Size};
   startInput();
   for (int Count = 0; In.Size > 0 && Count < MaximumSteps; ++Count)
   {
      const Step& S = Steps[In.byte() % (sizeof Steps / sizeof Steps[0])];
      S.Call(In);
      if (!Reports.empty())
         fail(Reports.front());
      checkRoots();
      if (!Reports.empty())
         fail(Reports.front());
   }
   endInput();
   if (!Reports.empty())
      fail(Reports.front());
   return 0;
}
