// VXTsegmentGrammar ("SegmentGrammar"): one segment definition: name, description, the
// identifiers that tell its variants apart, its fields and whether its text has delimiters.
// VXTsegmentSubField ("SegmentSubField"): one field with its repeat limit, required flag,
// default text, validation rules, script functions, width and composite type.
// VXTsegmentIdentifier ("SegmentIdentifier"): a value pattern and the address of the field
// it is tested against.
#pragma once

#include "VXTcompositeGrammar.h"
#include "VXTenumerationGrammar.h"
#include "VXTmessageNodeAddress.h"
#include "VXTsegmentValidationRule.h"

#include <memory>

class VXTsegmentIdentifier : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTsegmentIdentifier, void, "SegmentIdentifier", false)
public:
   VXTsegmentIdentifier();
   ~VXTsegmentIdentifier() override;
   void* self() override { return this; }

   const COLstring& value() const;
   void setValue(const COLstring& Pattern);
   VXTmessageNodeAddress& nodeAddress();
   const VXTmessageNodeAddress& nodeAddress() const;

private:
   struct Members;
   std::unique_ptr<Members> pMember;
};

// The rule list of a field: declaring it only names the abstract element type.
class VXTvalidationRuleVector : public TREcppMemberVector<VXTsegmentValidationRule>
{
public:
   void declareMember(const char* Name, TREtypeComplex* pType, bool Identity, bool Global) override
   {
      TREcppMemberBase::declareMember(Name, pType, Identity, Global);
   }
};

class VXTsegmentSubField : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTsegmentSubField, void, "SegmentSubField", false)
public:
   void* self() override { return this; }

   const COLstring& name() const;
   void setName(const COLstring& Name) { this->Name.set(Name); }
   unsigned int maxRepeats() const { return MaxRepeats.get(); }
   void setMaxRepeats(unsigned int Count) { MaxRepeats.set(Count); }
   bool isRequired() const { return IsRequired.get(); }
   void setIsRequired(bool Required) { IsRequired.set(Required); }
   const COLstring& defaultValue() const;
   void setDefaultValue(const COLstring& Text) { Default.set(Text); }
   unsigned int width() const { return Width.get(); }
   void setWidth(unsigned int NewWidth) { Width.set(NewWidth); }
   const COLstring& incomingFunctionCode() { return IncomingFunction.value()->code(); }
   void setIncomingFunctionCode(const COLstring& Code) { IncomingFunction.value()->setCode(Code); }
   const COLstring& outgoingFunctionCode() { return OutgoingFunction.value()->code(); }
   void setOutgoingFunctionCode(const COLstring& Code) { OutgoingFunction.value()->setCode(Code); }
   // The composite grammar typing the field, or null.
   VXTcompositeGrammar* fieldType() { return VXTreferenceTarget(FieldType); }
   // A null grammar leaves the reference as it is.
   void setFieldType(VXTcompositeGrammar* pGrammar)
   {
      if (pGrammar != nullptr)
         FieldType.set(*pGrammar);
   }

   TREcppMemberSimple<COLstring> Name;
   TREcppMemberSimple<unsigned int> MaxRepeats;
   TREcppMemberSimple<bool> IsRequired;
   TREcppMemberSimple<COLstring> Default;
   VXTvalidationRuleVector ValidationRule;
   TREcppMemberComplex<VXTfunction> IncomingFunction;
   TREcppMemberComplex<VXTfunction> OutgoingFunction;
   TREcppMemberSimple<unsigned int> Width;
   TREcppMemberReference<VXTcompositeGrammar, TREcppRelationshipReferenceId> FieldType;
};

class VXTsegmentGrammar : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTsegmentGrammar, void, "SegmentGrammar", false)
public:
   VXTsegmentGrammar();
   ~VXTsegmentGrammar() override;
   void* self() override { return this; }

   const COLstring& name() const;
   void setName(const COLstring& Name);
   const COLstring& description() const;
   void setDescription(const COLstring& Description);
   bool hasDelimiters() const;
   void setHasDelimiters(bool HasDelimiters);

   uint32_t countOfIdentifier() const;
   VXTsegmentIdentifier* identifier(uint32_t IdentIndex);
   const VXTsegmentIdentifier* identifier(uint32_t IdentIndex) const;
   VXTsegmentIdentifier* insertIdentifier(uint32_t IdentIndex);
   void removeIdentifier(uint32_t IdentIndex);
   void clearIdentifier();

   uint32_t countOfField() const;
   VXTsegmentSubField* field(uint32_t FieldIndex);
   const VXTsegmentSubField* field(uint32_t FieldIndex) const;
   VXTsegmentSubField* insertField(uint32_t FieldIndex);
   void removeField(uint32_t FieldIndex);
   void clearField();

private:
   struct Members;
   std::unique_ptr<Members> pMember;
};
