// SGMvector: the child vector of every level of the string-pool message model.
//
// A current size over kept element objects. Lowering the size empties the elements beyond it
// and keeps them; raising it again reuses them, so refilling a model with a message of the same
// shape creates no objects. Elements at positions from the current size on are always empty.
#pragma once

#include "../COL/COLcheck.h"
#include "../COL/COLref.h"
#include "../LEG/LEGvector.h"

#include <cstdint>

template <class T> class SGMvector
{
public:
   SGMvector() = default;
   SGMvector(const SGMvector&) = delete;
   SGMvector& operator=(const SGMvector&) = delete;

   int32_t size() const { return CurrentSize; }
   // Number of element objects kept, in use or not.
   int32_t countOfKept() const { return items.size(); }

   T& operator[](int32_t i)
   {
      COL_PRE_AT("SGMvector", i >= 0 && i < CurrentSize);
      return *items[i];
   }
   const T& operator[](int32_t i) const
   {
      COL_PRE_AT("SGMvector", i >= 0 && i < CurrentSize);
      return *items[i];
   }

   // The element at a position known to be below the current size (the parser's hot path).
   T& at(int32_t i) { return *items.begin()[i]; }
   const T& at(int32_t i) const { return *items.begin()[i]; }

   void resize(int32_t Count)
   {
      COL_PRE_AT("SGMvector", Count >= 0);
      if (Count == CurrentSize)
         return;
      if (Count < CurrentSize)
      {
         for (int32_t i = Count; i < CurrentSize; ++i)
            items.begin()[i]->empty();
         CurrentSize = Count;
         return;
      }
      if (Count <= items.size())
      {
         CurrentSize = Count;
         return;
      }
      // Beyond the kept objects: fresh objects from the old size up.
      items.resize(Count);
      for (int32_t i = CurrentSize; i < Count; ++i)
         items.begin()[i] = new T;
      CurrentSize = Count;
   }

   // Raises the size by one and returns the new last element (empty).
   T& grow()
   {
      if (CurrentSize < items.size())
         return *items.begin()[CurrentSize++];
      resize(CurrentSize + 1);
      return *items.begin()[CurrentSize - 1];
   }

private:
   int32_t CurrentSize = 0;
   LEGvector<COLref<T> > items;
};
