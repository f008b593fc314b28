// VXMtableMapSet: a named way of mapping message values onto the columns of a table definition:
// one map item per column, in column order. Every access by index first appends empty items
// until the list is as long as the bound table's column count.
#pragma once

#include "../COL/COLstring.h"

class VXMmapItem;
class VXMtableDefinitionInternal;
class VXMtableMapSetPrivate;

class VXMtableMapSet
{
public:
   // Named "Mapset", no table, no items.
   VXMtableMapSet();
   VXMtableMapSet(const VXMtableMapSet& Other);
   // Leaves Other with a state of its own, which it allocates: it may throw std::bad_alloc.
   VXMtableMapSet(VXMtableMapSet&& Other);
   VXMtableMapSet& operator=(const VXMtableMapSet& Other);
   ~VXMtableMapSet();

   // Stores the table and grows the items to its column count.
   void setTable(VXMtableDefinitionInternal* pTable);
   VXMtableDefinitionInternal* table() const;
   const COLstring& name() const;
   void setName(const COLstring& Name);

   unsigned countOfMapItem() const;
   VXMmapItem& mapItem(unsigned MapIndex);
   const VXMmapItem& mapItem(unsigned MapIndex) const;
   // All items at once (Count of them), for a caller reading them in turn; valid until the
   // map set or its table's columns change.
   const VXMmapItem* mapItems(unsigned& Count) const;
   // Replaces the whole address of item MapIndex by the item's.
   void setMapItem(unsigned MapIndex, const VXMmapItem& Item);
   // 0xFFFFFFFF appends an empty item; other indexes insert one there.
   void insertMapItem(unsigned ColumnIndex);
   void removeMapItem(unsigned ColumnIndex);
   // The item ends at ToIndex; those between shift one place towards FromIndex.
   void moveMapItem(unsigned FromIndex, unsigned ToIndex);

private:
   void growToColumnCount() const;

   VXMtableMapSetPrivate* pMember;
};
