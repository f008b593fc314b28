// LEGstableVector: a growable array whose elements never change address.
//
// Each element is a heap object of its own; the array holds only their pointers. Growing,
// inserting, removing and moving shift pointers, never the elements, so a reference or a text
// handed out of an element stays valid until that element itself is removed, replaced or
// changed. The definition model keeps in it the records whose names a host reads and holds
// (columns, composite sub-fields, database entries). Copies are deep.
#ifndef LEGSTABLEVECTOR_H
#define LEGSTABLEVECTOR_H

#include "LEGvector.h"

#include <utility>

template <class T> class LEGstableVector
{
public:
   // Walks the elements (not the pointers).
   template <class E, class P> class Iterator
   {
   public:
      explicit Iterator(P* pPlace) : pPlace(pPlace) {}
      E& operator*() const { return **pPlace; }
      E* operator->() const { return *pPlace; }
      Iterator& operator++()
      {
         ++pPlace;
         return *this;
      }
      bool operator!=(const Iterator& Other) const { return pPlace != Other.pPlace; }
      bool operator==(const Iterator& Other) const { return pPlace == Other.pPlace; }

   private:
      P* pPlace;
   };
   using iterator = Iterator<T, T* const>;
   using const_iterator = Iterator<const T, T* const>;

   LEGstableVector() = default;
   LEGstableVector(const LEGstableVector& Other) { copyFrom(Other); }
   LEGstableVector(LEGstableVector&& Other) noexcept : Items(std::move(Other.Items)) {}
   LEGstableVector& operator=(const LEGstableVector& Other)
   {
      if (this != &Other)
      {
         clear();
         copyFrom(Other);
      }
      return *this;
   }
   LEGstableVector& operator=(LEGstableVector&& Other) noexcept
   {
      if (this != &Other)
      {
         clear();
         Items = std::move(Other.Items);
      }
      return *this;
   }
   ~LEGstableVector() { clear(); }

   int size() const { return Items.size(); }

   T& operator[](int n) { return *Items[n]; }
   const T& operator[](int n) const { return *Items[n]; }

   iterator begin() { return iterator(Items.begin()); }
   iterator end() { return iterator(Items.end()); }
   const_iterator begin() const { return const_iterator(Items.begin()); }
   const_iterator end() const { return const_iterator(Items.end()); }

   T& push_back(const T& Value) { return insert(Value, size()); }
   T& push_back(T&& Value) { return insert(std::move(Value), size()); }

   // Inserts a new element made from Value before ItemIndex; ItemIndex size() appends.
   T& insert(const T& Value, int ItemIndex) { return adopt(new T(Value), ItemIndex); }
   T& insert(T&& Value, int ItemIndex) { return adopt(new T(std::move(Value)), ItemIndex); }

   void remove(int ItemIndex)
   {
      T* pItem = Items[ItemIndex];
      Items.remove(ItemIndex);
      delete pItem;
   }

   // Moves one element to ToIndex (counted after its removal), the element itself unmoved.
   void move(int FromIndex, int ToIndex)
   {
      T* pItem = Items[FromIndex];
      Items.remove(FromIndex);
      Items.insert(pItem, ToIndex);
   }

   void clear()
   {
      while (Items.size() > 0)
         remove(Items.size() - 1);
      Items.clear();
   }

private:
   T& adopt(T* pItem, int ItemIndex)
   {
      try
      {
         Items.insert(pItem, ItemIndex);
      }
      catch (...)
      {
         delete pItem;
         throw;
      }
      return *pItem;
   }

   void copyFrom(const LEGstableVector& Other)
   {
      for (const T& Item : Other)
         push_back(Item);
   }

   LEGvector<T*> Items;
};

#endif
