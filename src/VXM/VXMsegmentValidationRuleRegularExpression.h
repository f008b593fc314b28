// Regular-expression rule: the field's value is tested with the pattern. Keys
// "RegularExpression" and "Name".
#pragma once

#include "../REX/REXmatcher.h"
#include "VXMsegmentValidationRule.h"

// Wraps a REXmatcher as a validation rule, so that the pattern can be set either as a property by
// key or directly on the matcher; both ways reach the same object.
class VXMsegmentValidationRuleRegularExpression : public VXMsegmentValidationRule
{
public:
   VXMsegmentValidationRuleRegularExpression();
   VXMsegmentValidationRuleRegularExpression(
       const VXMsegmentValidationRuleRegularExpression& Other);
   VXMsegmentValidationRuleRegularExpression&
   operator=(const VXMsegmentValidationRuleRegularExpression& Other);
   ~VXMsegmentValidationRuleRegularExpression() override;

   unsigned ruleId() const override { return eRegularExpression; }
   const char* className() const override { return "Regular Expression"; }
   // The pattern text.
   const char* ruleDescription() const override;
   void setProperty(const COLstring& Key, const COLstring& Value) override;
   COLstring property(const COLstring& Key) const override;

   const REXmatcher& regExp() const { return RegExp; }
   // Gives write access to the rule's own matcher: a pattern compiled through this reference is
   // also what property and ruleDescription report afterwards.
   REXmatcher& regExpRef() { return RegExp; }

private:
   REXmatcher RegExp;
};
