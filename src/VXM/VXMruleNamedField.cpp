/*
 * Reads and writes the one extra field index that two kinds of validation rule hold, so that
 * callers can renumber or check it without knowing the rule classes. Both functions choose the
 * class to cast to by ruleId().
 */
#include "VXMruleNamedField.h"

#include "VXMsegmentValidationRuleConditionalField.h"
#include "VXMsegmentValidationRuleRegExpPair.h"

bool VXMfindRuleNamedField(const VXMsegmentValidationRule& Rule, VXMruleNamedField& Named)
{
   switch (Rule.ruleId())
   {
   case VXMsegmentValidationRule::eConditionalField:
      Named.Index =
          static_cast<const VXMsegmentValidationRuleConditionalField&>(Rule).requiredFieldIndex();
      Named.Element = "required_field_index";
      Named.Role = "required field";
      return true;
   case VXMsegmentValidationRule::eRegExpPair:
      Named.Index =
          static_cast<const VXMsegmentValidationRuleRegExpPair&>(Rule).dependentFieldIndex();
      Named.Element = "dep_field_index";
      Named.Role = "dependent field";
      return true;
   default:
      // Named is left unset here, so callers must test the result before they read it.
      return false;
   }
}

void VXMsetRuleNamedField(VXMsegmentValidationRule& Rule, uint32_t Index)
{
   // The kinds handled here must match those of VXMfindRuleNamedField, or an index could be found
   // but not updated.
   if (Rule.ruleId() == VXMsegmentValidationRule::eConditionalField)
      static_cast<VXMsegmentValidationRuleConditionalField&>(Rule).setRequiredFieldIndex(Index);
   else if (Rule.ruleId() == VXMsegmentValidationRule::eRegExpPair)
      static_cast<VXMsegmentValidationRuleRegExpPair&>(Rule).setDependentFieldIndex(Index);
}
