// TREinstanceSimple: the value of one simple member, one value per version of the tree; also
// the slot type of the store (every child slot of a complex instance and every element slot
// of a vector). A slot of a complex or vector member keeps that instance inside its value
// (base type 8 or 9) and forwards the instance operations to it.
//
// Per-version values: Versions has one entry per version of the root, an index into Values
// or 0xFFFF for the base value. Versions share one stored value until one of them is written
// (prepareChange), so a write in one version never changes another.
#pragma once

#include "TREinstance.h"
#include "TREvariant.h"

#include <memory>
#include <vector>

class TREinstanceSimple : public TREinstance, public TREvariant
{
public:
   TREinstanceSimple() = default;
   ~TREinstanceSimple() override;

   EClassType classType() const override { return eSimple; }
   TREvariantTypeEnum::EBaseType baseType() const override { return TREvariant::baseType(); }
   void attach(TRErootInstance* pNewRoot, TREinstance* pNewParent) override;
   bool isEqual(const TREinstance& Other) const override;
   bool isIdentityEqual(const TREinstance& Other) const override;
   bool isInstanceOf(const TREtype* pOther) const override { return pType == pOther; }
   void assign(const TREinstance& Orig) override;
   void assignFrom(TREinstance* pOrig) override;
   TREinstance* bindToIndex(uint32_t Index) override;
   TREinstance* bindToChild(const char* MemberName, const COLstring& Value) override;
   bool hasChildValue(const char*, const COLstring&) const override { return false; }

   void addVersion(uint16_t SourceVersion) override;
   void removeVersion(uint16_t Version) override;
   void prepareChange() override;
   bool isMultiVersion() override;
   uint32_t countOfStoredVersion() const override;
   void compactVersions() override;
   void collapseToVersion(uint16_t Version) override;
   bool isVersionEqual(const TREinstance& Other, uint16_t Version, uint16_t OtherVersion,
                       bool IdentityOnly) const override;
   void copyVersion(TREinstance& Other, uint16_t FirstVersion) override;
   void copyVersions(TREinstance& Other, const std::vector<bool>& Mask) override;

   void onInstanceVectorCreated(TREinstanceVector* pInstance) override;
   void onInstanceComplexCreated(TREinstanceComplex* pInstance) override;

   TREtypeSimple* type() const;
   void setType(TREtype* pNewType) { pType = pNewType; }
   void clearType() { pType = nullptr; }

   // The value of the root's current version (the base value unless a stored value is named).
   TREvariant& value();
   const TREvariant& value() const;
   TREvariant& baseValue() { return *this; }
   const TREvariant& baseValue() const { return *this; }
   // Writes Value into the current version (prepareChange first).
   void setValue(const TREvariant& Value);
   // The held complex or vector instance, or the slot itself.
   TREinstance* childInstance();
   const TREinstance* childInstance() const;
   bool isHolding() const;

   // Kind 0 simple, 8 complex, 9 vector; answers the instance that stands for the member.
   TREinstance* initialize(int Kind, TREtype* pMemberType);
   TREinstance* initializeChild(int Kind, TREtype* pMemberType, TRErootInstance* pNewRoot,
                                TREinstance* pNewParent, bool Global);

   void switchToMultiVersion();
   uint16_t countOfVersionValue() const;
   TREvariant& versionValue(uint16_t ValueIndex);
   const TREvariant& versionValue(uint16_t ValueIndex) const;
   uint16_t versionValueIndex(uint16_t Version) const;
   void setVersionValueIndex(uint16_t Version, uint16_t ValueIndex);
   TREvariant& appendVersionValue();
   void unshareVersionValue(uint16_t Version);

protected:
   // The instance's type; the variant base has a type pointer of its own.
   using TREinstance::pType;

private:
   struct Versions
   {
      std::vector<uint16_t> Versions;
      std::vector<std::unique_ptr<TREvariant>> Values;
   };
   const TREvariant& valueOfVersion(uint16_t Version) const;
   void checkVersionCount() const;
   // Appends Source's values and gives Source's version v to version FirstVersion + v here,
   // for every v that pMask (when given) selects; a single-valued instance takes nothing.
   void takeVersionsOf(TREinstanceSimple& Source, uint16_t FirstVersion,
                       const std::vector<bool>* pMask);

   std::unique_ptr<Versions> pVersions;
};
