/*
 * Keeps one slot of an instance tree, which holds either a whole complex or vector instance or a
 * plain value that can differ between versions. The variant this class derives from is the base
 * value; pVersions, when present, adds further values and a table giving each version an index
 * into them, with 0xFFFF for the base value. Reads look up the current version in the table, and
 * setValue first splits off a value that other versions share. While an instance is held, adding,
 * removing, collapsing and compacting versions is passed on to it.
 */
#include "TREinstanceSimple.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "TREinstanceComplex.h"
#include "TREinstanceVector.h"
#include "TRErootInstance.h"

#include <cstdio>

namespace
{
using E = TREvariantTypeEnum;
}

TREinstanceSimple::~TREinstanceSimple()
{
   pVersions.reset();
   // An exception leaving a destructor would end the program, so a COLerror raised while the held
   // instance is deleted is dropped.
   try
   {
      setNull(); // deletes a held instance while this slot still exists
   }
   catch (const COLerror&)
   {
   }
}

bool TREinstanceSimple::isHolding() const
{
   const E::EBaseType Type = TREvariant::baseType();
   return Type == E::eInstanceComplex || Type == E::eInstanceVector;
}

TREinstance* TREinstanceSimple::childInstance()
{
   switch (TREvariant::baseType())
   {
   case E::eInstanceComplex: return Value.pInstanceComplex;
   case E::eInstanceVector: return Value.pInstanceVector;
   default: return this;
   }
}

const TREinstance* TREinstanceSimple::childInstance() const
{
   return const_cast<TREinstanceSimple*>(this)->childInstance();
}

TREtypeSimple* TREinstanceSimple::type() const
{
   COL_PRE_AT("../TRE/TREinstance", pType != NULL);
   return static_cast<TREtypeSimple*>(pType);
}

// Falls back to the base value when there is no table, the version lies outside it, or its entry
// is 0xFFFF or beyond the stored values. With entries {0xFFFF, 0, 0}, version 0 reads the base
// value and versions 1 and 2 share stored value 0.
const TREvariant& TREinstanceSimple::valueOfVersion(uint16_t Version) const
{
   if (pVersions && !pVersions->Values.empty() && Version < pVersions->Versions.size())
   {
      const uint16_t Index = pVersions->Versions[Version];
      if (Index != 0xFFFF && Index < pVersions->Values.size())
         return *pVersions->Values[Index];
   }
   return *this;
}

// The value returned may belong to several versions; writing to it without prepareChange first
// would change them all.
TREvariant& TREinstanceSimple::value()
{
   return const_cast<TREvariant&>(valueOfVersion(currentVersion()));
}

const TREvariant& TREinstanceSimple::value() const
{
   return valueOfVersion(currentVersion());
}

void TREinstanceSimple::setValue(const TREvariant& NewValue)
{
   // Must run before value() is called: it may give the current version its own copy and redirect
   // the table entry, and value() has to find that copy rather than the shared one.
   prepareChange();
   value() = NewValue;
   // A value of another base type replaces the variant's storage.
   raiseVersionsChanged();
}

// The held instance gets the slot's parent, not the slot itself, so a walk up the tree passes over
// the slot.
void TREinstanceSimple::onInstanceVectorCreated(TREinstanceVector* pInstance)
{
   pInstance->setRootAndParent(pRoot, pParent);
}

void TREinstanceSimple::onInstanceComplexCreated(TREinstanceComplex* pInstance)
{
   pInstance->setRootAndParent(pRoot, pParent);
}

void TREinstanceSimple::attach(TRErootInstance* pNewRoot, TREinstance* pNewParent)
{
   setRootAndParent(pNewRoot, pNewParent);
   if (isHolding())
      childInstance()->attach(pNewRoot, pNewParent);
}

bool TREinstanceSimple::isEqual(const TREinstance& Other) const
{
   if (Other.classType() != eSimple)
      return false;
   return value() == static_cast<const TREinstanceSimple&>(Other).value();
}

bool TREinstanceSimple::isIdentityEqual(const TREinstance& Other) const
{
   if (Other.classType() != eSimple)
      return false;
   const TREinstanceSimple& OtherSimple = static_cast<const TREinstanceSimple&>(Other);
   if (isHolding())
   {
      if (!OtherSimple.isHolding())
         return false;
      return childInstance()->isIdentityEqual(*OtherSimple.childInstance());
   }
   return value() == OtherSimple.value();
}

// For plain values this copies only the value of the source's current version, whereas assignFrom
// takes over the whole version table.
void TREinstanceSimple::assign(const TREinstance& Orig)
{
   COL_PRE(Orig.classType() == eSimple);
   const TREinstanceSimple& Source = static_cast<const TREinstanceSimple&>(Orig);
   if (this == &Source)
      return;
   pType = Source.pType;
   if (!Source.isHolding())
      prepareChange();
   value() = Source.value();
   raiseAssigned();
}

void TREinstanceSimple::assignFrom(TREinstance* pOrig)
{
   COL_PRE(pOrig->classType() == eSimple);
   TREinstanceSimple* pSource = static_cast<TREinstanceSimple*>(pOrig);
   if (pSource == this)
      return;
   pSource->raiseAssigning();
   pType = pSource->pType;
   if (pSource->isHolding())
   {
      // A slot that holds an instance needs no table, since its versions are then kept inside that
      // instance.
      pVersions.reset();
      if (pSource->TREvariant::baseType() == E::eInstanceComplex)
         setInstanceComplex(pSource->releaseInstanceComplex());
      else
         setInstanceVector(pSource->releaseInstanceVector());
      childInstance()->attach(pRoot, pParent);
   }
   else if (pSource->pVersions)
   {
      // The base value goes along with the table because entries of 0xFFFF refer to it. Once the
      // table has moved, the source reads its own base value for all versions.
      TREvariant::operator=(pSource->baseValue());
      pVersions = std::move(pSource->pVersions);
   }
   else
   {
      pVersions.reset();
      TREvariant::operator=(pSource->baseValue());
   }
   raiseAssigned();
}

TREinstance* TREinstanceSimple::bindToIndex(uint32_t Index)
{
   char Buffer[32];
   snprintf(Buffer, sizeof Buffer, "%u", Index);
   throw COLerror(COLstring("Cannot bind to index ") + Buffer + " on simple type.", 1019,
                  "TREinstanceSimple", 0x80000500);
}

TREinstance* TREinstanceSimple::bindToChild(const char* MemberName, const COLstring& Text)
{
   throw COLerror(COLstring("Cannot bind to an object with a child: ") + MemberName + "=\"" + Text +
                      "\" on a simple type.",
                  1029, "TREinstanceSimple", 0x80000500);
}

// Kind 0 stands for a plain value and returns the slot; the other two kinds make the slot hold an
// instance and return that. A type that is already set is kept, and pMemberType is then ignored.
TREinstance* TREinstanceSimple::initialize(int Kind, TREtype* pMemberType)
{
   switch (Kind)
   {
   case E::eInstanceVector:
   {
      requireType(E::eInstanceVector);
      TREinstanceVector* pVector = Value.pInstanceVector;
      if (!pVector->hasType())
         pVector->setType(pMemberType);
      return pVector;
   }
   case E::eInstanceComplex:
   {
      requireType(E::eInstanceComplex);
      TREinstanceComplex* pComplex = Value.pInstanceComplex;
      if (pComplex->hasType())
         return pComplex;
      const TREtype& Type = *pMemberType;
      const TREtype::EClassType eComplex = TREtype::eComplex;
      COL_PRE(Type.classType() == eComplex);
      pComplex->setType(static_cast<TREtypeComplex*>(pMemberType));
      return pComplex;
   }
   case 0:
      if (pType != nullptr)
         return this;
   {
      const TREtype& Type = *pMemberType;
      const TREtype::EClassType eSimple = TREtype::eSimple;
      COL_PRE(Type.classType() == eSimple);
   }
      pType = pMemberType;
      return this;
   default: throw COLerror("Incorrect data type.", 0x80000100);
   }
}

TREinstance* TREinstanceSimple::initializeChild(int Kind, TREtype* pMemberType,
                                                TRErootInstance* pNewRoot,
                                                TREinstance* pNewParent, bool Global)
{
   // The slot is linked before initialize because onInstanceVectorCreated and
   // onInstanceComplexCreated pass the slot's own root and parent on to a new instance.
   setRootAndParent(pNewRoot, pNewParent);
   TREinstance* pChild = initialize(Kind, pMemberType);
   pChild->setRootAndParent(pNewRoot, pNewParent);
   const bool ParentCascading = pNewParent != nullptr && pNewParent->IsCascading;
   // A global parent makes the child global only if it also cascades; if it does not, Global alone
   // decides. Cascading itself is inherited, so the child's own children are treated the same way.
   pChild->IsGlobal = Global || (ParentCascading && pNewParent->IsGlobal);
   pChild->IsCascading = ParentCascading || pMemberType->cascadeLock();
   if (pChild != this)
   {
      IsGlobal = pChild->IsGlobal;
      IsCascading = pChild->IsCascading;
   }
   return pChild;
}

// Every version starts at 0xFFFF, so creating the table changes no version's value.
void TREinstanceSimple::switchToMultiVersion()
{
   if (pVersions)
      return;
   pVersions = std::make_unique<Versions>();
   pVersions->Versions.assign(countOfVersion(), 0xFFFF);
}

uint16_t TREinstanceSimple::countOfVersionValue() const
{
   return pVersions ? uint16_t(pVersions->Values.size()) : 0;
}

// The table must exist even when 0xFFFF asks for the base value. An index outside the list breaks
// a precondition here, while valueOfVersion answers it with the base value.
TREvariant& TREinstanceSimple::versionValue(uint16_t ValueIndex)
{
   COL_PRE(pVersions != NULL);
   if (ValueIndex == 0xFFFF)
      return *this;
   const uint64_t ItemIndex = ValueIndex, m_Size = pVersions->Values.size();
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
   return *pVersions->Values[ValueIndex];
}

const TREvariant& TREinstanceSimple::versionValue(uint16_t ValueIndex) const
{
   return const_cast<TREinstanceSimple*>(this)->versionValue(ValueIndex);
}

uint16_t TREinstanceSimple::versionValueIndex(uint16_t Version) const
{
   COL_PRE(pVersions != NULL);
   const uint64_t ItemIndex = Version, m_Size = pVersions->Versions.size();
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
   return pVersions->Versions[Version];
}

void TREinstanceSimple::setVersionValueIndex(uint16_t Version, uint16_t ValueIndex)
{
   COL_PRE(pVersions != NULL);
   const uint64_t ItemIndex = Version, m_Size = pVersions->Versions.size();
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
   pVersions->Versions[Version] = ValueIndex;
   raiseVersionsChanged();
}

// The new value starts as a copy of the base value, and no version uses it until
// setVersionValueIndex points one at it; compactVersions would remove it before that. Values are
// held by pointer, so the reference stays valid while the list grows.
TREvariant& TREinstanceSimple::appendVersionValue()
{
   switchToMultiVersion();
   // Keeps the highest index at 0xFFFE, so no stored value collides with the 0xFFFF marker.
   COL_PRE(pVersions->Values.size() < 0xFFFF);
   pVersions->Values.push_back(std::make_unique<TREvariant>(baseValue()));
   return *pVersions->Values.back();
}

// Gives one version a private value before it is written. With two versions and no table, the
// entries start as {0xFFFF, 0xFFFF}; a change to version 1 stores a copy as value 0 and leaves
// {0xFFFF, 0}, so version 0 keeps the base value.
void TREinstanceSimple::unshareVersionValue(uint16_t Version)
{
   if (pRoot == nullptr)
      return;
   // Comes before the next test so that a change to a held, global or single-version value still
   // marks the tree as modified.
   pRoot->setModified();
   if (isHolding() || pRoot->countOfVersion() < 2 || IsGlobal)
      return;
   switchToMultiVersion();
   if (Version == 0xFFFF || Version >= pVersions->Versions.size())
      return;
   const uint16_t Shared = pVersions->Versions[Version];
   int Users = 0;
   for (uint16_t Entry : pVersions->Versions)
      if (Entry == Shared && ++Users == 2)
         break;
   // A value with a single user can be overwritten in place and needs no copy.
   if (Users < 2)
      return;
   COL_PRE(pVersions->Values.size() < 0xFFFF);
   pVersions->Values.push_back(std::make_unique<TREvariant>(versionValue(Shared)));
   pVersions->Versions[Version] = uint16_t(pVersions->Values.size() - 1);
   raiseVersionsChanged();
}

void TREinstanceSimple::prepareChange()
{
   if (pRoot != nullptr)
      unshareVersionValue(pRoot->currentVersion());
}

bool TREinstanceSimple::isMultiVersion()
{
   if (isHolding())
      return childInstance()->isMultiVersion();
   return pVersions != nullptr;
}

uint32_t TREinstanceSimple::countOfStoredVersion() const
{
   return pVersions ? uint32_t(pVersions->Values.size()) + 1 : 1;
}

// Needs an existing table. The root's version count must already be the new one when addVersion or
// removeVersion gets here, because the changed table is compared with it.
void TREinstanceSimple::checkVersionCount() const
{
   if (pRoot == nullptr)
      return;
   const bool Matches = pVersions->Versions.size() == pRoot->countOfVersion();
   COL_PRE_MSG(Matches, "pThis->pVersions->Versions.size() == pThis->root()->countOfVersion()");
}

void TREinstanceSimple::addVersion(uint16_t SourceVersion)
{
   if (isHolding())
   {
      childInstance()->addVersion(SourceVersion);
      return;
   }
   if (!pVersions)
      return;
   const uint64_t ItemIndex = SourceVersion, m_Size = pVersions->Versions.size();
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
   // The new version shares its source's value instead of copying it: {0xFFFF, 0} with source 1
   // becomes {0xFFFF, 0, 0}. A later change to one of them splits them in unshareVersionValue.
   pVersions->Versions.push_back(pVersions->Versions[SourceVersion]);
   checkVersionCount();
}

void TREinstanceSimple::removeVersion(uint16_t Version)
{
   if (isHolding())
   {
      childInstance()->removeVersion(Version);
      return;
   }
   if (!pVersions)
      return;
   const uint64_t ItemIndex = Version, m_Size = pVersions->Versions.size();
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
   // Later versions move down by one. A value that loses its last user stays in the list until
   // compactVersions drops it.
   pVersions->Versions.erase(pVersions->Versions.begin() + Version);
   raiseVersionsChanged();
   checkVersionCount();
}

void TREinstanceSimple::collapseToVersion(uint16_t Version)
{
   if (isHolding())
   {
      childInstance()->collapseToVersion(Version);
      return;
   }
   if (!pVersions)
      return;
   if (Version < pVersions->Versions.size())
   {
      // The kept value must reach the base value before the table is released, because the table
      // owns it. An entry of 0xFFFF needs no copy, as the base value is already the one to keep.
      const uint16_t Index = pVersions->Versions[Version];
      if (Index != 0xFFFF && Index < pVersions->Values.size())
      {
         const TREvariant Kept(*pVersions->Values[Index]);
         TREvariant::operator=(Kept);
      }
   }
   pVersions.reset();
   raiseVersionsChanged();
}

void TREinstanceSimple::compactVersions()
{
   if (isHolding())
   {
      childInstance()->compactVersions();
      return;
   }
   if (!pVersions)
      return;
   std::vector<uint16_t>& Entries = pVersions->Versions;
   std::vector<std::unique_ptr<TREvariant>>& Values = pVersions->Values;
   bool Removed = false;
   // Erases a stored value and mends the table: entries that used it take Replacement, and higher
   // ones move down. Removing value 1 with replacement 0 turns {0, 1, 2, 0xFFFF} into {0, 0, 1,
   // 0xFFFF}; read as signed, 0xFFFF is -1 here and is not lowered.
   auto removeValue = [&](size_t i, uint16_t Replacement) {
      Values.erase(Values.begin() + i);
      for (uint16_t& Entry : Entries)
      {
         if (Entry == i)
            Entry = Replacement;
         else if (int16_t(Entry) > int16_t(i))
            --Entry;
      }
      Removed = true;
   };
   const bool Typed = pType != nullptr;
   const E::EBaseType Base = Typed ? type()->baseType() : E::eNull;
   // 1: merge stored values equal to an earlier stored value.
   for (size_t i = Values.size(); i-- > 0;)
   {
      if (Typed)
         Values[i]->requireType(Base);
      // Going from the end means an erase leaves the lower indexes still to be visited as they
      // were, and the replacement j, being below i, needs no shift.
      for (size_t j = i; j-- > 0;)
         if (*Values[j] == *Values[i])
         {
            removeValue(i, uint16_t(j));
            break;
         }
   }
   // 2: values equal to the base value, and values no version uses.
   if (Typed)
      requireType(Base);
   for (size_t i = Values.size(); i-- > 0;)
   {
      if (*Values[i] == baseValue())
      {
         removeValue(i, 0xFFFF);
         continue;
      }
      bool Used = false;
      for (uint16_t Entry : Entries)
         Used = Used || Entry == i;
      if (!Used)
         removeValue(i, 0xFFFF);
   }
   // With nothing stored, every version reads the base value and the table can go. Entries and
   // Values refer into it and must not be used afterwards.
   if (Values.empty())
      pVersions.reset();
   if (Removed)
      raiseVersionsChanged();
}

bool TREinstanceSimple::isVersionEqual(const TREinstance& Other, uint16_t Version,
                                       uint16_t OtherVersion, bool IdentityOnly) const
{
   if (Other.classType() != eSimple)
      return false;
   const TREinstanceSimple& OtherSimple = static_cast<const TREinstanceSimple&>(Other);
   if (isHolding())
   {
      if (!OtherSimple.isHolding())
         return false;
      return childInstance()->isVersionEqual(*OtherSimple.childInstance(), Version, OtherVersion,
                                             IdentityOnly);
   }
   // A side without a table has one value for all versions, so its version number does not matter.
   const TREvariant& Mine = pVersions ? valueOfVersion(Version) : value();
   const TREvariant& Theirs =
       OtherSimple.pVersions ? OtherSimple.valueOfVersion(OtherVersion) : OtherSimple.value();
   return Mine == Theirs;
}

void TREinstanceSimple::copyVersion(TREinstance& Other, uint16_t FirstVersion)
{
   COL_PRE(Other.classType() == eSimple);
   TREinstanceSimple& Source = static_cast<TREinstanceSimple&>(Other);
   if (isHolding() || Source.isHolding())
   {
      if (isHolding() && Source.isHolding())
         childInstance()->copyVersion(*Source.childInstance(), FirstVersion);
      return;
   }
   takeVersionsOf(Source, FirstVersion, nullptr);
}

void TREinstanceSimple::copyVersions(TREinstance& Other, const std::vector<bool>& Mask)
{
   COL_PRE(Other.classType() == eSimple);
   TREinstanceSimple& Source = static_cast<TREinstanceSimple&>(Other);
   if (isHolding() || Source.isHolding())
   {
      if (isHolding() && Source.isHolding())
         childInstance()->copyVersions(*Source.childInstance(), Mask);
      return;
   }
   takeVersionsOf(Source, 0, &Mask);
}

// Appends the source's base value and all its stored values, then points the chosen versions at
// them. Source version v goes to FirstVersion + v, and a mask limits which versions are taken.
// Equal values are not looked for, so duplicates remain until compactVersions merges them.
void TREinstanceSimple::takeVersionsOf(TREinstanceSimple& Source, uint16_t FirstVersion,
                                       const std::vector<bool>* pMask)
{
   if (!pVersions)
   {
      if (pRoot == nullptr)
         return;
      pRoot->setModified();
      if (pRoot->countOfVersion() < 2 || IsGlobal)
         return;
      switchToMultiVersion();
   }
   // A copy from a first version on also gives a value without a type the source's type.
   if (pMask == nullptr && pType == nullptr)
      pType = Source.pType;
   COL_PRE(pVersions->Values.size() + Source.countOfVersionValue() + 1 < 0xFFFF);
   const uint16_t Base = uint16_t(pVersions->Values.size());
   pVersions->Values.push_back(std::make_unique<TREvariant>(Source.baseValue()));
   for (uint16_t k = 0; k < Source.countOfVersionValue(); ++k)
      pVersions->Values.push_back(std::make_unique<TREvariant>(Source.versionValue(k)));
   const size_t Count = pMask ? pMask->size() : Source.countOfVersion();
   for (size_t v = 0; v < Count; ++v)
   {
      const size_t Target = FirstVersion + v;
      if ((pMask && !(*pMask)[v]) || Target >= pVersions->Versions.size())
         continue;
      uint16_t Entry = Base;
      if (Source.pVersions && v < Source.pVersions->Versions.size())
      {
         const uint16_t Theirs = Source.pVersions->Versions[v];
         // The source's base value sits at Base and its stored values follow. With three values
         // already here Base is 3, so the source's 0xFFFF becomes 3 and its index 1 becomes 5.
         Entry = Theirs == 0xFFFF ? Base : uint16_t(Base + 1 + Theirs);
      }
      pVersions->Versions[Target] = Entry;
   }
   raiseVersionsChanged();
}
