// Regular-expression pair rule: when the field at DependentFieldIndex matches
// DependentFieldRegExp, the rule's own field must match FieldRegExp. Keys
// "DependentFieldRegExp", "FieldRegExp", "DependentFieldIndex" and "Name".
#pragma once

#include "../REX/REXmatcher.h"
#include "VXMsegmentValidationRule.h"

class VXMsegmentValidationRuleRegExpPair : public VXMsegmentValidationRule
{
public:
   VXMsegmentValidationRuleRegExpPair();
   VXMsegmentValidationRuleRegExpPair(const VXMsegmentValidationRuleRegExpPair& Other);
   VXMsegmentValidationRuleRegExpPair& operator=(const VXMsegmentValidationRuleRegExpPair& Other);
   ~VXMsegmentValidationRuleRegExpPair() override;

   unsigned ruleId() const override { return eRegExpPair; }
   const char* className() const override { return "Regular Expression Pair"; }
   // "If <dependent field> matches <pattern> this field (<own field>) must match <pattern>",
   // or "Invalid rule" while the dependent index is out of range or a pattern is not valid.
   const char* ruleDescription() const override;
   void setProperty(const COLstring& Key, const COLstring& Value) override;
   COLstring property(const COLstring& Key) const override;

   unsigned dependentFieldIndex() const { return DependentFieldIndex; }
   void setDependentFieldIndex(unsigned FieldIndex) { DependentFieldIndex = FieldIndex; }
   const REXmatcher& fieldRegExp() const { return FieldRegExp; }
   const REXmatcher& dependentFieldRegExp() const { return DependentFieldRegExp; }
   REXmatcher& fieldRegExpRef() { return FieldRegExp; }
   REXmatcher& dependentFieldRegExpRef() { return DependentFieldRegExp; }

private:
   REXmatcher DependentFieldRegExp;
   REXmatcher FieldRegExp;
   unsigned DependentFieldIndex;
   mutable COLstring DescriptionText;
};
