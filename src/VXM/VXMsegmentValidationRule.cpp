/*
 * Keeps what the rule kinds share, namely the grammar binding, field index and name, and builds
 * the error that reports a failed rule. Two factory functions turn a kind number or an existing
 * rule into a new object. A rule starts unbound, and attach must run before failureError or
 * fieldNameOf, which both need the grammar.
 */
#include "VXMsegmentValidationRule.h"

#include "../COL/COLerror.h"
#include "../LEG/LEGerror.h"
#include "VXMsegmentGrammar.h"
#include "VXMsegmentValidationRuleConditionalField.h"
#include "VXMsegmentValidationRulePython.h"
#include "VXMsegmentValidationRuleRegExpPair.h"
#include "VXMsegmentValidationRuleRegularExpression.h"
#include "VXMsegmentValidationRuleSituationalPython.h"

#include <cstdlib>

class VXMsegmentValidationRulePrivate
{
public:
   // Null until attach is called. The rule only points at the grammar and does not delete it.
   VXMsegmentGrammar* pSegmentGrammar = nullptr;
   COLstring Name;
   // Counted from 0; failureError adds 1 when it reports it.
   unsigned FieldIndex = 0;
};

VXMsegmentValidationRule::VXMsegmentValidationRule() : pMember(new VXMsegmentValidationRulePrivate)
{
}

// Copying the private object copies the grammar pointer too, so the new rule refers to the same
// grammar until attach binds it elsewhere.
VXMsegmentValidationRule::VXMsegmentValidationRule(const VXMsegmentValidationRule& Other)
    : pMember(new VXMsegmentValidationRulePrivate(*Other.pMember))
{
}

VXMsegmentValidationRule::~VXMsegmentValidationRule()
{
   delete pMember;
}

void VXMsegmentValidationRule::attach(VXMsegmentGrammar* pGrammar, unsigned FieldIndex)
{
   pMember->pSegmentGrammar = pGrammar;
   pMember->FieldIndex = FieldIndex;
}

VXMsegmentGrammar* VXMsegmentValidationRule::segmentGrammar() const
{
   return pMember->pSegmentGrammar;
}

unsigned VXMsegmentValidationRule::fieldIndex() const
{
   return pMember->FieldIndex;
}

void VXMsegmentValidationRule::setFieldIndex(unsigned FieldIndex)
{
   pMember->FieldIndex = FieldIndex;
}

const COLstring& VXMsegmentValidationRule::name() const
{
   return pMember->Name;
}

void VXMsegmentValidationRule::setName(const COLstring& Name)
{
   pMember->Name = Name;
}

// The false return lets a kind chain its lookups: its own keys first, then this one, then
// throwUnknownKey. Value is stored only when the key is "Name".
bool VXMsegmentValidationRule::setBaseProperty(const COLstring& Key, const COLstring& Value)
{
   if (Key != "Name")
      return false;
   pMember->Name = Value;
   return true;
}

// Value is left untouched when the result is false, so callers must check the result before using
// it.
bool VXMsegmentValidationRule::baseProperty(const COLstring& Key, COLstring& Value) const
{
   if (Key != "Name")
      return false;
   Value = pMember->Name;
   return true;
}

// Line and File come from the calling kind, so the error points at that kind's source and not at
// this one.
void VXMsegmentValidationRule::throwUnknownKey(const COLstring& Key, int Line, const char* File)
{
   throw COLerror(Key + " is not a recognized key for this validation rule.", Line,
                  COLsourceFileName(File).c_str(), 0x80000100);
}

const COLstring& VXMsegmentValidationRule::fieldNameOf(unsigned FieldIndex) const
{
   COL_PRE(pMember->pSegmentGrammar != NULL);
   return pMember->pSegmentGrammar->fieldName(FieldIndex);
}

// ruleId, className and ruleDescription are virtual, so the concrete kind supplies its own
// details. ValidationRuleName carries the ruleDescription text, not the value of name().
LEGerror VXMsegmentValidationRule::failureError() const
{
   COL_PRE(pMember->pSegmentGrammar != NULL);
   LEGerror Error("A validation rule has failed. ", 0x80002006);
   Error.setParameter("ValidationRuleClassId", ruleId());
   Error.setParameter("ValidationRuleClassName", className());
   Error.setParameter("ValidationRuleName", ruleDescription());
   // Shown counting from 1: the first field, index 0, is reported as 1. The name lookup below uses
   // the index without the added 1.
   Error.setParameter("FieldIndex", pMember->FieldIndex + 1);
   Error.setParameter("FieldName", fieldNameOf(pMember->FieldIndex));
   Error.setParameter("MessageSegmentName", pMember->pSegmentGrammar->name());
   return Error;
}

// The caller owns the result, which has no grammar and field index 0 until attach is called. Kind
// 2, for example, gives a regular expression pair, while 5 reaches the default and throws.
VXMsegmentValidationRule* VXMcreateValidationRule(unsigned Kind)
{
   switch (Kind)
   {
   case VXMsegmentValidationRule::eConditionalField:
      return new VXMsegmentValidationRuleConditionalField;
   case VXMsegmentValidationRule::eRegularExpression:
      return new VXMsegmentValidationRuleRegularExpression;
   case VXMsegmentValidationRule::eRegExpPair:
      return new VXMsegmentValidationRuleRegExpPair;
   case VXMsegmentValidationRule::ePython:
      return new VXMsegmentValidationRulePython;
   case VXMsegmentValidationRule::eSituationalPython:
      return new VXMsegmentValidationRuleSituationalPython;
   default:
      throw COLerror("Unknown validation rule type.", 0x80000100);
   }
}

// ruleId alone selects the cast, so each class must return the number of its own kind; a wrong
// number would make the static_cast undefined. A new kind needs a case here as well as in
// VXMcreateValidationRule, otherwise fields holding such a rule cannot be copied.
VXMsegmentValidationRule* VXMcopyValidationRule(const VXMsegmentValidationRule& Rule)
{
   switch (Rule.ruleId())
   {
   case VXMsegmentValidationRule::eConditionalField:
      return new VXMsegmentValidationRuleConditionalField(
          static_cast<const VXMsegmentValidationRuleConditionalField&>(Rule));
   case VXMsegmentValidationRule::eRegularExpression:
      return new VXMsegmentValidationRuleRegularExpression(
          static_cast<const VXMsegmentValidationRuleRegularExpression&>(Rule));
   case VXMsegmentValidationRule::eRegExpPair:
      return new VXMsegmentValidationRuleRegExpPair(
          static_cast<const VXMsegmentValidationRuleRegExpPair&>(Rule));
   case VXMsegmentValidationRule::ePython:
      return new VXMsegmentValidationRulePython(
          static_cast<const VXMsegmentValidationRulePython&>(Rule));
   case VXMsegmentValidationRule::eSituationalPython:
      return new VXMsegmentValidationRuleSituationalPython(
          static_cast<const VXMsegmentValidationRuleSituationalPython&>(Rule));
   default:
      throw COLerror("Unknown validation rule", __LINE__, "VXMsegmentSubField", 0x80000100);
   }
}

unsigned VXMfieldIndexOfRuleText(const COLstring& Text)
{
   // As the C library's atoi reads it on a 64-bit system (strtol, then the low 32 bits), without
   // its undefined overflow: blanks, a sign, then digits up to the first other byte.
   const long long Number = std::strtoll(Text.c_str(), nullptr, 10);
   // Going through unsigned types keeps the low 32 bits with defined results: "4294967297" is 2^32
   // + 1 and becomes 1. Text beyond the 64-bit range is first clamped by strtoll, so a huge
   // positive number becomes 0xFFFFFFFF.
   return static_cast<unsigned>(static_cast<uint32_t>(static_cast<uint64_t>(Number)));
}
