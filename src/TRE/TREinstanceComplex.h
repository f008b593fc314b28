// TREinstanceComplex: one child slot per member of a complex type, an object id, an optional
// bound reflected object, and optionally a different type per version of the tree.
//
// Single-version: the child of member m is slot m. Multi-version: the version tables hold one
// type entry per type the instance has held (each listing the slots of its own members) and,
// per version of the root, the entry that version uses. Slots are held through owning
// pointers, so a slot never moves while the slot vector grows or shrinks: member holders and
// listeners keep valid pointers.
#pragma once

#include "TREinstance.h"
#include "TREinstanceSimple.h"
#include "TREtypeComplex.h"

#include <memory>
#include <vector>

class TREinstanceComplex : public TREinstance
{
public:
   TREinstanceComplex() = default;
   ~TREinstanceComplex() override;

   EClassType classType() const override { return eComplex; }
   void attach(TRErootInstance* pNewRoot, TREinstance* pNewParent) override;
   bool isEqual(const TREinstance& Other) const override;
   bool isIdentityEqual(const TREinstance& Other) const override;
   bool isInstanceOf(const TREtype* pOther) const override;
   void assign(const TREinstance& Orig) override;
   void assignFrom(TREinstance* pOrig) override;
   TREinstance* bindToIndex(uint32_t Index) override;
   TREinstance* bindToChild(const char* MemberName, const COLstring& Value) override;
   bool hasChildValue(const char* MemberName, const COLstring& Value) const override;
   void detachBindings() override;

   void addVersion(uint16_t SourceVersion) override;
   void removeVersion(uint16_t Version) override;
   void prepareChange() override {}
   bool isMultiVersion() override;
   uint32_t countOfStoredVersion() const override;
   void compactVersions() override;
   void collapseToVersion(uint16_t Version) override;
   bool isVersionEqual(const TREinstance& Other, uint16_t Version, uint16_t OtherVersion,
                       bool IdentityOnly) const override;
   void copyVersion(TREinstance& Other, uint16_t FirstVersion) override;
   void copyVersions(TREinstance& Other, const std::vector<bool>& Mask) override;
   TREtype* instanceType() const override { return type(); }

   // The type of the current version; fails "pType != NULL" while untyped.
   TREtypeComplex* type() const;
   void setType(TREtypeComplex* pNewType);
   void setType(TREtype* pNewType);
   // Gives the instance NewType in every version of the tree, not only the current one.
   void setTypeInEveryVersion(TREtypeComplex* pNewType);
   void clearType();
   // Back to a new, untyped instance: drops the bound object, the children and the version
   // tables (the object id stays).
   void clearContent();

   TREcppClass* cppClass() const { return pCppClass; }
   void setCppClass(TREcppClass* pObject);

   uint32_t objectId() const { return ObjectId; }
   void setObjectId(uint32_t Id);
   void assignObjectId();

   // The instance that stands for member Index (its slot initialised on first use).
   TREinstance* bindMember(uint16_t Index, const char* Name, uint32_t MinOccurs,
                           uint32_t MaxOccurs, TREtype* pMemberType, bool Global);
   TREinstance* child(const char* MemberName);
   TREinstance* child(uint16_t Index);
   const TREinstance* child(const char* MemberName) const;
   const TREinstance* child(uint16_t Index) const;
   TREinstanceSimple* slotOfMember(uint16_t Index);
   uint16_t countOfChild();
   uint16_t countOfChild() const;
   bool hasMember(const char* MemberName) const;
   const char* memberNameOf(const TREinstance* pChild) const;

   void setCountOfChild(uint16_t Count);
   void setCountOfChildAndInitialize(uint16_t Count);
   uint16_t countOfChildSlot();
   TREinstanceSimple* childSlot(uint16_t Slot);
   void initializeChildren();

   // Version tables (binary stream and iteration). Defined while multi-version.
   uint16_t addVersionType(TREtypeComplex* pVersionType);
   uint16_t countOfVersionType() const;
   TREtypeComplex* versionType(uint16_t Entry) const;
   uint16_t versionTypeIndex(uint16_t Version) const;
   void setVersionTypeIndex(uint16_t Version, uint16_t Entry);
   uint16_t memberSlot(uint16_t Entry, uint16_t OwnPosition) const;
   void setMemberSlot(uint16_t, uint16_t, uint16_t) {}
   TREinstance* childOfVersionType(uint16_t Entry, uint16_t OwnPosition);
   TREinstance* childOfVersionType(uint16_t Entry, const char* MemberName);
   void switchToMultiVersion();

private:
   struct VersionTypeInfo
   {
      TREtypeComplex* pType;
      uint32_t BaseTypeIndex;
      std::vector<uint16_t> MemberSlots;
   };
   struct Versions
   {
      std::vector<uint16_t> Versions;
      std::vector<VersionTypeInfo> Types;
   };

   uint16_t findVersionTypeInfo(TREtypeComplex* pVersionType, bool IdentitySlots);
   uint16_t currentEntry() const;
   uint16_t slotOfMemberIn(uint16_t Entry, uint16_t Member) const;
   TREinstance* initializeSlot(uint16_t Slot, const TREtypeComplexMember& Member);
   void ensureChildren();
   void checkVersionCount() const;
   // The object id moves here from Source, which gives it up (and leaves its root's table); an
   // id of its own stays, with Source's recorded as merged into it.
   void takeObjectIdOf(TREinstanceComplex& Source);

   TREcppClass* pCppClass = nullptr;
   bool HasChildren = false;
   std::vector<std::unique_ptr<TREinstanceSimple>> Children;
   std::unique_ptr<Versions> pVersions;
   uint32_t ObjectId = 0;
};
