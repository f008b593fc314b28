/*
 * Edits a segment grammar and moves it to and from an archive. The segment record carries the
 * name, the fields and, from version 2, the description; validation rules travel apart from it
 * through serializeValidationRules, which fills fields that must already be there. Fields,
 * identifiers and rules are held by counted references, so the pointers and references handed out
 * are borrowed from the grammar. The checked field() helper is the common way to a field for the
 * name, repeat, required, default, type and rule operations.
 */
#include "VXARsegmentGrammar.h"

#include "VXARarchive.h"
#include "VXARarchiveVector.h"

#include "../COL/COLerror.h"

// The order of the calls is the record layout for both directions. Default exists from version 2
// on, so reading a version 1 record leaves it as it was and goes straight on to the type
// reference.
void VXARsegmentSubField::serialize(VXARarchive& Archive, unsigned long Version)
{
   Archive.serialize(Name);
   Archive.serialize(MaxRepeats);
   Archive.serialize(IsRequired);
   if (Version >= 2)
      Archive.serialize(Default);
   serializeReference(Archive, FieldType, VXAR_CLASS_COMPOSITE_GRAMMAR);
}

// Only the type is let go; the name, default and rules stay. fieldType returns null for this field
// afterwards.
void VXARsegmentSubField::releaseReferences()
{
   FieldType = nullptr;
}

// The address is required here for the same reason as in setNodeAddress: hasSameIdentity
// dereferences it without a null test.
VXARsegmentIdentifier::VXARsegmentIdentifier(const COLstring& Value, VXARmessageNodeAddress* pMap)
    : Value(Value)
{
   COL_PRE(pMap != NULL);
   pNodeAddress = pMap;
}

void VXARsegmentIdentifier::setNodeAddress(VXARmessageNodeAddress* pAddress)
{
   COL_PRE(pAddress != NULL);
   pNodeAddress = pAddress;
}

// Passes the release down to the sub-fields but keeps the sub-fields themselves, so the field
// count does not change. Empty slots are skipped.
void VXARsegmentGrammar::releaseReferences()
{
   for (uint64_t i = 0; i < Fields.size(); ++i)
      if (Fields[i].get())
         Fields[i]->releaseReferences();
}

void VXARsegmentGrammar::addIdentifier()
{
   Identifiers.push_back(COLref<VXARsegmentIdentifier>(new VXARsegmentIdentifier));
}

void VXARsegmentGrammar::addIdentifierAt(unsigned long IdentIndex)
{
   Identifiers.insert(COLref<VXARsegmentIdentifier>(new VXARsegmentIdentifier), IdentIndex);
}

// The text is rebuilt in the FullName member on each call, so the returned reference shows the new
// text after a later call. Name "PID" with identifiers "A" and "B" grows to "PID[A-B-" and ends as
// "PID[A-B]"; without identifiers it is just "PID".
const COLstring& VXARsegmentGrammar::fullName()
{
   FullName = Name;
   if (Identifiers.size())
   {
      FullName += "[";
      for (uint64_t i = 0; i < Identifiers.size(); ++i)
      {
         FullName += Identifiers[i]->value();
         FullName += "-";
      }
      // The loop ran at least once, so the last character is the surplus "-" and can be
      // overwritten.
      FullName[FullName.size() - 1] = ']';
   }
   return FullName;
}

// Identity is the name, the description and the identifiers in order, each by value and by the
// content of its node address. Fields and the delimiter flag play no part, so two segments with
// different fields can still match.
bool VXARsegmentGrammar::hasSameIdentity(const VXARsegmentGrammar& Other) const
{
   // Equal identifier counts are settled here, so the loop below can use one index for both lists.
   if (!(Name == Other.Name) || Identifiers.size() != Other.Identifiers.size() ||
       !(Description == Other.Description))
      return false;
   for (uint64_t i = 0; i < Identifiers.size(); ++i)
      if (!(Identifiers[i]->value() == Other.Identifiers[i]->value()) ||
          !(*Identifiers[i]->nodeAddress() == *Other.Identifiers[i]->nodeAddress()))
         return false;
   return true;
}

// Hands out a modifiable field from a const method, which lets the getters and the setters share
// one range check.
VXARsegmentSubField& VXARsegmentGrammar::field(unsigned long FieldIndex) const
{
   COL_PRE(FieldIndex < countOfField());
   return *Fields[FieldIndex];
}

const COLstring& VXARsegmentGrammar::fieldName(unsigned long FieldIndex) const
{
   return field(FieldIndex).Name;
}

void VXARsegmentGrammar::setFieldName(unsigned long FieldIndex, const COLstring& Text)
{
   field(FieldIndex).Name = Text;
}

unsigned long VXARsegmentGrammar::fieldMaxRepeats(unsigned long FieldIndex) const
{
   return field(FieldIndex).MaxRepeats;
}

void VXARsegmentGrammar::setFieldMaxRepeats(unsigned long FieldIndex, unsigned long Count)
{
   field(FieldIndex).MaxRepeats = Count;
}

bool VXARsegmentGrammar::fieldIsRequired(unsigned long FieldIndex) const
{
   return field(FieldIndex).IsRequired;
}

void VXARsegmentGrammar::setFieldIsRequired(unsigned long FieldIndex, bool Flag)
{
   field(FieldIndex).IsRequired = Flag;
}

const COLstring& VXARsegmentGrammar::fieldDefault(unsigned long FieldIndex) const
{
   return field(FieldIndex).Default;
}

void VXARsegmentGrammar::setFieldDefault(unsigned long FieldIndex, const COLstring& Text)
{
   field(FieldIndex).Default = Text;
}

// The pointer is borrowed and can be null: a field made by addFieldAt has no type until
// setFieldType is called, and releaseReferences clears it again.
VXARcompositeGrammar* VXARsegmentGrammar::fieldType(unsigned long FieldIndex) const
{
   return field(FieldIndex).FieldType.get();
}

void VXARsegmentGrammar::setFieldType(unsigned long FieldIndex,
                                      VXARcompositeGrammar* pCompositeGrammar)
{
   VXARsegmentSubField& Field = field(FieldIndex);
   COL_PRE(pCompositeGrammar != NULL);
   Field.FieldType = pCompositeGrammar;
}

// FieldIndex must be below countOfField(). The text is copied first and its line ends are then
// rewritten in the stored copy, so the getter can return a text that differs from the one passed
// in.
void VXARsegmentGrammar::setFieldIncomingFunction(unsigned long FieldIndex, const COLstring& Text)
{
   COLstring& Target = Fields[FieldIndex]->IncomingFunction;
   Target = Text;
   VXARnormalizeLineEnds(Target);
}

void VXARsegmentGrammar::setFieldOutgoingFunction(unsigned long FieldIndex, const COLstring& Text)
{
   COLstring& Target = Fields[FieldIndex]->OutgoingFunction;
   Target = Text;
   VXARnormalizeLineEnds(Target);
}

void VXARsegmentGrammar::addField()
{
   COLref<VXARsegmentSubField> Field(new VXARsegmentSubField);
   // Each new field gets a composite of its own, so renaming or editing this one does not touch
   // other undefined fields.
   COLref<VXARcompositeGrammar> Undefined(new VXARcompositeGrammar);
   Undefined->setName("Undefined");
   Field->FieldType = Undefined;
   Fields.push_back(Field);
}

void VXARsegmentGrammar::addFieldAt(unsigned long FieldIndex)
{
   // An index equal to the field count is allowed and appends.
   COL_PRE(FieldIndex <= countOfField());
   Fields.insert(COLref<VXARsegmentSubField>(new VXARsegmentSubField), FieldIndex);
}

void VXARsegmentGrammar::removeField(unsigned long FieldIndex)
{
   COL_PRE(FieldIndex < countOfField());
   Fields.remove(FieldIndex);
}

// ToIndex counts positions after the field has been taken out. With A B C D, moving 0 to 2 leaves
// B C D and then gives B C A D; moving 0 to 4 is cut to 3 and gives B C D A.
void VXARsegmentGrammar::moveField(unsigned long FromIndex, unsigned long ToIndex)
{
   COL_PRE(FromIndex < countOfField());
   COL_PRE(ToIndex <= countOfField());
   COL_PRE(FromIndex != ToIndex);
   // This reference keeps the field alive between its removal and its insertion; a plain reference
   // into the list would not.
   const COLref<VXARsegmentSubField> Field = Fields[FromIndex];
   Fields.remove(FromIndex);
   // A target past the shortened list appends: the field is never lost.
   Fields.insert(Field, ToIndex > Fields.size() ? Fields.size() : ToIndex);
}

uint32_t VXARsegmentGrammar::countOfValidationRules(unsigned long FieldIndex) const
{
   return static_cast<uint32_t>(field(FieldIndex).Rules.size());
}

// The field is looked up before the rule is created, so a bad index is met first. The field's list
// owns the new rule, and the returned pointer is borrowed from it.
VXARsegmentValidationRule* VXARsegmentGrammar::addValidationRule(unsigned long FieldIndex,
                                                                 uint32_t KindId)
{
   VXARsegmentSubField& Field = field(FieldIndex);
   const VXARsegmentValidationRuleClassObject* pKind =
       VXARsegmentValidationRuleFactoryInstance().classObject(KindId);
   COLref<VXARsegmentValidationRule> Rule(pKind->create());
   Rule->attach(this, static_cast<uint32_t>(FieldIndex));
   Field.Rules.push_back(Rule);
   return Rule.get();
}

VXARsegmentValidationRule* VXARsegmentGrammar::validationRule(unsigned long FieldIndex,
                                                              unsigned long RuleIndex) const
{
   return field(FieldIndex).Rules[RuleIndex].get();
}

void VXARsegmentGrammar::removeValidationRule(unsigned long FieldIndex, unsigned long RuleIndex)
{
   field(FieldIndex).Rules.remove(RuleIndex);
}

// The block is a field count, then for each field a rule count, then for each rule its kind id and
// its property record. Reading creates rules but no fields, so it must run after the fields have
// been loaded.
void VXARsegmentGrammar::serializeValidationRules(VXARarchive& Archive)
{
   if (!Archive.isReading())
   {
      Archive.writeUnsignedLong(Fields.size());
      for (uint64_t f = 0; f < Fields.size(); ++f)
      {
         LEGrefVect<COLref<VXARsegmentValidationRule>>& Rules = Fields[f]->Rules;
         Archive.writeUnsignedLong(Rules.size());
         for (uint64_t r = 0; r < Rules.size(); ++r)
         {
            Archive.writeUnsignedLong(Rules[r]->classObject()->id());
            Rules[r]->serializeProperties(Archive);
         }
      }
      return;
   }
   // Each field takes at least one value, its rule count, against two for each rule below.
   const unsigned long FieldCount = Archive.readCount(4);
   for (unsigned long f = 0; f < FieldCount; ++f)
   {
      LEGrefVect<COLref<VXARsegmentValidationRule>>& Rules = Fields[f]->Rules;
      // Each rule takes its kind id and its property count.
      const unsigned long RuleCount = Archive.readCount(8);
      VXARresize(Rules, RuleCount);
      for (unsigned long r = 0; r < RuleCount; ++r)
      {
         unsigned long KindId = 0;
         Archive.readUnsignedLong(&KindId);
         const VXARsegmentValidationRuleClassObject* pKind =
             VXARsegmentValidationRuleFactoryInstance().classObject(static_cast<uint32_t>(KindId));
         // The kind id decides the concrete class, so it has to come from the archive before the
         // rule can exist and read its own properties.
         Rules[r] = pKind->create();
         Rules[r]->attach(this, static_cast<uint32_t>(f));
         Rules[r]->serializeProperties(Archive);
      }
   }
}

void VXARsegmentGrammar::serialize(VXARarchive& Archive, unsigned long Version)
{
   Archive.serialize(Name);
   serializeVector(Archive, Fields, VXAR_CLASS_SEGMENT_SUB_FIELD);
   // The description follows the fields, so a version 1 record simply ends earlier and leaves it
   // untouched.
   if (Version >= 2)
      Archive.serialize(Description);
}
