// SGMvector: the child vector of every level of the string-pool message model.
//
// A current size over kept element objects. Lowering the size empties the elements beyond it
// and keeps them; raising it again reuses them, so refilling a model with a message of the same
// shape creates no objects. Elements at positions from the current size on are always empty.
//
// Each element is a reference-counted object that the vector holds one reference to. The first
// slot lives inside the vector itself: most fields have one repeat and most components one
// value, and those reach their only element without a separate array.
#pragma once

#include "../COL/COLcheck.h"
#include "SGMobjectPool.h"

#include <cstdint>
#include <cstring>
#include <new>

template <class T> class SGMvector
{
public:
   SGMvector() = default;
   SGMvector(const SGMvector&) = delete;
   SGMvector& operator=(const SGMvector&) = delete;
   ~SGMvector()
   {
      for (int32_t i = 0; i < Kept; ++i)
         Items[i]->Release();
      if (Items != &Inline)
         SGMfreeObject(Items, sizeof(T*) * size_t(Capacity));
   }

   int32_t size() const { return CurrentSize; }
   // Number of element objects kept, in use or not.
   int32_t countOfKept() const { return Kept; }

   T& operator[](int32_t i)
   {
      COL_PRE_AT("SGMvector", i >= 0 && i < CurrentSize);
      return *Items[i];
   }
   const T& operator[](int32_t i) const
   {
      COL_PRE_AT("SGMvector", i >= 0 && i < CurrentSize);
      return *Items[i];
   }

   // Where the element pointers lie (prefetching).
   const void* items() const { return Items; }

   // The element at a position known to be below the current size (the parser's hot path).
   T& at(int32_t i) { return *Items[i]; }
   const T& at(int32_t i) const { return *Items[i]; }

   void resize(int32_t Count)
   {
      if (Count != CurrentSize)
         resizeTo(Count);
   }

   // Raises the size by one and returns the new last element (empty).
   T& grow()
   {
      if (CurrentSize < Kept)
         return *Items[CurrentSize++];
      resizeTo(CurrentSize + 1);
      return *Items[CurrentSize - 1];
   }

private:
   __attribute__((noinline)) void resizeTo(int32_t Count)
   {
      COL_PRE_AT("SGMvector", Count >= 0);
      if (Count < CurrentSize)
      {
         for (int32_t i = Count; i < CurrentSize; ++i)
            Items[i]->empty();
         CurrentSize = Count;
         return;
      }
      if (Count <= Kept)
      {
         CurrentSize = Count;
         return;
      }
      // Beyond the kept objects: fresh objects from the old size up.
      reserve(Count);
      for (int32_t i = CurrentSize; i < Count; ++i)
      {
         T* Fresh = new T;
         Fresh->AddRef();
         if (i < Kept)
            Items[i]->Release();
         Items[i] = Fresh;
         if (i >= Kept)
            Kept = i + 1;
      }
      CurrentSize = Count;
   }

   void reserve(int32_t Count)
   {
      if (Count <= Capacity)
         return;
      int64_t NewCapacity = 2LL * Capacity;
      if (NewCapacity < Count)
         NewCapacity = Count;
      if (NewCapacity < 4)
         NewCapacity = 4;
      if (NewCapacity > INT32_MAX)
         NewCapacity = INT32_MAX;
      T** NewItems = static_cast<T**>(SGMallocateObject(sizeof(T*) * size_t(NewCapacity)));
      std::memcpy(NewItems, Items, sizeof(T*) * size_t(Kept));
      if (Items != &Inline)
         SGMfreeObject(Items, sizeof(T*) * size_t(Capacity));
      Items = NewItems;
      Capacity = static_cast<int32_t>(NewCapacity);
   }

   int32_t CurrentSize = 0;
   int32_t Kept = 0;
   int32_t Capacity = 1;
   T** Items = &Inline;
   T* Inline = nullptr;
};
