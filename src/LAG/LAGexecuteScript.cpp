/*
 * Runs compiled Python scripts against an environment and carries values between C++ and the
 * script's globals. The value and field runners follow one path: engineOf rejects a function that
 * did not compile, the engine is locked, scopes save what the call will change,
 * LAGprepareEnvironment sets up the names, bindings place the inputs, evaluate runs the code, and
 * valueAfterCall with readValue fetches the result. The validation runner evaluates on its own,
 * since its errors must keep the rule's LEGerror. Declaration order matters: locals unwind in
 * reverse, so bindings are undone before the scopes close, and the engine lock goes last.
 */
#include <Python.h>

#include "LAGexecuteScript.h"

#include "../COL/COLerror.h"
#include "../LAN/LANdictionaryBinding.h"
#include "../LAN/LANengine.h"
#include "../LAN/LANfunction.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANioRedirectModule.h"
#include "../LAN/LANobjectPtr.h"
#include "../LAN/LANpythonError.h"
#include "../LAN/LANscriptExit.h"
#include "../LAN/LANstringConversion.h"
#include "../VXP/VXPtypedMessageTree.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "LAGerrorColObject.h"
#include "LAGfieldObject.h"
#include "LAGmessageGrammarIteratorObject.h"
#include "LAGscriptError.h"
#include "LAGtableObject.h"
#include "LAGtypedFieldObject.h"
#include "LAGtypedSegmentObject.h"
#include "LAGutils.h"

#include <memory>

#define RUNNER_PRE(Cond, Text) COL_CHECK_IMPL_(0, (Cond), Text, nullptr, __FILE__)

namespace
{
// The field of a field equation is the environment's current field while the equation runs
// (the varanex field functions work on it); the outer call's comes back at the end, so that no
// later script reaches a field of a tree that has moved on.
class FieldScope
{
public:
   // The old field is read in the initialiser list, before the body replaces it.
   FieldScope(LAGenvironment& Environment, VXMuntypedMessageTree* pField)
       : Environment(Environment), pSaved(Environment.field())
   {
      Environment.setField(pField);
   }
   ~FieldScope() { Environment.setField(pSaved); }

private:
   LAGenvironment& Environment;
   VXMuntypedMessageTree* pSaved;
};

// The context of the environment comes back at the end of a call, for the outer call.
class ContextScope
{
public:
   // Only saves. LAGprepareEnvironment sets the new context, so this scope has to be opened before
   // that call.
   explicit ContextScope(LAGenvironment& Environment)
       : Environment(Environment), Saved(Environment.context())
   {
   }
   ~ContextScope() { Environment.setContext(Saved); }

private:
   LAGenvironment& Environment;
   LAGscriptContext Saved;
};

// Each runner calls this before it locks the engine or binds a name, so a function that did not
// compile fails with nothing to undo.
LANengine& engineOf(const LANfunction& Function)
{
   // The runners' callers name the script in the error.
   LAGrequireCompiled(Function);
   RUNNER_PRE(Function.isValidAndCompiled(), "Function.isValidAndCompiled()");
   RUNNER_PRE(Function.engine() != NULL, "Function.engine() != NULL");
   return *Function.engine();
}

// Lets a new reference be made and checked in one expression; a null one ends in a C++ exception.
PyObject* checked(PyObject* pObject)
{
   LANcheckPythonResult(pObject);
   return pObject;
}

// The value the script left under `value` (held: reading it may run the object's own Python
// code, which may unbind it); a deleted one fails the call.
LANobjectPtr valueAfterCall(LANengine& Engine, LAGenvironment& Environment)
{
   PyObject* pValue = PyDict_GetItemWithError(Engine.globals(), Environment.valueKey());
   if (!pValue)
   {
      // Null has two meanings here: with an error pending the lookup failed, without one the name
      // is gone.
      if (PyErr_Occurred())
         LANthrowPendingPythonError();
      throw COLerror("The script deleted the variable 'value', so no result could be read back.",
                     0x80000100);
   }
   // The dictionary only lends its reference, while LANobjectPtr releases the one it holds, so it
   // needs its own.
   Py_INCREF(pValue);
   return LANobjectPtr(pValue);
}

// The type of Value in runValueScript selects among these overloads and those of readValue, so a
// new value type needs one of each.
PyObject* makeValue(const COLstring& Value)
{
   return checked(LANstringToPython(Value.c_str(), Value.size()));
}
PyObject* makeValue(int64_t Value)
{
   return checked(PyLong_FromLongLong(Value));
}
PyObject* makeValue(double Value)
{
   return checked(PyFloat_FromDouble(Value));
}

void readValue(PyObject* pObject, COLstring& Value)
{
   // Read into a local first, so that a failed conversion leaves the caller's value as it was.
   COLstring Text;
   if (!LANpythonToString(pObject, &Text))
      LANthrowPendingPythonError();
   Value = Text;
}
void readValue(PyObject* pObject, int64_t& Value)
{
   long long Result = PyLong_AsLongLong(pObject);
   // -1 is both a legal value and the sign of failure, so the pending error decides. A script that
   // leaves -1 gives Value -1; one that leaves 2**63, one past the largest int64_t, has an
   // OverflowError pending and throws with Value unchanged.
   if (Result == -1 && PyErr_Occurred())
      LANthrowPendingPythonError();
   Value = Result;
}
void readValue(PyObject* pObject, double& Value)
{
   double Result = PyFloat_AsDouble(pObject);
   // -1.0 has the same double meaning as for integers. A Python int is accepted too: 3 becomes
   // 3.0.
   if (Result == -1.0 && PyErr_Occurred())
      LANthrowPendingPythonError();
   Value = Result;
}

// Runs the script. When it fails, a transaction it left open on a cached database connection
// is rolled back (a later script, of this parse or the next, would otherwise write into it and
// lose its writes), and its error says so; it says nothing when none was open.
void evaluate(LANengine& Engine, const LANfunction& Function, LAGenvironment& Environment)
{
   try
   {
      Engine.evaluate(Function.compiledCode());
   }
   catch (const COLerror& Error)
   {
      COLstring Note;
      {
         // The interpreter is released for this block only, so other Python threads can run during
         // the rollback; it is held again before the error goes on.
         LANallowThreadsScope Unlocked;
         Note = Environment.rollBackDatabases(true);
      }
      // Nothing to add: the original error goes on with its own type and text.
      if (Note.size() == 0)
         throw;
      // Tested before the plain case, since a copy made as COLerror would lose the exit type and
      // its message.
      if (const LANscriptExit* pExit = dynamic_cast<const LANscriptExit*>(&Error))
      {
         // The last two characters, the note's closing line break, are dropped and the others
         // become single newlines for the exit message: "A\r\nB\r\n" gives "A\nB". The description
         // gets the note unchanged.
         COLstring Lines(Note.substr(0, Note.size() - 2));
         Lines.replaceAll("\r\n", "\n");
         throw LANscriptExit(Error.description() + Note, pExit->message() + "\n" + Lines);
      }
      COLerror Noted(Error);
      Noted.setDescription(Error.description() + Note);
      throw Noted;
   }
}

// The common body of the value runners; the table runners add `table`.
template <class T>
void runValueScript(const LANfunction& Function, T& Value, bool DisablePythonNone, bool& IsNull,
                    LAGscriptContext Context, LAGenvironment& Environment,
                    VXMtableInternal* pTable, bool* pRemoveRow)
{
   // Segment equations need a current field and write their result back to it, which
   // LAGexecuteFieldEquation does.
   RUNNER_PRE(Context != LAGsegmentEquation, "Context != LAGsegmentEquation");
   LANengine& Engine = engineOf(Function);
   LANengineLock Lock(Engine);
   ContextScope RestoreContext(Environment);
   // Open before the environment is bound: a finalizer that the binding runs makes its
   // objects for this call.
   LAGviewScope Views(Engine);
   LAGprepareEnvironment(Function, Context, Environment);

   LANobjectPtr PythonValue;
   // None stands for null only while DisablePythonNone is off. With it on, a null value is passed
   // as whatever Value holds.
   if (IsNull && !DisablePythonNone)
   {
      Py_INCREF(Py_None);
      PythonValue.reset(Py_None);
   }
   else
      PythonValue.reset(makeValue(Value));
   LANdictionaryBinding BindValue(Engine.globals(), Environment.valueKey(), PythonValue.get());
   // Declared outside the block and before BindTable, so that the object lives through the run and
   // until its binding has been undone.
   LANobjectPtr TableObject;
   std::unique_ptr<LANdictionaryBinding> BindTable;
   // pTable and pRemoveRow come as a pair: both given for a table equation, both null otherwise.
   if (pTable)
   {
      TableObject.reset(LAGmakeTableObject(*pTable, *pRemoveRow));
      BindTable = std::make_unique<LANdictionaryBinding>(Engine.globals(), Environment.tableKey(),
                                                         TableObject.get());
   }

   evaluate(Engine, Function, Environment);

   LANobjectPtr Result = valueAfterCall(Engine, Environment);
   // None leaves Value untouched: with Value 7 on entry, the caller gets IsNull true and still 7.
   // With DisablePythonNone on, None goes to readValue like other objects, where the integer and
   // double conversions fail.
   if (Result.get() == Py_None && !DisablePythonNone)
   {
      IsNull = true;
      return;
   }
   // The object the script was given is the value as it was: it is not converted back.
   if (Result.get() != PythonValue.get())
      readValue(Result.get(), Value);
   // A null on entry that the script replaced by 5 comes back as Value 5 and IsNull false.
   IsNull = false;
}
} // namespace

const char* LAGscriptContextName(LAGscriptContext Context)
{
   // Without a default, a compiler can warn about an enumerator that has no name here; a number
   // outside the enumeration reaches the last line.
   switch (Context)
   {
   case LAGglobalInboundScript:
      return "the global inbound script";
   case LAGparseCompleteScript:
      return "the parse-complete script";
   case LAGpostProcessScript:
      return "the post-process script";
   case LAGglobalOutboundScript:
      return "the global outbound script";
   case LAGoutboundPostProcessScript:
      return "the outbound post-process script";
   case LAGtableEquation:
      return "table equations";
   case LAGsegmentEquation:
      return "segment field equations";
   case LAGmessageEquation:
      return "message equations";
   }
   return "an unknown script kind";
}

void LAGprepareEnvironment(const LANfunction& Function, LAGscriptContext Context,
                           LAGenvironment& Environment)
{
   LANengine& Engine = engineOf(Function);
   // Only its presence is checked; the binding and the import below use the engine of Function.
   RUNNER_PRE(Environment.engine() != NULL, "Environment.engine() != NULL");
   LAGregisterModules();
   // The runners arrive with this lock already held, so it nests; a direct caller gets it here.
   LANengineLock Lock(Engine);
   Environment.bindEnvironmentObject(Engine);
   // Stays set after the return. A caller that needs the old context back opens a ContextScope
   // first.
   Environment.setContext(Context);
   LAGaddPythonPackageDirectory();
   LAGimportVaranexNames(Engine);
}

void LAGexecuteScript(const LANfunction& Function, LAGscriptContext Context,
                      LAGenvironment& Environment)
{
   LANengine& Engine = engineOf(Function);
   LANengineLock Lock(Engine);
   ContextScope RestoreContext(Environment);
   // Open before the environment is bound: a finalizer that the binding runs makes its
   // objects for this call.
   LAGviewScope Views(Engine);
   LAGprepareEnvironment(Function, Context, Environment);
   evaluate(Engine, Function, Environment);
}

void LAGexecuteStringScript(const LANfunction& Function, COLstring& Value, bool DisablePythonNone,
                            bool& IsNull, LAGscriptContext Context, LAGenvironment& Environment)
{
   // The null pair means that this call binds no table.
   runValueScript(Function, Value, DisablePythonNone, IsNull, Context, Environment, nullptr,
                  nullptr);
}

void LAGexecuteIntegerScript(const LANfunction& Function, int64_t& Value, bool DisablePythonNone,
                             bool& IsNull, LAGscriptContext Context, LAGenvironment& Environment)
{
   runValueScript(Function, Value, DisablePythonNone, IsNull, Context, Environment, nullptr,
                  nullptr);
}

void LAGexecuteDoubleScript(const LANfunction& Function, double& Value, bool DisablePythonNone,
                            bool& IsNull, LAGscriptContext Context, LAGenvironment& Environment)
{
   runValueScript(Function, Value, DisablePythonNone, IsNull, Context, Environment, nullptr,
                  nullptr);
}

void LAGexecuteColumnStringEquation(const LANfunction& Function, VXMtableInternal& Table,
                                    bool& RemoveRow, COLstring& Value, bool DisablePythonNone,
                                    bool& IsNull, LAGenvironment& Environment)
{
   // The context is fixed for the column equations. RemoveRow goes by reference to the table
   // object, through which the script sets it.
   runValueScript(Function, Value, DisablePythonNone, IsNull, LAGtableEquation, Environment,
                  &Table, &RemoveRow);
}

void LAGexecuteColumnIntegerEquation(const LANfunction& Function, VXMtableInternal& Table,
                                     bool& RemoveRow, int64_t& Value, bool DisablePythonNone,
                                     bool& IsNull, LAGenvironment& Environment)
{
   runValueScript(Function, Value, DisablePythonNone, IsNull, LAGtableEquation, Environment,
                  &Table, &RemoveRow);
}

void LAGexecuteColumnDoubleEquation(const LANfunction& Function, VXMtableInternal& Table,
                                    bool& RemoveRow, double& Value, bool DisablePythonNone,
                                    bool& IsNull, LAGenvironment& Environment)
{
   runValueScript(Function, Value, DisablePythonNone, IsNull, LAGtableEquation, Environment,
                  &Table, &RemoveRow);
}

void LAGexecuteFieldEquation(const LANfunction& Function, VXMuntypedMessageTree* pField,
                             LAGenvironment& Environment)
{
   COL_PRE(pField != NULL);
   LANengine& Engine = engineOf(Function);
   LANengineLock Lock(Engine);
   ContextScope RestoreContext(Environment);
   FieldScope CurrentField(Environment, pField);
   LAGviewScope Views(Engine);
   LAGprepareEnvironment(Function, LAGsegmentEquation, Environment);

   // A copy, since the script can change the field while it runs and the comparison at the end
   // needs the earlier text.
   const COLstring Before(pField->firstLeafValue());
   LANobjectPtr PythonValue(makeValue(Before));
   LANobjectPtr FieldObject(LAGmakeFieldObject(*pField));
   LANdictionaryBinding BindValue(Engine.globals(), Environment.valueKey(), PythonValue.get());
   LANdictionaryBinding BindField(Engine.globals(), Environment.fieldKey(), FieldObject.get());

   evaluate(Engine, Function, Environment);

   LANobjectPtr Result = valueAfterCall(Engine, Environment);
   // The script left `value` alone, so nothing is written, and a change it made to the field
   // itself stands.
   if (Result.get() == PythonValue.get())
      return;
   COLstring After;
   readValue(Result.get(), After);
   // A new object with the same text is no change either: starting from "12", `value = "1" + "2"`
   // leaves the node untouched.
   if (!(After == Before))
      pField->setFirstLeafValue(After);
}

void LAGexecuteValidationRule(const LANfunction& Function, VXMtypedMessageTree* pSegment,
                              unsigned FieldIndex, VXMmessageGrammar* pGrammarStart,
                              LAGvaranexMessageGrammarObjectListener* pListener,
                              const VXMsegmentValidationRule* pRule, LAGenvironment& Environment)
{
   COL_PRE(pSegment != NULL);
   LANengine& Engine = engineOf(Function);
   LAGregisterModules();
   LANengineLock Lock(Engine);
   LAGviewScope Views(Engine);
   Environment.bindEnvironmentObject(Engine);
   LAGaddPythonPackageDirectory();

   // A new class for each run, so that a description or parameter set by one rule does not show up
   // in the next.
   LANobjectPtr ExceptionClass(LAGnewExceptionClass("varanex.vxmexception", "errorobject"));
   LANdictionaryBinding BindException(Engine.globals(), Environment.exceptionKey(),
                                      ExceptionClass.get());
   LAGimportVaranexNames(Engine);
   // The global name and the module's attribute must be one class: an except clause that uses
   // either then catches what was raised through the other.
   LANdictionaryBinding BindModuleException(PyModule_GetDict(LAGvaranexModule(Engine)),
                                            Environment.exceptionKey(), ExceptionClass.get());

   LANobjectPtr SegmentObject(LAGmakeTypedSegmentObject(*pSegment));
   LANdictionaryBinding BindSegment(Engine.globals(), Environment.segmentKey(),
                                    SegmentObject.get());

   LANobjectPtr FieldObject;
   // An index past the last sub-node is allowed: with 3 sub-nodes, 0 to 2 are looked up, while 3
   // gives the script None.
   VXMtypedMessageTree* pField =
       FieldIndex < pSegment->countOfSubNode() ? &pSegment->node(FieldIndex, 0) : nullptr;
   // Only a null node without sub-nodes becomes None; a node that has sub-nodes gets an object
   // even when it is null.
   if (pField && (!pField->hasNoSubNode() || !pField->isNull()))
      FieldObject.reset(LAGmakeTypedFieldObject(*pField));
   else
   {
      Py_INCREF(Py_None);
      FieldObject.reset(Py_None);
   }
   LANdictionaryBinding BindField(Engine.globals(), Environment.validationFieldKey(),
                                  FieldObject.get());

   LANobjectPtr IteratorObject;
   std::unique_ptr<LANdictionaryBinding> BindIterator;
   // The iterator is optional: without a grammar start this call binds no name for it, and
   // pListener and pRule go unused.
   if (pGrammarStart)
   {
      IteratorObject.reset(LAGmakeMessageGrammarIterator(*pGrammarStart, pListener, pRule));
      BindIterator = std::make_unique<LANdictionaryBinding>(
          Engine.globals(), Environment.messageGrammarIteratorKey(), IteratorObject.get());
   }

   // Not run through evaluate, which throws a COLerror: the Python error has to be still pending
   // when LAGthrowScriptError looks for the rule's error object.
   LANobjectPtr Result(
       PyEval_EvalCode(Function.compiledCode(), Engine.globals(), Engine.locals()));
   // Comes before the failure test, so that it is done for a failed script too.
   LANendOpenLine();
   // A pending error counts as failure even when there is a result. The bindings above are undone
   // as the exception leaves.
   if (!Result.get() || PyErr_Occurred())
      LAGthrowScriptError();
}
