// SGMvector: the child vector of every level of the string-pool message model.
//
// A current size over kept element objects. Lowering the size empties the elements beyond it
// and keeps them; raising it again reuses them, so refilling a model with a message of the same
// shape creates no objects. Elements at positions from the current size on are always empty.
//
// Each element is a reference-counted object that the vector holds one reference to, through an
// array of pointers made once a vector keeps more than one object. The vector itself is a count
// in use, a count kept and that array: its size follows from the count kept.
//
// What a vector keeps is bounded by what it last held: lowered to a size of less than a quarter
// of the objects kept, a vector that keeps more than TrimFloor objects lets go of those past
// TrimFloor or the new size, whichever is larger, and of the room of its array for them (a
// model that once held a large message gives that memory back when it holds a small one), when
// the parse lets room go (COLkeptRoom: not while messages of the large one's size keep coming).
//
// Below a segment (repeats, components, values) the first element object itself lives inside
// the vector as well: a field of one repeat, one component and one value is then one block of
// memory, and a refill reaches its value without loading a chain of pointers. That object
// stays the vector's first element for the vector's life; a caller may take references to it
// but must drop them before the vector goes (the vector's destruction asserts it).
#pragma once

#include "../COL/COLcheck.h"
#include "../COL/COLkeptRoom.h"
#include "../COL/COLobjectPool.h"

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
template <class T, bool Embeds> struct FirstStorage
{
   T* object() { return nullptr; }
   void destroy() {}
};

// The first element object inside its vector: destroyed through its last reference like every
// element, but marked so that its memory, the vector's, is not freed.
template <class T> struct FirstStorage<T, true>
{
   FirstStorage()
   {
      T* p = ::new (static_cast<void*>(Bytes)) T;
      p->markInsideVector();
      p->AddRef();
   }
   FirstStorage(const FirstStorage&) = delete;
   FirstStorage& operator=(const FirstStorage&) = delete;
   T* object() { return std::launder(reinterpret_cast<T*>(Bytes)); }
   // Drops the vector's reference; the object must hold no other.
   void destroy()
   {
      T* p = object();
      COL_ASSERT(p->referenceCount() == 1);
      p->Release();
   }
   alignas(T) unsigned char Bytes[sizeof(T)];
};
} // namespace SGMvectorDetail

template <class T> class SGMvector
{
   static constexpr bool EmbedsFirst = SGMvectorEmbedsFirst<T>::value;
   // Kept objects the vector reaches without its pointer array.
   static constexpr int32_t Unlisted = EmbedsFirst ? 1 : 0;

public:
   SGMvector() = default;
   SGMvector(const SGMvector&) = delete;
   SGMvector& operator=(const SGMvector&) = delete;
   ~SGMvector()
   {
      for (int32_t i = Unlisted; i < Kept; ++i)
         Items[i]->Release();
      if (Items)
         COLfreeObject(Items, sizeof(T*) * size_t(capacityFor(Kept)));
      First.destroy();
   }

   int32_t size() const { return CurrentSize; }
   // Number of element objects kept, in use or not.
   int32_t countOfKept() const { return Kept; }

   T& operator[](int32_t i)
   {
      COL_PRE_AT("SGMvector", i >= 0 && i < CurrentSize);
      return at(i);
   }
   const T& operator[](int32_t i) const
   {
      COL_PRE_AT("SGMvector", i >= 0 && i < CurrentSize);
      return const_cast<SGMvector*>(this)->at(i);
   }

   // The kept element at a position known to be below the number kept (the parser's hot path).
   // Position 0 of a vector that holds its first object is reached without a load.
   T& at(int32_t i)
   {
      if constexpr (EmbedsFirst)
      {
         if (i == 0)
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

   // Resizes to 0. A vector of its one inner object empties it in place: a refill empties many
   // fields of one repeat, one component and one value, and that is then a few stores.
   void clear()
   {
      if constexpr (EmbedsFirst)
      {
         if (CurrentSize == 1)
         {
            First.object()->empty();
            CurrentSize = 0;
            return;
         }
      }
      if (CurrentSize != 0)
         resizeTo(0);
   }

   // Raises the size by one and returns the new last element (empty).
   T& grow()
   {
      if (CurrentSize < Kept)
         return at(CurrentSize++);
      resizeTo(CurrentSize + 1);
      return at(CurrentSize - 1);
   }

private:
   // The room of the pointer array for Count kept objects. Should making objects fail part way,
   // the array is larger than the count kept says; it is then given back under the smaller
   // size, which the object store takes as a smaller block (never the reverse).
   static int64_t capacityFor(int64_t Count)
   {
      int64_t Capacity = 4;
      while (Capacity < Count)
         Capacity *= 2;
      return Capacity;
   }

   // Objects a vector keeps whatever sizes it held.
   static constexpr int32_t TrimFloor = 64;

   __attribute__((noinline)) void resizeTo(int32_t Count)
   {
      COL_PRE_AT("SGMvector", Count >= 0);
      if (Count < CurrentSize)
      {
         for (int32_t i = Count; i < CurrentSize; ++i)
            at(i).empty();
         CurrentSize = Count;
         if (Kept > TrimFloor && int64_t(Kept) > 4 * int64_t(Count) && COLroomMayGo())
            trimKept(Count > TrimFloor ? Count : TrimFloor);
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

   // Releases the kept objects from Keep on (all empty, past the size) and moves the rest to an
   // array of their room. When that array cannot be had, everything stays kept.
   void trimKept(int32_t Keep) noexcept
   {
      const int64_t OldCapacity = capacityFor(Kept);
      const int64_t NewCapacity = capacityFor(Keep);
      T** NewItems = Items;
      if (NewCapacity < OldCapacity)
      {
         try
         {
            NewItems = static_cast<T**>(COLallocateObject(sizeof(T*) * size_t(NewCapacity)));
         }
         catch (...)
         {
            return;
         }
      }
      for (int32_t i = Keep; i < Kept; ++i)
         Items[i]->Release();
      if (NewItems != Items)
      {
         std::memcpy(NewItems, Items, sizeof(T*) * size_t(Keep));
         COLfreeObject(Items, sizeof(T*) * size_t(OldCapacity));
         Items = NewItems;
      }
      Kept = Keep;
   }

   // Makes the pointer array hold Count kept objects.
   void reserve(int32_t Count)
   {
      if (Count <= Unlisted)
         return;
      const int64_t Capacity = Items ? capacityFor(Kept) : 0;
      if (Count <= Capacity)
         return;
      const int64_t NewCapacity = capacityFor(Count);
      COL_PRE_AT("SGMvector", NewCapacity <= INT32_MAX);
      T** NewItems = static_cast<T**>(COLallocateObject(sizeof(T*) * size_t(NewCapacity)));
      if (Items)
      {
         std::memcpy(NewItems, Items, sizeof(T*) * size_t(Kept));
         COLfreeObject(Items, sizeof(T*) * size_t(Capacity));
      }
      else if (EmbedsFirst)
      {
         NewItems[0] = First.object();
      }
      Items = NewItems;
   }

   // The object inside comes first and the counts last: in a field of one repeat, one
   // component and one value the three counts and the value then share the object's last
   // cache line, the only one a refill touches (the reference-count headers lie before it).
   [[no_unique_address]] SGMvectorDetail::FirstStorage<T, EmbedsFirst> First;
   int32_t CurrentSize = 0;
   // The object inside counts as kept from the start: a new vector's first growth takes it
   // without a call.
   int32_t Kept = Unlisted;
   T** Items = nullptr;
};
