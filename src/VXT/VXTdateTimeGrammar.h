// VXTdateTimeGrammar ("DateTimeGrammar"): a named mask of date-time items (codes of the
// runtime date-time grammar), a flag saying whether every item is required, a description.
// Mask items are handed out through proxies, one per item.
#pragma once

#include "LEGvector.h"
#include "TREclassRegistration.h"
#include "VXTmember.h"

#include <memory>

class VXTdateTimeGrammar;

// One mask item of a grammar: reads and writes the code at its position.
class VXTdateTimeGrammarField
{
public:
   VXTdateTimeGrammarField() = default;
   VXTdateTimeGrammarField(uint32_t ItemIndex, VXTdateTimeGrammar* pGrammar)
       : ItemIndex(ItemIndex), pGrammar(pGrammar)
   {
   }
   uint32_t itemIndex() const { return ItemIndex; }
   uint32_t value() const;
   void setValue(uint32_t Code);

private:
   uint32_t ItemIndex = 0;
   VXTdateTimeGrammar* pGrammar = nullptr;
};

class VXTdateTimeGrammar : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTdateTimeGrammar, void, "DateTimeGrammar", false)
public:
   VXTdateTimeGrammar();
   ~VXTdateTimeGrammar() override;
   void* self() override { return this; }

   bool fieldsRequired() const;
   void setFieldsRequired(bool Required);
   const COLstring& name() const;
   void setName(const COLstring& Name);
   const COLstring& description() const;
   void setDescription(const COLstring& Description);

   uint32_t countOfMaskItem() const;
   // The proxy of item ItemIndex; good until the next call that changes the proxy list.
   VXTdateTimeGrammarField& maskItem(uint32_t ItemIndex);
   const VXTdateTimeGrammarField& maskItem(uint32_t ItemIndex) const;
   // Inserts an item with code 0 (ItemIndex == count appends).
   void insertMaskItem(uint32_t ItemIndex);
   void removeMaskItem(uint32_t ItemIndex);
   void clearMaskItem();
   uint32_t maskItemCode(uint32_t ItemIndex) const;
   void setMaskItemCode(uint32_t ItemIndex, uint32_t Code);

private:
   void bringProxiesInStep() const;
   struct Members;
   std::unique_ptr<Members> pMember;
};
