/*
 * Keeps the description of a class type twice: a fast copy in plain fields that lookups read under
 * the type's mutex, and an instance in the namespace's tree, reached through pFields while the
 * type is bound. Changes take the tree lock, then the type's mutex for the fast copy, release that
 * one and write the tree last; rebuildFromInstance goes the other way, from instance to fast copy.
 * Members and methods are numbered with the inherited ones first, so a lookup hands low positions
 * on to the base. Several methods lock the mutex again while holding it, so it has to be
 * recursive.
 */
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
   // Resolved at first use and then kept. A member read by rebuildFromInstance has only the name
   // of its type, so types may refer to each other whatever the order they are registered in.
   if (pType == nullptr)
      pType = TREnamespace::instance().type(TypeName.c_str());
   return pType;
}

bool TREtypeComplexMember::isVector() const
{
   // MaxOccurs 1 is a single value, 2 already makes a vector.
   return MaxOccurs >= 2;
}

TREtypeComplex::TREtypeComplex(const COLstring& TypeName)
    : Name(TypeName), pFields(std::make_unique<TREtypeComplexFields>())
{
}

// The holders go before the object is unbound (TREcppClass's destructor), while the
// instances they are bound to, if any, still stand.
TREtypeComplex::~TREtypeComplex() = default;

TREcppClass* TREtypeComplex::create()
{
   return new TREtypeComplex();
}

TREtypeComplex* TREtypeComplex::registerType(TREtypeComplex*)
{
   // The meta type is built with its members and create function by the namespace. Looked
   // up each time: a global namespace built again has a meta type of its own.
   return lookup(typeName());
}

TREtypeComplex* TREtypeComplex::initializeClassType(TREtypeComplex*)
{
   return registerType();
}

// Ties the field holders to the members of the instance by name. Event is bound here but has no
// part in the fast copy: neither rebuildFromInstance nor joinTree touches it.
uint16_t TREtypeComplex::bindMembers(TREinstanceComplex* pNewInstance, TREtypeComplex* pType)
{
   TREmemberList Members(pNewInstance, pType, 0);
   Members.add(pFields->Name, "Name", true);
   Members.add(pFields->Member, "Member");
   Members.add(pFields->BaseType, "BaseType");
   Members.add(pFields->CascadeLock, "CascadeLock");
   Members.add(pFields->Description, "Description", true);
   Members.add(pFields->Method, "Method");
   Members.add(pFields->Event, "Event");
   return Members.next();
}

void TREtypeComplex::instanceAttached()
{
   // A registered type binds to a new empty entry: the entry takes its name. Any other
   // binding makes the instance the source of the fast copy.
   if (pOwner != nullptr)
   {
      if (pFields->Name.get() != Name)
         pFields->Name.set(Name);
      return;
   }
   rebuildFromInstance(TREnamespace::instance());
}

void TREtypeComplex::instanceDetached(TREinstance* pOld)
{
   // Only losing the instance the type is bound to matters. Its method pointers go first, while
   // the base class still has the old binding.
   if (pInstance == pOld)
      dropTreeMethods();
   TREcppClass::instanceDetached(pOld);
}

// Refills Methods from the objects this type owns itself, so that no pointer into the departing
// instance is left behind.
void TREtypeComplex::dropTreeMethods()
{
   // The method objects live in the instance's "Method" elements.
   Lock Guard(Mutex);
   Methods.clear();
   for (const auto& pOwned : OwnedMethods)
      Methods.push_back(&pOwned->object());
}

// Replaces the fast copy with what the bound instance holds. Everything is read into locals first,
// without the type's mutex, and then moved in under one lock, so a reader that takes the mutex
// sees the old description or the new one, not a mix.
void TREtypeComplex::rebuildFromInstance(TREnamespace& Namespace)
{
   if (!isBound())
      return;
   // The base is found by name before the type's mutex is taken (the namespace mutex goes
   // first). A base that is not registered leaves the fast copy without base.
   const COLstring BaseName = pFields->BaseType.get();
   TREtypeComplex* pBase = nullptr;
   if (BaseName.size() != 0)
   {
      TREtype* pFound = Namespace.findType(BaseName.c_str());
      // A base that derives from this type is refused, as the chain would become a ring. If B
      // derives from A and the entry of A names B, A is left without base. isDerivedFrom is also
      // true for the type itself, so a type naming itself is covered.
      if (pFound != nullptr && pFound->classType() == eComplex &&
          !static_cast<TREtypeComplex*>(pFound)->isDerivedFrom(this))
         pBase = static_cast<TREtypeComplex*>(pFound);
   }
   const uint16_t BaseCount = pBase != nullptr ? pBase->countOfMember() : 0;
   std::vector<std::unique_ptr<TREtypeComplexMember>> NewMembers;
   const uint32_t Count = pFields->Member.size();
   // Keeps member indexes below 0xFFFF, which memberIndex uses for "not found". With 65,530
   // inherited members 5 own ones are taken and further entries are dropped.
   for (uint32_t i = 0; i < Count && BaseCount + NewMembers.size() < 0xFFFF; ++i)
   {
      TREtypeComplexMemberDescription& Entry = *pFields->Member[i];
      auto pMember = std::make_unique<TREtypeComplexMember>();
      pMember->Name = Entry.Name.get();
      pMember->MinOccurs = Entry.MinOccurs.get();
      pMember->MaxOccurs = Entry.MaxOccurs.get();
      pMember->TypeName = Entry.Type.get();
      pMember->Identity = Entry.Identity.get();
      pMember->Global = Entry.Global.get();
      NewMembers.push_back(std::move(pMember));
   }
   std::vector<TREtypeComplexFunction*> NewMethods;
   for (uint32_t i = 0; i < pFields->Method.size(); ++i)
      if (TREtypeComplexFunction* pMethod = pFields->Method[i])
         NewMethods.push_back(pMethod);
   const COLstring NewName = pFields->Name.get();
   const COLstring NewDescription = pFields->Description.get();
   const bool NewFlag = pFields->CascadeLock.get();

   Lock Guard(Mutex);
   Name = NewName;
   Description = NewDescription;
   CascadeLock = NewFlag;
   pBaseType = pBase;
   BaseMemberCount = BaseCount;
   Members = std::move(NewMembers);
   Identities.clear();
   // Identities holds indexes that count inherited members: own member 1 behind 3 inherited ones
   // is stored as 4.
   for (size_t i = 0; i < Members.size(); ++i)
      if (Members[i]->Identity)
         Identities.push_back(uint16_t(BaseCount + i));
   rebuildIndexMap();
   Methods = std::move(NewMethods);
}

bool TREtypeComplex::cascadeLock() const
{
   Lock Guard(Mutex);
   return CascadeLock;
}

TREtypeComplex* TREtypeComplex::type()
{
   // Looked up once, at the first call, and kept. "ComplexType" must be registered by then: a null
   // result would be kept too and fail the check at each call.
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
   // Held to the end of the method, so the fast copy and the tree change as one step for others
   // that take the namespace's mutex.
   std::unique_lock<COLmutex> Tree = lockTree();
   {
      Lock Guard(Mutex);
      COL_PRE(pMemberType != NULL);
      // The highest index given out is 0xFFFE; 0xFFFF stays free as the "not found" answer of
      // memberIndex.
      COL_PRE(size_t(BaseMemberCount) + Members.size() < 0xFFFF);
      auto pMember = std::make_unique<TREtypeComplexMember>();
      pMember->Name = MemberName;
      pMember->MinOccurs = MinOccurs;
      pMember->MaxOccurs = MaxOccurs;
      pMember->TypeName = pMemberType->name();
      pMember->pType = pMemberType;
      pMember->Identity = Identity;
      pMember->Global = Global;
      // The index counts inherited members: with 3 of them and 2 own members, the new one gets 5.
      const uint16_t Index = uint16_t(BaseMemberCount + Members.size());
      Members.push_back(std::move(pMember));
      // A repeated name maps to the newer member.
      MemberIndexes.remove(MemberName.c_str());
      // The key is made from the stored member's name, which lives as long as the member, and not
      // from the caller's string.
      MemberIndexes.insert(TREfastHashKey(Members.back()->Name.c_str()), Index);
      if (Identity)
         Identities.push_back(Index);
   }
   // The tree is written outside the type's mutex: its instances are typed by the meta types,
   // whose registration takes the global mutex.
   if (isBound())
   {
      TREtypeComplexMemberDescription* pEntry = pFields->Member.add();
      pEntry->Name.set(MemberName);
      pEntry->MinOccurs.set(MinOccurs);
      pEntry->MaxOccurs.set(MaxOccurs);
      pEntry->Type.set(pMemberType->name());
      pEntry->Identity.set(Identity);
      pEntry->Global.set(Global);
   }
}

// Answers an empty lock for a type without owner, so callers need not tell the cases apart. It has
// to be taken before the type's mutex, since the namespace's mutex comes first in the lock order.
std::unique_lock<COLmutex> TREtypeComplex::lockTree() const
{
   if (pOwner == nullptr)
      return std::unique_lock<COLmutex>();
   return std::unique_lock<COLmutex>(pOwner->mutex());
}

void TREtypeComplex::joinTree(TREnamespace* pNamespace, TREinstanceComplex* pEntry)
{
   // Set before attaching: instanceAttached knows a registered type by its owner. Without it the
   // type would be rebuilt from the new, empty entry and lose what it holds.
   pOwner = pNamespace;
   attachInstance(pEntry);
   // A type built before it had an entry (a meta type) writes what it holds already; the
   // entry is new and empty. Own methods of such a type stay in the fast copy.
   COLstring BaseName, Text;
   bool Flag;
   // Members are copied by value, so the tree can be written after the mutex is released.
   std::vector<TREtypeComplexMember> Own;
   {
      Lock Guard(Mutex);
      if (pBaseType != nullptr)
         BaseName = pBaseType->name();
      Text = Description;
      Flag = CascadeLock;
      for (const std::unique_ptr<TREtypeComplexMember>& pMember : Members)
         Own.push_back(*pMember);
   }
   // Only values that differ from empty or false are written; the new entry is left alone for the
   // rest.
   if (BaseName.size() != 0)
      pFields->BaseType.set(BaseName);
   if (Flag)
      pFields->CascadeLock.set(Flag);
   if (Text.size() != 0)
      pFields->Description.set(Text);
   for (const TREtypeComplexMember& Member : Own)
   {
      TREtypeComplexMemberDescription* pMemberEntry = pFields->Member.add();
      pMemberEntry->Name.set(Member.Name);
      pMemberEntry->MinOccurs.set(Member.MinOccurs);
      pMemberEntry->MaxOccurs.set(Member.MaxOccurs);
      pMemberEntry->Type.set(Member.TypeName);
      pMemberEntry->Identity.set(Member.Identity);
      pMemberEntry->Global.set(Member.Global);
   }
}

void TREtypeComplex::leaveTree()
{
   // Without owner, lockTree no longer takes the namespace's mutex. Methods that live in the tree
   // are dropped as well, and those the type owns stay.
   pOwner = nullptr;
   dropTreeMethods();
}

// Takes back the latest addMember, in the fast copy and in the tree. Does nothing when there are
// no own members.
void TREtypeComplex::removeLastOwnMember()
{
   std::unique_lock<COLmutex> Tree = lockTree();
   {
      Lock Guard(Mutex);
      if (Members.empty())
         return;
      const uint16_t Index = uint16_t(BaseMemberCount + Members.size() - 1);
      // Indexes were added in rising order, so if the last member is an identity its index is at
      // the back.
      if (!Identities.empty() && Identities.back() == Index)
         Identities.pop_back();
      Members.pop_back();
      // Rebuilt as a whole because the removed member may have hidden an older one of the same
      // name. If "x" stood at 3 and 4, it maps to 3 again once 4 is gone.
      rebuildIndexMap();
   }
   if (isBound() && pFields->Member.size() != 0)
      pFields->Member.remove(pFields->Member.size() - 1);
}

// Needs the type's mutex held, and has to run whenever BaseMemberCount changes or a member goes,
// because the map stores indexes that include the inherited members. Removing before inserting
// lets the later of two equal names win, as in addMember.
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
   // With 3 inherited members, index 2 goes to the base and index 4 is own member 1. The base
   // splits its own range in the same way, down the chain.
   if (Index < BaseMemberCount && pBaseType != nullptr)
      return pBaseType->member(Index);
   const uint64_t ItemIndex = uint64_t(Index) - BaseMemberCount;
   const uint64_t m_Size = Members.size();
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
   // The reference stays valid after the mutex is released and while members are added, as the
   // vector holds pointers. It ends when the member is removed or the members are rebuilt.
   return *Members[ItemIndex];
}

// Own names are tried before those of the base, so an own member hides an inherited one of the
// same name. An index found by the base needs no shift, since inherited members come first here
// too. 0xFFFF means not found.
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
   // Goes up from index 0, so of two equal names the inherited or older member is answered, where
   // memberIndex answers the own and newer one.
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
   // Covers the identities of this type's own members only, but the index answered counts
   // inherited members and can be passed to member.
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
   // A type without base fails here; ask hasBaseType first.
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
      // The first base stays. A later call changes neither the fast copy nor the tree, even if it
      // names another base.
      if (pBaseType != nullptr)
         return;
      pBaseType = pBase;
      // Own members move up behind the inherited ones: with a base of 3 members, own member 0
      // changes from index 0 to 3, so the map must be rebuilt.
      BaseMemberCount = pBase->countOfMember();
      rebuildIndexMap();
      {
         Lock BaseGuard(pBase->Mutex);
         pBase->DerivedTypes.push_back(this);
      }
   }
   if (isBound())
      pFields->BaseType.set(pBase->name());
}

// Undoes setBaseType: takes this type out of the base's list of derived types and numbers the own
// members from 0 again. Without a base it does nothing.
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
   if (isBound())
      pFields->BaseType.set(COLstring());
}

// Walks from this type up through its bases. A type counts as derived from itself, which is what
// lets setBaseType refuse a type as its own base. Each mutex is held only while the next pointer
// is read, so no two are held at once by the walk.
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
   // Asks the base each time, unlike BaseMemberCount, so methods added to a base later are counted
   // at once.
   const size_t Inherited = pBaseType != nullptr ? pBaseType->countOfMethod() : 0;
   return uint16_t(Inherited + Methods.size());
}

TREtypeComplexFunction& TREtypeComplex::method(uint16_t Position) const
{
   Lock Guard(Mutex);
   const uint16_t Inherited = pBaseType != nullptr ? pBaseType->countOfMethod() : 0;
   if (Position < Inherited)
      return pBaseType->method(Position);
   // With 2 inherited methods, position 3 is own method 1; a position past the end fails the
   // check.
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
   // A bound type keeps the method object in its instance, an unbound one in OwnedMethods. Methods
   // only points to either, and that is why dropTreeMethods can tell them apart.
   if (isBound())
      pFunction = pFields->Method.add();
   else
   {
      auto pNew = std::make_unique<TREcppClassInstance<TREtypeComplexFunction>>();
      pFunction = &pNew->object();
      Lock Guard(Mutex);
      OwnedMethods.push_back(std::move(pNew));
   }
   // The method is named before it enters Methods, so a lookup cannot find it without a name.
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
      // The pointer leaves the list before the object it points to is destroyed below.
      Methods.pop_back();
   }
   // The object is taken from the tree if there is one, otherwise from OwnedMethods, matching the
   // two places where addMethod puts it.
   if (isBound() && pFields->Method.size() != 0)
      pFields->Method.remove(pFields->Method.size() - 1);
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
      // An unchanged text returns before the tree is written.
      if (Description == Text)
         return;
      Description = Text;
   }
   if (isBound())
      pFields->Description.set(Text);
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
   if (isBound())
      pFields->CascadeLock.set(Flag);
}

void TREtypeComplex::setCreateFunction(CreateFunction Create)
{
   Lock Guard(Mutex);
   // Kept in the fast copy only: it is a pointer into the program, and neither joinTree nor
   // rebuildFromInstance carries it.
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
      // Only the pointer is read under the mutex. The function runs after it is released, because
      // creating an object may register types and so take the global mutex, which must not follow
      // a type's mutex.
      Lock Guard(Mutex);
      Create = pCreate;
   }
   COL_PRE_MSG(Create != NULL, "pMember->pCreateCppClassFunction != NULL");
   return Create();
}

// Binds each member of the type, inherited ones first, to the instance under the index that member
// and memberIndex use.
void TREtypeComplex::initializeInstance(TREinstanceComplex& Instance) const
{
   const uint16_t Count = countOfMember();
   for (uint16_t i = 0; i < Count; ++i)
   {
      const TREtypeComplexMember& Member = member(i);
      // Member.type() may have to look the type up in the namespace. That happens with this type's
      // mutex free again, since member releases it on return.
      Instance.bindMember(i, Member.Name.c_str(), Member.MinOccurs, Member.MaxOccurs,
                          Member.type(), Member.Global);
   }
}
