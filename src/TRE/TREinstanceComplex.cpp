/*
 * Stores a complex instance as a list of slots, each a TREinstanceSimple that holds one child
 * instance. Without a version table (pVersions is null) pType is the type and a member's index is
 * its slot number. Once versions may differ in type, pVersions maps each version to an entry of a
 * type table, and slotOfMemberIn turns a member index into a slot. Non-const accessors create the
 * slots on first use. Object ids are registered with the root under the type's name, so attach and
 * setObjectId unregister before a change and register after it.
 */
#include "TREinstanceComplex.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "TREcppClass.h"
#include "TREinstanceVector.h"
#include "TRErootInstance.h"

namespace
{
void checkIndex(uint64_t ItemIndex, uint64_t m_Size)
{
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
}
} // namespace

TREinstanceComplex::~TREinstanceComplex()
{
   // Unregistering needs the id, the type and the root, so it comes before anything is torn down.
   // It has its own try, so that a failure here does not keep the bound object from learning that
   // its instance goes away.
   try
   {
      if (ObjectId != 0 && pType != nullptr && pRoot != nullptr)
         pRoot->unregisterInstance(*this);
   }
   catch (const COLerror&)
   {
   }
   try
   {
      if (pCppClass != nullptr)
      {
         TREcppClass* pObject = pCppClass;
         pCppClass = nullptr;
         pObject->instanceDetached(this);
      }
   }
   catch (const COLerror&)
   {
   }
   // The children go before the base destructor raises instanceDeleted.
   Children.clear();
   pVersions.reset();
}

TREtypeComplex* TREinstanceComplex::type() const
{
   // With a version table the answer follows the root's current version, and pType is not
   // consulted.
   if (pVersions)
      return pVersions->Types[currentEntry()].pType;
   COL_PRE_AT("../TRE/TREinstance", pType != NULL);
   return static_cast<TREtypeComplex*>(pType);
}

uint16_t TREinstanceComplex::currentEntry() const
{
   const uint16_t Version = currentVersion();
   // Two lookups: with Versions {0, 0, 1} and current version 2 the entry is 1. Callers make sure
   // that pVersions exists.
   checkIndex(Version, pVersions->Versions.size());
   const uint16_t Entry = pVersions->Versions[Version];
   checkIndex(Entry, pVersions->Types.size());
   return Entry;
}

void TREinstanceComplex::setType(TREtype* pNewType)
{
   COL_PRE(pNewType != NULL && pNewType->classType() == TREtype::eComplex);
   setType(static_cast<TREtypeComplex*>(pNewType));
}

void TREinstanceComplex::setType(TREtypeComplex* pNewType)
{
   // With a table the new type applies to the current version alone. Other versions keep their
   // entries, and the slots of the old type stay for them.
   if (pVersions)
   {
      const uint16_t Entry = findVersionTypeInfo(pNewType, false);
      pVersions->Versions[currentVersion()] = Entry;
      return;
   }
   // A global instance has one type for all versions, and a single version needs no table, so both
   // go on to the plain replacement below.
   if (pType != nullptr && pType != pNewType && pRoot != nullptr && pRoot->countOfVersion() >= 2 &&
       !IsGlobal)
   {
      // The switch records the old type's members at the slots they have now, so those slots must
      // exist first. Example: an old type with 2 members and an unrelated new one with 3, set in
      // version 1 of 2, give slots 0-1 and 2-4 and Versions {0, 1}.
      initializeChildren();
      switchToMultiVersion();
      const uint16_t Entry = findVersionTypeInfo(pNewType, false);
      pVersions->Versions[currentVersion()] = Entry;
      return;
   }
   if (pType != pNewType && ObjectId != 0 && pRoot != nullptr && pType != nullptr)
   {
      // Ids are registered per type name: follow the instance to its new name.
      pRoot->unregisterInstance(*this);
      pType = pNewType;
      pRoot->registerInstance(*this);
      return;
   }
   pType = pNewType;
}

void TREinstanceComplex::setTypeInEveryVersion(TREtypeComplex* pNewType)
{
   COL_PRE(pNewType != NULL);
   if (pVersions)
   {
      // Unlike setType, this points each version at the entry. Without a table it replaces pType
      // even when the root has several versions.
      const uint16_t Entry = findVersionTypeInfo(pNewType, false);
      for (uint16_t& VersionEntry : pVersions->Versions)
         VersionEntry = Entry;
      return;
   }
   if (pType == pNewType)
      return;
   // Ids are registered per type name: follow the instance to its new name.
   const bool Registered = ObjectId != 0 && pRoot != nullptr && pType != nullptr;
   if (Registered)
      pRoot->unregisterInstance(*this);
   pType = pNewType;
   if (Registered)
      pRoot->registerInstance(*this);
}

void TREinstanceComplex::clearType()
{
   // Takes away the type and the table; the slots and the object id are left as they are.
   pVersions.reset();
   pType = nullptr;
}

void TREinstanceComplex::clearContent()
{
   if (pCppClass != nullptr)
   {
      TREcppClass* pObject = pCppClass;
      pCppClass = nullptr;
      pObject->instanceDetached(this);
   }
   // Must come before the type is dropped, since the id is registered under the type's name.
   if (ObjectId != 0 && pRoot != nullptr && hasType())
   {
      pRoot->unregisterInstance(*this);
      ObjectId = 0;
   }
   Children.clear();
   HasChildren = false;
   pVersions.reset();
   pType = nullptr;
}

void TREinstanceComplex::setCppClass(TREcppClass* pObject)
{
   // The pointer is empty while the previous object is told. Setting the same object again tells
   // nobody.
   TREcppClass* pPrevious = pCppClass;
   pCppClass = nullptr;
   if (pPrevious != nullptr && pPrevious != pObject)
      pPrevious->instanceDetached(this);
   pCppClass = pObject;
}

void TREinstanceComplex::setObjectId(uint32_t Id)
{
   COL_PRE(root() != NULL);
   if (ObjectId != 0)
   {
      // The root is given the instance and not the id, so the old id must still be in place here,
      // and the new one must be set before registering. Id 0 means none: the instance is just
      // unregistered.
      pRoot->unregisterInstance(*this);
      ObjectId = 0;
   }
   if (Id != 0)
   {
      ObjectId = Id;
      pRoot->registerInstance(*this);
   }
}

void TREinstanceComplex::assignObjectId()
{
   // An id once given stays, so references already written with it keep leading here.
   if (ObjectId != 0)
      return;
   COL_PRE(root() != NULL);
   setObjectId(pRoot->nextObjectId(type()->name()));
}

void TREinstanceComplex::attach(TRErootInstance* pNewRoot, TREinstance* pNewParent)
{
   // The old root has to be left before pRoot changes. attach is also called with the present root
   // and parent, by initializeChildren and findVersionTypeInfo, to pass them down to slots just
   // added.
   if (ObjectId != 0 && pRoot != nullptr && hasType())
      pRoot->unregisterInstance(*this);
   for (std::unique_ptr<TREinstanceSimple>& pSlot : Children)
      pSlot->attach(pNewRoot, this);
   setRootAndParent(pNewRoot, pNewParent);
   if (ObjectId != 0 && pNewRoot != nullptr && hasType())
      pNewRoot->registerInstance(*this);
}

void TREinstanceComplex::ensureChildren()
{
   if (!HasChildren)
      initializeChildren();
}

TREinstance* TREinstanceComplex::initializeSlot(uint16_t Slot, const TREtypeComplexMember& Member)
{
   checkIndex(Slot, Children.size());
   TREtype* pMemberType = Member.type();
   // A member that may occur twice or more is held as a vector, whatever the class of its own
   // type.
   const int Kind = Member.MaxOccurs >= 2 ? int(TREtype::eVector) : int(pMemberType->classType());
   return Children[Slot]->initializeChild(Kind, pMemberType, pRoot, this, Member.Global);
}

void TREinstanceComplex::initializeChildren()
{
   HasChildren = true;
   if (pVersions)
   {
      // Each entry covers the members that its type adds. Inherited ones belong to the entry of
      // the base type, which is in the table too.
      for (size_t e = 0; e < pVersions->Types.size(); ++e)
      {
         TREtypeComplex* pEntryType = pVersions->Types[e].pType;
         const uint16_t First = pEntryType->firstOwnMemberIndex();
         const uint16_t Own = pEntryType->countOfOwnMember();
         for (uint16_t j = 0; j < Own; ++j)
            initializeSlot(pVersions->Types[e].MemberSlots[j], pEntryType->member(uint16_t(First + j)));
      }
      return;
   }
   if (pType == nullptr)
      return;
   const uint16_t Count = type()->countOfMember();
   if (Children.size() == Count)
      return;
   setCountOfChild(Count);
   type()->initializeInstance(*this);
   // Passes root and parent down into the children that the type has just set up.
   attach(pRoot, pParent);
}

void TREinstanceComplex::setCountOfChild(uint16_t Count)
{
   HasChildren = true;
   // Slots are dropped from the end together with their content; the leading ones keep theirs. New
   // slots know their root and parent, but hold no typed child until they are initialized.
   while (Children.size() > Count)
      Children.pop_back();
   while (Children.size() < Count)
   {
      Children.push_back(std::make_unique<TREinstanceSimple>());
      Children.back()->setRootAndParent(pRoot, this);
   }
}

void TREinstanceComplex::setCountOfChildAndInitialize(uint16_t Count)
{
   setCountOfChild(Count);
   initializeChildren();
}

uint16_t TREinstanceComplex::countOfChildSlot()
{
   if (!HasChildren && !pVersions)
      initializeChildren();
   // Counts slots, not members: with a table it includes the slots of types that other versions
   // use.
   return uint16_t(Children.size());
}

TREinstanceSimple* TREinstanceComplex::childSlot(uint16_t Slot)
{
   checkIndex(Slot, Children.size());
   return Children[Slot].get();
}

uint16_t TREinstanceComplex::slotOfMemberIn(uint16_t Entry, uint16_t Member) const
{
   // Member numbers run through the base chain first, so an index below the entry's first own
   // member belongs to an ancestor. Example: a base with 2 members and a derived type with 3 more.
   // Member 3 is MemberSlots[1] of the derived entry (3 - 2); member 1 moves on to the base entry
   // and is MemberSlots[1] there.
   while (true)
   {
      checkIndex(Entry, pVersions->Types.size());
      const VersionTypeInfo& Info = pVersions->Types[Entry];
      const uint16_t First = Info.pType->firstOwnMemberIndex();
      // A type without a base ends the walk, because its BaseTypeIndex of 0 is a filler and not a
      // link.
      if (Member >= First || !Info.pType->hasBaseType())
      {
         checkIndex(uint16_t(Member - First), Info.MemberSlots.size());
         return Info.MemberSlots[Member - First];
      }
      Entry = uint16_t(Info.BaseTypeIndex);
   }
}

TREinstanceSimple* TREinstanceComplex::slotOfMember(uint16_t Index)
{
   if (pVersions)
   {
      if (!HasChildren)
         initializeChildren();
      return childSlot(slotOfMemberIn(currentEntry(), Index));
   }
   ensureChildren();
   return childSlot(Index);
}

TREinstance* TREinstanceComplex::bindMember(uint16_t Index, const char*, uint32_t,
                                            uint32_t MaxOccurs, TREtype* pMemberType, bool Global)
{
   uint16_t Slot = Index;
   if (pVersions)
   {
      initializeChildren();
      Slot = slotOfMemberIn(currentEntry(), Index);
   }
   else
   {
      // Without a table the slots for all members are made at once, but just the one asked for
      // gets its child here.
      HasChildren = true;
      if (Children.empty())
         setCountOfChild(type()->countOfMember());
   }
   checkIndex(Slot, Children.size());
   const int Kind = MaxOccurs >= 2 ? int(TREtype::eVector) : int(pMemberType->classType());
   return Children[Slot]->initializeChild(Kind, pMemberType, pRoot, this, Global);
}

TREinstance* TREinstanceComplex::child(uint16_t Index)
{
   return slotOfMember(Index)->childInstance();
}

TREinstance* TREinstanceComplex::child(const char* MemberName)
{
   initializeChildren();
   const uint16_t Index = type()->memberIndex(MemberName);
   // An unknown name has the index 0xFFFF and fails here.
   checkIndex(Index, type()->countOfMember());
   return child(Index);
}

const TREinstance* TREinstanceComplex::child(uint16_t Index) const
{
   // A const instance cannot create its slots, so asking before they exist fails, where the
   // non-const overload would create them.
   COL_PRE_MSG(HasChildren, "pThis->pChildren");
   if (pVersions)
   {
      const uint16_t Slot = slotOfMemberIn(currentEntry(), Index);
      checkIndex(Slot, Children.size());
      return Children[Slot]->childInstance();
   }
   checkIndex(Index, Children.size());
   return Children[Index]->childInstance();
}

const TREinstance* TREinstanceComplex::child(const char* MemberName) const
{
   COL_PRE_MSG(HasChildren, "pThis->pChildren");
   const uint16_t Index = type()->memberIndex(MemberName);
   checkIndex(Index, type()->countOfMember());
   return child(Index);
}

uint16_t TREinstanceComplex::countOfChild()
{
   // With a table the slots of other versions' types must not be counted, so the current type
   // gives the number.
   if (pVersions)
      return type()->countOfMember();
   ensureChildren();
   return uint16_t(Children.size());
}

uint16_t TREinstanceComplex::countOfChild() const
{
   if (pVersions)
      return type()->countOfMember();
   // Zero while the slots have not been created, whatever the type declares.
   return uint16_t(Children.size());
}

bool TREinstanceComplex::hasMember(const char* MemberName) const
{
   return hasType() && type()->memberIndex(MemberName) != 0xFFFF;
}

const char* TREinstanceComplex::memberNameOf(const TREinstance* pChild) const
{
   COL_PRE_MSG(HasChildren, "pChildren");
   const uint16_t Count = countOfChild();
   // Compares addresses among the members of the current version. A child that belongs to another
   // version's type is not found and fails the check below.
   for (uint16_t i = 0; i < Count; ++i)
      if (child(i) == pChild)
         return type()->member(i).Name.c_str();
   COL_PRE(false);
   return nullptr;
}

bool TREinstanceComplex::isInstanceOf(const TREtype* pOther) const
{
   if (pOther == nullptr || pOther->classType() != TREtype::eComplex || !hasType())
      return false;
   return type()->isDerivedFrom(static_cast<const TREtypeComplex*>(pOther));
}

bool TREinstanceComplex::isEqual(const TREinstance& Other) const
{
   if (Other.classType() != eComplex)
      return false;
   const TREinstanceComplex& OtherComplex = static_cast<const TREinstanceComplex&>(Other);
   // Types are not compared: children are matched by position, so instances of two types are equal
   // when their children are.
   const uint16_t Count = countOfChild();
   if (Count != OtherComplex.countOfChild())
      return false;
   for (uint16_t i = 0; i < Count; ++i)
      if (!child(i)->isEqual(*OtherComplex.child(i)))
         return false;
   return true;
}

bool TREinstanceComplex::isIdentityEqual(const TREinstance& Other) const
{
   if (Other.classType() != eComplex)
      return false;
   const TREinstanceComplex& OtherComplex = static_cast<const TREinstanceComplex&>(Other);
   if (!hasType() || !OtherComplex.hasType() || type() != OtherComplex.type())
      return false;
   const TREtypeComplex* pMyType = type();
   // A type without identity members makes two of its instances equal without looking at a child.
   const uint16_t Count = pMyType->countOfIdentity();
   for (uint16_t i = 0; i < Count; ++i)
   {
      const uint16_t Member = pMyType->identityMemberIndex(i);
      // Without slots there are no values to compare: two instances that both lack them are equal,
      // and one that lacks them differs from one that has them.
      if (!HasChildren || !OtherComplex.HasChildren)
         return !HasChildren && !OtherComplex.HasChildren;
      if (!child(Member)->isIdentityEqual(*OtherComplex.child(Member)))
         return false;
   }
   return true;
}

void TREinstanceComplex::assign(const TREinstance& Orig)
{
   COL_PRE(Orig.classType() == eComplex);
   const TREinstanceComplex& Source = static_cast<const TREinstanceComplex&>(Orig);
   if (this == &Source)
      return;
   // With a table this sets the type of the current version alone, and the loop below then fills
   // the slots of that type.
   if (Source.hasType())
      setType(Source.type());
   else
      clearType();
   if (Source.HasChildren)
   {
      const uint16_t Count = Source.countOfChild();
      if (!pVersions)
         setCountOfChild(Count);
      else
         initializeChildren();
      for (uint16_t i = 0; i < Count; ++i)
      {
         // The slot numbers of one member may differ on the two sides, so each side translates i
         // through its own table: member 0 can be slot 2 here and slot 0 in the source.
         TREinstanceSimple* pSlot = pVersions ? slotOfMember(i) : Children[i].get();
         pSlot->setRootAndParent(pRoot, this);
         const TREinstanceSimple* pSourceSlot =
             Source.pVersions ? Source.Children[Source.slotOfMemberIn(Source.currentEntry(), i)].get()
                              : Source.Children[i].get();
         pSlot->assign(*pSourceSlot);
         pSlot->attach(pRoot, this);
      }
   }
   else if (HasChildren && !pVersions)
   {
      Children.clear();
   }
   raiseAssigned();
}

void TREinstanceComplex::assignFrom(TREinstance* pOrig)
{
   COL_PRE(pOrig != NULL);
   COL_PRE(pOrig->classType() == eComplex);
   TREinstanceComplex* pSource = static_cast<TREinstanceComplex*>(pOrig);
   if (pSource == this)
      return;
   // Raised first, so that listeners of the source are told while it still has its content.
   pSource->raiseAssigning();
   const uint32_t Id = pSource->ObjectId;
   if (Id != 0)
   {
      // The source gives up the id before this instance takes it, so the two are not registered
      // under one id at the same time. Without a root here the id is dropped.
      pSource->setObjectId(0);
      if (pRoot != nullptr)
         setObjectId(Id);
   }
   Children.clear();
   HasChildren = pSource->HasChildren;
   // Each slot takes over the source's slot at the same storage index: held instances and
   // version tables move with it.
   for (size_t i = 0; i < pSource->Children.size(); ++i)
   {
      Children.push_back(std::make_unique<TREinstanceSimple>());
      Children.back()->setRootAndParent(pRoot, this);
      Children.back()->assignFrom(pSource->Children[i].get());
      Children.back()->attach(pRoot, this);
   }
   raiseAssigned();
}

TREinstance* TREinstanceComplex::bindToIndex(uint32_t Index)
{
   COL_PRE_MSG(HasChildren, "pChildren");
   // Index counts slots, and one past the end gives null where child() would fail.
   if (Index >= Children.size())
      return nullptr;
   return Children[Index]->childInstance();
}

TREinstance* TREinstanceComplex::bindToChild(const char* MemberName, const COLstring& Value)
{
   COL_PRE_MSG(HasChildren, "pChildren");
   for (std::unique_ptr<TREinstanceSimple>& pSlot : Children)
   {
      // The first child that has the value wins; each child decides through its own hasChildValue.
      TREinstance* pInstance = pSlot->childInstance();
      if (pInstance->hasChildValue(MemberName, Value))
         return pInstance;
   }
   return nullptr;
}

bool TREinstanceComplex::hasChildValue(const char* MemberName, const COLstring& Value) const
{
   COL_PRE_MSG(HasChildren, "pChildren");
   if (!hasType())
      return false;
   const uint16_t Index = type()->memberIndex(MemberName);
   // Also catches unknown names, whose index is 0xFFFF.
   if (Index >= countOfChild())
      return false;
   const TREinstance* pChild = child(Index);
   if (pChild->classType() != eSimple)
      return false;
   const TREvariant& Current = static_cast<const TREinstanceSimple*>(pChild)->value();
   // The text is parsed as the member's own base type, so values are compared and not spellings.
   // Text that cannot be parsed counts as a different value.
   TREvariant Probe;
   try
   {
      Probe.fromString(Value, Current.baseType());
   }
   catch (const COLerror&)
   {
      return false;
   }
   return Probe == Current;
}

void TREinstanceComplex::detachBindings()
{
   // The instance lives on afterwards. Its C++ object is told first, then the base tells the
   // member holder and the listeners.
   if (pCppClass != nullptr)
   {
      TREcppClass* pObject = pCppClass;
      pCppClass = nullptr;
      pObject->instanceDetached(this);
   }
   TREinstance::detachBindings();
}

void TREinstanceComplex::checkVersionCount() const
{
   if (pRoot == nullptr)
      return;
   // The table holds one entry per version of the root. The check runs after the table has
   // changed, so the root's count must already be updated when addVersion or removeVersion reaches
   // this instance.
   const bool Matches = pVersions->Versions.size() == pRoot->countOfVersion();
   COL_PRE_MSG(Matches, "pThis->pVersions->Versions.size() == pThis->root()->countOfVersion()");
}

void TREinstanceComplex::addVersion(uint16_t SourceVersion)
{
   for (std::unique_ptr<TREinstanceSimple>& pSlot : Children)
      pSlot->addVersion(SourceVersion);
   if (!pVersions)
      return;
   checkIndex(SourceVersion, pVersions->Versions.size());
   // The new version goes to the end and starts with the type of its source: {0, 1} with source 1
   // becomes {0, 1, 1}.
   pVersions->Versions.push_back(pVersions->Versions[SourceVersion]);
   checkVersionCount();
}

void TREinstanceComplex::removeVersion(uint16_t Version)
{
   for (std::unique_ptr<TREinstanceSimple>& pSlot : Children)
      pSlot->removeVersion(Version);
   if (!pVersions)
      return;
   checkIndex(Version, pVersions->Versions.size());
   // Later versions move down by one: removing version 0 from {0, 1, 1} leaves {1, 1}. The type
   // entry 0 stays in Types, even with no version using it.
   pVersions->Versions.erase(pVersions->Versions.begin() + Version);
   checkVersionCount();
}

void TREinstanceComplex::switchToMultiVersion()
{
   if (pVersions)
      return;
   COL_PRE_AT("../TRE/TREinstance", pType != NULL);
   pVersions = std::make_unique<Versions>();
   // Passing true keeps the present members at their present slots, so no content moves. All
   // versions then start on this one type.
   const uint16_t Entry = findVersionTypeInfo(static_cast<TREtypeComplex*>(pType), true);
   pVersions->Versions.assign(countOfVersion(), Entry);
}

uint16_t TREinstanceComplex::findVersionTypeInfo(TREtypeComplex* pVersionType, bool IdentitySlots)
{
   // Base types are entered first, so BaseIndex is known when the entry is pushed. Example: B has
   // 2 members and D adds 1. The switch gives B entry 0 with slots 0-1 and D entry 1 with slot 2.
   // Adding E, which adds 2 members to B, finds entry 0 again and gives E entry 2 with slots 3-4,
   // so D and E share the slots of B.
   uint32_t BaseIndex = 0;
   if (pVersionType->hasBaseType())
      BaseIndex = findVersionTypeInfo(pVersionType->baseType(), IdentitySlots);
   for (size_t e = 0; e < pVersions->Types.size(); ++e)
      if (pVersions->Types[e].pType == pVersionType)
         return uint16_t(e);
   // Keeps entry numbers at 0xFFFE or below; copyVersion uses 0xFFFF for a source without a table.
   COL_PRE(pVersions->Types.size() < 0xFFFF);
   pVersions->Types.push_back(VersionTypeInfo{pVersionType, BaseIndex, {}});
   const uint16_t Entry = uint16_t(pVersions->Types.size() - 1);
   const uint16_t First = pVersionType->firstOwnMemberIndex();
   const uint16_t Own = pVersionType->countOfOwnMember();
   if (IdentitySlots)
   {
      // The type the instance already had: its members keep the slots they have.
      for (uint16_t j = 0; j < Own; ++j)
         pVersions->Types[Entry].MemberSlots.push_back(uint16_t(First + j));
      return Entry;
   }
   // A further type: its own members get new slots of their own at the end, so that types
   // of different versions never share (and retype) one slot.
   const size_t Start = Children.size();
   // Slot numbers are stored in 16 bits.
   COL_PRE(Start + Own <= 0xFFFF);
   setCountOfChild(uint16_t(Start + Own));
   for (uint16_t j = 0; j < Own; ++j)
   {
      pVersions->Types[Entry].MemberSlots.push_back(uint16_t(Start + j));
      initializeSlot(uint16_t(Start + j), pVersionType->member(uint16_t(First + j)));
   }
   attach(pRoot, pParent);
   return Entry;
}

uint16_t TREinstanceComplex::addVersionType(TREtypeComplex* pVersionType)
{
   if (!pVersions)
   {
      // An instance without a type takes this one as its first. No version is pointed at a newly
      // added entry here; setVersionTypeIndex does that.
      if (pType == nullptr)
         pType = pVersionType;
      initializeChildren();
      switchToMultiVersion();
   }
   return findVersionTypeInfo(pVersionType, false);
}

uint16_t TREinstanceComplex::countOfVersionType() const
{
   return pVersions ? uint16_t(pVersions->Types.size()) : 0;
}

TREtypeComplex* TREinstanceComplex::versionType(uint16_t Entry) const
{
   COL_PRE(pVersions != NULL);
   checkIndex(Entry, pVersions->Types.size());
   return pVersions->Types[Entry].pType;
}

uint16_t TREinstanceComplex::versionTypeIndex(uint16_t Version) const
{
   COL_PRE(pVersions != NULL);
   checkIndex(Version, pVersions->Versions.size());
   return pVersions->Versions[Version];
}

void TREinstanceComplex::setVersionTypeIndex(uint16_t Version, uint16_t Entry)
{
   COL_PRE(pVersions != NULL);
   checkIndex(Version, pVersions->Versions.size());
   checkIndex(Entry, pVersions->Types.size());
   // Changes the table alone: the entry must exist already, and no slots are created.
   pVersions->Versions[Version] = Entry;
}

uint16_t TREinstanceComplex::memberSlot(uint16_t Entry, uint16_t OwnPosition) const
{
   COL_PRE(pVersions != NULL);
   checkIndex(Entry, pVersions->Types.size());
   // OwnPosition counts from the type's first own member: with 2 inherited members, member 3 is
   // position 1.
   checkIndex(OwnPosition, pVersions->Types[Entry].MemberSlots.size());
   return pVersions->Types[Entry].MemberSlots[OwnPosition];
}

TREinstance* TREinstanceComplex::childOfVersionType(uint16_t Entry, uint16_t OwnPosition)
{
   return childSlot(memberSlot(Entry, OwnPosition))->childInstance();
}

TREinstance* TREinstanceComplex::childOfVersionType(uint16_t Entry, const char* MemberName)
{
   COL_PRE(pVersions != NULL);
   checkIndex(Entry, pVersions->Types.size());
   const TREtypeComplex* pEntryType = pVersions->Types[Entry].pType;
   // Unlike the overload that takes a position, a name also reaches inherited members, through the
   // base entries.
   const uint16_t Index = pEntryType->memberIndex(MemberName);
   checkIndex(Index, pEntryType->countOfMember());
   return childSlot(slotOfMemberIn(Entry, Index))->childInstance();
}

bool TREinstanceComplex::isMultiVersion()
{
   // Not a plain query: when the root has two or more versions and a type is set, the table is
   // created here.
   if (!pVersions && pRoot != nullptr && pRoot->countOfVersion() >= 2 && pType != nullptr)
      switchToMultiVersion();
   return pVersions != nullptr;
}

uint32_t TREinstanceComplex::countOfStoredVersion() const
{
   return pVersions ? uint32_t(pVersions->Versions.size()) + 1 : 1;
}

void TREinstanceComplex::compactVersions()
{
   // Works on the slots' values; the type table of this instance stays as it is.
   for (std::unique_ptr<TREinstanceSimple>& pSlot : Children)
      pSlot->compactVersions();
}

void TREinstanceComplex::collapseToVersion(uint16_t Version)
{
   if (!HasChildren && !pVersions)
      return;
   if (pVersions)
   {
      checkIndex(Version, pVersions->Versions.size());
      const uint16_t Entry = pVersions->Versions[Version];
      // Keep the slots of the version's type chain, in member order.
      TREtypeComplex* pKept = pVersions->Types[Entry].pType;
      const uint16_t Count = pKept->countOfMember();
      // Collects the slots in member order. Example: with B at slots 0-1, D at 2 and E at 3-4,
      // collapsing to a version of type E moves slots 0, 1, 3 and 4 to 0-3. Member index and slot
      // number then agree again, as the mode without a table requires.
      std::vector<std::unique_ptr<TREinstanceSimple>> Kept;
      for (uint16_t m = 0; m < Count; ++m)
      {
         const uint16_t Slot = slotOfMemberIn(Entry, m);
         checkIndex(Slot, Children.size());
         Kept.push_back(std::move(Children[Slot]));
      }
      // Slots of the other types are dropped with their content.
      Children = std::move(Kept);
      // Dropped after the last lookup, since slotOfMemberIn reads the table.
      pVersions.reset();
      if (ObjectId != 0 && pRoot != nullptr && pType != pKept)
      {
         pRoot->unregisterInstance(*this);
         pType = pKept;
         pRoot->registerInstance(*this);
      }
      pType = pKept;
   }
   // The slots store versions of their own, so they are collapsed with or without a type table
   // here.
   for (std::unique_ptr<TREinstanceSimple>& pSlot : Children)
      pSlot->collapseToVersion(Version);
}

bool TREinstanceComplex::isVersionEqual(const TREinstance& Other, uint16_t Version,
                                        uint16_t OtherVersion, bool IdentityOnly) const
{
   if (Other.classType() != eComplex)
      return false;
   const TREinstanceComplex& OtherComplex = static_cast<const TREinstanceComplex&>(Other);
   // Reads the type of the given version from the table, because type() would answer for the
   // root's current version.
   auto typeIn = [](const TREinstanceComplex& Instance, uint16_t V) -> TREtypeComplex* {
      if (Instance.pVersions)
      {
         checkIndex(V, Instance.pVersions->Versions.size());
         return Instance.pVersions->Types[Instance.pVersions->Versions[V]].pType;
      }
      return static_cast<TREtypeComplex*>(Instance.pType);
   };
   TREtypeComplex* pMine = typeIn(*this, Version);
   TREtypeComplex* pTheirs = typeIn(OtherComplex, OtherVersion);
   if (pMine != pTheirs)
      return false;
   if (pMine == nullptr)
      return true;
   // Null stands for a child that does not exist. compareMember takes two missing children as
   // equal and a single missing one as a difference.
   auto childIn = [&](const TREinstanceComplex& Instance, uint16_t V,
                      uint16_t Member) -> const TREinstance* {
      if (!Instance.HasChildren)
         return nullptr;
      uint16_t Slot = Member;
      if (Instance.pVersions)
         Slot = Instance.slotOfMemberIn(Instance.pVersions->Versions[V], Member);
      if (Slot >= Instance.Children.size())
         return nullptr;
      return Instance.Children[Slot]->childInstance();
   };
   auto compareMember = [&](uint16_t Member) {
      const TREinstance* pA = childIn(*this, Version, Member);
      const TREinstance* pB = childIn(OtherComplex, OtherVersion, Member);
      if (pA == nullptr || pB == nullptr)
         return pA == pB;
      // Children are compared in full, even when this level looks at identity members alone.
      return pA->isVersionEqual(*pB, Version, OtherVersion, false);
   };
   if (IdentityOnly)
   {
      for (uint16_t i = 0; i < pMine->countOfIdentity(); ++i)
         if (!compareMember(pMine->identityMemberIndex(i)))
            return false;
      return true;
   }
   const uint16_t Count = pMine->countOfMember();
   for (uint16_t m = 0; m < Count; ++m)
      if (!compareMember(m))
         return false;
   return true;
}

void TREinstanceComplex::copyVersion(TREinstance& Other, uint16_t FirstVersion)
{
   COL_PRE(Other.classType() == eComplex);
   TREinstanceComplex& Source = static_cast<TREinstanceComplex&>(Other);
   // There is nothing to copy, and the source keeps its object id in this case.
   if (!Source.HasChildren || !Source.hasType())
      return;
   if (!hasType())
      setType(static_cast<TREtypeComplex*>(Source.type()));
   const bool SourceMulti = Source.pVersions != nullptr;
   // With one type and no table on either side, member and slot numbers agree and the children
   // themselves carry the versions.
   if (!pVersions && !SourceMulti && Source.type() == type())
   {
      // Same single type on both sides: member by member.
      initializeChildren();
      const uint16_t Count = type()->countOfMember();
      for (uint16_t m = 0; m < Count && m < Source.Children.size(); ++m)
         child(m)->copyVersion(*Source.child(m), FirstVersion);
   }
   else
   {
      initializeChildren();
      switchToMultiVersion();
      // Per version of the source: the entry of its type here, and the source's entry.
      std::vector<std::pair<uint16_t, uint16_t>> Pairs;
      const uint16_t Count = Source.countOfVersion();
      for (uint16_t v = 0; v < Count; ++v)
      {
         // 0xFFFF marks a source without a table; its children are then reached through child(m).
         const uint16_t Theirs = SourceMulti ? Source.pVersions->Versions[v] : 0xFFFF;
         TREtypeComplex* pVersionType =
             SourceMulti ? Source.pVersions->Types[Theirs].pType : Source.type();
         const uint16_t Mine = findVersionTypeInfo(pVersionType, false);
         const uint32_t Target = uint32_t(FirstVersion) + v;
         // Version v of the source lands at FirstVersion + v: with FirstVersion 2, version 1 goes
         // to 3. Targets beyond the table are skipped.
         if (Target < pVersions->Versions.size())
            pVersions->Versions[Target] = Mine;
         bool Known = false;
         // One pair per type is enough, because copyVersion on a child copies all its versions in
         // one go: source versions of types B, B and D give two pairs.
         for (auto& Pair : Pairs)
            if (Pair.first == Mine)
            {
               Pair.second = Theirs;
               Known = true;
            }
         if (!Known)
            Pairs.emplace_back(Mine, Theirs);
      }
      for (const auto& [Mine, Theirs] : Pairs)
      {
         TREtypeComplex* pPairType = pVersions->Types[Mine].pType;
         const uint16_t Members = pPairType->countOfMember();
         for (uint16_t m = 0; m < Members; ++m)
         {
            // Each side finds member m through its own entry, so the slot numbers need not match.
            TREinstance* pMine = childSlot(slotOfMemberIn(Mine, m))->childInstance();
            TREinstance* pTheirs = Theirs == 0xFFFF
                                       ? Source.child(m)
                                       : Source.childSlot(Source.slotOfMemberIn(Theirs, m))->childInstance();
            pMine->copyVersion(*pTheirs, FirstVersion);
         }
      }
   }
   // Comes last, because the id is registered under a type name and an instance without a type got
   // one above.
   takeObjectIdOf(Source);
}

void TREinstanceComplex::copyVersions(TREinstance& Other, const std::vector<bool>& Mask)
{
   if (Other.classType() != eComplex)
      return;
   TREinstanceComplex& Source = static_cast<TREinstanceComplex&>(Other);
   if (!Source.hasType())
      return;
   if (!hasType())
      setType(static_cast<TREtypeComplex*>(Source.type()));
   auto sourceTypeIn = [&](size_t v) {
      return Source.pVersions ? Source.pVersions->Types[Source.pVersions->Versions[v]].pType
                              : Source.type();
   };
   // The short way needs a single type: no table here, and each selected source version of this
   // very type. One selected version of another type is enough to switch to a table.
   bool OneType = !pVersions;
   for (size_t v = 0; OneType && v < Mask.size(); ++v)
      if (Mask[v] && sourceTypeIn(v) != type())
         OneType = false;
   if (OneType && !Source.pVersions)
   {
      initializeChildren();
      Source.initializeChildren();
      const uint16_t Count = type()->countOfMember();
      for (uint16_t m = 0; m < Count; ++m)
         child(m)->copyVersions(*Source.child(m), Mask);
   }
   else
   {
      initializeChildren();
      switchToMultiVersion();
      // Version v means the same on both sides, unlike in copyVersion with its offset. Versions
      // that are not selected keep their type entry.
      for (size_t v = 0; v < Mask.size() && v < pVersions->Versions.size(); ++v)
      {
         if (!Mask[v])
            continue;
         TREtypeComplex* pVersionType = sourceTypeIn(v);
         const uint16_t Mine = findVersionTypeInfo(pVersionType, false);
         pVersions->Versions[v] = Mine;
         const uint16_t Members = pVersionType->countOfMember();
         for (uint16_t m = 0; m < Members; ++m)
         {
            TREinstance* pMine = childSlot(slotOfMemberIn(Mine, m))->childInstance();
            TREinstance* pTheirs =
                Source.pVersions
                    ? Source.childSlot(Source.slotOfMemberIn(Source.pVersions->Versions[v], m))->childInstance()
                    : Source.child(m);
            pMine->copyVersions(*pTheirs, Mask);
         }
      }
   }
   takeObjectIdOf(Source);
}

void TREinstanceComplex::takeObjectIdOf(TREinstanceComplex& Source)
{
   const uint32_t TheirId = Source.ObjectId;
   // Without a root here the id cannot be registered, so it stays with the source.
   if (TheirId != 0 && pRoot != nullptr)
   {
      // setObjectId insists on a root, so a detached source just has its field cleared.
      if (Source.pRoot != nullptr)
         Source.setObjectId(0);
      else
         Source.ObjectId = 0;
      // An id already held here wins. Example: with id 3 here and 7 at the source, 3 stays and the
      // root records 7 as merged into 3. Equal ids need no record.
      if (ObjectId == 0)
         setObjectId(TheirId);
      else
      {
         if (ObjectId != TheirId)
            pRoot->recordMergedId(type()->name(), TheirId, ObjectId);
         pRoot->registerInstance(*this);
      }
   }
}
