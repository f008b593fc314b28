// VXMsegmentSubField: one field of a segment grammar: name, composite type, repeat, required and
// width settings, incoming and outgoing script functions, and the validation rules attached to
// it, which the field owns.
//
// Copying a field copies every rule into a new rule of the same kind; the copies stay bound to
// the source's grammar until the grammar that takes them re-binds them.
#pragma once

#include "../COL/COLauto.h"
#include "../COL/COLref.h"
#include "../COL/COLsharedString.h"
#include "../COL/COLstring.h"
#include "../LAN/LANfunction.h"
#include "../LEG/LEGvector.h"
#include "VXMdefinitionVersion.h"
#include "VXMsegmentValidationRule.h"

class VXMcompositeGrammar;

class VXMsegmentSubField
{
public:
   VXMsegmentSubField();
   VXMsegmentSubField(const VXMsegmentSubField& Other);
   VXMsegmentSubField& operator=(const VXMsegmentSubField& Other);
   ~VXMsegmentSubField();

   const COLstring& name() const { return Name; }
   void setName(const COLstring& NewName)
   {
      VXMdefinitionChanged();
      Name = NewName;
   }
   // The name as a shared string, for the labels of the nodes that stand for this field in a
   // message's trees: one string for every segment of every message rather than a copy in each.
   COLsharedString& sharedName() const { return *COLsharedString::of(SharedName, Name); }
   // 0: the field does not repeat.
   unsigned maxRepeats() const { return MaxRepeats; }
   void setMaxRepeats(unsigned Count)
   {
      VXMdefinitionChanged();
      MaxRepeats = Count;
   }
   bool isRequired() const { return IsRequired; }
   void setIsRequired(bool Flag)
   {
      VXMdefinitionChanged();
      IsRequired = Flag;
   }
   // 0xFFFFFFFF: no fixed width.
   unsigned width() const { return Width; }
   void setWidth(unsigned NewWidth)
   {
      VXMdefinitionChanged();
      Width = NewWidth;
   }
   VXMcompositeGrammar* type() const { return pType; }
   void setType(VXMcompositeGrammar* pComposite)
   {
      VXMdefinitionChanged();
      pType = pComposite;
   }
   LANfunction& incomingFunction() { return IncomingFunction; }
   const LANfunction& incomingFunction() const { return IncomingFunction; }
   LANfunction& outgoingFunction() { return OutgoingFunction; }
   const LANfunction& outgoingFunction() const { return OutgoingFunction; }

   unsigned countOfValidationRules() const { return static_cast<unsigned>(Rules.size()); }
   // The list's bounds precondition applies to RuleIndex.
   VXMsegmentValidationRule* validationRule(unsigned RuleIndex) const
   {
      return Rules[static_cast<int>(RuleIndex)].get();
   }
   // Appends a rule the field then owns.
   void appendValidationRule(VXMsegmentValidationRule* pRule);
   void removeValidationRule(unsigned RuleIndex);

private:
   void copyRules(const VXMsegmentSubField& Other);

   LEGvector<COLauto<VXMsegmentValidationRule>> Rules;
   COLstring Name;
   // The name last handed out as a shared string (sharedName); not part of the definition.
   mutable COLref<COLsharedString> SharedName;
   unsigned MaxRepeats;
   bool IsRequired;
   unsigned Width;
   LANfunction IncomingFunction;
   LANfunction OutgoingFunction;
   VXMcompositeGrammar* pType;
};
