// TREinstanceVector: an ordered list of elements of one element type (the vector's type).
//
// Single-version: the storage slots are the elements. Multi-version: every version names one
// element list (an ordered list of storage indexes); versions share a list until one of them
// changes it, and the storage only grows until compactVersions or collapseToVersion reclaims
// slots. Slots are held through owning pointers and never move, so element objects bound by
// member holders survive inserts, removals and reallocation.
#pragma once

#include "TREinstance.h"
#include "TREinstanceSimple.h"

#include <memory>
#include <vector>

// Listener of a vector's element changes (member vectors implement it).
class TREeventsInstanceVector : public TREeventsInstance
{
public:
   virtual void elementInserted(TREinstance* pElement, uint32_t StorageIndex) = 0;
   virtual void elementRemoved(uint32_t StorageIndex) = 0;
   virtual void storageResized(uint32_t OldSize, uint32_t NewSize) = 0;
   virtual void cleared() = 0;
   virtual void elementsMoved(uint32_t FirstStorageIndex) = 0;
};

class TREinstanceVector : public TREinstance
{
public:
   TREinstanceVector() = default;
   ~TREinstanceVector() override;

   EClassType classType() const override { return eVector; }
   void attach(TRErootInstance* pNewRoot, TREinstance* pNewParent) override;
   bool isEqual(const TREinstance& Other) const override;
   bool isIdentityEqual(const TREinstance& Other) const override;
   bool isInstanceOf(const TREtype*) const override { return false; }
   void assign(const TREinstance& Orig) override;
   void assignFrom(TREinstance* pOrig) override;
   TREinstance* bindToIndex(uint32_t Index) override;
   TREinstance* bindToChild(const char* MemberName, const COLstring& Value) override;
   bool hasChildValue(const char*, const COLstring&) const override { return false; }

   void addVersion(uint16_t SourceVersion) override;
   void removeVersion(uint16_t Version) override;
   void prepareChange() override;
   bool isMultiVersion() override { return pVersions != nullptr; }
   uint32_t countOfStoredVersion() const override;
   void compactVersions() override;
   void collapseToVersion(uint16_t Version) override;
   bool isVersionEqual(const TREinstance& Other, uint16_t Version, uint16_t OtherVersion,
                       bool IdentityOnly) const override;
   void copyVersion(TREinstance& Other, uint16_t FirstVersion) override;
   void copyVersions(TREinstance& Other, const std::vector<bool>& Mask) override;

   // The element type; fails "pType != NULL" while the vector has none.
   TREtype* type() const;
   void setType(TREtype* pNewType) { pType = pNewType; }
   void clearType() { pType = nullptr; }

   uint32_t size() const;
   TREinstance* element(uint32_t Index);
   const TREinstance* element(uint32_t Index) const;
   uint32_t storageSize() const { return uint32_t(Storage.size()); }
   TREinstance* storageElement(uint32_t StorageIndex);
   const TREinstance* storageElement(uint32_t StorageIndex) const;
   TREinstanceSimple* storageSlot(uint32_t StorageIndex);
   uint32_t storageIndex(uint32_t Index) const;

   TREinstance* addElement();
   TREinstance* addElement(const TREinstance& Value);
   TREinstance* insertElement(uint32_t Index);
   TREinstance* insertElement(uint32_t Index, const TREinstance& Value);
   void removeElement(uint32_t Index);
   void removeLastElement();
   void setSize(uint32_t Count);
   void clear();
   void setStorageSize(uint32_t Count);

   void addListener(TREeventsInstanceVector* pListener);
   void removeListener(TREeventsInstanceVector* pListener);

   // Version tables for the binary stream.
   uint16_t countOfElementList() const;
   uint16_t elementListSize(uint16_t List) const;
   uint16_t elementListEntry(uint16_t List, uint16_t Index) const;
   uint16_t elementListOfVersion(uint16_t Version) const;
   uint16_t addElementList();
   void appendToElementList(uint16_t List, uint16_t StorageIndex);
   void setElementListOfVersion(uint16_t Version, uint16_t List);

   // Preparation for a change of version Version (0xFFFF: none in particular).
   void prepareChangeOf(uint16_t Version);

private:
   struct Versions
   {
      std::vector<uint16_t> Version;
      std::vector<std::vector<uint16_t>> ElementLists;
   };
   std::vector<uint16_t>& currentList();
   const std::vector<uint16_t>& currentList() const;
   TREinstanceSimple* newSlot();
   void removeStorageSlot(uint32_t Slot);
   // Drops the element lists: the slots of Kept remain, in Kept's order (each collapsed to
   // Version when Collapse is set).
   void becomeSingleVersion(std::vector<uint16_t> Kept, bool Collapse, uint16_t Version);
   void checkVersionCount() const;

   std::vector<std::unique_ptr<TREinstanceSimple>> Storage;
   std::vector<TREeventsInstanceVector*> VectorListeners;
   std::unique_ptr<Versions> pVersions;
};
