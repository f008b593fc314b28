// VXTenumerationGrammar ("EnumerationGrammar"): a named list of allowed text values.
// VXTfunction ("LanguageFunction"): one script function, kept as its source text.
#pragma once

#include "TREclassRegistration.h"
#include "VXTmember.h"

#include <memory>

class VXTenumerationGrammar : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTenumerationGrammar, void, "EnumerationGrammar", false)
public:
   VXTenumerationGrammar();
   ~VXTenumerationGrammar() override;
   void* self() override { return this; }

   const COLstring& name() const;
   void setName(const COLstring& Name);
   const COLstring& description() const;
   void setDescription(const COLstring& Description);

   uint32_t countOfEnumItem() const;
   COLstring enumItem(uint32_t ItemIndex) const;
   void setEnumItem(uint32_t ItemIndex, const COLstring& Value);
   // Inserts an empty item at ItemIndex (ItemIndex == count appends).
   void insertEnumItem(uint32_t ItemIndex);
   void removeEnumItem(uint32_t ItemIndex);

private:
   struct Members;
   std::unique_ptr<Members> pMember;
};

class VXTfunction : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTfunction, void, "LanguageFunction", false)
public:
   void* self() override { return this; }
   const COLstring& code() const;
   void setCode(const COLstring& Code);

private:
   TREcppMemberSimple<COLstring> Code;
};

// The stored text of a simple text member, by reference (valid until the member changes).
const COLstring& VXTtextOf(const TREcppMemberSimple<COLstring>& Member);
