/*
 * Keeps the map items of one table map set, one per column and in column order. The constructor
 * sizes the list from the table definition, and serialize insists that both counts still agree.
 */
#include "VXARmapItem.h"

#include "VXARarchive.h"
#include "VXARarchiveVector.h"
#include "VXARcheck.h"
#include "VXARtableDefinitionInternal.h"

VXARtableMapSet::VXARtableMapSet(VXARtableDefinitionInternal* pTableDefinition)
    : pTableDefinition(pTableDefinition)
{
   // Without a definition the set starts empty; serialize needs one.
   const unsigned long Count = pTableDefinition ? pTableDefinition->countOfColumn() : 0;
   for (unsigned long i = 0; i < Count; ++i)
      MapVector.push_back(COLref<VXARmapItem>(new VXARmapItem));
}

VXARmapItem* VXARtableMapSet::mapItem(unsigned long MapIndex) const
{
   VXAR_PRE(MapIndex < MapVector.size(), "MapIndex < pMember->MapVector.size()");
   return MapVector[MapIndex].get();
}

void VXARtableMapSet::setMapItem(unsigned long MapIndex, VXARmapItem* pItem)
{
   VXAR_PRE(MapIndex < MapVector.size(), "MapIndex < pMember->MapVector.size()");
   MapVector[MapIndex] = pItem;
}

void VXARtableMapSet::serialize(VXARarchive& Archive)
{
   // Checked ahead of writing, so a mismatched set puts nothing into the archive.
   if (!Archive.isReading())
      VXAR_PRE(pTableDefinition->countOfColumn() == MapVector.size(),
               "pMember->pTableDefinition->countOfColumn() == pMember->MapVector.size()");
   serializeVector(Archive, MapVector, VXAR_CLASS_MAP_ITEM);
   // After reading, the item count comes from the archive, so the table's columns must be in place
   // beforehand.
   VXAR_POST(pTableDefinition->countOfColumn() == MapVector.size(),
             "pMember->pTableDefinition->countOfColumn() == pMember->MapVector.size()");
}
