/*
 * Edits, searches and archives an ordered list of strings addressed by position. The methods that
 * take an index check its range with COL_PRE before they touch the vector, and one serialize
 * routine serves both reading and writing.
 */
#include "VXARenumerationGrammar.h"

#include "VXARarchive.h"
#include "VXARarchiveVector.h"

#include "../COL/COLerror.h"

const COLstring& VXARenumerationGrammar::valueAt(unsigned long ItemIndex) const
{
   COL_PRE(ItemIndex < EnumVector.size());
   return EnumVector[ItemIndex];
}

void VXARenumerationGrammar::setValueAt(unsigned long ItemIndex, const COLstring& Value)
{
   COL_PRE(ItemIndex < EnumVector.size());
   EnumVector[ItemIndex] = Value;
}

void VXARenumerationGrammar::addValueAt(unsigned long ItemIndex)
{
   // An index equal to the size is allowed here and appends: with three values, 0 to 3 are
   // accepted.
   COL_PRE(ItemIndex <= EnumVector.size());
   EnumVector.insert(COLstring(), ItemIndex);
}

void VXARenumerationGrammar::removeValue(unsigned long ItemIndex)
{
   COL_PRE(ItemIndex < EnumVector.size());
   EnumVector.remove(ItemIndex);
}

bool VXARenumerationGrammar::hasValue(const COLstring& Text) const
{
   for (uint64_t i = 0; i < EnumVector.size(); ++i)
      if (EnumVector[i].size() == Text.size() && EnumVector[i] == Text)
         return true;
   return false;
}

void VXARenumerationGrammar::serialize(VXARarchive& Archive, unsigned long)
{
   // Every version has the same layout.
   Archive.serialize(Flag);
   Archive.serialize(Name);
   unsigned long Count = EnumVector.size();
   Archive.serializeCount(Count, 4);
   // When reading, Count now holds the archived number, so the vector must get that size before
   // the loop indexes it.
   if (Archive.isReading())
      VXARresize(EnumVector, Count);
   for (unsigned long i = 0; i < Count; ++i)
      Archive.serialize(EnumVector[i]);
   Archive.serialize(Description);
}
