// Validation rules of the segment fields of the current configuration into the runtime
// engine. The runtime fields' own rules are removed first, so only the file's rules remain.
#include "VTTcopy.h"

#include "COLcheck.h"
#include "REXmatcher.h"
#include "VXMengineInternal.h"
#include "VXMsegmentGrammar.h"
#include "VXMsegmentValidationRuleConditionalField.h"
#include "VXMsegmentValidationRulePython.h"
#include "VXMsegmentValidationRuleRegExpPair.h"
#include "VXMsegmentValidationRuleRegularExpression.h"
#include "VXMsegmentValidationRuleSituationalPython.h"
#include "VXTengineInternal.h"

#include <cstdlib>

namespace
{
enum RuleKind : uint32_t
{
   RequiredField = 0,
   RegularExpression = 1,
   RegExpPair = 2,
   Python = 3,
   SituationalPython = 4
};


// A pattern that does not compile leaves the matcher invalid: the definition still loads and
// the rule fails every value it checks, as it does when a parser meets it.
void compilePattern(REXmatcher& Matcher, const COLstring& Pattern)
{
   Matcher.compile(Pattern, 0);
}

void copyRegularExpressionRule(VXTsegmentValidationRule* pFrom, VXMsegmentValidationRule* pTo)
{
   auto* TempCopyRule = dynamic_cast<VXMsegmentValidationRuleRegularExpression*>(pTo);
   COL_PRE_AT("VTTcopySegmentValidationRule", TempCopyRule);
   auto* TempOriginalRule = dynamic_cast<VXTsegmentValidationRuleRegularExpression*>(pFrom);
   COL_PRE_AT("VTTcopySegmentValidationRule", TempOriginalRule);
   compilePattern(TempCopyRule->regExpRef(), TempOriginalRule->regularExpression());
}

void copyRegExpPairRule(VXTsegmentValidationRule* pFrom, VXMsegmentValidationRule* pTo)
{
   auto* TempCopyRule = dynamic_cast<VXMsegmentValidationRuleRegExpPair*>(pTo);
   COL_PRE_AT("VTTcopySegmentValidationRule", TempCopyRule);
   auto* TempOriginalRule = dynamic_cast<VXTsegmentValidationRuleRegExpPair*>(pFrom);
   COL_PRE_AT("VTTcopySegmentValidationRule", TempOriginalRule);
   compilePattern(TempCopyRule->dependentFieldRegExpRef(), TempOriginalRule->dependentFieldRegExp());
   compilePattern(TempCopyRule->fieldRegExpRef(), TempOriginalRule->fieldRegExp());
   // Field indexes are stored as text, read as the rule's keyed property reads it.
   TempCopyRule->setDependentFieldIndex(
       VXMfieldIndexOfRuleText(TempOriginalRule->dependentFieldIndex()));
}

void copyRule(VXTsegmentValidationRule* pFrom, VXMsegmentGrammar& To, unsigned Field)
{
   const uint32_t Kind = pFrom->classObject()->id();
   VXMsegmentValidationRule* pNew = To.addValidationRule(Field, Kind);
   switch (Kind)
   {
   case RequiredField:
   {
      auto& From = dynamic_cast<VXTsegmentValidationRuleConditionalField&>(*pFrom);
      static_cast<VXMsegmentValidationRuleConditionalField*>(pNew)->setRequiredFieldIndex(
          VXMfieldIndexOfRuleText(From.fieldIndex()));
      break;
   }
   case RegularExpression:
      copyRegularExpressionRule(pFrom, pNew);
      break;
   case RegExpPair:
      copyRegExpPairRule(pFrom, pNew);
      break;
   case Python:
   {
      auto& From = dynamic_cast<VXTsegmentValidationRulePython&>(*pFrom);
      auto* pRule = static_cast<VXMsegmentValidationRulePython*>(pNew);
      pRule->setCode(From.code());
      pRule->setDescription(From.description());
      break;
   }
   case SituationalPython:
   {
      auto& From = dynamic_cast<VXTsegmentValidationRuleSituationalPython&>(*pFrom);
      auto* pRule = static_cast<VXMsegmentValidationRuleSituationalPython*>(pNew);
      pRule->setCode(From.code());
      pRule->setCodeOnError(From.codeOnError());
      pRule->setDescription(From.description());
      break;
   }
   default:
      break;
   }
}

// The rules of each reflected field go to the runtime field made from it: the segment copy may
// have dropped fields, so positions are followed through the removals, and the rules of a
// dropped field go with it.
void copyFieldValidationRules(VXTsegmentGrammar& From, VXMsegmentGrammar& To, VXMengineInternal& Copy)
{
   for (unsigned Field = 0; Field < To.countOfField(); ++Field)
      while (To.countOfValidationRules(Field) != 0)
         To.removeValidationRule(Field, To.countOfValidationRules(Field) - 1);
   unsigned Target = 0;
   for (uint32_t j = 0; j < From.countOfField(); ++j)
   {
      VXTsegmentSubField& Field = *From.field(j);
      if (VTTfieldIsDropped(Field, Copy))
         continue;
      for (uint32_t r = 0; r < Field.ValidationRule.size(); ++r)
      {
         VXTsegmentValidationRule* TempOriginalRule = Field.ValidationRule[r];
         COL_PRE_AT("VTTcopySegmentValidationRule", TempOriginalRule);
         copyRule(TempOriginalRule, To, Target);
      }
      ++Target;
   }
}
} // namespace

void VTTcopySegmentValidationRules(VXTengineInternal& Original, VXMengineInternal& Copy)
{
   VXTconfigPluginBase& Config = *Original.current();
   for (uint32_t i = 0; i < Config.countOfSegment(); ++i)
      copyFieldValidationRules(*Config.segment(i), *Copy.segment(i), Copy);
}
