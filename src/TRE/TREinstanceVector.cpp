/*
 * Holds the elements of a vector member for one or many versions of a tree. Storage owns the
 * slots; while there are no element lists, storage order is element order. Once a tree with
 * several versions changes the vector, each version names an element list of storage indexes, and
 * versions share a list until one of them is written. Changing methods therefore call
 * prepareChange first and then edit either the current list or Storage itself. Removed elements
 * can stay in Storage for other versions until compactVersions or collapseToVersion drops them
 * and, where possible, returns to plain storage order.
 */
#include "TREinstanceVector.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "TREinstanceComplex.h"
#include "TRErootInstance.h"

#include <algorithm>

namespace
{
// The 64-bit parameters let 16-bit list entries, 32-bit indexes and container sizes share one
// check without narrowing.
void checkIndex(uint64_t ItemIndex, uint64_t m_Size)
{
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
}
} // namespace

TREinstanceVector::~TREinstanceVector()
{
   // The bound holder hears of the end while the vector is whole, so that it can leave the
   // vector's listener lists.
   if (boundMember() != nullptr)
      setBoundMember(nullptr);
   pVersions.reset();
   VectorListeners.clear();
   Storage.clear();
}

TREtype* TREinstanceVector::type() const
{
   COL_PRE_AT("../TRE/TREinstance", pType != NULL);
   return pType;
}

// Needs pVersions, so callers test for it first. The reference points into ElementLists and must
// not be kept across a call that adds a list, since growth can move the lists.
std::vector<uint16_t>& TREinstanceVector::currentList()
{
   const uint16_t Version = currentVersion();
   checkIndex(Version, pVersions->Version.size());
   const uint16_t List = pVersions->Version[Version];
   checkIndex(List, pVersions->ElementLists.size());
   return pVersions->ElementLists[List];
}

const std::vector<uint16_t>& TREinstanceVector::currentList() const
{
   return const_cast<TREinstanceVector*>(this)->currentList();
}

// The count for the current version. Storage can be larger, because it also holds slots that only
// other versions use.
uint32_t TREinstanceVector::size() const
{
   if (pVersions && !pVersions->ElementLists.empty())
      return uint32_t(currentList().size());
   return uint32_t(Storage.size());
}

// Translates an element position of the current version into a position in Storage. With the
// current list {4, 0, 2}, element 1 is storage slot 0; without lists both positions are the same.
uint32_t TREinstanceVector::storageIndex(uint32_t Index) const
{
   if (pVersions && !pVersions->ElementLists.empty())
   {
      const std::vector<uint16_t>& List = currentList();
      checkIndex(Index, List.size());
      return List[Index];
   }
   checkIndex(Index, Storage.size());
   return Index;
}

// Takes a storage index, not an element index; callers that have an element position go through
// storageIndex first.
TREinstanceSimple* TREinstanceVector::storageSlot(uint32_t StorageIndex)
{
   checkIndex(StorageIndex, Storage.size());
   return Storage[StorageIndex].get();
}

TREinstance* TREinstanceVector::storageElement(uint32_t StorageIndex)
{
   return storageSlot(StorageIndex)->childInstance();
}

const TREinstance* TREinstanceVector::storageElement(uint32_t StorageIndex) const
{
   checkIndex(StorageIndex, Storage.size());
   return Storage[StorageIndex]->childInstance();
}

TREinstance* TREinstanceVector::element(uint32_t Index)
{
   return storageElement(storageIndex(Index));
}

const TREinstance* TREinstanceVector::element(uint32_t Index) const
{
   return storageElement(storageIndex(Index));
}

// Appends an empty slot to Storage and nothing more: adding it to an element list and telling the
// listeners is left to the caller. The vector needs a type by now, because the type decides
// whether the slot holds a complex instance or a simple value.
TREinstanceSimple* TREinstanceVector::newSlot()
{
   TREtype* pElementType = type();
   // List entries are 16-bit, so the highest storage index handed out is 0xFFFE.
   COL_PRE(Storage.size() < 0xFFFF);
   Storage.push_back(std::make_unique<TREinstanceSimple>());
   TREinstanceSimple* pSlot = Storage.back().get();
   const int Kind = pElementType->classType() == TREtype::eComplex ? int(TREtype::eComplex) : 0;
   TREinstance* pElement = pSlot->initializeChild(Kind, pElementType, pRoot, this, IsGlobal);
   pElement->IsCascading = IsCascading || pElementType->cascadeLock();
   pSlot->IsCascading = pElement->IsCascading;
   return pSlot;
}

void TREinstanceVector::prepareChange()
{
   if (pRoot != nullptr)
      prepareChangeOf(pRoot->currentVersion());
}

// Makes the list of Version private to it before a write. Passing 0xFFFF only makes sure that the
// lists exist and leaves the sharing as it is.
void TREinstanceVector::prepareChangeOf(uint16_t Version)
{
   if (pRoot == nullptr)
      return;
   pRoot->setModified();
   // With a single version, or for a global vector, no lists are created here and changes go
   // straight to Storage.
   if (pRoot->countOfVersion() < 2 || IsGlobal)
      return;
   if (!pVersions)
   {
      pVersions = std::make_unique<Versions>();
      pVersions->Version.assign(pRoot->countOfVersion(), 0);
   }
   // The first list names the present slots in storage order and all versions start on it, so what
   // each version sees does not change.
   if (pVersions->ElementLists.empty())
   {
      std::vector<uint16_t> All;
      for (size_t i = 0; i < Storage.size(); ++i)
         All.push_back(uint16_t(i));
      pVersions->ElementLists.push_back(All);
   }
   if (Version == 0xFFFF || Version >= pVersions->Version.size())
      return;
   const uint16_t List = pVersions->Version[Version];
   int Users = 0;
   for (uint16_t Entry : pVersions->Version)
      if (Entry == List)
         ++Users;
   // Copy on write: with versions on lists {0, 0, 0}, a write in version 1 appends a copy as list
   // 1 and leaves {0, 1, 0}. A list with one user is edited in place.
   if (Users >= 2)
   {
      COL_PRE(pVersions->ElementLists.size() < 0xFFFF);
      const std::vector<uint16_t> Copy = pVersions->ElementLists[List];
      pVersions->ElementLists.push_back(Copy);
      pVersions->Version[Version] = uint16_t(pVersions->ElementLists.size() - 1);
   }
}

TREinstance* TREinstanceVector::addElement()
{
   // Must come before newSlot. The first list is built from the slots in Storage, so a slot added
   // earlier would show up in every version and then a second time in the current one.
   prepareChange();
   const uint32_t Slot = uint32_t(Storage.size());
   TREinstanceSimple* pSlot = newSlot();
   if (pVersions && !pVersions->ElementLists.empty())
      currentList().push_back(uint16_t(Slot));
   // The listeners are called from a copy of the list, so that one may add or remove listeners
   // during the call. The index they get is the storage index.
   for (TREeventsInstanceVector* pListener : std::vector<TREeventsInstanceVector*>(VectorListeners))
      pListener->elementInserted(pSlot->childInstance(), Slot);
   return pSlot->childInstance();
}

TREinstance* TREinstanceVector::addElement(const TREinstance& Value)
{
   TREinstance* pElement = addElement();
   // The value arrives after elementInserted was raised, so listeners see the element empty at
   // that moment.
   pElement->assign(Value);
   return pElement;
}

TREinstance* TREinstanceVector::insertElement(uint32_t Index)
{
   prepareChange();
   if (pVersions && !pVersions->ElementLists.empty())
   {
      std::vector<uint16_t>& List = currentList();
      const uint64_t ItemIndex = Index, m_Size = List.size();
      COL_PRE_AT("../LEG/LEGrefVect", ItemIndex <= m_Size);
      // With lists, the slot goes to the end of Storage and only its list entry takes the wanted
      // place. Inserting at 1 in {0, 1, 2} with three slots stored gives {0, 3, 1, 2}, and the
      // storage indexes in other versions' lists stay valid.
      const uint32_t Slot = uint32_t(Storage.size());
      TREinstanceSimple* pSlot = newSlot();
      currentList().insert(currentList().begin() + Index, uint16_t(Slot));
      for (TREeventsInstanceVector* pListener : std::vector<TREeventsInstanceVector*>(VectorListeners))
         pListener->elementInserted(pSlot->childInstance(), Slot);
      return pSlot->childInstance();
   }
   const uint64_t ItemIndex = Index, m_Size = Storage.size();
   COL_PRE_AT("../LEG/LEGrefVect", ItemIndex <= m_Size);
   // Without lists, storage order is element order, so the slot made at the end is moved to Index.
   // Later slots shift up by one, which is why the listeners also get elementsMoved.
   newSlot();
   std::unique_ptr<TREinstanceSimple> pNew = std::move(Storage.back());
   Storage.pop_back();
   Storage.insert(Storage.begin() + Index, std::move(pNew));
   TREinstance* pElement = Storage[Index]->childInstance();
   for (TREeventsInstanceVector* pListener : std::vector<TREeventsInstanceVector*>(VectorListeners))
   {
      pListener->elementInserted(pElement, Index);
      pListener->elementsMoved(Index);
   }
   return pElement;
}

TREinstance* TREinstanceVector::insertElement(uint32_t Index, const TREinstance& Value)
{
   TREinstance* pElement = insertElement(Index);
   pElement->assign(Value);
   return pElement;
}

// Listeners hear elementRemoved while the slot is still in place, and elementsMoved once it is
// destroyed and the later slots have moved down. Element lists are not adjusted here; a caller
// that keeps its lists must renumber them, as compactVersions does.
void TREinstanceVector::removeStorageSlot(uint32_t Slot)
{
   for (TREeventsInstanceVector* pListener : std::vector<TREeventsInstanceVector*>(VectorListeners))
      pListener->elementRemoved(Slot);
   std::unique_ptr<TREinstanceSimple> pGone = std::move(Storage[Slot]);
   Storage.erase(Storage.begin() + Slot);
   pGone.reset();
   for (TREeventsInstanceVector* pListener : std::vector<TREeventsInstanceVector*>(VectorListeners))
      pListener->elementsMoved(Slot);
}

void TREinstanceVector::removeElement(uint32_t Index)
{
   prepareChange();
   if (pVersions && !pVersions->ElementLists.empty())
   {
      std::vector<uint16_t>& List = currentList();
      const uint64_t iItemIndex = Index, m_Size = List.size();
      COL_PRE_AT("../LEG/LEGrefVect", (iItemIndex < m_Size) && (m_Size != 0));
      // Only the list entry goes. The slot stays in Storage because another version's list may
      // still name it.
      List.erase(List.begin() + Index);
      return;
   }
   const uint64_t iItemIndex = Index, m_Size = Storage.size();
   COL_PRE_AT("../LEG/LEGrefVect", (iItemIndex < m_Size) && (m_Size != 0));
   removeStorageSlot(Index);
}

void TREinstanceVector::removeLastElement()
{
   const uint64_t m_Size = size();
   // Checked before the subtraction, since 0 minus 1 would wrap to a huge index.
   COL_PRE_AT("../LEG/LEGrefVect", m_Size > 0);
   removeElement(uint32_t(m_Size - 1));
}

void TREinstanceVector::setSize(uint32_t Count)
{
   prepareChange();
   if (pVersions && !pVersions->ElementLists.empty())
   {
      const uint32_t Old = uint32_t(currentList().size());
      if (Count < Old)
      {
         // Shrinking cuts the current version's list and leaves the slots in Storage for the other
         // versions.
         currentList().resize(Count);
         return;
      }
      // Growing appends new slots and lists them for the current version only. From size 2 to 4
      // with five slots stored, the list gains entries 5 and 6.
      for (uint32_t i = Old; i < Count; ++i)
      {
         const uint32_t Slot = uint32_t(Storage.size());
         newSlot();
         currentList().push_back(uint16_t(Slot));
      }
      for (TREeventsInstanceVector* pListener : std::vector<TREeventsInstanceVector*>(VectorListeners))
         pListener->storageResized(Old, Count);
      return;
   }
   setStorageSize(Count);
}

void TREinstanceVector::clear()
{
   // After this the current version has a list of its own if lists are in use, so emptying it
   // leaves the other versions' elements alone.
   prepareChange();
   if (pVersions && !pVersions->ElementLists.empty())
      currentList().clear();
   else
      Storage.clear();
   for (TREeventsInstanceVector* pListener : std::vector<TREeventsInstanceVector*>(VectorListeners))
      pListener->cleared();
}

// Works on Storage alone and leaves the element lists as they are. Shrinking while lists exist
// would leave entries naming slots past the end; the calls in this class that are made with lists
// present only grow.
void TREinstanceVector::setStorageSize(uint32_t Count)
{
   COL_PRE(Count <= 0xFFFF);
   const uint32_t Old = uint32_t(Storage.size());
   while (Storage.size() > Count)
      Storage.pop_back();
   while (Storage.size() < Count)
      newSlot();
   for (TREeventsInstanceVector* pListener : std::vector<TREeventsInstanceVector*>(VectorListeners))
      pListener->storageResized(Old, Count);
}

void TREinstanceVector::addListener(TREeventsInstanceVector* pListener)
{
   COL_PRE(pListener != NULL);
   // The listener is entered both here and in the base class list, so removal has to undo both. A
   // listener added twice here is called twice, and one removal takes out both entries.
   VectorListeners.push_back(pListener);
   TREinstance::addListener(pListener);
}

void TREinstanceVector::removeListener(TREeventsInstanceVector* pListener)
{
   COL_PRE(pListener != NULL);
   VectorListeners.erase(std::remove(VectorListeners.begin(), VectorListeners.end(), pListener),
                         VectorListeners.end());
   TREinstance::removeListener(pListener);
}

void TREinstanceVector::attach(TRErootInstance* pNewRoot, TREinstance* pNewParent)
{
   // The slots get this vector as parent; pNewParent is the parent of the vector itself.
   for (std::unique_ptr<TREinstanceSimple>& pSlot : Storage)
      pSlot->attach(pNewRoot, this);
   setRootAndParent(pNewRoot, pNewParent);
}

// Compares the current version of both vectors position by position, so the same elements in
// another order are not equal.
bool TREinstanceVector::isEqual(const TREinstance& Other) const
{
   if (Other.classType() != eVector)
      return false;
   const TREinstanceVector& OtherVector = static_cast<const TREinstanceVector&>(Other);
   const uint32_t Count = size();
   if (Count != OtherVector.size())
      return false;
   for (uint32_t i = 0; i < Count; ++i)
      if (!element(i)->isEqual(*OtherVector.element(i)))
         return false;
   return true;
}

bool TREinstanceVector::isIdentityEqual(const TREinstance& Other) const
{
   if (Other.classType() != eVector)
      return false;
   const TREinstanceVector& OtherVector = static_cast<const TREinstanceVector&>(Other);
   const uint32_t Count = size();
   if (Count != OtherVector.size())
      return false;
   for (uint32_t i = 0; i < Count; ++i)
      if (!element(i)->isIdentityEqual(*OtherVector.element(i)))
         return false;
   return true;
}

void TREinstanceVector::assign(const TREinstance& Orig)
{
   COL_PRE(Orig.classType() == eVector);
   const TREinstanceVector& Source = static_cast<const TREinstanceVector&>(Orig);
   // Assigning a vector to itself has to stop here, because clear would empty the source before it
   // is read.
   if (this == &Source)
      return;
   // The type is taken over before setSize, because newSlot needs it to create the elements.
   pType = Source.pType;
   // Emptying first makes setSize create fresh slots. When other versions exist, the element
   // assignments below then write only to slots that no other version lists.
   clear();
   const uint32_t Count = Source.size();
   setSize(Count);
   for (uint32_t i = 0; i < Count; ++i)
      element(i)->assign(*Source.element(i));
   raiseAssigned();
}

void TREinstanceVector::assignFrom(TREinstance* pOrig)
{
   COL_PRE(pOrig->classType() == eVector);
   TREinstanceVector* pSource = static_cast<TREinstanceVector*>(pOrig);
   if (pSource == this)
      return;
   // The source is told before its elements are taken. Unlike assign, this keeps a type the vector
   // already has.
   pSource->raiseAssigning();
   if (pType == nullptr)
      pType = pSource->pType;
   clear();
   const uint32_t Count = pSource->size();
   setSize(Count);
   for (uint32_t i = 0; i < Count; ++i)
   {
      // The slot behind element i of each vector: for a multi-version source that is the
      // storage slot its current version names, not storage slot i.
      TREinstanceSimple* pTarget = storageSlot(storageIndex(i));
      pTarget->assignFrom(pSource->storageSlot(pSource->storageIndex(i)));
      // Gives what the slot now holds this vector's root and this vector as parent, whatever it
      // had in the source.
      pTarget->attach(pRoot, this);
   }
   raiseAssigned();
}

TREinstance* TREinstanceVector::bindToIndex(uint32_t Index)
{
   // An index past the end answers null here, whereas element would fail its check.
   if (Index >= size())
      return nullptr;
   return element(Index);
}

// Searches in element order of the current version and answers the first match, or null when no
// element has the value.
TREinstance* TREinstanceVector::bindToChild(const char* MemberName, const COLstring& Value)
{
   const uint32_t Count = size();
   for (uint32_t i = 0; i < Count; ++i)
      if (element(i)->hasChildValue(MemberName, Value))
         return element(i);
   return nullptr;
}

// Each version of the root needs exactly one entry. The add and remove calls check after changing
// the entries, so the root must have updated its own count before it calls them.
void TREinstanceVector::checkVersionCount() const
{
   if (pRoot == nullptr)
      return;
   const bool Matches = pVersions->Version.size() == pRoot->countOfVersion();
   COL_PRE_MSG(Matches, "pThis->pVersions->Version.size() == pThis->root()->countOfVersion()");
}

void TREinstanceVector::addVersion(uint16_t SourceVersion)
{
   // The slots are told even when the vector has no lists, since they can hold per-version values
   // of their own.
   for (std::unique_ptr<TREinstanceSimple>& pSlot : Storage)
      pSlot->addVersion(SourceVersion);
   if (!pVersions)
      return;
   checkIndex(SourceVersion, pVersions->Version.size());
   // The new version shares its source's list and nothing is copied. Entries {0, 1} with source 1
   // become {0, 1, 1}; the first write separates them.
   pVersions->Version.push_back(pVersions->Version[SourceVersion]);
   checkVersionCount();
}

void TREinstanceVector::removeVersion(uint16_t Version)
{
   for (std::unique_ptr<TREinstanceSimple>& pSlot : Storage)
      pSlot->removeVersion(Version);
   if (!pVersions)
      return;
   checkIndex(Version, pVersions->Version.size());
   // Later versions move down by one. A list that loses its last user stays until compactVersions
   // drops it.
   pVersions->Version.erase(pVersions->Version.begin() + Version);
   checkVersionCount();
}

uint32_t TREinstanceVector::countOfStoredVersion() const
{
   return pVersions ? uint32_t(pVersions->ElementLists.size()) : 1;
}

void TREinstanceVector::collapseToVersion(uint16_t Version)
{
   if (!pVersions)
   {
      for (std::unique_ptr<TREinstanceSimple>& pSlot : Storage)
         pSlot->collapseToVersion(Version);
      return;
   }
   // The kept list has to be read before the change to a single version, which ends by discarding
   // all lists.
   checkIndex(Version, pVersions->Version.size());
   std::vector<uint16_t> Kept;
   if (!pVersions->ElementLists.empty())
      Kept = pVersions->ElementLists[pVersions->Version[Version]];
   else
      for (size_t i = 0; i < Storage.size(); ++i)
         Kept.push_back(uint16_t(i));
   becomeSingleVersion(Kept, true, Version);
}

void TREinstanceVector::becomeSingleVersion(std::vector<uint16_t> Kept, bool Collapse,
                                            uint16_t Version)
{
   // Runs from the back, so removing a slot does not shift the ones still to be visited and s can
   // be compared with the old indexes in Kept.
   for (size_t s = Storage.size(); s-- > 0;)
   {
      if (std::find(Kept.begin(), Kept.end(), uint16_t(s)) == Kept.end())
         removeStorageSlot(uint32_t(s));
      else if (Collapse)
         Storage[s]->collapseToVersion(Version);
   }
   // The remaining slots take the order of the kept list, so the single version keeps the
   // element order it had.
   std::vector<uint16_t> Sorted = Kept;
   std::sort(Sorted.begin(), Sorted.end());
   Sorted.erase(std::unique(Sorted.begin(), Sorted.end()), Sorted.end());
   // After the removals, a kept slot's position is its rank among the kept indexes. For Kept {4,
   // 0, 2}, old slots 0, 2 and 4 sit at 0, 1 and 2, so positions 2, 0, 1 are taken in turn. A list
   // naming a slot twice is not reordered, because a slot can be moved out only once.
   if (Sorted.size() == Storage.size() && Kept.size() == Sorted.size())
   {
      std::vector<std::unique_ptr<TREinstanceSimple>> Reordered;
      for (uint16_t Old : Kept)
      {
         const size_t Position = std::lower_bound(Sorted.begin(), Sorted.end(), Old) - Sorted.begin();
         Reordered.push_back(std::move(Storage[Position]));
      }
      Storage = std::move(Reordered);
      for (TREeventsInstanceVector* pListener : std::vector<TREeventsInstanceVector*>(VectorListeners))
         pListener->elementsMoved(0);
   }
   pVersions.reset();
}

void TREinstanceVector::compactVersions()
{
   if (!pVersions)
   {
      for (size_t s = Storage.size(); s-- > 0;)
         Storage[s]->compactVersions();
      return;
   }
   std::vector<std::vector<uint16_t>>& Lists = pVersions->ElementLists;
   std::vector<uint16_t>& Version = pVersions->Version;
   // Removes slot s and renumbers the lists: entries for s become Into, and higher ones drop by
   // one. Dropping 2 into 0 turns {3, 2, 1} into {2, 0, 1}. Into must lie below s for a slot in
   // use, so that the removal does not shift it.
   auto dropSlot = [&](size_t s, size_t Into) {
      removeStorageSlot(uint32_t(s));
      for (std::vector<uint16_t>& List : Lists)
         for (uint16_t& Entry : List)
         {
            if (Entry == s)
               Entry = uint16_t(Into);
            else if (Entry > s)
               --Entry;
         }
   };
   // 1: per slot, the versions that use it. Unused slots go; a slot of one version keeps
   // only that version's values; a slot of every version needs nothing more.
   std::vector<std::vector<uint16_t>> Users(Storage.size());
   for (size_t s = Storage.size(); s-- > 0;)
   {
      for (size_t v = 0; v < Version.size(); ++v)
         if (Version[v] < Lists.size())
         {
            const std::vector<uint16_t>& List = Lists[Version[v]];
            if (std::find(List.begin(), List.end(), uint16_t(s)) != List.end())
               Users[s].push_back(uint16_t(v));
         }
      if (Users[s].empty())
      {
         // No version uses the slot, so any entry for it sits in a list without users, and step 3
         // drops that list.
         dropSlot(s, s);
         Users.erase(Users.begin() + s);
      }
      else if (Users[s].size() == 1)
         Storage[s]->collapseToVersion(Users[s][0]);
      else if (Users[s].size() == Version.size())
         Users[s].clear();
   }
   // 2: a slot whose versions another slot does not use, holding the same element (by
   // identity), merges into that slot as per-version values.
   for (size_t s = Storage.size(); s-- > 0;)
   {
      if (Users[s].empty())
         continue;
      size_t Into = s;
      for (size_t t = 0; t < s && Into == s; ++t)
      {
         if (Users[t].empty())
            continue;
         // A slot holds one value per version, so two slots can merge only if no version uses
         // both.
         bool Disjoint = true;
         for (uint16_t v : Users[s])
            Disjoint = Disjoint && std::find(Users[t].begin(), Users[t].end(), v) == Users[t].end();
         if (Disjoint && storageElement(uint32_t(t))->isVersionEqual(*storageElement(uint32_t(s)),
                                                                     Users[t].back(), Users[s].front(), true))
            Into = t;
      }
      if (Into == s)
      {
         Storage[s]->compactVersions();
         continue;
      }
      // Say version 0 lists {0} and version 1 lists {1}, both holding the same element. Slot 0
      // takes the values of version 1, both lists become {0}, and step 3 merges them.
      std::vector<bool> Mask(Version.size(), false);
      for (uint16_t v : Users[s])
         Mask[v] = true;
      Storage[Into]->copyVersions(*Storage[s], Mask);
      // The merged slot now serves the versions of both, so later candidates are tested against
      // the whole set.
      Users[Into].insert(Users[Into].end(), Users[s].begin(), Users[s].end());
      Storage[Into]->compactVersions();
      dropSlot(s, Into);
      Users.erase(Users.begin() + s);
   }
   // 3: equal lists merge; lists no version uses go.
   for (size_t l = Lists.size(); l-- > 0;)
   {
      // The search looks only at lower indexes, so Same remains valid when the entries above l are
      // lowered after the erase.
      size_t Same = l;
      for (size_t k = l; k-- > 0;)
         if (Lists[k] == Lists[l])
         {
            Same = k;
            break;
         }
      bool Used = false;
      for (uint16_t Entry : Version)
         Used = Used || Entry == l;
      if (Same == l && Used)
         continue;
      Lists.erase(Lists.begin() + l);
      for (uint16_t& Entry : Version)
      {
         if (Entry == l)
            Entry = uint16_t(Same);
         else if (Entry > l)
            --Entry;
      }
   }
   // 4: one list left: single-version again, in that list's order. The slots keep their
   // per-version values.
   if (Lists.size() == 1)
      becomeSingleVersion(Lists[0], false, 0);
}

bool TREinstanceVector::isVersionEqual(const TREinstance& Other, uint16_t VersionA,
                                       uint16_t VersionB, bool IdentityOnly) const
{
   if (Other.classType() != eVector)
      return false;
   const TREinstanceVector& OtherVector = static_cast<const TREinstanceVector&>(Other);
   // Answers the storage indexes a given version sees, so two versions can be compared without
   // changing the root's current version. Without lists, every version sees all of Storage in
   // order.
   auto selection = [](const TREinstanceVector& Vector, uint16_t V) {
      std::vector<uint16_t> Slots;
      if (Vector.pVersions && !Vector.pVersions->ElementLists.empty())
      {
         checkIndex(V, Vector.pVersions->Version.size());
         Slots = Vector.pVersions->ElementLists[Vector.pVersions->Version[V]];
      }
      else
         for (uint32_t i = 0; i < Vector.size(); ++i)
            Slots.push_back(uint16_t(Vector.storageIndex(i)));
      return Slots;
   };
   const std::vector<uint16_t> Mine = selection(*this, VersionA);
   const std::vector<uint16_t> Theirs = selection(OtherVector, VersionB);
   if (Mine.size() != Theirs.size())
      return false;
   for (size_t i = 0; i < Mine.size(); ++i)
      if (!storageElement(Mine[i])->isVersionEqual(*OtherVector.storageElement(Theirs[i]), VersionA,
                                                   VersionB, IdentityOnly))
         return false;
   return true;
}

uint16_t TREinstanceVector::countOfElementList() const
{
   return pVersions ? uint16_t(pVersions->ElementLists.size()) : 0;
}

uint16_t TREinstanceVector::elementListSize(uint16_t List) const
{
   COL_PRE(pVersions != NULL);
   checkIndex(List, pVersions->ElementLists.size());
   return uint16_t(pVersions->ElementLists[List].size());
}

uint16_t TREinstanceVector::elementListEntry(uint16_t List, uint16_t Index) const
{
   COL_PRE(pVersions != NULL);
   checkIndex(List, pVersions->ElementLists.size());
   checkIndex(Index, pVersions->ElementLists[List].size());
   return pVersions->ElementLists[List][Index];
}

uint16_t TREinstanceVector::elementListOfVersion(uint16_t Version) const
{
   COL_PRE(pVersions != NULL);
   checkIndex(Version, pVersions->Version.size());
   return pVersions->Version[Version];
}

// Appends an empty list without listing the slots already stored. When it is the first list, all
// versions refer to it, and size reports 0 until entries are appended.
uint16_t TREinstanceVector::addElementList()
{
   if (!pVersions)
   {
      pVersions = std::make_unique<Versions>();
      pVersions->Version.assign(countOfVersion(), 0);
   }
   COL_PRE(pVersions->ElementLists.size() < 0xFFFF);
   pVersions->ElementLists.emplace_back();
   return uint16_t(pVersions->ElementLists.size() - 1);
}

void TREinstanceVector::appendToElementList(uint16_t List, uint16_t StorageIndex)
{
   COL_PRE(pVersions != NULL);
   checkIndex(List, pVersions->ElementLists.size());
   // The slot must already be in Storage; the lists are filled after the slots are made.
   checkIndex(StorageIndex, Storage.size());
   COL_PRE(pVersions->ElementLists[List].size() < 0xFFFF);
   pVersions->ElementLists[List].push_back(StorageIndex);
}

void TREinstanceVector::setElementListOfVersion(uint16_t Version, uint16_t List)
{
   COL_PRE(pVersions != NULL);
   checkIndex(Version, pVersions->Version.size());
   checkIndex(List, pVersions->ElementLists.size());
   pVersions->Version[Version] = List;
}

// Appends the slots and lists of Other and gives its version v to version FirstVersion + v here.
// Targets beyond the last version here are ignored.
void TREinstanceVector::copyVersion(TREinstance& Other, uint16_t FirstVersion)
{
   COL_PRE(Other.classType() == eVector);
   TREinstanceVector& Source = static_cast<TREinstanceVector&>(Other);
   if (!pVersions)
   {
      prepareChangeOf(0xFFFF);
      // The vector stays without lists when it has no root, is global or its root has one version.
      // The slots are then paired by position, and surplus ones on either side are left out.
      if (!pVersions)
      {
         for (uint32_t i = 0; i < Storage.size() && i < Source.Storage.size(); ++i)
            Storage[i]->copyVersion(*Source.Storage[i], FirstVersion);
         return;
      }
   }
   if (pType == nullptr)
      pType = Source.pType;
   const uint32_t Start = uint32_t(Storage.size());
   setStorageSize(Start + Source.storageSize());
   for (uint32_t i = 0; i < Source.storageSize(); ++i)
      Storage[Start + i]->copyVersion(*Source.Storage[i], FirstVersion);
   // Source's lists are appended after the present ones, so their numbers rise by this amount,
   // just as slot indexes rise by Start. With 3 slots and 2 lists here, Source's list 1 holding
   // {1, 0} becomes list 3 holding {4, 3}.
   const uint16_t FirstList = uint16_t(pVersions->ElementLists.size());
   const uint16_t Count = Source.countOfVersion();
   auto useList = [&](uint16_t Version, uint16_t List) {
      const uint32_t Target = uint32_t(FirstVersion) + Version;
      if (Target < pVersions->Version.size())
         pVersions->Version[Target] = List;
   };
   if (!Source.pVersions || Source.pVersions->ElementLists.empty())
   {
      // A source without lists shows the same elements in each version, so one new list serves
      // them all.
      std::vector<uint16_t> All;
      for (uint32_t i = 0; i < Source.size(); ++i)
         All.push_back(uint16_t(Start + Source.storageIndex(i)));
      pVersions->ElementLists.push_back(All);
      for (uint16_t v = 0; v < Count; ++v)
         useList(v, FirstList);
      return;
   }
   for (const std::vector<uint16_t>& List : Source.pVersions->ElementLists)
   {
      std::vector<uint16_t> Raised;
      for (uint16_t Entry : List)
         Raised.push_back(uint16_t(Start + Entry));
      pVersions->ElementLists.push_back(Raised);
   }
   for (uint16_t v = 0; v < Count && v < Source.pVersions->Version.size(); ++v)
      useList(v, uint16_t(FirstList + Source.pVersions->Version[v]));
}

// Takes over the versions selected by Mask under the same version numbers, unlike copyVersion,
// which shifts them. Versions outside Mask keep the lists they have.
void TREinstanceVector::copyVersions(TREinstance& Other, const std::vector<bool>& Mask)
{
   COL_PRE(Other.classType() == eVector);
   TREinstanceVector& Source = static_cast<TREinstanceVector&>(Other);
   if (&Source == this)
      return;
   if (!pVersions)
   {
      prepareChangeOf(0xFFFF);
      if (!pVersions)
         return;
   }
   const uint32_t Start = uint32_t(Storage.size());
   const uint32_t Old = Start;
   setStorageSize(Start + Source.storageSize());
   for (uint32_t i = 0; i < Source.storageSize(); ++i)
   {
      Storage[Start + i]->assignFrom(Source.Storage[i].get());
      Storage[Start + i]->attach(pRoot, this);
   }
   const uint16_t FirstList = uint16_t(pVersions->ElementLists.size());
   auto useList = [&](size_t Version, uint16_t List) {
      if (Version < pVersions->Version.size() && Version < Mask.size() && Mask[Version])
         pVersions->Version[Version] = List;
   };
   if (Source.pVersions && !Source.pVersions->ElementLists.empty())
   {
      // All of Source's lists are appended so that their numbering stays a plain offset. Those
      // that no selected version uses remain without users until compactVersions removes them.
      for (const std::vector<uint16_t>& List : Source.pVersions->ElementLists)
      {
         std::vector<uint16_t> Raised;
         for (uint16_t Entry : List)
            Raised.push_back(uint16_t(Start + Entry));
         pVersions->ElementLists.push_back(Raised);
      }
      for (size_t v = 0; v < Source.pVersions->Version.size(); ++v)
         useList(v, uint16_t(FirstList + Source.pVersions->Version[v]));
   }
   else
   {
      std::vector<uint16_t> All;
      for (uint32_t i = 0; i < Source.storageSize(); ++i)
         All.push_back(uint16_t(Start + i));
      pVersions->ElementLists.push_back(All);
      for (size_t v = 0; v < Mask.size(); ++v)
         useList(v, FirstList);
   }
   // setStorageSize announced the new slots while they were still empty; this call comes once
   // their contents and the lists are in place.
   for (TREeventsInstanceVector* pListener : std::vector<TREeventsInstanceVector*>(VectorListeners))
      pListener->storageResized(Old, uint32_t(Storage.size()));
}
