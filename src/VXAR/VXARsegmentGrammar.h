// VXARsegmentGrammar: one segment of the message format: its name and description, its
// fields in order, the identifiers that tell variants of the segment apart, and whether it
// has delimiters. A field (VXARsegmentSubField) has a name, a repeat limit, a required flag,
// a width, a default value, incoming and outgoing script texts, validation rules, and the
// composite grammar that types it.
#pragma once

#include "VXARcompositeGrammar.h"
#include "VXARmessageNodeAddress.h"
#include "VXARsegmentValidationRule.h"
#include "VXARserializable.h"

#include "../COL/COLref.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"

class VXARsegmentSubField : public VXARserializable
{
public:
   unsigned long isA() const override { return VXAR_CLASS_SEGMENT_SUB_FIELD; }
   unsigned long version() const override { return 2; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;
   void releaseReferences() override;

   COLstring Name;
   unsigned long MaxRepeats = 0;
   bool IsRequired = false;
   unsigned long Width = 0;
   COLstring Default;
   COLstring IncomingFunction;
   COLstring OutgoingFunction;
   LEGrefVect<COLref<VXARsegmentValidationRule>> Rules;
   COLref<VXARcompositeGrammar> FieldType;
};

class VXARsegmentIdentifier : public COLrefCounted
{
public:
   VXARsegmentIdentifier() : pNodeAddress(new VXARmessageNodeAddress) {}
   VXARsegmentIdentifier(const COLstring& Value, VXARmessageNodeAddress* pMap);

   const COLstring& value() const { return Value; }
   void setValue(const COLstring& Text) { Value = Text; }
   VXARmessageNodeAddress* nodeAddress() const { return pNodeAddress.get(); }
   // A null address is refused: an identifier always holds one.
   void setNodeAddress(VXARmessageNodeAddress* pAddress);

private:
   COLstring Value;
   COLref<VXARmessageNodeAddress> pNodeAddress;
};

class VXARsegmentGrammar : public VXARserializable
{
public:
   unsigned long isA() const override { return VXAR_CLASS_SEGMENT_GRAMMAR; }
   unsigned long version() const override { return 2; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;
   void releaseReferences() override;

   const COLstring& name() const { return Name; }
   void setName(const COLstring& Text) { Name = Text; }
   const COLstring& description() const { return Description; }
   void setDescription(const COLstring& Text) { Description = Text; }
   bool hasDelimiters() const { return HasDelimiters; }
   void setHasDelimiters(bool Flag) { HasDelimiters = Flag; }

   unsigned long countOfIdentifier() const { return Identifiers.size(); }
   VXARsegmentIdentifier& identifier(unsigned long IdentIndex) const { return *Identifiers[IdentIndex]; }
   void addIdentifier();
   void addIdentifierAt(unsigned long IdentIndex);
   void removeIdentifier(unsigned long IdentIndex) { Identifiers.remove(IdentIndex); }
   // Name, then "[" and the identifier values each followed by "-", the last "-" made "]".
   const COLstring& fullName();
   bool hasSameIdentity(const VXARsegmentGrammar& Other) const;

   unsigned long countOfField() const { return Fields.size(); }
   const COLstring& fieldName(unsigned long FieldIndex) const;
   void setFieldName(unsigned long FieldIndex, const COLstring& Name);
   unsigned long fieldMaxRepeats(unsigned long FieldIndex) const;
   void setFieldMaxRepeats(unsigned long FieldIndex, unsigned long Count);
   bool fieldIsRequired(unsigned long FieldIndex) const;
   void setFieldIsRequired(unsigned long FieldIndex, bool Flag);
   const COLstring& fieldDefault(unsigned long FieldIndex) const;
   void setFieldDefault(unsigned long FieldIndex, const COLstring& Text);
   unsigned long fieldWidth(unsigned long FieldIndex) const { return Fields[FieldIndex]->Width; }
   void setFieldWidth(unsigned long FieldIndex, unsigned long Width) { Fields[FieldIndex]->Width = Width; }
   VXARcompositeGrammar* fieldType(unsigned long FieldIndex) const;
   void setFieldType(unsigned long FieldIndex, VXARcompositeGrammar* pCompositeGrammar);
   const COLstring& fieldIncomingFunction(unsigned long FieldIndex) const { return Fields[FieldIndex]->IncomingFunction; }
   void setFieldIncomingFunction(unsigned long FieldIndex, const COLstring& Text);
   const COLstring& fieldOutgoingFunction(unsigned long FieldIndex) const { return Fields[FieldIndex]->OutgoingFunction; }
   void setFieldOutgoingFunction(unsigned long FieldIndex, const COLstring& Text);
   // Appends a field typed by a new composite named "Undefined".
   void addField();
   // Inserts a field without a type.
   void addFieldAt(unsigned long FieldIndex);
   void removeField(unsigned long FieldIndex);
   void moveField(unsigned long FromIndex, unsigned long ToIndex);

   uint32_t countOfValidationRules(unsigned long FieldIndex) const;
   VXARsegmentValidationRule* addValidationRule(unsigned long FieldIndex, uint32_t KindId);
   VXARsegmentValidationRule* validationRule(unsigned long FieldIndex, unsigned long RuleIndex) const;
   void removeValidationRule(unsigned long FieldIndex, unsigned long RuleIndex);
   // The validation-rule block of the file's root record.
   void serializeValidationRules(VXARarchive& Archive);

private:
   VXARsegmentSubField& field(unsigned long FieldIndex) const;

   COLstring Name;
   COLstring Description;
   COLstring FullName;
   LEGrefVect<COLref<VXARsegmentSubField>> Fields;
   LEGrefVect<COLref<VXARsegmentIdentifier>> Identifiers;
   bool HasDelimiters = true;
};
