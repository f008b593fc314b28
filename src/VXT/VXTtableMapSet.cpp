/*
 * Keeps one map item per table column, matched by position. The column count comes from the parent
 * table, which is set by the table or found through the enclosing instance and then remembered.
 * Filling only appends, so surplus items stay until they are removed explicitly.
 */
#include "VXTtableMapSet.h"

#include "VXTtableDefinitionInternal.h"

struct VXTtableMapSet::Members
{
   VXTtableDefinitionInternal* pParent = nullptr; // not stored
   TREcppMemberSimple<COLstring> Name;
   TREcppMemberVector<VXTmapItem> MapItem;
};

VXTtableMapSet::VXTtableMapSet() : pMember(std::make_unique<Members>()) {}

VXTtableMapSet::~VXTtableMapSet() = default;

uint16_t VXTtableMapSet::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   VXTaddWithDefault(List, pInstance, pMember->Name, "Name", COLstring("Mapset"), true);
   List.add(pMember->MapItem, "MapItem");
   return List.next();
}

VXTtableDefinitionInternal* VXTtableMapSet::enclosingTable() const
{
   if (pInstance == nullptr)
      return nullptr;
   TREinstanceComplex* pEnclosing = parentComplexInstance();
   // The cast yields null when the enclosing object is not a table definition, so callers must
   // handle a missing table.
   return pEnclosing != nullptr ? dynamic_cast<VXTtableDefinitionInternal*>(pEnclosing->cppClass()) : nullptr;
}

void VXTtableMapSet::instanceAttached()
{
   // A parent given earlier through setParent is kept when no enclosing table is found.
   if (VXTtableDefinitionInternal* pTable = enclosingTable())
      pMember->pParent = pTable;
   fillToColumnCount();
}

void VXTtableMapSet::setParent(VXTtableDefinitionInternal* pParent)
{
   COL_PRE(pParent != NULL);
   pMember->pParent = pParent;
}

VXTtableDefinitionInternal* VXTtableMapSet::parent()
{
   if (pMember->pParent == nullptr)
      pMember->pParent = enclosingTable();
   return pMember->pParent;
}

const COLstring& VXTtableMapSet::name() const
{
   return VXTtextOf(pMember->Name);
}

void VXTtableMapSet::setName(const COLstring& Name)
{
   pMember->Name.set(Name);
}

uint32_t VXTtableMapSet::countOfMapItem() const
{
   return pMember->MapItem.size();
}

void VXTtableMapSet::fillToColumnCount()
{
   VXTtableDefinitionInternal* pTable = parent();
   if (pTable == nullptr)
      return;
   // With 2 items and 4 columns, items 2 and 3 are appended; with 5 items nothing happens.
   while (pMember->MapItem.size() < pTable->countOfColumn())
      pMember->MapItem.add();
}

VXTmessageNodeAddress& VXTtableMapSet::nodeAddress(uint32_t MapIndex)
{
   // Columns may have been added since the last fill, and their items must exist before the index
   // is checked.
   fillToColumnCount();
   COL_PRE(MapIndex < pMember->MapItem.size());
   return pMember->MapItem[MapIndex]->nodeAddress();
}

VXTmapItem* VXTtableMapSet::addMapItemAt(uint32_t MapIndex)
{
   return pMember->MapItem.insert(MapIndex);
}

// Later items move down and so pair with the preceding column, which suits a column removed at the
// same index.
void VXTtableMapSet::removeMapItem(uint32_t MapIndex)
{
   pMember->MapItem.remove(MapIndex);
}

void VXTtableMapSet::clearMapItem()
{
   pMember->MapItem.clear();
}
