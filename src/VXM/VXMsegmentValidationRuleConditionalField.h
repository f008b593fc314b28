// Required-field rule: when the rule's own field has a value, the field at the required field
// index must have one too. Keys "FieldIndex" and "Name".
#pragma once

#include "VXMsegmentValidationRule.h"

class VXMsegmentValidationRuleConditionalField : public VXMsegmentValidationRule
{
public:
   VXMsegmentValidationRuleConditionalField();
   VXMsegmentValidationRuleConditionalField(const VXMsegmentValidationRuleConditionalField& Other);
   VXMsegmentValidationRuleConditionalField&
   operator=(const VXMsegmentValidationRuleConditionalField& Other);
   ~VXMsegmentValidationRuleConditionalField() override;

   unsigned ruleId() const override { return eConditionalField; }
   const char* className() const override { return "Required Field"; }
   // The name of the required field, or "Undefined" when the grammar has no such field.
   const char* ruleDescription() const override;
   void setProperty(const COLstring& Key, const COLstring& Value) override;
   COLstring property(const COLstring& Key) const override;

   unsigned requiredFieldIndex() const { return RequiredFieldIndex; }
   void setRequiredFieldIndex(unsigned FieldIndex) { RequiredFieldIndex = FieldIndex; }

private:
   unsigned RequiredFieldIndex;
};
