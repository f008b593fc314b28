/*
 * Runs the validation rules of a segment grammar on a typed segment. VXPdoSegmentValidationRule
 * picks the function by rule id; a rule that holds simply returns, and one that fails throws an
 * error built from its own failure error plus a text on the cause. Expression rules share one
 * limited search, and script rules share one runner that turns script errors into rule failures.
 * The on-error function stands apart: it is called separately and relies on the segment remembered
 * by the last situational run.
 */
#include "VXPsegmentValidationRules.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAG/LAGexecuteScript.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANfunction.h"
#include "../LEG/LEGerror.h"
#include "../REX/REXmatcher.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsegmentValidationRule.h"
#include "../VXM/VXMsegmentValidationRuleConditionalField.h"
#include "../VXM/VXMsegmentValidationRulePython.h"
#include "../VXM/VXMsegmentValidationRuleRegExpPair.h"
#include "../VXM/VXMsegmentValidationRuleRegularExpression.h"
#include "../VXM/VXMsegmentValidationRuleSituationalPython.h"
#include "VXPmessageChecker3.h"
#include "VXPmessageChecker3Private.h"
#include "VXPtypedMessageTree.h"

namespace
{
const COLstring& segmentName(const VXMsegmentValidationRule& Rule)
{
   // A rule reaches its names through its segment grammar, so it must belong to one before it can
   // report anything.
   COL_PRE(Rule.segmentGrammar() != NULL);
   return Rule.segmentGrammar()->name();
}

const COLstring& fieldName(const VXMsegmentValidationRule& Rule, unsigned FieldIndex)
{
   COL_PRE(Rule.segmentGrammar() != NULL);
   return Rule.segmentGrammar()->fieldName(FieldIndex);
}

// The typed field node (FieldIndex, 0) when it exists and is not null.
VXMtypedMessageTree* presentField(VXMtypedMessageTree& Segment, unsigned FieldIndex)
{
   // A typed segment may be shorter than its grammar, so an index past its end counts as absent,
   // not as an error.
   if (FieldIndex >= Segment.countOfSubNode())
      return nullptr;
   VXMtypedMessageTree* pField = &Segment.node(FieldIndex, 0);
   if (pField == nullptr || (pField->countOfSubNode() == 0 && pField->isNull()))
      return nullptr;
   return pField;
}

// The text a rule tests: empty for an absent or null field, else the typed node's text form.
COLstring fieldText(VXMtypedMessageTree& Segment, unsigned FieldIndex)
{
   VXMtypedMessageTree* pField = presentField(Segment, FieldIndex);
   if (pField == nullptr)
      return COLstring();
   return pField->valueAsString();
}

// The rule's failure with Text after the standard description.
LEGerror failure(const VXMsegmentValidationRule& Rule, const COLstring& Text)
{
   // Works on a copy, so the text is not added to the rule's own error and does not pile up over
   // several failures.
   LEGerror Error = Rule.failureError();
   Error.setDescription(Error.description() + Text);
   return Error;
}

// Why a matcher cannot check anything, or empty when it can.
COLstring unusableReason(const REXmatcher& Matcher)
{
   if (Matcher.isValid())
      return COLstring();
   COLstring Reason;
   COLostream Stream(Reason);
   // An invalid matcher without an error message was never compiled; one with a message failed to
   // compile, and the offset tells where.
   if (Matcher.errorMessage().size() == 0)
      Stream << "the regular expression '" << Matcher.expression() << "' has not been compiled";
   else
      Stream << "the regular expression '" << Matcher.expression()
             << "' does not compile: " << Matcher.errorMessage() << " at offset "
             << Matcher.errorOffset();
   return Reason;
}

// A search under the rule limits: 1 match, 0 no match; a PCRE error (a limit reached) fails
// the rule with its own text.
bool limitedMatch(const VXMsegmentValidationRule& Rule, const REXmatcher& Matcher,
                  const COLstring& Text, const COLstring& FieldLabel)
{
   int ReturnCode = Matcher.matchWithLimits(Text.c_str(), Text.size(), VXPruleMatchLimit,
                                            VXPruleRecursionLimit);
   // PCRE returns 0 when a match was found but the capture space was too small, so 0 counts as a
   // match too.
   if (ReturnCode >= 0)
      return true;
   // Only -1 means that the search finished without a match.
   if (ReturnCode == -1)
      return false;
   COLstring Text2;
   {
      COLostream Stream(Text2);
      Stream << "The field " << FieldLabel << " could not be checked with the regular expression "
             << Matcher.expression() << ": the search stopped at PCRE's limits (error "
             << ReturnCode << ").";
   }
   // A stopped search gives no answer, so it must not pass as "no match": for the dependent field
   // of a pair rule, that would let the rule hold.
   LEGerror Error = failure(Rule, Text2);
   Error.setParameter("RegularExpression", Matcher.expression());
   Error.setParameter("OriginalValue", Text);
   throw Error;
}

COLstring dotted(const COLstring& Segment, const COLstring& Field)
{
   return Segment + "." + Field;
}

// Turns the error of a rule script into the rule's failure: the script's description (the script
// named ScriptName in it) and code stay; every parameter of the rule's failure error is set on it.
[[noreturn]] void throwScriptFailure(const VXMsegmentValidationRule& Rule, const LEGerror& Raised,
                                     const COLstring& ScriptName)
{
   LEGerror Error(Raised);
   LAGnameScriptError(Error, ScriptName);
   LEGerror Failure = Rule.failureError();
   // Runs after the script's error is copied, so where both carry a parameter of the same name,
   // the rule's value is the one set last.
   for (COLmapPlace Place = Failure.first(); Place != nullptr; Place = Failure.next(Place))
      Error.setParameter(Failure.key(Place), Failure.value(Place));
   throw Error;
}

// A script that cannot run fails the rule and says why; the interpreter's message names the
// script ScriptName.
[[noreturn]] void throwScriptNotCompiled(const VXMsegmentValidationRule& Rule,
                                         const LANfunction& Function, const char* What,
                                         const COLstring& ScriptName)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << "The " << What << " of the rule on field "
             << dotted(segmentName(Rule), fieldName(Rule, Rule.fieldIndex()))
             << " does not compile";
      // The interpreter's message is added only if there is one; otherwise the sentence just ends.
      if (Function.errorText().size() > 0)
         Stream << ": " << LAGnameScript(Function.errorText(), ScriptName);
      else
         Stream << ".";
   }
   throw failure(Rule, Text);
}

bool hasScript(const LANfunction& Function)
{
   return Function.code().size() > 0;
}

// Runs a rule script (the rule's own, or with OnError its on-error script); a failure, and a
// script that does not compile, become the rule's failure.
void runRuleScript(const VXMsegmentValidationRule& Rule, LANfunction& Function, bool OnError,
                   VXMtypedMessageTree* pSegment, VXMmessageGrammar* pGrammarStart,
                   VXMmessageChecker3* pCheckerState, VXMsegmentValidationRule* pRule,
                   LAGenvironment& Environment)
{
   const COLstring ScriptName = LAGruleScriptName(Rule, OnError);
   // Tested before the run, so a script that did not compile is reported with its compile error
   // instead of being executed.
   if (!Function.isValidAndCompiled())
      throwScriptNotCompiled(Rule, Function, OnError ? "on-error script" : "script", ScriptName);
   try
   {
      // The checker listens to the grammar objects the script's iterator hands out.
      LAGvaranexMessageGrammarObjectListener* pListener =
          pCheckerState != nullptr ? &pCheckerState->privatePart() : nullptr;
      // Without a checker state the listener is null, as for plain Python rules and on-error
      // scripts.
      LAGexecuteValidationRule(Function, pSegment, Rule.fieldIndex(), pGrammarStart, pListener,
                               pRule, Environment);
   }
   catch (const LEGerror& Error)
   {
      // A LEGerror goes on with what it carries, while a plain COLerror is first turned into one,
      // so both leave as the same kind of failure.
      throwScriptFailure(Rule, Error, ScriptName);
   }
   catch (const COLerror& Error)
   {
      throwScriptFailure(Rule, LEGerror(Error), ScriptName);
   }
}
} // namespace

void VXPdoSegmentValidationRule(VXMsegmentValidationRule& Rule, VXMtypedMessageTree& Segment,
                                LAGenvironment& Environment)
{
   // The casts are unchecked and rest on the id alone, so a rule class must report the id that
   // belongs to it.
   switch (Rule.ruleId())
   {
   case VXMsegmentValidationRule::eConditionalField:
      VXPdoConditionalFieldRule(static_cast<VXMsegmentValidationRuleConditionalField&>(Rule),
                                Segment);
      return;
   case VXMsegmentValidationRule::eRegularExpression:
      VXPdoRegularExpressionRule(static_cast<VXMsegmentValidationRuleRegularExpression&>(Rule),
                                 Segment);
      return;
   case VXMsegmentValidationRule::eRegExpPair:
      VXPdoRegExpPairRule(static_cast<VXMsegmentValidationRuleRegExpPair&>(Rule), Segment);
      return;
   case VXMsegmentValidationRule::ePython:
      VXPdoPythonRule(static_cast<VXMsegmentValidationRulePython&>(Rule), Segment, Environment);
      return;
   case VXMsegmentValidationRule::eSituationalPython:
      VXPdoSituationalPythonRule(static_cast<VXMsegmentValidationRuleSituationalPython&>(Rule),
                                 Segment, Environment);
      return;
   default:
      throw COLerror("Unknown validation rule type", 0x80000100);
   }
}

void VXPdoConditionalFieldRule(const VXMsegmentValidationRuleConditionalField& Rule,
                               VXMtypedMessageTree& Segment)
{
   // The rule holds if its own field is absent, whatever the required field contains. It fails
   // only when the first is present and the second is not.
   if (presentField(Segment, Rule.fieldIndex()) == nullptr)
      return;
   if (presentField(Segment, Rule.requiredFieldIndex()) != nullptr)
      return;
   const COLstring& Name = segmentName(Rule);
   COLstring Text = "The field " + dotted(Name, fieldName(Rule, Rule.fieldIndex())) +
                    " requires " + dotted(Name, fieldName(Rule, Rule.requiredFieldIndex())) +
                    " to be present.";
   LEGerror Error = failure(Rule, Text);
   // Reported counting from 1: required field index 4 is given as 5.
   Error.setParameter("RequiredFieldIndex", Rule.requiredFieldIndex() + 1);
   Error.setParameter("RequiredFieldName", fieldName(Rule, Rule.requiredFieldIndex()));
   throw Error;
}

void VXPdoRegularExpressionRule(const VXMsegmentValidationRuleRegularExpression& Rule,
                                VXMtypedMessageTree& Segment)
{
   const REXmatcher& Matcher = Rule.regExp();
   COLstring Label = dotted(segmentName(Rule), fieldName(Rule, Rule.fieldIndex()));
   // An absent field is tested as empty text, so an expression like ^[0-9]+$ fails it while
   // ^[0-9]*$ accepts it.
   COLstring Value = fieldText(Segment, Rule.fieldIndex());
   COLstring Reason = unusableReason(Matcher);
   // An expression that cannot be used fails the rule instead of letting the field through. The
   // reason is tested first, so no search runs on such a matcher.
   if (Reason.size() == 0 && limitedMatch(Rule, Matcher, Value, Label))
      return;
   COLstring Text = "The field " + Label + " has failed the regular expression " +
                    Matcher.expression();
   if (Reason.size() > 0)
      Text += " (" + Reason + ")";
   LEGerror Error = failure(Rule, Text);
   Error.setParameter("RegularExpression", Matcher.expression());
   Error.setParameter("OriginalValue", Value);
   throw Error;
}

void VXPdoRegExpPairRule(const VXMsegmentValidationRuleRegExpPair& Rule,
                         VXMtypedMessageTree& Segment)
{
   const COLstring& Name = segmentName(Rule);
   COLstring Label = dotted(Name, fieldName(Rule, Rule.fieldIndex()));
   COLstring DependentLabel = dotted(Name, fieldName(Rule, Rule.dependentFieldIndex()));
   COLstring DependentValue = fieldText(Segment, Rule.dependentFieldIndex());
   COLstring Value = fieldText(Segment, Rule.fieldIndex());
   // Both expressions are examined before any search, so an unusable one fails the rule even if
   // the dependent field would not have matched. Only the first reason found is reported.
   COLstring Reason = unusableReason(Rule.dependentFieldRegExp());
   if (Reason.size() == 0)
      Reason = unusableReason(Rule.fieldRegExp());
   if (Reason.size() == 0)
   {
      // The dependent field decides whether anything is demanded. With ^Y$ as its expression, the
      // value N ends the rule here, while Y requires the rule's own field to match as well.
      if (!limitedMatch(Rule, Rule.dependentFieldRegExp(), DependentValue, DependentLabel))
         return;
      if (limitedMatch(Rule, Rule.fieldRegExp(), Value, Label))
         return;
   }
   COLstring Text = "The field " + Label + " has failed the regular expression " +
                    Rule.fieldRegExp().expression() + " after dependent field " +
                    DependentLabel + " passed regular expression " +
                    Rule.dependentFieldRegExp().expression();
   // With a reason set, no search took place, so the bracketed text gives the real cause of the
   // failure.
   if (Reason.size() > 0)
      Text += " (" + Reason + ")";
   LEGerror Error = failure(Rule, Text);
   Error.setParameter("FieldRegularExpression", Rule.fieldRegExp().expression());
   Error.setParameter("DependentFieldRegularExpression", Rule.dependentFieldRegExp().expression());
   Error.setParameter("FieldOriginalValue", Value);
   Error.setParameter("DependentFieldOriginalValue", DependentValue);
   throw Error;
}

void VXPdoPythonRule(VXMsegmentValidationRulePython& Rule, VXMtypedMessageTree& Segment,
                     LAGenvironment& Environment)
{
   LANfunction& Code = Rule.function();
   // A rule without code has nothing to test and holds.
   if (!hasScript(Code))
      return;
   // A plain rule gets no message grammar and no checker state, so its script is given the segment
   // alone.
   runRuleScript(Rule, Code, false, &Segment, nullptr, nullptr, &Rule, Environment);
}

void VXPdoSituationalPythonRule(VXMsegmentValidationRuleSituationalPython& Rule,
                                VXMtypedMessageTree& Segment, LAGenvironment& Environment)
{
   // Set before the code test, so the on-error script has a segment even if the rule has no main
   // script. The pointer outlives this call, so the segment must stay alive until the on-error
   // run.
   Rule.setLastSegment(&Segment);
   LANfunction& Code = Rule.function();
   if (!hasScript(Code))
      return;
   runRuleScript(Rule, Code, false, &Segment, Rule.messageGrammar(), Rule.checkerState(), &Rule,
                 Environment);
}

// Never returns normally: either the on-error script raises and its error becomes the rule's
// failure, or the general error at the end is thrown.
void VXPdoSituationalPythonRuleOnError(VXMsegmentValidationRuleSituationalPython& Rule,
                                       LAGenvironment& Environment)
{
   // The situational rule has to have run on a segment before this call, since that is where the
   // pointer is set.
   COL_PRE(Rule.lastSegment() != NULL);
   LANfunction& CodeOnError = Rule.functionOnError();
   if (hasScript(CodeOnError))
      runRuleScript(Rule, CodeOnError, true, Rule.lastSegment(), nullptr, nullptr, nullptr,
                    Environment);
   // Reached when there is no on-error script or it ended without raising. The description
   // replaces the rule's standard one here instead of being appended to it.
   LEGerror Error(Rule.failureError(), 0x80000500);
   Error.setDescription("A situational validation rule python code did not raise an exception, "
                        "even when the situational grammar was missing.");
   throw Error;
}
