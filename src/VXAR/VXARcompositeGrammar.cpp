/*
 * Keeps the ordered sub-fields of a composite data type, lets callers edit them by index and
 * streams them in both directions. The per-field getters and setters reach a sub-field through
 * field(), which checks the index. A sub-field's m_DataType decides which of its three grammar
 * references counts: the grammar setters change type and reference together, the grammar getters
 * check the type first, and serialize stores just the reference the type selects. Composites can
 * refer to each other in a circle, which counting alone cannot free, so releaseReferences has to
 * break it.
 */
#include "VXARcompositeGrammar.h"

#include "VXARarchive.h"
#include "VXARarchiveVector.h"
#include "VXARcheck.h"

#include "../COL/COLerror.h"

// Leaves m_DataType as it was, so a sub-field typed by a grammar ends up with a null reference,
// which serializeReference does not accept on writing.
void VXARcompositeSubField::releaseReferences()
{
   CompositeType = nullptr;
   DateTimeGrammar = nullptr;
   EnumerationGrammar = nullptr;
}

void VXARcompositeSubField::serialize(VXARarchive& Archive, unsigned long Version)
{
   Archive.serialize(Name);
   // The type travels as a short. On writing the local copy goes out and comes back unchanged; on
   // reading it is replaced, and it must be back in m_DataType before the switch, which uses it to
   // tell whether a reference follows.
   short Type = static_cast<short>(m_DataType);
   Archive.serialize(Type);
   m_DataType = static_cast<VXARdataType>(Type);
   Archive.serialize(DateTimeFormat);
   Archive.serialize(MaxLength);
   Archive.serialize(IsLengthRestricted);
   Archive.serialize(IsRequired);
   switch (m_DataType)
   {
   case VXARcompositeType:
      serializeReference(Archive, CompositeType, VXAR_CLASS_COMPOSITE_GRAMMAR);
      break;
   case VXARdateTimeType:
      // Version 1 records hold no date-time reference, so reading one consumes nothing here and
      // supplies a default grammar instead of a null pointer.
      if (Version >= 2)
         serializeReference(Archive, DateTimeGrammar, VXAR_CLASS_DATE_TIME_GRAMMAR);
      else
         DateTimeGrammar = new VXARdateTimeGrammar;
      break;
   case VXARenumerationType:
      serializeReference(Archive, EnumerationGrammar, VXAR_CLASS_ENUMERATION_GRAMMAR);
      break;
   default:
      break;
   }
}

VXARcompositeGrammar::~VXARcompositeGrammar() = default;

void VXARcompositeGrammar::releaseReferences()
{
   // Works on this composite's own sub-fields and does not descend into the composites they refer
   // to, so a cycle cannot make it recurse. The caller should hold a reference of its own, because
   // a self-reference dropped here may be the last one.
   for (uint64_t i = 0; i < pField.size(); ++i)
      if (pField[i].get())
         pField[i]->releaseReferences();
}

// Const applies to the list and not to the sub-fields behind its pointers, which is why getters
// and setters can share this one checked access.
VXARcompositeSubField& VXARcompositeGrammar::field(unsigned long FieldIndex) const
{
   VXAR_PRE(FieldIndex < countOfField(), "FieldIndex >=0 && FieldIndex < countOfField()");
   return *pField[FieldIndex];
}

const COLstring& VXARcompositeGrammar::fieldName(unsigned long FieldIndex) const
{
   return field(FieldIndex).Name;
}

void VXARcompositeGrammar::setFieldName(unsigned long FieldIndex, const COLstring& Name)
{
   field(FieldIndex).Name = Name;
}

VXARdataType VXARcompositeGrammar::fieldDataType(unsigned long FieldIndex) const
{
   return field(FieldIndex).m_DataType;
}

void VXARcompositeGrammar::setFieldDataType(unsigned long FieldIndex, VXARdataType Type)
{
   VXARcompositeSubField& Field = field(FieldIndex);
   // The other types need a grammar and have their own setters. Old references are released before
   // the type changes, so no grammar outlives the type that used it.
   COL_PRE(Type == VXARstringType || Type == VXARintegerType || Type == VXARdoubleType);
   Field.releaseReferences();
   Field.m_DataType = Type;
}

unsigned long VXARcompositeGrammar::fieldMaxLength(unsigned long FieldIndex) const
{
   return field(FieldIndex).MaxLength;
}

// Does not switch the restriction on; IsLengthRestricted is a separate flag with its own setter.
void VXARcompositeGrammar::setFieldMaxLength(unsigned long FieldIndex, unsigned long Length)
{
   field(FieldIndex).MaxLength = Length;
}

bool VXARcompositeGrammar::fieldIsLengthRestricted(unsigned long FieldIndex) const
{
   return field(FieldIndex).IsLengthRestricted;
}

void VXARcompositeGrammar::setFieldIsLengthRestricted(unsigned long FieldIndex, bool Flag)
{
   field(FieldIndex).IsLengthRestricted = Flag;
}

bool VXARcompositeGrammar::fieldIsRequired(unsigned long FieldIndex) const
{
   return field(FieldIndex).IsRequired;
}

void VXARcompositeGrammar::setFieldIsRequired(unsigned long FieldIndex, bool Flag)
{
   field(FieldIndex).IsRequired = Flag;
}

VXARcompositeGrammar* VXARcompositeGrammar::fieldCompositeType(unsigned long FieldIndex) const
{
   const VXARcompositeSubField& Field = field(FieldIndex);
   // A wrong type is a contract failure here, whereas the date-time and enumeration getters throw
   // a COLerror that names the field.
   COL_PRE(pField[FieldIndex]->m_DataType == VXARcompositeType);
   return Field.CompositeType.get();
}

void VXARcompositeGrammar::setFieldCompositeType(unsigned long FieldIndex,
                                                 VXARcompositeGrammar* pNewValue)
{
   VXARcompositeSubField& Field = field(FieldIndex);
   COL_PRE(pNewValue != NULL);
   // Replaces the composite reference alone. A date-time or enumeration grammar from an earlier
   // type stays held, hidden by the type check, until releaseReferences or setFieldDataType drops
   // it.
   Field.CompositeType = pNewValue;
   Field.m_DataType = VXARcompositeType;
}

namespace
{
// Ending brings its own leading space. Index 2, field Born and composite CX give "Field 2(Born) of
// composite CX is not a date time field."
[[noreturn]] void throwNotOfType(unsigned long FieldIndex, const COLstring& FieldName,
                                 const COLstring& CompositeName, const char* Ending)
{
   throw COLerror(COLstring("Field ") + COLstring::fromNumber(FieldIndex).c_str() + "(" +
                      FieldName.c_str() + ") of composite " + CompositeName.c_str() + Ending,
                  __LINE__, "VXARcompositeGrammar", 0x80000100);
}
} // namespace

VXARdateTimeGrammar* VXARcompositeGrammar::fieldDateTimeGrammar(unsigned long FieldIndex) const
{
   const VXARcompositeSubField& Field = field(FieldIndex);
   // Field.Name is the sub-field's name, the bare Name that of the composite.
   if (Field.m_DataType != VXARdateTimeType)
      throwNotOfType(FieldIndex, Field.Name, Name, " is not a date time field.");
   return Field.DateTimeGrammar.get();
}

void VXARcompositeGrammar::setFieldDateTimeGrammar(unsigned long FieldIndex,
                                                   VXARdateTimeGrammar* pGrammar)
{
   VXARcompositeSubField& Field = field(FieldIndex);
   Field.m_DataType = VXARdateTimeType;
   // The grammar must be non-null by the time the composite is written, since serializeReference
   // checks for that.
   Field.DateTimeGrammar = pGrammar;
}

VXARenumerationGrammar*
VXARcompositeGrammar::fieldEnumerationGrammar(unsigned long FieldIndex) const
{
   const VXARcompositeSubField& Field = field(FieldIndex);
   if (Field.m_DataType != VXARenumerationType)
      throwNotOfType(FieldIndex, Field.Name, Name, " is not an enumeration field.");
   return Field.EnumerationGrammar.get();
}

void VXARcompositeGrammar::setFieldEnumerationGrammar(unsigned long FieldIndex,
                                                      VXARenumerationGrammar* pGrammar)
{
   VXARcompositeSubField& Field = field(FieldIndex);
   Field.m_DataType = VXARenumerationType;
   Field.EnumerationGrammar = pGrammar;
}

bool VXARcompositeGrammar::isFieldOfType(unsigned long FieldIndex, VXARdataType Type) const
{
   const VXARdataType Own = field(FieldIndex).m_DataType;
   // The match is one-sided: an enumeration sub-field passes as a string, but a string sub-field
   // does not pass as an enumeration.
   return Own == Type || (Type == VXARstringType && Own == VXARenumerationType);
}

void VXARcompositeGrammar::addField()
{
   pField.push_back(COLref<VXARcompositeSubField>(new VXARcompositeSubField));
}

void VXARcompositeGrammar::insertFieldAt(unsigned long FieldIndex)
{
   // An index equal to the count is allowed and appends: with three fields, 3 adds at the end and
   // 4 fails.
   VXAR_PRE(FieldIndex <= countOfField(), "FieldIndex >=0 && FieldIndex <= countOfField()");
   pField.insert(COLref<VXARcompositeSubField>(new VXARcompositeSubField), FieldIndex);
}

void VXARcompositeGrammar::removeField(unsigned long FieldIndex)
{
   VXAR_PRE(FieldIndex < countOfField(), "FieldIndex >=0 && FieldIndex < countOfField()");
   pField.remove(FieldIndex);
}

void VXARcompositeGrammar::moveField(unsigned long FromIndex, unsigned long ToIndex)
{
   COL_PRE(FromIndex < countOfField());
   COL_PRE(ToIndex <= countOfField());
   COL_PRE(FromIndex != ToIndex);
   // This reference keeps the sub-field alive between removal and insertion. ToIndex counts in the
   // shortened list: moving 0 to 2 in A B C D gives B C A D, and moving 0 to 4 is cut to 3 and
   // gives B C D A.
   const COLref<VXARcompositeSubField> Field = pField[FromIndex];
   pField.remove(FromIndex);
   // A target past the shortened list appends: the sub-field is never lost.
   pField.insert(Field, ToIndex > pField.size() ? pField.size() : ToIndex);
}

void VXARcompositeGrammar::serialize(VXARarchive& Archive, unsigned long Version)
{
   Archive.serialize(Name);
   // On reading, the present list is replaced, and a null or an element of another class fails the
   // check.
   serializeVector(Archive, pField, VXAR_CLASS_COMPOSITE_SUB_FIELD);
   // A version 1 record ends after the field list; reading one leaves Description untouched.
   if (Version >= 2)
      Archive.serialize(Description);
}
