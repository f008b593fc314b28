// VXARmapItem: which message node fills one column of a result table. VXARtableMapSet: a
// named list of map items, one per column of its table definition; its items are written by
// its own record, its name by the file's root record.
#pragma once

#include "VXARmessageNodeAddress.h"
#include "VXARserializable.h"

#include "../COL/COLref.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"

class VXARtableDefinitionInternal;

class VXARmapItem : public VXARserializable
{
public:
   VXARmapItem();
   unsigned long isA() const override { return VXAR_CLASS_MAP_ITEM; }
   unsigned long version() const override { return 1; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;

   VXARmessageNodeAddress* nodeAddress() const { return pNodeAddress.get(); }
   void setNodeAddress(VXARmessageNodeAddress* pAddress) { pNodeAddress = pAddress; }
   void clearNodeAddress() { pNodeAddress = new VXARmessageNodeAddress; }

private:
   COLref<VXARmessageNodeAddress> pNodeAddress;
};

class VXARtableMapSet : public COLrefCounted
{
public:
   // One new map item with an empty address for every column the table has now.
   explicit VXARtableMapSet(VXARtableDefinitionInternal* pTableDefinition);

   const COLstring& name() const { return Name; }
   void setName(const COLstring& Text) { Name = Text; }
   VXARtableDefinitionInternal* tableDefinition() const { return pTableDefinition; }
   unsigned long countOfMapItem() const { return MapVector.size(); }
   VXARmapItem* mapItem(unsigned long MapIndex) const;
   void setMapItem(unsigned long MapIndex, VXARmapItem* pItem);
   // The item list as a vector of object references, checked against the column count.
   void serialize(VXARarchive& Archive);

private:
   VXARtableDefinitionInternal* pTableDefinition;
   COLstring Name = "Mapset";
   LEGrefVect<COLref<VXARmapItem>> MapVector;
};
