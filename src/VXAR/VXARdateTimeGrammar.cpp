/*
 * Edits, stores and prints the ordered list of codes that makes up a date-time mask. The editing
 * methods check their indexes first, so a refused call leaves the list unchanged. One serialize
 * method serves both directions, and printing works on a single code without needing a grammar
 * object.
 */
#include "VXARdateTimeGrammar.h"

#include "VXARarchive.h"
#include "VXARarchiveVector.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

VXARdateTimeGrammar::VXARdateTimeInternalMaskItem
VXARdateTimeGrammar::maskItem(unsigned long ItemIndex) const
{
   COL_PRE(ItemIndex < MaskVector.size());
   return MaskVector[ItemIndex];
}

void VXARdateTimeGrammar::setMaskItem(unsigned long ItemIndex, VXARdateTimeInternalMaskItem Code)
{
   COL_PRE(ItemIndex < MaskVector.size());
   MaskVector[ItemIndex] = Code;
}

void VXARdateTimeGrammar::addMaskItemAt(unsigned long ItemIndex)
{
   COL_PRE(ItemIndex <= MaskVector.size());
   // The value comes first and the index second. The new item has code 0, shown as "YYYY", until
   // setMaskItem changes it; an index equal to the count appends.
   MaskVector.insert(0, ItemIndex);
}

void VXARdateTimeGrammar::removeMaskItem(unsigned long ItemIndex)
{
   COL_PRE(ItemIndex < MaskVector.size());
   MaskVector.remove(ItemIndex);
}

// ToIndex counts in the list after the item is taken out. Moving index 0 to 2 in the codes 0, 2, 3
// first leaves 2, 3 and then gives 2, 3, 0.
void VXARdateTimeGrammar::moveMaskItem(unsigned long FromIndex, unsigned long ToIndex)
{
   COL_PRE(FromIndex < this->countOfMaskItem());
   COL_PRE(ToIndex <= countOfMaskItem());
   COL_PRE(FromIndex != ToIndex);
   const VXARdateTimeInternalMaskItem Item = MaskVector[FromIndex];
   MaskVector.remove(FromIndex);
   // A target past the shortened list appends: the item is never lost.
   MaskVector.insert(Item, ToIndex > MaskVector.size() ? MaskVector.size() : ToIndex);
}

void VXARdateTimeGrammar::serialize(VXARarchive& Archive, unsigned long Version)
{
   Archive.serialize(AllFieldsRequired);
   Archive.serialize(Name);
   unsigned long Count = MaskVector.size();
   Archive.serializeCount(Count, 4);
   // The places must exist before the loop, which reads and assigns them by index.
   if (Archive.isReading())
      VXARresize(MaskVector, Count);
   for (unsigned long i = 0; i < Count; ++i)
   {
      unsigned long Code = MaskVector[i];
      Archive.serialize(Code);
      MaskVector[i] = static_cast<uint32_t>(Code);
   }
   // Version 1 records end before the description, so reading one leaves Description untouched.
   if (Version >= 2)
      Archive.serialize(Description);
}

COLostream& VXARdateTimeGrammarPrintMaskItem(COLostream& Stream, uint32_t Code)
{
   switch (Code)
   {
   case 0:
      return Stream << "YYYY";
   case 2:
      return Stream << "MM";
   case 3:
      return Stream << "DD";
   case 16:
      return Stream << "HH";
   case 18:
      return Stream << "mm";
   case 32:
      return Stream << "SS";
   case 33:
      return Stream << ".SSSS";
   case 48:
      return Stream << "+/-ZZZZ";
   default:
      return Stream << "!Unknown!";
   }
}
