// VXMcompositeGrammar: a named data type of the message format, the type of a segment field.
// A composite without sub-fields is simple (the field holds one value); otherwise each
// sub-field (component) has a type of its own: a plain string, integer or double, a nested
// composite, a date-time grammar or an enumeration grammar. The grammars a sub-field points to
// belong to the same configuration and are not owned.
#pragma once

#include "../COL/COLstring.h"
#include "VXMdataType.h"
#include "VXMdefinitionVersion.h"

#include <cstdint>

class COLostream;
class VXMengineInternal;
class VXMdateTimeGrammar;
class VXMenumerationGrammar;
class VXMcompositeGrammar;
class VXMcompositeGrammarPrivate;

class VXMcompositeSubField
{
public:
   const COLstring& name() const { return Name; }
   void setName(const COLstring& Value)
   {
      VXMdefinitionChanged();
      Name = Value;
   }
   VXMdataType dataType() const { return DataType; }
   void setDataType(VXMdataType Type)
   {
      VXMdefinitionChanged();
      DataType = Type;
   }
   uint32_t maxLength() const { return MaxLength; }
   void setMaxLength(uint32_t Value)
   {
      VXMdefinitionChanged();
      MaxLength = Value;
   }
   bool isLengthRestricted() const { return IsLengthRestricted; }
   void setIsLengthRestricted(bool Flag)
   {
      VXMdefinitionChanged();
      IsLengthRestricted = Flag;
   }
   bool isRequired() const { return IsRequired; }
   void setIsRequired(bool Flag)
   {
      VXMdefinitionChanged();
      IsRequired = Flag;
   }
   // Meaningful only for the matching data type; setting a plain type leaves them as they were.
   VXMcompositeGrammar* compositeType() const { return pComposite; }
   void setCompositeType(VXMcompositeGrammar* pValue)
   {
      VXMdefinitionChanged();
      pComposite = pValue;
   }
   VXMdateTimeGrammar* dateTimeGrammar() const { return pDateTimeGrammar; }
   void setDateTimeGrammar(VXMdateTimeGrammar* pValue)
   {
      VXMdefinitionChanged();
      pDateTimeGrammar = pValue;
   }
   VXMenumerationGrammar* enumerationGrammar() const { return pEnumerationGrammar; }
   void setEnumerationGrammar(VXMenumerationGrammar* pValue)
   {
      VXMdefinitionChanged();
      pEnumerationGrammar = pValue;
   }

private:
   COLstring Name;
   VXMdataType DataType = VXMstringType;
   uint32_t MaxLength = 0xFFFFFFFF;
   bool IsLengthRestricted = false;
   bool IsRequired = false;
   VXMcompositeGrammar* pComposite = nullptr;
   VXMdateTimeGrammar* pDateTimeGrammar = nullptr;
   VXMenumerationGrammar* pEnumerationGrammar = nullptr;
};

class VXMcompositeGrammar
{
public:
   VXMcompositeGrammar();
   // A copy takes name, description, sub-fields and root engine.
   VXMcompositeGrammar(const VXMcompositeGrammar& Other);
   // Assignment keeps the target's own root engine.
   VXMcompositeGrammar& operator=(const VXMcompositeGrammar& Other);
   virtual ~VXMcompositeGrammar();

   const COLstring& name() const;
   void setName(const COLstring& Name);
   const COLstring& description() const;
   void setDescription(const COLstring& Description);
   VXMengineInternal* rootEngine() const;
   void setRootEngine(VXMengineInternal* pEngine);

   // Sub-fields; FieldIndex is 0-based. A composite without sub-fields is simple.
   unsigned countOfField() const;
   VXMcompositeSubField* field(unsigned FieldIndex);
   const VXMcompositeSubField* field(unsigned FieldIndex) const;

   const COLstring& fieldName(unsigned FieldIndex) const;
   void setFieldName(unsigned FieldIndex, const COLstring& Name);
   uint32_t fieldMaxLength(unsigned FieldIndex) const;
   void setFieldMaxLength(unsigned FieldIndex, uint32_t MaxLength);
   bool fieldIsLengthRestricted(unsigned FieldIndex) const;
   void setFieldIsLengthRestricted(unsigned FieldIndex, bool Flag);
   bool fieldIsRequired(unsigned FieldIndex) const;
   void setFieldIsRequired(unsigned FieldIndex, bool Flag);
   VXMdataType fieldDataType(unsigned FieldIndex) const;
   // Only the three plain types; the others are set together with their grammar.
   void setFieldDataType(unsigned FieldIndex, VXMdataType Type);

   VXMcompositeGrammar* fieldCompositeType(unsigned FieldIndex) const;
   void setFieldCompositeType(unsigned FieldIndex, VXMcompositeGrammar* pNewValue);
   // Throws "Field n(name) of composite X is not a date time field." for another type.
   VXMdateTimeGrammar* fieldDateTimeGrammar(unsigned FieldIndex) const;
   void setFieldDateTimeGrammar(unsigned FieldIndex, VXMdateTimeGrammar* pGrammar);
   // Throws "Field n(name) of composite X is not an enumeration field." for another type.
   VXMenumerationGrammar* fieldEnumerationGrammar(unsigned FieldIndex) const;
   void setFieldEnumerationGrammar(unsigned FieldIndex, VXMenumerationGrammar* pGrammar);
   // An enumeration sub-field also counts as a string.
   bool isFieldOfType(unsigned FieldIndex, VXMdataType Type) const;

   void addField();
   // FieldIndex may equal the count (append).
   void insertFieldAt(unsigned FieldIndex);
   void removeField(unsigned FieldIndex);
   // The sub-field ends at position ToIndex, at the end when ToIndex equals the count; a
   // refused move changes nothing.
   void moveField(unsigned FromIndex, unsigned ToIndex);

   // "Composite: " name, then one line per sub-field two blanks deeper, nested composites
   // dumped below their field line.
   void dump(COLostream& Stream, const COLstring& Indent) const;
   // Indent "Field[" n+1 "] " name "(" type name [" - " composite name] ")", no line end.
   static void dumpField(const VXMcompositeGrammar& Grammar, COLostream& Stream,
                         unsigned FieldIndex, const COLstring& Indent);

private:
   VXMcompositeGrammarPrivate* pMember;
};

COLostream& operator<<(COLostream& Stream, const VXMcompositeGrammar& Grammar);
