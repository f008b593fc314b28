// VXTtableMapSet ("MapSet"): for each column of a table definition, the node of a message that
// fills it (map item i belongs to column i). The map items follow the table's columns by
// filling up when the map set is made and before every read of a node address.
#pragma once

#include "VXTmessageNodeAddress.h"

#include <memory>

class VXTtableDefinitionInternal;

class VXTtableMapSet : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTtableMapSet, void, "MapSet", false)
public:
   VXTtableMapSet();
   ~VXTtableMapSet() override;
   void* self() override { return this; }
   // Finds the owning table definition and fills the map items up to its column count.
   void instanceAttached() override;

   void setParent(VXTtableDefinitionInternal* pParent);
   VXTtableDefinitionInternal* parent();
   const COLstring& name() const;
   void setName(const COLstring& Name);
   uint32_t countOfMapItem() const;
   VXTmessageNodeAddress& nodeAddress(uint32_t MapIndex);
   VXTmapItem* addMapItemAt(uint32_t MapIndex);
   void removeMapItem(uint32_t MapIndex);
   void clearMapItem();
   // Appends map items until there is one per column of the parent (none without a parent).
   void fillToColumnCount();

private:
   VXTtableDefinitionInternal* enclosingTable() const;
   struct Members;
   std::unique_ptr<Members> pMember;
};
