/*
 * Finds a free map set name by testing the base, then numbered candidates, against the names in
 * the table.
 */
#include "VXMuniqueMapSetName.h"

#include "VXMtableDefinitionInternal.h"
#include "VXMtableMapSet.h"

namespace
{
bool taken(VXMtableDefinitionInternal& Table, const COLstring& Name, unsigned Self)
{
   for (unsigned s = 0; s < Table.countOfMapSet(); ++s)
      if (s != Self && Table.mapSet(s).name() == Name)
         return true;
   return false;
}
} // namespace

COLstring VXMuniqueMapSetName(VXMtableDefinitionInternal& Table, const COLstring& Base,
                              unsigned Self)
{
   if (!taken(Table, Base, Self))
      return Base;
   // With "Lab" and "Lab 2" held by other map sets, the result is "Lab 3".
   for (unsigned Number = 2;; ++Number)
   {
      const COLstring Name = Base + " " + COLstring::fromNumber(Number);
      if (!taken(Table, Name, Self))
         return Name;
   }
}
