/*
 * Links two patterns: when another field matches the first, the rule's own field must match the
 * second. The properties store patterns and index without rejecting bad values, and
 * ruleDescription checks them together when it builds its sentence.
 */
#include "VXMsegmentValidationRuleRegExpPair.h"

#include "VXMsegmentGrammar.h"

#include <cstdlib>

VXMsegmentValidationRuleRegExpPair::VXMsegmentValidationRuleRegExpPair() : DependentFieldIndex(0) {}

VXMsegmentValidationRuleRegExpPair::VXMsegmentValidationRuleRegExpPair(
    const VXMsegmentValidationRuleRegExpPair& Other)
    : VXMsegmentValidationRule(Other), DependentFieldRegExp(Other.DependentFieldRegExp),
      FieldRegExp(Other.FieldRegExp), DependentFieldIndex(Other.DependentFieldIndex)
{
}

VXMsegmentValidationRuleRegExpPair&
VXMsegmentValidationRuleRegExpPair::operator=(const VXMsegmentValidationRuleRegExpPair& Other)
{
   // Patterns and dependent index are replaced, while the target's name, grammar and own field
   // index stay.
   DependentFieldRegExp = Other.DependentFieldRegExp;
   FieldRegExp = Other.FieldRegExp;
   DependentFieldIndex = Other.DependentFieldIndex;
   return *this;
}

VXMsegmentValidationRuleRegExpPair::~VXMsegmentValidationRuleRegExpPair() = default;

const char* VXMsegmentValidationRuleRegExpPair::ruleDescription() const
{
   // The text lives in a member so that the returned pointer outlasts the call. Clearing it keeps
   // repeated calls from piling up sentences.
   DescriptionText.clear();
   const VXMsegmentGrammar* pGrammar = segmentGrammar();
   // The null and range checks guard the fieldName calls below. A newly created rule has no
   // grammar and therefore reads "Invalid rule".
   if (pGrammar != nullptr && DependentFieldIndex < pGrammar->countOfField() &&
       fieldIndex() < pGrammar->countOfField() && DependentFieldRegExp.isValid() &&
       FieldRegExp.isValid())
   {
      // With fields A and B and patterns ^X and ^Y, this gives "If A matches ^X this field (B)
      // must match ^Y".
      DescriptionText += "If ";
      DescriptionText += pGrammar->fieldName(DependentFieldIndex);
      DescriptionText += " matches ";
      DescriptionText += DependentFieldRegExp.expression();
      DescriptionText += " this field (";
      DescriptionText += pGrammar->fieldName(fieldIndex());
      DescriptionText += ") must match ";
      DescriptionText += FieldRegExp.expression();
   }
   else
   {
      DescriptionText = "Invalid rule";
   }
   return DescriptionText.c_str();
}

void VXMsegmentValidationRuleRegExpPair::setProperty(const COLstring& Key, const COLstring& Value)
{
   // A pattern that does not compile is noticed later through isValid, where it turns the
   // description into "Invalid rule".
   if (Key == "DependentFieldRegExp")
      DependentFieldRegExp.compile(Value, 0);
   else if (Key == "FieldRegExp")
      FieldRegExp.compile(Value, 0);
   else if (Key == "DependentFieldIndex")
      DependentFieldIndex = static_cast<unsigned>(std::strtol(Value.c_str(), nullptr, 10));
   else if (!setBaseProperty(Key, Value))
      throwUnknownKey(Key, __LINE__, __FILE__);
}

COLstring VXMsegmentValidationRuleRegExpPair::property(const COLstring& Key) const
{
   // Patterns are returned as their source text, which setProperty can compile again.
   if (Key == "DependentFieldRegExp")
      return DependentFieldRegExp.expression();
   if (Key == "FieldRegExp")
      return FieldRegExp.expression();
   if (Key == "DependentFieldIndex")
      return COLstring::fromNumber(DependentFieldIndex);
   COLstring Value;
   if (!baseProperty(Key, Value))
      throwUnknownKey(Key, __LINE__, __FILE__);
   return Value;
}
