/*
 * Binds two small definition classes to the members of a stored instance, so that their accessors
 * read and write the store and keep no value of their own. initializeMembers has to have bound the
 * members before an accessor is used. Text is read through VXTtextOf, which other definition
 * classes use too.
 */
#include "VXTenumerationGrammar.h"

// Checks in turn that the member is bound, that its instance is a simple one and that its value is
// text, because the cast and the returned reference rely on all three.
const COLstring& VXTtextOf(const TREcppMemberSimple<COLstring>& Member)
{
   Member.checkInstance();
   TREinstance* pChild = Member.instance();
   COL_PRE_MSG(pChild->classType() == TREinstance::eSimple,
               "pLocalBoundInstance->classType() == TInstance::ClassType");
   TREvariant& Value = static_cast<TREinstanceSimple*>(pChild)->value();
   Value.requireType(TREvariantTypeEnum::eString);
   return Value.string();
}

struct VXTenumerationGrammar::Members
{
   TREcppMemberSimple<COLstring> Name;
   TREcppMemberSimple<COLstring> Description;
   VXTsimpleVector<COLstring> Enum;
};

VXTenumerationGrammar::VXTenumerationGrammar() : pMember(std::make_unique<Members>()) {}

// Defaulted here because unique_ptr needs the complete Members type to delete it.
VXTenumerationGrammar::~VXTenumerationGrammar() = default;

uint16_t VXTenumerationGrammar::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                                  uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(pMember->Name, "Name");
   List.add(pMember->Description, "Description");
   List.add(pMember->Enum, "Enum");
   return List.next();
}

const COLstring& VXTenumerationGrammar::name() const
{
   return VXTtextOf(pMember->Name);
}

void VXTenumerationGrammar::setName(const COLstring& Name)
{
   pMember->Name.set(Name);
}

const COLstring& VXTenumerationGrammar::description() const
{
   return VXTtextOf(pMember->Description);
}

void VXTenumerationGrammar::setDescription(const COLstring& Description)
{
   pMember->Description.set(Description);
}

uint32_t VXTenumerationGrammar::countOfEnumItem() const
{
   return pMember->Enum.size();
}

COLstring VXTenumerationGrammar::enumItem(uint32_t ItemIndex) const
{
   COL_PRE(ItemIndex < pMember->Enum.size());
   return pMember->Enum.get(ItemIndex);
}

void VXTenumerationGrammar::setEnumItem(uint32_t ItemIndex, const COLstring& Value)
{
   COL_PRE(ItemIndex < pMember->Enum.size());
   pMember->Enum.set(ItemIndex, Value);
}

void VXTenumerationGrammar::insertEnumItem(uint32_t ItemIndex)
{
   // The end position is allowed here: with 3 items, index 3 appends, while the same index fails
   // in enumItem, setEnumItem and removeEnumItem.
   COL_PRE(ItemIndex <= pMember->Enum.size());
   pMember->Enum.insert(ItemIndex, COLstring());
}

void VXTenumerationGrammar::removeEnumItem(uint32_t ItemIndex)
{
   COL_PRE(ItemIndex < pMember->Enum.size());
   pMember->Enum.remove(ItemIndex);
}

uint16_t VXTfunction::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(Code, "Code");
   return List.next();
}

const COLstring& VXTfunction::code() const
{
   return VXTtextOf(Code);
}

// The parameter is not called Code, which would hide the member written here.
void VXTfunction::setCode(const COLstring& NewCode)
{
   Code.set(NewCode);
}
