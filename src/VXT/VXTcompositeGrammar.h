// VXTcompositeGrammar ("CompositeGrammar"): a named, described, ordered list of sub-fields.
// VXTcompositeSubField ("CompositeSubField"): one sub-field: name, data type, length limits,
// required flag, date-time format and the grammars that give its type a meaning. Its member
// objects are public and used directly.
#pragma once

#include "TREclassRegistration.h"
#include "VXTdateTimeGrammar.h"
#include "VXTenumerationGrammar.h"
#include "VXTmember.h"

#include <memory>

class VXTcompositeSubField;

class VXTcompositeGrammar : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTcompositeGrammar, void, "CompositeGrammar", false)
public:
   VXTcompositeGrammar();
   ~VXTcompositeGrammar() override;
   void* self() override { return this; }

   const COLstring& name() const;
   void setName(const COLstring& Name);
   const COLstring& description() const;
   void setDescription(const COLstring& Description);

   uint32_t countOfField() const;
   VXTcompositeSubField* field(uint32_t FieldIndex);
   const VXTcompositeSubField* field(uint32_t FieldIndex) const;
   void insertField(uint32_t FieldIndex);
   void removeField(uint32_t FieldIndex);
   void clearField();

private:
   struct Members;
   std::unique_ptr<Members> pMember;
};

class VXTcompositeSubField : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTcompositeSubField, void, "CompositeSubField", false)
public:
   void* self() override { return this; }

   TREcppMemberSimple<COLstring> Name;
   TREcppMemberSimple<short> DataType;
   TREcppMemberSimple<unsigned int> MaxLength;
   TREcppMemberSimple<bool> IsLengthRestricted;
   TREcppMemberSimple<bool> IsRequired;
   TREcppMemberSimple<unsigned int> DateTimeFormat;
   TREcppMemberReference<VXTcompositeGrammar, TREcppRelationshipReferenceId> FieldCompositeType;
   TREcppMemberReference<VXTdateTimeGrammar, TREcppRelationshipReferenceId> DateTimeGrammar;
   TREcppMemberReference<VXTenumerationGrammar, TREcppRelationshipReferenceId> EnumerationGrammar;
};
