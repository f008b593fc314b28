// SGMvector: the child vector of every level of the string-pool message model.
//
// A current size over kept element objects. Lowering the size empties the elements beyond it
// and keeps them; raising it again reuses them, so refilling a model with a message of the same
// shape creates no objects. Elements at positions from the current size on are always empty.
//
// Each element is a reference-counted object that the vector holds one reference to. The first
// slot lives inside the vector itself: most fields have one repeat and most components one
// value, and those reach their only element without a separate array.
//
// Below a segment (repeats, components, values) the first element object itself lives inside
// the vector as well: a field of one repeat, one component and one value is then one block of
// memory, and a refill reaches its value without loading a chain of pointers. That object
// stays the vector's first element for the vector's life; a caller may take references to it
// but must drop them before the vector goes (the vector's destruction asserts it).
#pragma once

#include "../COL/COLcheck.h"
#include "SGMobjectPool.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

class SGMvalue;
class SGMsubField;
class SGMfield;

// Which element types the vector holds its first object of inside itself.
template <class T> struct SGMvectorEmbedsFirst : std::false_type
{
};
template <> struct SGMvectorEmbedsFirst<SGMvalue> : std::true_type
{
};
template <> struct SGMvectorEmbedsFirst<SGMsubField> : std::true_type
{
};
template <> struct SGMvectorEmbedsFirst<SGMfield> : std::true_type
{
};

namespace SGMvectorDetail
{
// The first element object inside its vector: destroyed through its last reference like every
// element, but its memory is the vector's, so nothing is freed.
template <class T> struct Embedded final : T
{
   static void operator delete(void*, size_t) noexcept {}
};

template <class T, bool Embeds> struct FirstStorage
{
   T* object() { return nullptr; }
   void destroy() {}
};

template <class T> struct FirstStorage<T, true>
{
   FirstStorage()
   {
      T* p = ::new (static_cast<void*>(Bytes)) Embedded<T>;
      p->AddRef();
   }
   FirstStorage(const FirstStorage&) = delete;
   FirstStorage& operator=(const FirstStorage&) = delete;
   T* object() { return std::launder(reinterpret_cast<Embedded<T>*>(Bytes)); }
   // Drops the vector's reference; the object must hold no other.
   void destroy()
   {
      T* p = object();
      COL_ASSERT(p->referenceCount() == 1);
      p->Release();
   }
   alignas(Embedded<T>) unsigned char Bytes[sizeof(Embedded<T>)];
};
} // namespace SGMvectorDetail

template <class T> class SGMvector
{
   static constexpr bool EmbedsFirst = SGMvectorEmbedsFirst<T>::value;

public:
   SGMvector() = default;
   SGMvector(const SGMvector&) = delete;
   SGMvector& operator=(const SGMvector&) = delete;
   ~SGMvector()
   {
      for (int32_t i = EmbedsFirst ? 1 : 0; i < Kept; ++i)
         Items[i]->Release();
      if (Items != &Inline)
         SGMfreeObject(Items, sizeof(T*) * size_t(Capacity));
      First.destroy();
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
   // Position 0 of a vector that holds its first object is reached without a load.
   T& at(int32_t i)
   {
      if constexpr (EmbedsFirst)
      {
         if (__builtin_constant_p(i) && i == 0)
            return *First.object();
      }
      return *Items[i];
   }
   const T& at(int32_t i) const { return const_cast<SGMvector*>(this)->at(i); }

   void resize(int32_t Count)
   {
      if (Count == CurrentSize)
         return;
      if (Count > CurrentSize && Count <= Kept)
      {
         // Kept objects beyond the size are already empty.
         CurrentSize = Count;
         return;
      }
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
         if (EmbedsFirst && i == 0)
         {
            // Position 0 is only ever the object inside the vector, never replaced.
            Items[0] = First.object();
            if (Kept == 0)
               Kept = 1;
            continue;
         }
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
   [[no_unique_address]] SGMvectorDetail::FirstStorage<T, EmbedsFirst> First;
};
