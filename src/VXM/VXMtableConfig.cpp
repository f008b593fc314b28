/*
 * Stores the map sets of one table for one configuration behind a private state object, together
 * with a pointer to the owning table, which is not owned here. Each set added is bound to that
 * table, and setTable rebinds the existing ones, so sets and part agree on their owner.
 */
#include "VXMtableConfig.h"

#include "../COL/COLcheck.h"
#include "../LEG/LEGvector.h"
#include "VXMdefinitionVersion.h"
#include "VXMtableMapSet.h"

class VXMtableConfigPrivate
{
public:
   VXMtableDefinitionInternal* pTable = nullptr;
   LEGvector<VXMtableMapSet> MapSet;
};

VXMtableConfig::VXMtableConfig() : pMember(new VXMtableConfigPrivate)
{
   addMapSet();
}

VXMtableConfig::VXMtableConfig(VXMtableDefinitionInternal* pTable)
    : pMember(new VXMtableConfigPrivate)
{
   pMember->pTable = pTable;
   // The table must be stored before this call, because addMapSet binds the new set to
   // pMember->pTable.
   addMapSet();
}

VXMtableConfig::VXMtableConfig(const VXMtableConfig& Other)
    : pMember(new VXMtableConfigPrivate(*Other.pMember))
{
}

VXMtableConfig::VXMtableConfig(VXMtableConfig&& Other) : pMember(Other.pMember)
{
   // Other gets an empty state without table or map sets, so its destructor and setTable still
   // work, but countOfMapSet fails its precondition until a set is added. If the allocation
   // throws, Other still holds its old state and this object's destructor does not run, so nothing
   // is deleted twice.
   Other.pMember = new VXMtableConfigPrivate;
}

VXMtableConfig& VXMtableConfig::operator=(const VXMtableConfig& Other)
{
   VXMdefinitionChanged();
   if (this != &Other)
   {
      pMember->pTable = Other.pMember->pTable;
      pMember->MapSet = Other.pMember->MapSet;
   }
   return *this;
}

VXMtableConfig::~VXMtableConfig()
{
   delete pMember;
}

unsigned VXMtableConfig::addMapSet()
{
   VXMdefinitionChanged();
   VXMtableMapSet& Set = pMember->MapSet.push_back(VXMtableMapSet());
   Set.setTable(pMember->pTable);
   return unsigned(pMember->MapSet.size() - 1);
}

unsigned VXMtableConfig::countOfMapSet() const
{
   COL_PRE(pMember->MapSet.size() > 0);
   return unsigned(pMember->MapSet.size());
}

VXMtableMapSet& VXMtableConfig::mapSet(unsigned SetIndex)
{
   return pMember->MapSet[int(SetIndex)];
}

const VXMtableMapSet& VXMtableConfig::mapSet(unsigned SetIndex) const
{
   return pMember->MapSet[int(SetIndex)];
}

void VXMtableConfig::removeMapSet(unsigned SetIndex)
{
   VXMdefinitionChanged();
   pMember->MapSet.remove(int(SetIndex));
}

void VXMtableConfig::setTable(VXMtableDefinitionInternal* pTable)
{
   VXMdefinitionChanged();
   pMember->pTable = pTable;
   for (VXMtableMapSet& Set : pMember->MapSet)
      Set.setTable(pTable);
}

VXMtableDefinitionInternal* VXMtableConfig::table() const
{
   return pMember->pTable;
}

void VXMtableConfig::resetMapSets()
{
   VXMdefinitionChanged();
   pMember->MapSet.clear();
   // Restores the rule that a part has at least one map set, which countOfMapSet checks.
   addMapSet();
}
