/*
 * Keeps the columns and map sets of one result table in reflected members. The two vectors are
 * tied only by position: item i of a map set belongs to column i. A new map set is filled to the
 * column count at once, while adding or removing a column touches the column vector alone, and
 * surplus map items are trimmed when the instance is attached. Work meant for every configuration
 * switches the root's current version through forEachConfiguration; the other methods act without
 * switching it.
 */
#include "VXTtableDefinitionInternal.h"

#include "TRErootInstance.h"

uint16_t VXTcolumnDefinition::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                                uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(Name, "Name", true, true);
   List.add(Type, "Type", false, true);
   List.add(Description, "Description", false, true);
   List.add(InFunction, "InFunction");
   List.add(OutFunction, "OutFunction");
   VXTaddWithDefault(List, pInstance, IsKey, "IsKey", false);
   return List.next();
}

struct VXTtableDefinitionInternal::Members
{
   TREcppMemberSimple<COLstring> TableName;
   TREcppMemberVector<VXTcolumnDefinition> Column;
   TREcppMemberSimple<COLstring> Description;
   TREcppMemberSimple<unsigned int> KeyColumnIndex;
   TREcppMemberSimple<unsigned int> Action;
   TREcppMemberVector<VXTtableMapSet> MapSet;
};

VXTtableDefinitionInternal::VXTtableDefinitionInternal() : pMember(std::make_unique<Members>()) {}

// Defaulted here and not in the header, because unique_ptr can delete Members only where that type
// is complete.
VXTtableDefinitionInternal::~VXTtableDefinitionInternal() = default;

uint16_t VXTtableDefinitionInternal::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                                       uint16_t First)
{
   Members& M = *pMember;
   TREmemberList List(pInstance, pType, First);
   List.add(M.TableName, "TableName", true, true);
   List.add(M.Column, "Column", false, true);
   List.add(M.Description, "Description", false, true);
   // Starts at 0xFFFFFFFF and not at 0, so a new table does not name its first column as the key.
   VXTaddWithDefault(List, pInstance, M.KeyColumnIndex, "KeyColumnIndex", 0xFFFFFFFFu, false, true);
   List.add(M.Action, "Action", false, true);
   List.add(M.MapSet, "MapSet");
   return List.next();
}

// Visits every configuration (version of the root) in turn, then makes the configuration
// that was current before current again; an error of that restore is swallowed.
template <class F> void VXTtableDefinitionInternal::forEachConfiguration(F Visit)
{
   TRErootInstance* pRoot = instance().root();
   // Without a root there are no versions to switch, so the visit runs once on the state as it is.
   if (pRoot == nullptr)
   {
      Visit();
      return;
   }
   // Read before the loop, since setCurrentVersion changes it. With 3 versions and version 1
   // current, the switches run 0, 1, 1, 1, 2, 1: each visit is followed by a return to 1.
   const uint16_t Current = pRoot->currentVersion();
   const uint16_t Count = pRoot->countOfVersion();
   for (uint16_t Version = 0; Version < Count; ++Version)
   {
      try
      {
         pRoot->setCurrentVersion(Version);
         Visit();
      }
      catch (...)
      {
         // The restore has its own try block so that a COLerror from it cannot replace the
         // visitor's error, which the throw below passes on.
         try
         {
            pRoot->setCurrentVersion(Current);
         }
         catch (const COLerror&)
         {
         }
         throw;
      }
      try
      {
         pRoot->setCurrentVersion(Current);
      }
      catch (const COLerror&)
      {
      }
   }
}

void VXTtableDefinitionInternal::instanceAttached()
{
   forEachConfiguration([this] {
      for (uint32_t Set = 0; Set < countOfMapSet(); ++Set)
      {
         VXTtableMapSet* pSet = mapSet(Set);
         // Items go from the end, so the remaining ones keep their column. With 5 items and 3
         // columns, items 4 and then 3 are removed; a set with too few items is left as it is
         // here.
         while (pSet->countOfMapItem() > countOfColumn())
            pSet->removeMapItem(pSet->countOfMapItem() - 1);
      }
   });
}

const COLstring& VXTtableDefinitionInternal::tableName() const
{
   return VXTtextOf(pMember->TableName);
}

void VXTtableDefinitionInternal::setTableName(const COLstring& Name)
{
   pMember->TableName.set(Name.size() == 0 ? COLstring("Table") : Name);
}

const COLstring& VXTtableDefinitionInternal::description() const
{
   return VXTtextOf(pMember->Description);
}

void VXTtableDefinitionInternal::setDescription(const COLstring& Description)
{
   pMember->Description.set(Description);
}

unsigned int VXTtableDefinitionInternal::keyColumnIndex() const
{
   return pMember->KeyColumnIndex.get();
}

void VXTtableDefinitionInternal::setKeyColumnIndex(unsigned int Index)
{
   pMember->KeyColumnIndex.set(Index);
}

unsigned int VXTtableDefinitionInternal::action() const
{
   return pMember->Action.get();
}

void VXTtableDefinitionInternal::setAction(unsigned int Action)
{
   pMember->Action.set(Action);
}

uint32_t VXTtableDefinitionInternal::countOfColumn() const
{
   return pMember->Column.size();
}

VXTcolumnDefinition* VXTtableDefinitionInternal::column(uint32_t ColumnIndex)
{
   return pMember->Column[ColumnIndex];
}

const VXTcolumnDefinition* VXTtableDefinitionInternal::column(uint32_t ColumnIndex) const
{
   return pMember->Column[ColumnIndex];
}

// Map sets are not changed here. Filling them later only appends items, so an insert before the
// last column needs a matching addMapItemAt in the map sets to keep later items with their
// columns.
VXTcolumnDefinition* VXTtableDefinitionInternal::addColumnAt(uint32_t ColumnIndex)
{
   return pMember->Column.insert(ColumnIndex);
}

// Later columns move down by one, but map items do not; the caller removes the matching item where
// the pairing must hold.
void VXTtableDefinitionInternal::removeColumn(uint32_t ColumnIndex)
{
   COL_PRE(ColumnIndex < countOfColumn());
   pMember->Column.remove(ColumnIndex);
}

void VXTtableDefinitionInternal::clearColumn()
{
   pMember->Column.clear();
}

VXTfunction* VXTtableDefinitionInternal::columnInFunction(uint32_t ColumnIndex)
{
   COL_PRE(ColumnIndex < countOfColumn());
   return column(ColumnIndex)->InFunction.value();
}

VXTfunction* VXTtableDefinitionInternal::columnOutFunction(uint32_t ColumnIndex)
{
   COL_PRE(ColumnIndex < countOfColumn());
   return column(ColumnIndex)->OutFunction.value();
}

uint32_t VXTtableDefinitionInternal::countOfMapSet() const
{
   return pMember->MapSet.size();
}

VXTtableMapSet* VXTtableDefinitionInternal::mapSet(uint32_t SetIndex)
{
   COL_PRE(countOfMapSet() > SetIndex);
   return pMember->MapSet[SetIndex];
}

uint32_t VXTtableDefinitionInternal::addMapSet()
{
   VXTtableMapSet* pSet = pMember->MapSet.add();
   // The parent comes first because filling takes the column count from it.
   pSet->setParent(this);
   pSet->fillToColumnCount();
   return countOfMapSet() - 1;
}

void VXTtableDefinitionInternal::addMapSetAt(uint32_t SetIndex)
{
   VXTtableMapSet* pSet = pMember->MapSet.insert(SetIndex);
   pSet->setParent(this);
   pSet->fillToColumnCount();
}

void VXTtableDefinitionInternal::removeMapSet(uint32_t SetIndex)
{
   COL_PRE(SetIndex < countOfMapSet());
   pMember->MapSet.remove(SetIndex);
}

void VXTtableDefinitionInternal::clearMapSet()
{
   pMember->MapSet.clear();
}

// The count is read inside the visit because it belongs to the version just made current.
// Afterwards map set 0 exists in each version visited, which is the index
// VXTtableGrammarInternal::setTable selects.
void VXTtableDefinitionInternal::ensureMapSet()
{
   forEachConfiguration([this] {
      if (countOfMapSet() == 0)
         addMapSet();
   });
}
