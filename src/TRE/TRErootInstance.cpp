/*
 * Owns an instance tree and keeps the bookkeeping that spans it: the version count, the current
 * version and, per type name, an id counter with a table from id to instance. Instances enter and
 * leave these tables through registerInstance and unregisterInstance, so the tables must outlive
 * the tree. Version changes update the count here first and are then passed down from the top
 * instance. addVersions joins two trees by renumbering the other one, copying its versions and
 * then redirecting references to merged ids.
 */
#include "TRErootInstance.h"

#include "COLcheck.h"
#include "TREinstanceTasks.h"

TRErootInstance::TRErootInstance()
{
   build();
}

void TRErootInstance::build()
{
   pRoot = std::make_unique<TREinstanceComplex>();
   // The top instance has this root and no parent, which is where a climb through parents ends.
   pRoot->attach(this, nullptr);
}

TRErootInstance::TRErootInstance(const TRErootInstance& Other) : TRErootInstance()
{
   pRoot->assign(*Other.pRoot);
   // Set after assign, so the flag equals the one in Other whatever the assignment did to it.
   IsModified = Other.IsModified;
}

TRErootInstance& TRErootInstance::operator=(const TRErootInstance& Other)
{
   if (this != &Other)
   {
      pRoot->assign(*Other.pRoot);
      IsModified = Other.IsModified;
   }
   return *this;
}

TRErootInstance::~TRErootInstance()
{
   // The tree goes first: its instances unregister from the tables while they still exist.
   pRoot.reset();
}

void TRErootInstance::setCurrentVersion(uint16_t NewVersionIndex)
{
   COL_PRE(NewVersionIndex < CountOfVersion);
   CurrentVersion = NewVersionIndex;
}

void TRErootInstance::addVersion(uint16_t Source)
{
   // Keeps the 16-bit count from wrapping to 0.
   COL_PRE(CountOfVersion < 0xFFFF);
   // The count is raised first, so instances that ask the root during addVersion already see the
   // new one.
   ++CountOfVersion;
   pRoot->addVersion(Source);
}

void TRErootInstance::removeVersion(uint16_t Index)
{
   COL_PRE(Index < CountOfVersion);
   COL_PRE(CountOfVersion > 1);
   --CountOfVersion;
   pRoot->removeVersion(Index);
   // With three versions and the last one, 2, current, removing one leaves a count of 2 and moves
   // the current version to 1.
   if (CurrentVersion >= CountOfVersion)
      CurrentVersion = uint16_t(CountOfVersion - 1);
}

void TRErootInstance::setCountOfVersion(uint16_t Count)
{
   CountOfVersion = Count;
}

void TRErootInstance::clear()
{
   // The tree goes before the tables, as in the destructor. In the reverse order its instances
   // would unregister through tableOf and put empty entries back into Types.
   pRoot.reset();
   Types.clear();
   MergedInstances.clear();
   IsModified = false;
   CurrentVersion = 0;
   CountOfVersion = 1;
   // Comes last, so the new top instance starts with empty tables and a single version.
   build();
}

TRErootInstance::TypeInstances& TRErootInstance::tableOf(const char* TypeName)
{
   // An unknown type name gets an empty table on the spot, so even a lookup can add an entry to
   // Types.
   return Types[std::string(TypeName)];
}

uint32_t TRErootInstance::nextObjectId(const char* TypeName)
{
   TypeInstances& Table = tableOf(TypeName);
   // Incremented before use, so the first id of a type is 1 and 0 stays free for none. After
   // setLastObjectId with 7 the next id is 8.
   return ++Table.LastObjectId;
}

void TRErootInstance::setLastObjectId(const char* TypeName, uint32_t Id)
{
   tableOf(TypeName).LastObjectId = Id;
}

uint32_t TRErootInstance::lastObjectId(const char* TypeName)
{
   return tableOf(TypeName).LastObjectId;
}

void TRErootInstance::registerInstance(TREinstanceComplex& Instance)
{
   // A later instance with the same type name and id replaces the earlier entry.
   tableOf(Instance.type()->name()).Instances[Instance.objectId()] = &Instance;
}

void TRErootInstance::unregisterInstance(TREinstanceComplex& Instance)
{
   TypeInstances& Table = tableOf(Instance.type()->name());
   auto Found = Table.Instances.find(Instance.objectId());
   // The entry may by now belong to another instance registered under the same id; that one must
   // stay. The type and id must still be those used at registration.
   if (Found != Table.Instances.end() && Found->second == &Instance)
      Table.Instances.erase(Found);
}

TREinstanceComplex* TRErootInstance::findInstance(const char* TypeName, uint32_t ObjectId)
{
   TypeInstances& Table = tableOf(TypeName);
   auto Found = Table.Instances.find(ObjectId);
   return Found == Table.Instances.end() ? nullptr : Found->second;
}

void TRErootInstance::recordMergedId(const char* TypeName, uint32_t OldId, uint32_t NewId)
{
   MergedInstances[std::string(TypeName)][OldId] = NewId;
}

uint32_t TRErootInstance::mergedId(const char* TypeName, uint32_t OldId)
{
   auto Type = MergedInstances.find(std::string(TypeName));
   if (Type == MergedInstances.end())
      return OldId;
   auto Found = Type->second.find(OldId);
   // Follows one link only: with 5 noted as 9 and 9 as 12, the result for 5 is 9. An id without a
   // note comes back unchanged.
   return Found == Type->second.end() ? OldId : Found->second;
}

namespace
{
// Gives every complex instance with an id a new id from its own root and notes old to new.
class TaskVersionsChangeIds : public TREinstanceTask
{
public:
   explicit TaskVersionsChangeIds(TREidTable& Ids) : Ids(Ids) {}
   bool enterComplex(TREinstance& Instance, TREinstanceIterationParameters&) override
   {
      TREinstanceComplex& Complex = static_cast<TREinstanceComplex&>(Instance);
      // An id of 0 means none, so there is nothing to renumber; returning true goes on with the
      // walk.
      if (Complex.objectId() == 0)
         return true;
      COL_PRE(Instance.root() != NULL);
      const uint32_t NewId = Instance.root()->nextObjectId(Complex.type()->name());
      // Noted before setObjectId, because the key is the old id, which is gone afterwards.
      Ids[Complex.type()->name()][Complex.objectId()] = NewId;
      Complex.setObjectId(NewId);
      return true;
   }

private:
   TREidTable& Ids;
};
} // namespace

void TRErootInstance::addVersions(TRErootInstance& Other)
{
   TREidTable Renumbered;
   {
      TaskVersionsChangeIds Change(Renumbered);
      TREinstanceIterationDepthFirstDefault Walk;
      Walk.IncludeDefaults = true;
      Walk.iterate(Other.instance(), Change);
      // A second walk is needed because a reference may come before the instance it names, whose
      // new id is known only once the first walk has ended.
      TREinstanceTaskFixIds Fix(Renumbered, true, true);
      TREinstanceIterationDepthFirstDefault FixWalk;
      FixWalk.IncludeDefaults = true;
      FixWalk.iterate(Other.instance(), Fix);
   }
   // Drops older notes, so what is read below was recorded while these versions were added and
   // copied.
   MergedInstances.clear();
   // Taken before the loop raises the count: joining 3 versions to 2 gives First 2 and new
   // versions 2 to 4.
   const uint16_t First = CountOfVersion;
   COL_PRE(uint32_t(CountOfVersion) + Other.countOfVersion() <= 0xFFFF);
   for (uint16_t v = 0; v < Other.countOfVersion(); ++v)
   {
      ++CountOfVersion;
      // Each new version begins as a copy of version 0 to make room; copyVersion then brings in
      // the content of Other from First on.
      pRoot->addVersion(0);
   }
   pRoot->copyVersion(Other.instance(), First);
   TREidTable Merged;
   for (const auto& [TypeName, Ids] : MergedInstances)
      for (const auto& [OldId, NewId] : Ids)
         Merged[TypeName][OldId] = NewId;
   TREinstanceTaskFixIds Fix(Merged, true, true);
   TREinstanceIterationDepthFirstDefault FixWalk;
   FixWalk.IncludeDefaults = true;
   FixWalk.iterate(*pRoot, Fix);
   // The notes apply to this join alone; left in place, they would make mergedId redirect ids
   // later on.
   MergedInstances.clear();
}
