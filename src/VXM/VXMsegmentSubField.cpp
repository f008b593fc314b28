/*
 * Holds one field's settings and the list of validation rules it owns. Changes made here report to
 * VXMdefinitionChanged, and both copying paths go through copyRules, which clones the rules one by
 * one.
 */
#include "VXMsegmentSubField.h"
#include "VXMdefinitionVersion.h"

VXMsegmentSubField::VXMsegmentSubField()
    : MaxRepeats(0), IsRequired(false), Width(0xFFFFFFFFu), pType(nullptr)
{
}

// pType is copied as a plain pointer, so both fields refer to the same composite grammar, which
// the field's destructor does not delete.
VXMsegmentSubField::VXMsegmentSubField(const VXMsegmentSubField& Other)
    : Name(Other.Name), MaxRepeats(Other.MaxRepeats), IsRequired(Other.IsRequired),
      Width(Other.Width), IncomingFunction(Other.IncomingFunction),
      OutgoingFunction(Other.OutgoingFunction), pType(Other.pType)
{
   copyRules(Other);
}

VXMsegmentSubField& VXMsegmentSubField::operator=(const VXMsegmentSubField& Other)
{
   VXMdefinitionChanged();
   if (this != &Other)
   {
      // The rules go first because copying them can throw; at that point no other member has
      // changed, so a failed assignment leaves the field's definition as it was.
      copyRules(Other);
      Name = Other.Name;
      MaxRepeats = Other.MaxRepeats;
      IsRequired = Other.IsRequired;
      Width = Other.Width;
      IncomingFunction = Other.IncomingFunction;
      OutgoingFunction = Other.OutgoingFunction;
      pType = Other.pType;
   }
   return *this;
}

VXMsegmentSubField::~VXMsegmentSubField() = default;

void VXMsegmentSubField::copyRules(const VXMsegmentSubField& Other)
{
   VXMdefinitionChanged();
   // The copies are built aside first, so an unknown kind leaves this field's rules intact.
   LEGvector<COLauto<VXMsegmentValidationRule>> Copies;
   for (const COLauto<VXMsegmentValidationRule>& Rule : Other.Rules)
      Copies.push_back(COLauto<VXMsegmentValidationRule>(VXMcopyValidationRule(*Rule)));
   Rules = std::move(Copies);
}

// The rule is stored as it comes: binding it to a grammar and field index through attach is left
// to the caller.
void VXMsegmentSubField::appendValidationRule(VXMsegmentValidationRule* pRule)
{
   VXMdefinitionChanged();
   Rules.push_back(COLauto<VXMsegmentValidationRule>(pRule));
}

// RuleIndex must name an existing rule. The field owns the rule, so pointers obtained from
// validationRule for it must not be used afterwards, and later rules move down by one.
void VXMsegmentSubField::removeValidationRule(unsigned RuleIndex)
{
   VXMdefinitionChanged();
   Rules.remove(static_cast<int>(RuleIndex));
}
