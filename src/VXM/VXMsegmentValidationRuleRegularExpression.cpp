/*
 * Implements a segment validation rule that holds one regular expression and is configured through
 * string keys: setProperty compiles the text given under its own key, property reads that text
 * back from the matcher, and other keys are passed to the base class.
 */
#include "VXMsegmentValidationRuleRegularExpression.h"

VXMsegmentValidationRuleRegularExpression::VXMsegmentValidationRuleRegularExpression() = default;

VXMsegmentValidationRuleRegularExpression::VXMsegmentValidationRuleRegularExpression(
    const VXMsegmentValidationRuleRegularExpression& Other)
    : VXMsegmentValidationRule(Other), RegExp(Other.RegExp)
{
}

VXMsegmentValidationRuleRegularExpression& VXMsegmentValidationRuleRegularExpression::operator=(
    const VXMsegmentValidationRuleRegularExpression& Other)
{
   RegExp = Other.RegExp;
   return *this;
}

VXMsegmentValidationRuleRegularExpression::~VXMsegmentValidationRuleRegularExpression() = default;

const char* VXMsegmentValidationRuleRegularExpression::ruleDescription() const
{
   return RegExp.expression().c_str();
}

void VXMsegmentValidationRuleRegularExpression::setProperty(const COLstring& Key,
                                                            const COLstring& Value)
{
   // The base class is asked only when the key is not the rule's own; a false result from
   // setBaseProperty is what marks a key as unknown.
   if (Key == "RegularExpression")
      RegExp.compile(Value, 0);
   else if (!setBaseProperty(Key, Value))
      throwUnknownKey(Key, __LINE__, __FILE__);
}

COLstring VXMsegmentValidationRuleRegularExpression::property(const COLstring& Key) const
{
   if (Key == "RegularExpression")
      return RegExp.expression();
   COLstring Value;
   if (!baseProperty(Key, Value))
      throwUnknownKey(Key, __LINE__, __FILE__);
   return Value;
}
