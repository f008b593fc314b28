// TREinstance: the abstract base of the store's instances (complex, simple and vector).
//
// Instances form a tree under a TRErootInstance: each has a parent (null for the top
// instance) and a root (null while detached), a type, the flags IsGlobal (one value for every
// version) and IsCascading (children inherit IsGlobal), one bound member holder and a list of
// listeners. Trees take no lock: one thread uses a tree at a time.
#pragma once

#include "COLstring.h"
#include "TREtype.h"

#include <cstdint>
#include <vector>

class COLostream;
class TREinstance;
class TRErootInstance;

// Listener of instance events (member holders implement it).
class TREeventsInstance
{
public:
   virtual ~TREeventsInstance() = default;
   // The instance goes away or drops its bindings.
   virtual void instanceDeleted(TREinstance* pInstance) = 0;
   // Raised on an instance whose content another instance takes over.
   virtual void instanceAssigning(TREinstance*) {}
   // Raised after an instance received new content.
   virtual void instanceAssigned(TREinstance*) {}
   // Raised when a simple instance's per-version values were merged or removed.
   virtual void instanceVersionsChanged(TREinstance*) {}
};

// The listeners of one instance, in registration order; not owned.
class TREeventDispatcher
{
public:
   virtual ~TREeventDispatcher() = default;
   void addListener(TREeventsInstance* pListener);
   void removeListener(TREeventsInstance* pListener);
   const std::vector<TREeventsInstance*>& listeners() const { return Listeners; }

protected:
   std::vector<TREeventsInstance*> Listeners;
};

class TREinstance
{
public:
   using EClassType = TREtype::EClassType;
   static constexpr EClassType eSimple = TREtype::eSimple;
   static constexpr EClassType eComplex = TREtype::eComplex;
   static constexpr EClassType eVector = TREtype::eVector;

   TREinstance() = default;
   TREinstance(const TREinstance&) = delete;
   TREinstance& operator=(const TREinstance&) = delete;
   virtual ~TREinstance();

   virtual EClassType classType() const = 0;
   TRErootInstance* root() const { return pRoot; }
   TREinstance* parent() const { return pParent; }
   void setRootAndParent(TRErootInstance* pNewRoot, TREinstance* pNewParent)
   {
      pRoot = pNewRoot;
      pParent = pNewParent;
   }
   // Gives the subtree a new root and parent (object ids move to the new root).
   virtual void attach(TRErootInstance* pNewRoot, TREinstance* pNewParent) = 0;
   virtual bool isEqual(const TREinstance& Other) const = 0;
   virtual bool isIdentityEqual(const TREinstance& Other) const = 0;
   virtual bool isInstanceOf(const TREtype* pType) const = 0;
   // Copies the content of Orig (the current version's).
   virtual void assign(const TREinstance& Orig) = 0;
   // Takes over the content of pOrig (held instances and version tables move).
   virtual void assignFrom(TREinstance* pOrig) = 0;
   virtual TREinstance* bindToIndex(uint32_t Index) = 0;
   virtual TREinstance* bindToChild(const char* MemberName, const COLstring& Value) = 0;
   virtual bool hasChildValue(const char* MemberName, const COLstring& Value) const = 0;
   virtual void detachBindings();

   // Versions (the root holds the count and the current version).
   virtual void addVersion(uint16_t SourceVersion) = 0;
   virtual void removeVersion(uint16_t Version) = 0;
   virtual void prepareChange() = 0;
   virtual bool isMultiVersion() = 0;
   virtual uint32_t countOfStoredVersion() const = 0;
   virtual void compactVersions() = 0;
   virtual void collapseToVersion(uint16_t Version) = 0;
   virtual bool isVersionEqual(const TREinstance& Other, uint16_t Version, uint16_t OtherVersion,
                               bool IdentityOnly) const = 0;
   // Copies every version of Other (of another root) into this instance's versions from
   // FirstVersion on; object ids move from Other to this instance.
   virtual void copyVersion(TREinstance& Other, uint16_t FirstVersion) = 0;
   // Copies Other's content into the versions that Mask selects (one flag per version).
   virtual void copyVersions(TREinstance& Other, const std::vector<bool>& Mask) = 0;

   virtual TREtype* instanceType() const { return pType; }
   bool hasType() const { return pType != nullptr; }

   // The one member holder that stands for this instance in a reflected object; the previous
   // one is told instanceDeleted.
   void setBoundMember(TREeventsInstance* pMember);
   TREeventsInstance* boundMember() const { return pBoundMember; }
   void addListener(TREeventsInstance* pListener);
   void removeListener(TREeventsInstance* pListener);

   // assignFrom Source, then attach to this instance's own root and parent.
   void reattach(TREinstance* pSource);

   // Text dump of the tree below Instance (Name null: the type's name).
   static void dump(COLostream& Stream, const TREinstance& Instance, const char* Name,
                    const COLstring& Indent);

   uint16_t currentVersion() const;
   uint16_t countOfVersion() const;

   bool IsGlobal = false;
   bool IsCascading = false;

protected:
   void raiseDeleted();
   void raiseAssigning();
   void raiseAssigned();
   void raiseVersionsChanged();

   TREeventDispatcher* pListeners = nullptr;
   TREeventsInstance* pBoundMember = nullptr;
   TREinstance* pParent = nullptr;
   TRErootInstance* pRoot = nullptr;
   TREtype* pType = nullptr;
};

COLostream& operator<<(COLostream& Stream, const TREinstance& Instance);
