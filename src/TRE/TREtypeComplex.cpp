#include "TREtypeComplex.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "TREcppClass.h"
#include "TREinstanceComplex.h"
#include "TREnamespace.h"
#include "TREcppClassInstance.h"
#include "TREtypeComplexFunction.h"
#include "TREtypeDescription.h"

#include <mutex>

using Lock = std::lock_guard<COLmutex>;

TREtype* TREtypeComplexMember::type() const
{
   if (pType == nullptr)
      pType = TREnamespace::instance().type(TypeName.c_str());
   return pType;
}

bool TREtypeComplexMember::isVector() const
{
   return MaxOccurs >= 2;
}

TREtypeComplex::TREtypeComplex(const COLstring& TypeName) : Name(TypeName) {}

TREtypeComplex::~TREtypeComplex() = default;

bool TREtypeComplex::cascadeLock() const
{
   Lock Guard(Mutex);
   return CascadeLock;
}

TREtypeComplex* TREtypeComplex::type()
{
   static TREtype* const pReturnType = TREnamespace::instance().findType("ComplexType");
   COL_PRE(pReturnType != NULL);
   const TREtype::EClassType eComplex = TREtype::eComplex;
   COL_PRE(pReturnType->classType() == eComplex);
   return static_cast<TREtypeComplex*>(pReturnType);
}

TREtypeComplex* TREtypeComplex::lookup(const char* TypeName, CreateFunction Create,
                                       const char* Text)
{
   return TREnamespace::instance().complexType(TypeName, Create, Text);
}

void TREtypeComplex::addMember(const COLstring& MemberName, uint32_t MinOccurs,
                               uint32_t MaxOccurs, TREtype* pMemberType, bool Identity,
                               bool Global)
{
   std::unique_lock<COLmutex> Tree = lockTree();
   {
      Lock Guard(Mutex);
      COL_PRE(pMemberType != NULL);
      COL_PRE(size_t(BaseMemberCount) + Members.size() < 0xFFFF);
      auto pMember = std::make_unique<TREtypeComplexMember>();
      pMember->Name = MemberName;
      pMember->MinOccurs = MinOccurs;
      pMember->MaxOccurs = MaxOccurs;
      pMember->TypeName = pMemberType->name();
      pMember->pType = pMemberType;
      pMember->Identity = Identity;
      pMember->Global = Global;
      const uint16_t Index = uint16_t(BaseMemberCount + Members.size());
      Members.push_back(std::move(pMember));
      // A repeated name maps to the newer member.
      MemberIndexes.remove(MemberName.c_str());
      MemberIndexes.insert(TREfastHashKey(Members.back()->Name.c_str()), Index);
      if (Identity)
         Identities.push_back(Index);
   }
   // The tree is written outside the type's mutex: its instances are typed by the meta types,
   // whose registration takes the global mutex.
   if (pDescription != nullptr)
   {
      TREtypeComplexMemberDescription* pEntry = pDescription->Member.add();
      pEntry->Name.set(MemberName);
      pEntry->MinOccurs.set(MinOccurs);
      pEntry->MaxOccurs.set(MaxOccurs);
      pEntry->Type.set(pMemberType->name());
      pEntry->Identity.set(Identity);
      pEntry->Global.set(Global);
   }
}

std::unique_lock<COLmutex> TREtypeComplex::lockTree() const
{
   if (pOwner == nullptr)
      return std::unique_lock<COLmutex>();
   return std::unique_lock<COLmutex>(pOwner->mutex());
}

void TREtypeComplex::attachDescription(TREnamespace* pNamespace,
                                       TREtypeComplexDescription* pNewDescription)
{
   pOwner = pNamespace;
   pDescription = pNewDescription;
   if (pNewDescription == nullptr)
   {
      // The method objects lived in the description.
      Lock Guard(Mutex);
      Methods.clear();
      for (const auto& pOwned : OwnedMethods)
         Methods.push_back(&pOwned->object());
   }
}

void TREtypeComplex::removeLastOwnMember()
{
   std::unique_lock<COLmutex> Tree = lockTree();
   {
      Lock Guard(Mutex);
      if (Members.empty())
         return;
      const uint16_t Index = uint16_t(BaseMemberCount + Members.size() - 1);
      if (!Identities.empty() && Identities.back() == Index)
         Identities.pop_back();
      Members.pop_back();
      rebuildIndexMap();
   }
   if (pDescription != nullptr && pDescription->Member.size() != 0)
      pDescription->Member.remove(pDescription->Member.size() - 1);
}

void TREtypeComplex::rebuildIndexMap()
{
   MemberIndexes.clear();
   for (size_t i = 0; i < Members.size(); ++i)
   {
      MemberIndexes.remove(Members[i]->Name.c_str());
      MemberIndexes.insert(TREfastHashKey(Members[i]->Name.c_str()), uint16_t(BaseMemberCount + i));
   }
}

uint16_t TREtypeComplex::countOfMember() const
{
   Lock Guard(Mutex);
   return uint16_t(BaseMemberCount + Members.size());
}

uint16_t TREtypeComplex::countOfOwnMember() const
{
   Lock Guard(Mutex);
   return uint16_t(Members.size());
}

uint16_t TREtypeComplex::firstOwnMemberIndex() const
{
   Lock Guard(Mutex);
   return BaseMemberCount;
}

const TREtypeComplexMember& TREtypeComplex::member(uint16_t Index) const
{
   Lock Guard(Mutex);
   if (Index < BaseMemberCount && pBaseType != nullptr)
      return pBaseType->member(Index);
   const uint64_t ItemIndex = uint64_t(Index) - BaseMemberCount;
   const uint64_t m_Size = Members.size();
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
   return *Members[ItemIndex];
}

uint16_t TREtypeComplex::memberIndex(const char* MemberName) const
{
   Lock Guard(Mutex);
   if (uint16_t* pIndex = const_cast<TREnameTable<uint16_t>&>(MemberIndexes).find(MemberName))
      return *pIndex;
   if (pBaseType != nullptr)
      return pBaseType->memberIndex(MemberName);
   return 0xFFFF;
}

const TREtypeComplexMember* TREtypeComplex::findMember(const char* MemberName) const
{
   Lock Guard(Mutex);
   const uint16_t Count = countOfMember();
   for (uint16_t i = 0; i < Count; ++i)
   {
      const TREtypeComplexMember& Member = member(i);
      if (Member.Name == MemberName)
         return &Member;
   }
   return nullptr;
}

uint16_t TREtypeComplex::countOfIdentity() const
{
   Lock Guard(Mutex);
   return uint16_t(Identities.size());
}

uint16_t TREtypeComplex::identityMemberIndex(uint16_t Position) const
{
   Lock Guard(Mutex);
   const uint64_t ItemIndex = Position, m_Size = Identities.size();
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
   return Identities[Position];
}

bool TREtypeComplex::hasBaseType() const
{
   Lock Guard(Mutex);
   return pBaseType != nullptr;
}

TREtypeComplex* TREtypeComplex::baseType() const
{
   Lock Guard(Mutex);
   COL_PRE(pBaseType != NULL);
   return pBaseType;
}

void TREtypeComplex::setBaseType(TREtypeComplex* pBase)
{
   COL_PRE(pBase != NULL);
   // A type cannot derive from itself, directly or through its bases: the base chain would
   // never end. Checked before this type's mutex is taken: the walk locks the base chain
   // one type at a time, and a base's mutex is never taken before its derived type's.
   COL_PRE(!pBase->isDerivedFrom(this));
   std::unique_lock<COLmutex> Tree = lockTree();
   {
      Lock Guard(Mutex);
      if (pBaseType != nullptr)
         return;
      pBaseType = pBase;
      BaseMemberCount = pBase->countOfMember();
      rebuildIndexMap();
      {
         Lock BaseGuard(pBase->Mutex);
         pBase->DerivedTypes.push_back(this);
      }
   }
   if (pDescription != nullptr)
      pDescription->BaseType.set(pBase->name());
}

void TREtypeComplex::clearBaseType()
{
   std::unique_lock<COLmutex> Tree = lockTree();
   {
      Lock Guard(Mutex);
      if (pBaseType == nullptr)
         return;
      {
         Lock BaseGuard(pBaseType->Mutex);
         std::vector<TREtypeComplex*>& Derived = pBaseType->DerivedTypes;
         for (size_t i = Derived.size(); i-- > 0;)
            if (Derived[i] == this)
            {
               Derived.erase(Derived.begin() + i);
               break;
            }
      }
      pBaseType = nullptr;
      BaseMemberCount = 0;
      rebuildIndexMap();
   }
   if (pDescription != nullptr)
      pDescription->BaseType.set(COLstring());
}

bool TREtypeComplex::isDerivedFrom(const TREtypeComplex* pOther) const
{
   for (const TREtypeComplex* pType = this; pType != nullptr;)
   {
      if (pType == pOther)
         return true;
      Lock Guard(pType->Mutex);
      pType = pType->pBaseType;
   }
   return false;
}

uint16_t TREtypeComplex::countOfDerivedType() const
{
   Lock Guard(Mutex);
   return uint16_t(DerivedTypes.size());
}

TREtypeComplex* TREtypeComplex::derivedType(uint16_t Position) const
{
   Lock Guard(Mutex);
   const uint64_t ItemIndex = Position, m_Size = DerivedTypes.size();
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
   return DerivedTypes[Position];
}

uint16_t TREtypeComplex::countOfMethod() const
{
   Lock Guard(Mutex);
   const size_t Inherited = pBaseType != nullptr ? pBaseType->countOfMethod() : 0;
   return uint16_t(Inherited + Methods.size());
}

TREtypeComplexFunction& TREtypeComplex::method(uint16_t Position) const
{
   Lock Guard(Mutex);
   const uint16_t Inherited = pBaseType != nullptr ? pBaseType->countOfMethod() : 0;
   if (Position < Inherited)
      return pBaseType->method(Position);
   const uint64_t ItemIndex = uint64_t(Position) - Inherited, m_Size = Methods.size();
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
   return *Methods[ItemIndex];
}

TREtypeComplexFunction& TREtypeComplex::addMethod(const COLstring& MethodName)
{
   // The method object is built before the type's mutex is taken: registering
   // "TypeComplexFunction" takes the global mutex, which is never taken after a type mutex.
   std::unique_lock<COLmutex> Tree = lockTree();
   COL_PRE(countOfMethod() < 0xFFFF);
   TREtypeComplexFunction* pFunction;
   if (pDescription != nullptr)
      pFunction = pDescription->Method.add();
   else
   {
      auto pNew = std::make_unique<TREcppClassInstance<TREtypeComplexFunction>>();
      pFunction = &pNew->object();
      Lock Guard(Mutex);
      OwnedMethods.push_back(std::move(pNew));
   }
   pFunction->Name.setValue(MethodName);
   Lock Guard(Mutex);
   Methods.push_back(pFunction);
   return *pFunction;
}

void TREtypeComplex::removeLastOwnMethod()
{
   std::unique_lock<COLmutex> Tree = lockTree();
   {
      Lock Guard(Mutex);
      if (Methods.empty())
         return;
      Methods.pop_back();
   }
   if (pDescription != nullptr && pDescription->Method.size() != 0)
      pDescription->Method.remove(pDescription->Method.size() - 1);
   else if (!OwnedMethods.empty())
   {
      Lock Guard(Mutex);
      OwnedMethods.pop_back();
   }
}

const COLstring& TREtypeComplex::description() const
{
   Lock Guard(Mutex);
   return Description;
}

void TREtypeComplex::setDescription(const COLstring& Text)
{
   std::unique_lock<COLmutex> Tree = lockTree();
   {
      Lock Guard(Mutex);
      if (Description == Text)
         return;
      Description = Text;
   }
   if (pDescription != nullptr)
      pDescription->Description.set(Text);
}

void TREtypeComplex::setCascadeLock(bool Flag)
{
   // Every registration sets the flag again: the tree is written only when it changes.
   std::unique_lock<COLmutex> Tree = lockTree();
   {
      Lock Guard(Mutex);
      if (CascadeLock == Flag)
         return;
      CascadeLock = Flag;
   }
   if (pDescription != nullptr)
      pDescription->CascadeLock.set(Flag);
}

void TREtypeComplex::setCreateFunction(CreateFunction Create)
{
   Lock Guard(Mutex);
   pCreate = Create;
}

bool TREtypeComplex::hasCreateFunction() const
{
   Lock Guard(Mutex);
   return pCreate != nullptr;
}

TREcppClass* TREtypeComplex::createCppClass() const
{
   CreateFunction Create;
   {
      Lock Guard(Mutex);
      Create = pCreate;
   }
   COL_PRE_MSG(Create != NULL, "pMember->pCreateCppClassFunction != NULL");
   return Create();
}

void TREtypeComplex::initializeInstance(TREinstanceComplex& Instance) const
{
   const uint16_t Count = countOfMember();
   for (uint16_t i = 0; i < Count; ++i)
   {
      const TREtypeComplexMember& Member = member(i);
      Instance.bindMember(i, Member.Name.c_str(), Member.MinOccurs, Member.MaxOccurs,
                          Member.type(), Member.Global);
   }
}
