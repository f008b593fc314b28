/*
 * Runs one validation rule of a segment grammar against one segment: returning means the rule
 * passed, throwing means it failed or could not be run. The entry point at the end picks a checker
 * by rule id. The conditional and regular expression checks look only at the first value of a
 * field's first repeat and build their errors from the rule's own failure error. The Python path
 * makes sure the script is compiled for the current engine, binds the segment and field objects
 * into the engine's globals, evaluates the script, and turns what it raises into an error that
 * also carries the rule's failure parameters.
 */
#include <Python.h>

#include "SGCvalidationRule.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../DAVO/DAVOhandles.h"
#include "../LAG/LAGerrorColObject.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANdictionaryBinding.h"
#include "../LAN/LANdictionaryInserter.h"
#include "../LAN/LANengine.h"
#include "../LAN/LANfunction.h"
#include "../LAN/LANioRedirectModule.h"
#include "../LAN/LANobjectPtr.h"
#include "../LAN/LANpythonError.h"
#include "../LEG/LEGerror.h"
#include "../REX/REXmatcher.h"
#include "../SGM/SGMsegment.h"
#include "../SGM/SGMstringPool.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsegmentValidationRule.h"
#include "../VXM/VXMsegmentValidationRuleConditionalField.h"
#include "../VXM/VXMsegmentValidationRulePython.h"
#include "../VXM/VXMsegmentValidationRuleRegExpPair.h"
#include "../VXM/VXMsegmentValidationRuleRegularExpression.h"
#include "SGCscript.h"

namespace
{
// The first value of the first repeat of a field, when there is one.
const SGMvalue* firstValue(const SGMsegment& Segment, unsigned FieldIndex)
{
   // A segment may hold fewer fields than its grammar names, so the index is tested before the
   // field is fetched.
   if (FieldIndex >= static_cast<unsigned>(Segment.countOfField()))
      return nullptr;
   const SGMfield& Repeat = Segment.field(static_cast<int32_t>(FieldIndex), 0);
   // Both counts are tested before value(0, 0) is read, since a repeat may hold no component or no
   // value.
   if (Repeat.countOfSubField() == 0 || Repeat.countOfSubSubField(0) == 0)
      return nullptr;
   return &Repeat.value(0, 0);
}

// A field beyond the segment's end, a field without values and an empty first value all count as
// absent. With the default delimiters "^B" is absent too: its first component is empty, and the
// second is not looked at.
bool isPresent(const SGMsegment& Segment, unsigned FieldIndex)
{
   const SGMvalue* pValue = firstValue(Segment, FieldIndex);
   return pValue && pValue->size() > 0;
}

// A missing field gives empty text rather than an error, so the expression checks below run on
// missing and empty fields alike.
COLstring fieldText(const SGMsegment& Segment, unsigned FieldIndex)
{
   const SGMvalue* pValue = firstValue(Segment, FieldIndex);
   return pValue ? SGMvalueToString(*pValue) : COLstring();
}

const COLstring& segmentName(const VXMsegmentValidationRule& Rule)
{
   return Rule.segmentGrammar()->name();
}

const COLstring& fieldName(const VXMsegmentValidationRule& Rule, unsigned FieldIndex)
{
   return Rule.segmentGrammar()->fieldName(FieldIndex);
}

// The rule's failure error with Text after its description.
LEGerror failure(const VXMsegmentValidationRule& Rule, const COLstring& Text)
{
   LEGerror Error("", 0);
   Error = Rule.failureError();
   COLstring Description = Error.description();
   // The two texts are joined without a separator; the rule's own description comes first.
   Description += Text;
   Error.setDescription(Description);
   return Error;
}

// Why an expression cannot check anything; empty when it can.
COLstring unusable(const REXmatcher& Matcher)
{
   // The reason starts with a space because callers put it straight after the expression in their
   // message.
   COLstring Reason;
   if (Matcher.isValid())
      return Reason;
   COLostream Stream(Reason);
   // An invalid matcher without an error message was never compiled; one with a message failed to
   // compile, and the offset tells where.
   if (Matcher.errorMessage().size() == 0)
      Stream << " (the regular expression '" << Matcher.expression() << "' has not been compiled)";
   else
      Stream << " (the regular expression '" << Matcher.expression()
             << "' does not compile: " << Matcher.errorMessage() << " at offset "
             << Matcher.errorOffset() << ")";
   return Reason;
}

// Fails in one case of four: the rule's field is present and the required field is not. The
// reverse, a required field present on its own, passes.
void checkConditionalField(const VXMsegmentValidationRuleConditionalField& Rule,
                           const SGMsegment& Segment)
{
   if (!isPresent(Segment, Rule.fieldIndex()) || isPresent(Segment, Rule.requiredFieldIndex()))
      return;
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << "The field " << segmentName(Rule) << "." << fieldName(Rule, Rule.fieldIndex())
             << " requires " << segmentName(Rule) << "."
             << fieldName(Rule, Rule.requiredFieldIndex()) << " to be present.";
   }
   LEGerror Error = failure(Rule, Text);
   // The rule counts fields from 0 and the parameter from 1, so field index 4 is reported as 5.
   Error.setParameter("RequiredFieldIndex", Rule.requiredFieldIndex() + 1);
   Error.setParameter("RequiredFieldName", fieldName(Rule, Rule.requiredFieldIndex()));
   throw Error;
}

// A missing or empty field is matched as empty text, so an expression that does not accept empty
// text in effect makes the field mandatory.
void checkRegularExpression(const VXMsegmentValidationRuleRegularExpression& Rule,
                            const SGMsegment& Segment)
{
   const REXmatcher& Matcher = Rule.regExp();
   const COLstring Value = fieldText(Segment, Rule.fieldIndex());
   const COLstring Reason = unusable(Matcher);
   // The reason is tested first so that an unusable expression is never asked to match; it falls
   // through to the failure whatever the value is.
   if (Reason.size() == 0 && Matcher.match(Value.c_str()))
      return;
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << "The field " << segmentName(Rule) << "." << fieldName(Rule, Rule.fieldIndex())
             << " has failed the regular expression " << Matcher.expression() << Reason;
   }
   LEGerror Error = failure(Rule, Text);
   Error.setParameter("RegularExpression", Matcher.expression());
   Error.setParameter("OriginalValue", Value);
   throw Error;
}

// Checks an implication: only when the dependent field matches its expression must the rule's
// field match the other one.
void checkRegExpPair(const VXMsegmentValidationRuleRegExpPair& Rule, const SGMsegment& Segment)
{
   const COLstring DependentValue = fieldText(Segment, Rule.dependentFieldIndex());
   const COLstring Value = fieldText(Segment, Rule.fieldIndex());
   // The dependent expression is examined first, and the message carries one reason even when both
   // expressions are unusable.
   COLstring Reason = unusable(Rule.dependentFieldRegExp());
   if (Reason.size() == 0)
      Reason = unusable(Rule.fieldRegExp());
   if (Reason.size() == 0)
   {
      // With the dependent expression ^M$ and the value F the rule passes here, and the field's
      // own value is not tested.
      if (!Rule.dependentFieldRegExp().match(DependentValue.c_str()))
         return;
      if (Rule.fieldRegExp().match(Value.c_str()))
         return;
   }
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << "The field " << segmentName(Rule) << "." << fieldName(Rule, Rule.fieldIndex())
             << " has failed the regular expression " << Rule.fieldRegExp().expression()
             << " after dependent field " << segmentName(Rule) << "."
             << fieldName(Rule, Rule.dependentFieldIndex()) << " passed regular expression "
             << Rule.dependentFieldRegExp().expression() << Reason;
   }
   LEGerror Error = failure(Rule, Text);
   Error.setParameter("FieldRegularExpression", Rule.fieldRegExp().expression());
   Error.setParameter("DependentFieldRegularExpression", Rule.dependentFieldRegExp().expression());
   Error.setParameter("FieldOriginalValue", Value);
   Error.setParameter("DependentFieldOriginalValue", DependentValue);
   throw Error;
}

// A script error becomes the rule's failure: its description (the script named ScriptName in it)
// and code stay, the rule's failure parameters are added.
[[noreturn]] void throwScriptFailure(const VXMsegmentValidationRule& Rule, const LEGerror& Raised,
                                     const COLstring& ScriptName)
{
   LEGerror Error("", 0);
   Error = Raised;
   LAGnameScriptError(Error, ScriptName);
   // Kept in a local because the places the loop walks through belong to this object.
   const LEGerror Failure = Rule.failureError();
   for (COLmapPlace Place = Failure.first(); Place; Place = Failure.next(Place))
      Error.setParameter(Failure.key(Place), Failure.value(Place));
   throw Error;
}

// Calls Function with Object; a Python error throws.
long long callWith(SGCscriptScope& Scope, PyObject* pFunction, PyObject* pObject)
{
   // The parentheses in the format make a one-element argument tuple, as a Python call needs.
   LANobjectPtr Result(Scope.call(pFunction, Py_BuildValue("(O)", pObject)));
   // PyLong_AsLongLong returns -1 both for a real -1 and for a failure; only the error check after
   // it tells them apart.
   const long long Value = PyLong_AsLongLong(Result.get());
   LANthrowIfPythonError();
   return Value;
}

// Takes the error a rule exception carries into Error (code 0x80002006), described by the text
// the exception was raised with when the script set no description; false when Object is no
// rule exception.
bool takeScriptError(SGCscriptScope& Scope, PyObject* pObject, PyObject* pException,
                     LEGerror& Error)
{
   if (callWith(Scope, Scope.qorv("COLvaranexException", "CheckTypeVaranexException"), pObject) ==
       0)
      return false;
   // The accessor is taken from the class, not the object, so the object is passed to it as its
   // argument.
   LANobjectPtr GetHandle(PyObject_GetAttrString(
       Scope.qorv("COLvaranexException", "VaranexException"), "colErrorHandle"));
   LANcheckPythonResult(GetHandle.get());
   const long long Handle = callWith(Scope, GetHandle.get(), pObject);
   Error = DAVOerrorObject(Handle);
   // The code is set after the assignment above, which would otherwise overwrite it.
   Error.setCode(0x80002006);
   if (Error.description().size() == 0)
      Error.setDescription(LAGraisedText(pException));
   return true;
}

// The Python error in flight as the rule's failure: the error a rule exception carries, or the
// traceback text of any other exception.
[[noreturn]] void raisePythonRuleError(SGCscriptScope& Scope)
{
   PyObject* pType = nullptr;
   PyObject* pValue = nullptr;
   PyObject* pTraceback = nullptr;
   // Fetching clears the interpreter's error indicator and hands over the three references, so the
   // Python calls below start without a pending error. Normalizing makes the value an instance of
   // its type.
   PyErr_Fetch(&pType, &pValue, &pTraceback);
   PyErr_NormalizeException(&pType, &pValue, &pTraceback);
   // Wrapped only now, because normalizing may replace the pointers.
   LANobjectPtr Type(pType);
   LANobjectPtr Value(pValue);
   LANobjectPtr Traceback(pTraceback);
   LEGerror Error("", 0x80000100);
   PyObject* pCarrier = pValue ? pValue : pType;
   if (pCarrier)
   {
      // The exception's errorobject attribute is tried before the exception itself. A failed
      // lookup raises an error of its own, which must be cleared before further Python calls.
      LANobjectPtr ErrorObject(PyObject_GetAttrString(pCarrier, "errorobject"));
      if (!ErrorObject.get())
         PyErr_Clear();
      else if (takeScriptError(Scope, ErrorObject.get(), pValue, Error))
         throw Error;
      if (takeScriptError(Scope, pCarrier, pValue, Error))
         throw Error;
   }
   // The wrappers give up their references here, so they do not drop them a second time.
   LANthrowPythonException(Type.release(), Value.release(), Traceback.release());
}

void executePythonRuleScript(LANengine& Engine, const LANfunction& Function, SGMstringPool& Pool,
                             SGMsegment& Segment, unsigned FieldIndex)
{
   // Declared first and so destroyed last, after the bindings and object references below.
   SGCscriptScope Scope(Engine);
   // The rule sees VaranexException, and a new exception class of its own as vxmexception
   // (also in the module varanex) for the length of its run.
   LANdictionaryBinding BindClass(Engine.globals(), Scope.key("VaranexException"),
                                  Scope.qorv("COLvaranexException", "VaranexException"));
   LANobjectPtr Exception(
       Scope.call(Scope.qorv("COLvaranexException", "CreateLegacyExceptionObject"), PyTuple_New(0)));
   LANdictionaryInserter BindException(Engine.globals(), Scope.key("vxmexception"),
                                       Exception.get());
   LAGimportVaranexNames(Engine);
   // The same object is bound in both places, so a script catches the same class under either
   // name.
   LANdictionaryInserter BindModuleException(PyModule_GetDict(LAGvaranexModule(Engine)),
                                             Scope.key("vxmexception"), Exception.get());

   // The casts matter: Py_BuildValue is variadic, and "L" reads exactly a long long.
   LANobjectPtr PoolObject(Scope.call(
       Scope.qorv("SGM", "SGMstringPool"),
       Py_BuildValue("(L)", static_cast<long long>(DAVOhandleOf(Pool, DAVOstringPool)))));
   LANobjectPtr SegmentHandle(Scope.call(
       Scope.qorv("SGM", "SGMsegment"),
       Py_BuildValue("(L)", static_cast<long long>(DAVOhandleOf(Segment, DAVOsegment)))));
   LANobjectPtr SegmentObject(
       Scope.call(Scope.qorv("SGMvaranexSegmentObject", "VaranexSegmentObject"),
                  Py_BuildValue("(OO)", PoolObject.get(), SegmentHandle.get())));
   LANdictionaryInserter BindSegment(Engine.globals(), Scope.key("segment"), SegmentObject.get());

   // Declared outside the branches so that the object lives as long as its binding below.
   LANobjectPtr FieldObject;
   if (FieldIndex < static_cast<unsigned>(Segment.countOfField()))
   {
      LANobjectPtr Repeats(Scope.call(
          Scope.qorv("SGM", "SGMfieldRepeats"),
          Py_BuildValue("(L)", static_cast<long long>(DAVOhandleOf(
                                   Segment.fieldRepeats(static_cast<int32_t>(FieldIndex)),
                                   DAVOfieldRepeats)))));
      FieldObject = LANobjectPtr(
          Scope.call(Scope.qorv("SGMvaranexFieldObject", "VaranexFieldObject"),
                     Py_BuildValue("(OOii)", PoolObject.get(), Repeats.get(), 0, 1)));
   }
   else
   {
      // Py_None is a borrowed reference and the wrapper drops one when it ends, so one is added
      // first. The script still runs for a segment too short to have the field, and sees None as
      // validation_field.
      Py_INCREF(Py_None);
      FieldObject = LANobjectPtr(Py_None);
   }
   LANdictionaryInserter BindField(Engine.globals(), Scope.key("validation_field"),
                                   FieldObject.get());

   LANobjectPtr Result(PyEval_EvalCode(Function.compiledCode(), Engine.globals(), Engine.locals()));
   LANendOpenLine();
   // An error can be pending even when a result came back, so both signs are tested.
   if (!Result.get() || PyErr_Occurred())
      raisePythonRuleError(Scope);
}

void runPythonRule(const VXMsegmentValidationRulePython& Rule, SGMstringPool& Pool,
                   SGMsegment& Segment, VXMengineInternal& Engine)
{
   // The rule is const, but setting the engine changes its function.
   LANfunction& Function = const_cast<VXMsegmentValidationRulePython&>(Rule).function();
   if (Function.code().size() == 0)
      return;
   // Must precede the compile check and the run, which both rely on the function's engine. A rule
   // used with two engines in turn is switched each time.
   if (Function.engine() != Engine.pythonEngine())
      Function.setEngine(Engine.pythonEngine());
   const COLstring ScriptName = LAGruleScriptName(Rule, false);
   if (!Function.isValidAndCompiled())
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "The script of the rule on field " << segmentName(Rule) << "."
                << fieldName(Rule, Rule.fieldIndex()) << " does not compile";
         if (Function.errorText().size() > 0)
            Stream << ": " << LAGnameScript(Function.errorText(), ScriptName);
         else
            Stream << ".";
      }
      // Thrown outside the try block, so it does not pass through throwScriptFailure; it is
      // already built on the rule's failure error.
      throw failure(Rule, Text);
   }
   try
   {
      // Lives inside the try block, so it has ended before a handler builds the failure.
      DAVOreadOnlyScope LookOnly;
      executePythonRuleScript(*Function.engine(), Function, Pool, Segment, Rule.fieldIndex());
   }
   catch (const LEGerror& Error)
   {
      throwScriptFailure(Rule, Error, ScriptName);
   }
   catch (const COLerror& Error)
   {
      // A plain COLerror is converted first, so both handlers throw a LEGerror.
      throwScriptFailure(Rule, LEGerror(Error), ScriptName);
   }
}
} // namespace

// The rule id alone decides the static_cast, so a rule must report the id that belongs to its
// class.
void SGCdoSegmentValidationRule(const VXMsegmentValidationRule& Rule,
                                const COLref<SGMstringPool>& Pool,
                                const COLref<SGMsegment>& Segment, VXMengineInternal& Engine)
{
   switch (Rule.ruleId())
   {
   case VXMsegmentValidationRule::eConditionalField:
      checkConditionalField(static_cast<const VXMsegmentValidationRuleConditionalField&>(Rule),
                            *Segment);
      return;
   case VXMsegmentValidationRule::eRegularExpression:
      checkRegularExpression(static_cast<const VXMsegmentValidationRuleRegularExpression&>(Rule),
                             *Segment);
      return;
   case VXMsegmentValidationRule::eRegExpPair:
      checkRegExpPair(static_cast<const VXMsegmentValidationRuleRegExpPair&>(Rule), *Segment);
      return;
   case VXMsegmentValidationRule::ePython:
   {
      // The pool and the segment stay alive for the whole run.
      const COLref<SGMstringPool> KeepPool = Pool;
      const COLref<SGMsegment> KeepSegment = Segment;
      // The casts are needed because the script objects take handles to a non-const pool and
      // segment.
      runPythonRule(static_cast<const VXMsegmentValidationRulePython&>(Rule),
                    const_cast<SGMstringPool&>(*KeepPool), const_cast<SGMsegment&>(*KeepSegment),
                    Engine);
      return;
   }
   case VXMsegmentValidationRule::eSituationalPython:
      // A known kind that is refused, with a code different from that of an unknown id below.
      throw COLerror("Situational Python Validation Rules are not supported by this parser "
                     "version.",
                     0x80000500);
   default:
      throw COLerror("Unknown validation rule type", 0x80000100);
   }
}
