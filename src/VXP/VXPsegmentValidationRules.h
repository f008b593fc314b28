// Running the validation rules of a segment grammar against a typed segment. Each rule passes
// silently or throws a LEGerror (code 0x80002006) whose named parameters say which rule failed
// on which field of which segment.
//
// A rule that cannot do its check fails every value, saying why: a regular expression that
// does not compile or was never set, a script that does not compile, or a match that runs into
// PCRE's match or recursion limit. A Python rule without any script text passes.
#pragma once

class LAGenvironment;
class VXMsegmentValidationRule;
class VXMsegmentValidationRuleConditionalField;
class VXMsegmentValidationRulePython;
class VXMsegmentValidationRuleRegExpPair;
class VXMsegmentValidationRuleRegularExpression;
class VXMsegmentValidationRuleSituationalPython;
class VXMtypedMessageTree;

// Dispatches on the rule id; any id outside 0 to 4 throws "Unknown validation rule type".
void VXPdoSegmentValidationRule(VXMsegmentValidationRule& Rule, VXMtypedMessageTree& Segment,
                                LAGenvironment& Environment);
void VXPdoConditionalFieldRule(const VXMsegmentValidationRuleConditionalField& Rule,
                               VXMtypedMessageTree& Segment);
void VXPdoRegularExpressionRule(const VXMsegmentValidationRuleRegularExpression& Rule,
                                VXMtypedMessageTree& Segment);
void VXPdoRegExpPairRule(const VXMsegmentValidationRuleRegExpPair& Rule,
                         VXMtypedMessageTree& Segment);
void VXPdoPythonRule(VXMsegmentValidationRulePython& Rule, VXMtypedMessageTree& Segment,
                     LAGenvironment& Environment);
void VXPdoSituationalPythonRule(VXMsegmentValidationRuleSituationalPython& Rule,
                                VXMtypedMessageTree& Segment, LAGenvironment& Environment);
// Runs CodeOnError on the rule's last segment when a situational grammar it depends on is
// missing; always throws: the script's error, or the rule's failure with code 0x80000500.
void VXPdoSituationalPythonRuleOnError(VXMsegmentValidationRuleSituationalPython& Rule,
                                       LAGenvironment& Environment);

// The limits every rule's regular expression runs under.
const unsigned long VXPruleMatchLimit = 1000000;
const unsigned long VXPruleRecursionLimit = 4000;
