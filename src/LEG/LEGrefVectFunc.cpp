#include "LEGrefVect.h"

uint64_t LEGrefVectNewCapacity(uint64_t Current, uint64_t RequiredSize)
{
   COL_PRE(RequiredSize > 0);
   uint64_t Capacity = Current == 0 ? 1 : Current;
   while (Capacity < RequiredSize)
   {
      const uint64_t Step = (Capacity + (Capacity & 1)) / 2;
      if (Capacity > UINT64_MAX - Step)
         return UINT64_MAX; // no array that large can be allocated anyway
      Capacity += Step;
   }
   return Capacity;
}
