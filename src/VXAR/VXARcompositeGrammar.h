// VXARcompositeGrammar: a composite data type, an ordered list of sub-fields each with a
// name, a data type, length rules and a required flag. A sub-field may be typed by another
// composite, a date-time grammar or an enumeration grammar; those grammars are shared
// through counted references and stored as object references, so a composite may refer to
// itself and reading rebuilds such a cycle with one object.
#pragma once

#include "VXARdataType.h"
#include "VXARdateTimeGrammar.h"
#include "VXARenumerationGrammar.h"
#include "VXARserializable.h"

#include "../COL/COLref.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"

class VXARcompositeGrammar;

class VXARcompositeSubField : public VXARserializable
{
public:
   unsigned long isA() const override { return VXAR_CLASS_COMPOSITE_SUB_FIELD; }
   unsigned long version() const override { return 2; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;
   void releaseReferences() override;

   COLstring Name;
   VXARdataType m_DataType = VXARstringType;
   unsigned long MaxLength = 0;
   bool IsLengthRestricted = false;
   bool IsRequired = false;
   unsigned long DateTimeFormat = 0;
   COLref<VXARcompositeGrammar> CompositeType;
   COLref<VXARdateTimeGrammar> DateTimeGrammar;
   COLref<VXARenumerationGrammar> EnumerationGrammar;
};

class VXARcompositeGrammar : public VXARserializable
{
public:
   ~VXARcompositeGrammar() override;

   unsigned long isA() const override { return VXAR_CLASS_COMPOSITE_GRAMMAR; }
   unsigned long version() const override { return 2; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;
   // Drops every sub-field's grammar references (breaks cycles of composites).
   void releaseReferences() override;

   const COLstring& name() const { return Name; }
   void setName(const COLstring& Text) { Name = Text; }
   const COLstring& description() const { return Description; }
   void setDescription(const COLstring& Text) { Description = Text; }

   unsigned long countOfField() const { return pField.size(); }
   const COLstring& fieldName(unsigned long FieldIndex) const;
   void setFieldName(unsigned long FieldIndex, const COLstring& Name);
   VXARdataType fieldDataType(unsigned long FieldIndex) const;
   // Only the three simple types; the grammar references are released.
   void setFieldDataType(unsigned long FieldIndex, VXARdataType Type);
   unsigned long fieldMaxLength(unsigned long FieldIndex) const;
   void setFieldMaxLength(unsigned long FieldIndex, unsigned long Length);
   bool fieldIsLengthRestricted(unsigned long FieldIndex) const;
   void setFieldIsLengthRestricted(unsigned long FieldIndex, bool Flag);
   bool fieldIsRequired(unsigned long FieldIndex) const;
   void setFieldIsRequired(unsigned long FieldIndex, bool Flag);
   VXARcompositeGrammar* fieldCompositeType(unsigned long FieldIndex) const;
   void setFieldCompositeType(unsigned long FieldIndex, VXARcompositeGrammar* pNewValue);
   VXARdateTimeGrammar* fieldDateTimeGrammar(unsigned long FieldIndex) const;
   void setFieldDateTimeGrammar(unsigned long FieldIndex, VXARdateTimeGrammar* pGrammar);
   VXARenumerationGrammar* fieldEnumerationGrammar(unsigned long FieldIndex) const;
   void setFieldEnumerationGrammar(unsigned long FieldIndex, VXARenumerationGrammar* pGrammar);
   // Also true for VXARstringType asked of an enumeration sub-field.
   bool isFieldOfType(unsigned long FieldIndex, VXARdataType Type) const;
   void addField();
   void insertFieldAt(unsigned long FieldIndex);
   void removeField(unsigned long FieldIndex);
   void moveField(unsigned long FromIndex, unsigned long ToIndex);

private:
   VXARcompositeSubField& field(unsigned long FieldIndex) const;

   COLstring Name;
   COLstring Description;
   LEGrefVect<COLref<VXARcompositeSubField>> pField;
};
