/*
 * Keeps a list of map items in step with the columns of a bound table, inside a private state
 * object that the map set owns. Counts, reads by index and replacements first append empty items
 * up to the table's column count, so even const calls can lengthen the list, while a drop in the
 * column count does not shorten it. Edits that shift items, and growth that may relocate them, end
 * the handles first, because a handle names an address.
 */
#include "VXMtableMapSet.h"

#include "../COL/COLcheck.h"
#include "../LEG/LEGvector.h"
#include "VXMdefinitionHandle.h"
#include "VXMdefinitionVersion.h"
#include "VXMmapItem.h"
#include "VXMtableDefinitionInternal.h"

// The checks compare unsigned indexes with the list's int size, which is never negative.
#pragma GCC diagnostic ignored "-Wsign-compare"

class VXMtableMapSetPrivate
{
public:
   // Not owned: copies of the map set share the pointer, and while it is null the list does not
   // grow by itself.
   VXMtableDefinitionInternal* pTable = nullptr;
   COLstring Name = "Mapset";
   LEGvector<VXMmapItem> MapItem;

   // Ends the handles of every item: called before an edit that moves items in memory (an item
   // inserted or removed moves those after it, a growth may move them all), since a handle names
   // an item by its address. The item a handle named may now be at another index, so none of
   // them is kept.
   void endItemHandles()
   {
      for (int i = 0; i < MapItem.size(); ++i)
         VXMdefinitionHandleEnds(&MapItem[i], VXMdefinitionKind::MapItem);
   }
};

VXMtableMapSet::VXMtableMapSet() : pMember(new VXMtableMapSetPrivate) {}

VXMtableMapSet::VXMtableMapSet(const VXMtableMapSet& Other)
    : pMember(new VXMtableMapSetPrivate(*Other.pMember))
{
}

VXMtableMapSet::VXMtableMapSet(VXMtableMapSet&& Other) : pMember(Other.pMember)
{
   // Other's methods and destructor use pMember unchecked, so it needs a state of its own.
   Other.pMember = new VXMtableMapSetPrivate;
}

VXMtableMapSet& VXMtableMapSet::operator=(const VXMtableMapSet& Other)
{
   VXMdefinitionChanged();
   if (this != &Other)
   {
      pMember->Name = Other.pMember->Name;
      pMember->MapItem = Other.pMember->MapItem;
      pMember->pTable = Other.pMember->pTable;
   }
   return *this;
}

VXMtableMapSet::~VXMtableMapSet()
{
   delete pMember;
}

void VXMtableMapSet::growToColumnCount() const
{
   if (!pMember->pTable)
      return;
   const int Count = int(pMember->pTable->countOfColumn());
   // Handles end only when an append will follow, so reads of a list that is long enough leave
   // them valid.
   if (pMember->MapItem.size() < Count)
      pMember->endItemHandles();
   while (pMember->MapItem.size() < Count)
      pMember->MapItem.push_back(VXMmapItem());
}

void VXMtableMapSet::setTable(VXMtableDefinitionInternal* pTable)
{
   VXMdefinitionChanged();
   pMember->pTable = pTable;
   growToColumnCount();
}

VXMtableDefinitionInternal* VXMtableMapSet::table() const
{
   return pMember->pTable;
}
const COLstring& VXMtableMapSet::name() const
{
   return pMember->Name;
}
void VXMtableMapSet::setName(const COLstring& Name)
{
   VXMdefinitionChanged();
   pMember->Name = Name;
}

unsigned VXMtableMapSet::countOfMapItem() const
{
   growToColumnCount();
   return unsigned(pMember->MapItem.size());
}

VXMmapItem& VXMtableMapSet::mapItem(unsigned MapIndex)
{
   growToColumnCount();
   COL_PRE(MapIndex < pMember->MapItem.size());
   return pMember->MapItem[int(MapIndex)];
}

const VXMmapItem& VXMtableMapSet::mapItem(unsigned MapIndex) const
{
   growToColumnCount();
   COL_PRE(MapIndex < pMember->MapItem.size());
   return pMember->MapItem[int(MapIndex)];
}

const VXMmapItem* VXMtableMapSet::mapItems(unsigned& Count) const
{
   growToColumnCount();
   Count = unsigned(pMember->MapItem.size());
   return pMember->MapItem.size() > 0 ? &pMember->MapItem[0] : nullptr;
}

void VXMtableMapSet::setMapItem(unsigned MapIndex, const VXMmapItem& Item)
{
   VXMdefinitionChanged();
   growToColumnCount();
   COL_PRE(MapIndex < pMember->MapItem.size());
   VXMmapItem& Target = pMember->MapItem[int(MapIndex)];
   // Without this return, clearing Target would wipe Item before it is copied.
   if (&Target == &Item)
      return;
   Target.clearNodeAddress();
   Target = Item;
}

// The list is not grown first: with 3 items and a table already at 4 columns this gives 4 items,
// but a count read in between appends one, and the insert then gives 5.
void VXMtableMapSet::insertMapItem(unsigned ColumnIndex)
{
   VXMdefinitionChanged();
   pMember->endItemHandles();
   if (ColumnIndex == 0xFFFFFFFF)
      pMember->MapItem.push_back(VXMmapItem());
   else
      pMember->MapItem.insert(VXMmapItem(), int(ColumnIndex));
}

void VXMtableMapSet::removeMapItem(unsigned ColumnIndex)
{
   VXMdefinitionChanged();
   COL_PRE(ColumnIndex < pMember->MapItem.size());
   pMember->endItemHandles();
   pMember->MapItem.remove(int(ColumnIndex));
}

void VXMtableMapSet::moveMapItem(unsigned FromIndex, unsigned ToIndex)
{
   VXMdefinitionChanged();
   COL_PRE(FromIndex < pMember->MapItem.size());
   COL_PRE(ToIndex < pMember->MapItem.size());
   COL_PRE(FromIndex != ToIndex);
   pMember->endItemHandles();
   // Copied because remove takes the original out. ToIndex is the final place: moving 0 to 2 in A
   // B C D leaves B C D, then B C _ D, then B C A D.
   VXMmapItem Copy(mapItem(FromIndex));
   pMember->MapItem.remove(int(FromIndex));
   pMember->MapItem.insert(VXMmapItem(), int(ToIndex));
   pMember->MapItem[int(ToIndex)] = Copy;
}
