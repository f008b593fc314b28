/*
 * Stores the index of the field that must be filled and exposes it as the text property
 * "FieldIndex". The index is not checked when set; ruleDescription compares it with the grammar's
 * field count when asked.
 */
#include "VXMsegmentValidationRuleConditionalField.h"

#include "VXMsegmentGrammar.h"

#include <cstdlib>

VXMsegmentValidationRuleConditionalField::VXMsegmentValidationRuleConditionalField()
    : RequiredFieldIndex(0)
{
}

VXMsegmentValidationRuleConditionalField::VXMsegmentValidationRuleConditionalField(
    const VXMsegmentValidationRuleConditionalField& Other)
    : VXMsegmentValidationRule(Other), RequiredFieldIndex(Other.RequiredFieldIndex)
{
}

VXMsegmentValidationRuleConditionalField& VXMsegmentValidationRuleConditionalField::operator=(
    const VXMsegmentValidationRuleConditionalField& Other)
{
   // Only the index is taken over; the target stays bound to its own grammar and field and keeps
   // its name.
   RequiredFieldIndex = Other.RequiredFieldIndex;
   return *this;
}

VXMsegmentValidationRuleConditionalField::~VXMsegmentValidationRuleConditionalField() = default;

const char* VXMsegmentValidationRuleConditionalField::ruleDescription() const
{
   const VXMsegmentGrammar* pGrammar = segmentGrammar();
   // The range check must precede fieldName: with 3 fields, indexes 0 to 2 have names and 3 gives
   // "Undefined".
   if (pGrammar == nullptr || RequiredFieldIndex >= pGrammar->countOfField())
      return "Undefined";
   return pGrammar->fieldName(RequiredFieldIndex).c_str();
}

void VXMsegmentValidationRuleConditionalField::setProperty(const COLstring& Key,
                                                           const COLstring& Value)
{
   // Text without leading digits gives 0, which is the first field, and "-1" wraps to the largest
   // unsigned value, which ruleDescription shows as "Undefined".
   if (Key == "FieldIndex")
      RequiredFieldIndex = static_cast<unsigned>(std::strtol(Value.c_str(), nullptr, 10));
   else if (!setBaseProperty(Key, Value))
      throwUnknownKey(Key, __LINE__, __FILE__);
}

COLstring VXMsegmentValidationRuleConditionalField::property(const COLstring& Key) const
{
   if (Key == "FieldIndex")
      return COLstring::fromNumber(RequiredFieldIndex);
   COLstring Value;
   if (!baseProperty(Key, Value))
      throwUnknownKey(Key, __LINE__, __FILE__);
   return Value;
}
