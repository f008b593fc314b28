// PIPptrArray: a null-terminated array of pointers, handed to the platform as an argument
// vector or an environment array. It does not own what its entries point to.
#pragma once

#include "../COL/COLcheck.h"

template <class T> class PIPptrArray
{
public:
   PIPptrArray() : Items(new T*[1]()), Size(0), Capacity(0) {}
   virtual ~PIPptrArray() { delete[] Items; }
   PIPptrArray(const PIPptrArray&) = delete;
   PIPptrArray& operator=(const PIPptrArray&) = delete;

   // Sets the size, growing by doubling when needed; the slot at NewSize is null afterwards.
   // Callers fill every entry after a resize.
   void resize(int NewSize)
   {
      if (Size > NewSize || Capacity >= NewSize)
      {
         Size = NewSize;
         Items[NewSize] = nullptr;
         return;
      }
      int NewCapacity = Capacity == 0 ? 1 : Capacity;
      while (NewCapacity < NewSize)
         NewCapacity *= 2;
      T** NewItems = new T*[NewCapacity + 1]();
      for (int i = 0; i < Capacity && Items[i] != nullptr; ++i)
         NewItems[i] = Items[i];
      delete[] Items;
      Items = NewItems;
      Capacity = NewCapacity;
      Size = NewSize;
   }

   T*& operator[](int ItemIndex)
   {
      COL_PRE_AT("PIPptrArray", ItemIndex < Size);
      return Items[ItemIndex];
   }

   T** items() { return Items; }
   int size() const { return Size; }

private:
   T** Items;
   int Size;
   int Capacity;
};
