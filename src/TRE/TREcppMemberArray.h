// TREcppMemberArray: member holders stored by value in one block, in order. The block keeps
// its holders constructed up to its capacity: shrinking resets the dropped holders to empty,
// growing within the capacity reuses them. Holders are bound to instances and may own their
// values, so they are never copied: moving a holder to another place means the holder there
// takes over its binding and value (H::takeOver) and the holder left behind is empty.
#pragma once

#include <cstddef>
#include <memory>

template <class H> class TREcppMemberArray
{
public:
   TREcppMemberArray() = default;
   TREcppMemberArray(const TREcppMemberArray&) = delete;
   TREcppMemberArray& operator=(const TREcppMemberArray&) = delete;

   size_t size() const { return Count; }
   size_t capacity() const { return Capacity; }
   H& operator[](size_t Index) { return pItems[Index]; }
   const H& operator[](size_t Index) const { return pItems[Index]; }

   // Holders from NewCount on become empty; new places start empty.
   void resize(size_t NewCount)
   {
      if (NewCount > Capacity)
         grow(NewCount);
      for (size_t i = NewCount; i < Count; ++i)
         pItems[i].reset();
      Count = NewCount;
   }

   // Opens an empty place at Index (at most size()): the holders from there on move up one.
   H& insertEmpty(size_t Index)
   {
      resize(Count + 1);
      for (size_t i = Count - 1; i > Index; --i)
         pItems[i].takeOver(pItems[i - 1]);
      return pItems[Index];
   }

   // Resets the holder at Index (below size()); the later ones move down one.
   void erase(size_t Index)
   {
      pItems[Index].reset();
      for (size_t i = Index; i + 1 < Count; ++i)
         pItems[i].takeOver(pItems[i + 1]);
      --Count;
   }

private:
   void grow(size_t Needed)
   {
      size_t NewCapacity = Capacity < 4 ? 4 : Capacity * 2;
      if (NewCapacity < Needed)
         NewCapacity = Needed;
      std::unique_ptr<H[]> pNew(new H[NewCapacity]);
      for (size_t i = 0; i < Count; ++i)
         pNew[i].takeOver(pItems[i]);
      pItems = std::move(pNew);
      Capacity = NewCapacity;
   }

   std::unique_ptr<H[]> pItems;
   size_t Count = 0;
   size_t Capacity = 0;
};
