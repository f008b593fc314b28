/*
 * Keeps a named list of date-time item codes and hands the items out as small proxy objects. The
 * codes live only in the mask; a proxy knows just its position and its grammar, and reads or
 * writes by calling back into the grammar. The proxy list is therefore derived data, and it is
 * matched to the mask's length when an item is asked for or inserted.
 */
#include "VXTdateTimeGrammar.h"

#include "VXTenumerationGrammar.h"

uint32_t VXTdateTimeGrammarField::value() const
{
   return pGrammar->maskItemCode(ItemIndex);
}

// Needs a proxy made with a grammar; a default-constructed one has a null pGrammar.
void VXTdateTimeGrammarField::setValue(uint32_t Code)
{
   pGrammar->setMaskItemCode(ItemIndex, Code);
}

struct VXTdateTimeGrammar::Members
{
   TREcppMemberSimple<bool> FieldsRequired;
   TREcppMemberSimple<COLstring> Name;
   VXTsimpleVector<unsigned int> Mask;
   TREcppMemberSimple<COLstring> Description;
   // Entry i always carries position i, so only the length of this list can fall out of step with
   // the mask.
   LEGvector<VXTdateTimeGrammarField> Proxies; // not stored
};

VXTdateTimeGrammar::VXTdateTimeGrammar() : pMember(std::make_unique<Members>()) {}

VXTdateTimeGrammar::~VXTdateTimeGrammar()
{
   pMember->Proxies.clear();
}

uint16_t VXTdateTimeGrammar::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                               uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   VXTaddWithDefault(List, pInstance, pMember->FieldsRequired, "FieldsRequired", false);
   List.add(pMember->Name, "Name", true);
   List.add(pMember->Mask, "Mask");
   List.add(pMember->Description, "Description");
   return List.next();
}

bool VXTdateTimeGrammar::fieldsRequired() const
{
   return pMember->FieldsRequired.get();
}

void VXTdateTimeGrammar::setFieldsRequired(bool Required)
{
   pMember->FieldsRequired.set(Required);
}

const COLstring& VXTdateTimeGrammar::name() const
{
   return VXTtextOf(pMember->Name);
}

void VXTdateTimeGrammar::setName(const COLstring& Name)
{
   pMember->Name.set(Name);
}

const COLstring& VXTdateTimeGrammar::description() const
{
   return VXTtextOf(pMember->Description);
}

void VXTdateTimeGrammar::setDescription(const COLstring& Description)
{
   pMember->Description.set(Description);
}

uint32_t VXTdateTimeGrammar::countOfMaskItem() const
{
   return pMember->Mask.size();
}

// Works at the end of the list only, since proxies hold no codes: going from 5 items to 3 drops
// positions 4 and 3, and going from 2 to 4 adds positions 2 and 3. It is const so that the const
// maskItem() can call it, and the cast is needed because a proxy keeps a non-const grammar
// pointer.
void VXTdateTimeGrammar::bringProxiesInStep() const
{
   LEGvector<VXTdateTimeGrammarField>& Proxies = pMember->Proxies;
   const int Count = int(pMember->Mask.size());
   while (Proxies.size() > Count)
      Proxies.remove(Proxies.size() - 1);
   while (Proxies.size() < Count)
      Proxies.push_back(
          VXTdateTimeGrammarField(uint32_t(Proxies.size()), const_cast<VXTdateTimeGrammar*>(this)));
}

VXTdateTimeGrammarField& VXTdateTimeGrammar::maskItem(uint32_t ItemIndex)
{
   COL_PRE(ItemIndex < countOfMaskItem());
   // Must come before the lookup, because the mask can have changed length since the proxies were
   // last matched.
   bringProxiesInStep();
   return pMember->Proxies[int(ItemIndex)];
}

const VXTdateTimeGrammarField& VXTdateTimeGrammar::maskItem(uint32_t ItemIndex) const
{
   COL_PRE(ItemIndex < countOfMaskItem());
   bringProxiesInStep();
   return pMember->Proxies[int(ItemIndex)];
}

// Inserting at 1 into the codes 7, 9 gives 7, 0, 9. The proxy for position 1 then reads 0, and 9
// is reached through position 2.
void VXTdateTimeGrammar::insertMaskItem(uint32_t ItemIndex)
{
   const uint64_t m_Size = pMember->Mask.size();
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex <= m_Size);
   pMember->Mask.insert(ItemIndex, 0);
   // Entry i stands for item i: appending one entry restores that.
   pMember->Proxies.push_back(VXTdateTimeGrammarField(uint32_t(pMember->Proxies.size()), this));
   // Covers a proxy list that was already out of step before the insertion, for example one still
   // empty because no item had been asked for.
   bringProxiesInStep();
}

// Later codes move down one position, so a proxy held for ItemIndex now reads the code that
// followed. The surplus proxy at the end stays until the lists are next matched.
void VXTdateTimeGrammar::removeMaskItem(uint32_t ItemIndex)
{
   COL_PRE(ItemIndex < pMember->Mask.size());
   pMember->Mask.remove(ItemIndex);
}

void VXTdateTimeGrammar::clearMaskItem()
{
   pMember->Mask.clear();
}

uint32_t VXTdateTimeGrammar::maskItemCode(uint32_t ItemIndex) const
{
   return pMember->Mask.get(ItemIndex);
}

void VXTdateTimeGrammar::setMaskItemCode(uint32_t ItemIndex, uint32_t Code)
{
   pMember->Mask.set(ItemIndex, Code);
}
