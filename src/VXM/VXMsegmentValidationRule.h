// VXMsegmentValidationRule: the base of the validation-rule kinds, a check attached to one field
// of a segment grammar beyond the field's own settings. The segment grammar creates rules
// (VXMsegmentGrammar::addValidationRule), owns them through its fields and keeps each bound to
// itself and to the current index of its field.
//
// Kinds (ruleId, className):
//   0 VXMsegmentValidationRuleConditionalField   "Required Field"
//   1 VXMsegmentValidationRuleRegularExpression  "Regular Expression"
//   2 VXMsegmentValidationRuleRegExpPair         "Regular Expression Pair"
//   3 VXMsegmentValidationRulePython             "Python Validation Rule"
//   4 VXMsegmentValidationRuleSituationalPython  "Situational Python Validation Rule"
//
// Every kind has keyed text properties ("Name" and the kind's own keys); an unknown key throws
// COLerror "<key> is not a recognized key for this validation rule." (0x80000100).
#pragma once

#include "../COL/COLstring.h"

class LEGerror;
class VXMsegmentGrammar;
class VXMsegmentValidationRulePrivate;

class VXMsegmentValidationRule
{
public:
   enum
   {
      eConditionalField = 0,
      eRegularExpression = 1,
      eRegExpPair = 2,
      ePython = 3,
      eSituationalPython = 4
   };

   virtual ~VXMsegmentValidationRule();

   // The kind, 0 to 4.
   virtual unsigned ruleId() const = 0;
   // The kind's display name.
   virtual const char* className() const = 0;
   // A readable summary of this rule, valid until the rule changes or the next call.
   virtual const char* ruleDescription() const = 0;
   virtual void setProperty(const COLstring& Key, const COLstring& Value) = 0;
   virtual COLstring property(const COLstring& Key) const = 0;

   // Binds the rule to the grammar that owns its field and to the field's index.
   void attach(VXMsegmentGrammar* pGrammar, unsigned FieldIndex);
   VXMsegmentGrammar* segmentGrammar() const;
   unsigned fieldIndex() const;
   void setFieldIndex(unsigned FieldIndex);
   const COLstring& name() const;
   void setName(const COLstring& Name);

   // The error that reports a failure of this rule: "A validation rule has failed. ", code
   // 0x80002006, with the parameters ValidationRuleClassId, ValidationRuleClassName,
   // ValidationRuleName, FieldIndex (1-based), FieldName and MessageSegmentName. The rule must
   // be bound to a grammar that has its field.
   LEGerror failureError() const;

protected:
   VXMsegmentValidationRule();
   // A copy keeps the source's grammar, field index and name.
   VXMsegmentValidationRule(const VXMsegmentValidationRule& Other);
   // Assignment between rules keeps the target's grammar, field index and name.
   VXMsegmentValidationRule& operator=(const VXMsegmentValidationRule&) { return *this; }

   // "Name" is common to every kind: sets it and returns true; other keys return false.
   bool setBaseProperty(const COLstring& Key, const COLstring& Value);
   bool baseProperty(const COLstring& Key, COLstring& Value) const;
   // Throws the unrecognized-key error with the kind's source file name.
   [[noreturn]] static void throwUnknownKey(const COLstring& Key, int Line, const char* File);
   // The name of field FieldIndex in the owning grammar (the grammar must have it).
   const COLstring& fieldNameOf(unsigned FieldIndex) const;

private:
   VXMsegmentValidationRulePrivate* pMember;
};

// Creates a rule of the given kind with its defaults; other kinds throw COLerror
// "Unknown validation rule type." (0x80000100).
VXMsegmentValidationRule* VXMcreateValidationRule(unsigned Kind);
// A new, independent rule of the same kind with all its properties; a kind outside 0 to 4
// throws COLerror "Unknown validation rule" (0x80000100, source file VXMsegmentSubField).
VXMsegmentValidationRule* VXMcopyValidationRule(const VXMsegmentValidationRule& Rule);
// The field index a rule property holds in a definition file, read from the file's text as the
// keyed property reads it: leading blanks and a sign, then the decimal digits up to the first
// other byte ("6x" and " 6" are 6, "" and "x" are 0, "-1" is 0xFFFFFFFF), cut to 32 bits. An
// index that names no field of its segment makes the rule fail as an undefined one.
unsigned VXMfieldIndexOfRuleText(const COLstring& Text);
