// TRErootInstance: the owner of one instance tree: its top complex instance, the count of
// versions and the current version, and per type name the object-id counter and the table of
// complex instances by object id. Ids are unique per type name within one root, handed out
// from 1 upward; 0 means none.
#pragma once

#include "TREinstanceComplex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class TRErootInstance
{
public:
   TRErootInstance();
   // A root with one version holding a copy of Other's current version.
   TRErootInstance(const TRErootInstance& Other);
   TRErootInstance& operator=(const TRErootInstance& Other);
   virtual ~TRErootInstance();

   TREinstanceComplex& instance() { return *pRoot; }
   const TREinstanceComplex& instance() const { return *pRoot; }

   uint16_t currentVersion() const { return CurrentVersion; }
   uint16_t countOfVersion() const { return CountOfVersion; }
   // Fails "NewVersionIndex < CountOfVersion" for a version that does not exist.
   void setCurrentVersion(uint16_t NewVersionIndex);
   // Appends a version that starts as a copy of version Source.
   void addVersion(uint16_t Source);
   // Removes version Index from the whole tree; the current version stays valid (it moves
   // to the last version when it was beyond it).
   void removeVersion(uint16_t Index);
   // Stores the count only (the binary reader brings the instances along itself).
   void setCountOfVersion(uint16_t Count);
   // Empties the tree and its tables: one version, current version 0.
   void clear();

   uint32_t nextObjectId(const char* TypeName);
   void setLastObjectId(const char* TypeName, uint32_t Id);
   uint32_t lastObjectId(const char* TypeName);
   void registerInstance(TREinstanceComplex& Instance);
   void unregisterInstance(TREinstanceComplex& Instance);
   TREinstanceComplex* findInstance(const char* TypeName, uint32_t ObjectId);
   void recordMergedId(const char* TypeName, uint32_t OldId, uint32_t NewId);
   uint32_t mergedId(const char* TypeName, uint32_t OldId);

   // Appends every version of Other as new versions of this root: Other's ids are renumbered
   // from its own counters first (its references by id follow), then its content is copied
   // version by version; references by id in this tree follow merged ids.
   void addVersions(TRErootInstance& Other);

   bool isModified() const { return IsModified; }
   void setModified() { IsModified = true; }
   void clearModified() { IsModified = false; }

private:
   struct TypeInstances
   {
      std::unordered_map<uint32_t, TREinstanceComplex*> Instances;
      uint32_t LastObjectId = 0;
   };
   TypeInstances& tableOf(const char* TypeName);
   void build();

   uint16_t CurrentVersion = 0;
   uint16_t CountOfVersion = 1;
   bool IsModified = false;
   std::unordered_map<std::string, TypeInstances> Types;
   std::unordered_map<std::string, std::unordered_map<uint32_t, uint32_t>> MergedInstances;
   std::unique_ptr<TREinstanceComplex> pRoot;
};
