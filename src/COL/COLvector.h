// COLvector: the growable value array of the core library.
//
// Storage is raw memory for `capacity` elements of which the first `size_`
// are constructed. Growth doubles the capacity (at least 8 places). When the
// storage moves, elements are relocated from the last to the first by move
// construction; an owning element (COLauto) hands its object to the new place
// and the object is never deleted on the way.
#ifndef COLVECTOR_H
#define COLVECTOR_H

#include "COLcheck.h"
#include "COLerror.h"

#include <climits>
#include <memory>
#include <new>
#include <utility>

template <class T> class COLvector
{
public:
   COLvector() = default;

   COLvector(const COLvector& Other)
   {
      reserve(Other.size_);
      for (int i = 0; i < Other.size_; ++i)
         push_back(Other.data_[i]);
   }

   COLvector(COLvector&& Other) noexcept
       : size_(Other.size_), capacity_(Other.capacity_), data_(Other.data_)
   {
      Other.size_ = Other.capacity_ = 0;
      Other.data_ = nullptr;
   }

   // Destroys every element of this array, then copies the other's one by one.
   COLvector& operator=(const COLvector& Other)
   {
      if (this != &Other)
      {
         destroyElements();
         reserve(Other.size_);
         for (int i = 0; i < Other.size_; ++i)
            push_back(Other.data_[i]);
      }
      return *this;
   }

   COLvector& operator=(COLvector&& Other) noexcept
   {
      if (this != &Other)
      {
         freeStorage();
         std::swap(size_, Other.size_);
         std::swap(capacity_, Other.capacity_);
         std::swap(data_, Other.data_);
      }
      return *this;
   }

   ~COLvector() { freeStorage(); }

   int size() const { return size_; }
   int capacity() const { return capacity_; }

   T& operator[](int n)
   {
      COL_PRE_AT("../COL/COLvector", n >= 0 && n < size_);
      return data_[n];
   }
   const T& operator[](int n) const
   {
      COL_PRE_AT("../COL/COLvector", n >= 0 && n < size_);
      return data_[n];
   }

   T* begin() { return data_; }
   T* end() { return data_ + size_; }
   const T* begin() const { return data_; }
   const T* end() const { return data_ + size_; }

   T& back()
   {
      COL_PRE_AT("../COL/COLvector", size_ > 0);
      return data_[size_ - 1];
   }
   const T& back() const
   {
      COL_PRE_AT("../COL/COLvector", size_ > 0);
      return data_[size_ - 1];
   }

   // Makes room for n elements: capacity max(2 x capacity, n, 8).
   void reserve(int n)
   {
      if (n > capacity_)
         relocate(grownCapacity(n));
   }

   // Appends a copy of Value (moved from an rvalue, so that an owning
   // element hands its object over) and returns the new element. Value may be
   // an element of this array: the copy is made before the old storage goes.
   T& push_back(const T& Value) { return append(Value); }
   T& push_back(T&& Value) { return append(std::move(Value)); }

   void remove(int ItemIndex)
   {
      COL_PRE_AT("../COL/COLvector", ItemIndex >= 0 && ItemIndex < size_);
      for (int i = ItemIndex; i + 1 < size_; ++i)
         data_[i] = std::move(data_[i + 1]);
      destroy(data_ + size_ - 1);
      --size_;
   }

   // 0 frees the storage; smaller sizes drop elements from the end, larger
   // ones append default-constructed elements.
   void resize(int newSize)
   {
      if (newSize < 0)
      {
         COL_PRE_AT("../COL/COLvector", newSize == size_);
      }
      if (newSize == 0)
      {
         freeStorage();
      }
      else if (newSize < size_)
      {
         while (size_ > newSize)
            destroy(data_ + --size_);
      }
      else if (newSize > size_)
      {
         reserve(newSize);
         while (size_ < newSize)
            push_back(T());
      }
      COL_PRE_AT("../COL/COLvector", newSize == size_);
   }

   void clear() { freeStorage(); }

private:
   template <class U> T& append(U&& Value)
   {
      if (size_ < capacity_)
      {
         ::new (static_cast<void*>(data_ + size_)) T(std::forward<U>(Value));
         return data_[size_++];
      }
      int NewCapacity = grownCapacity(size_ + 1);
      T* NewData = allocate(NewCapacity);
      try
      {
         ::new (static_cast<void*>(NewData + size_)) T(std::forward<U>(Value));
      }
      catch (...)
      {
         deallocate(NewData, NewCapacity);
         throw;
      }
      moveInto(NewData);
      deallocate(data_, capacity_);
      data_ = NewData;
      capacity_ = NewCapacity;
      return data_[size_++];
   }

   static T* allocate(int Count)
   {
      return std::allocator<T>().allocate(static_cast<size_t>(Count));
   }
   static void deallocate(T* Data, int Count)
   {
      if (Data)
         std::allocator<T>().deallocate(Data, static_cast<size_t>(Count));
   }

   static void destroy(T* Element)
   {
      try
      {
         Element->~T();
      }
      catch (const COLerror&)
      {
      }
   }

   int grownCapacity(int Required) const
   {
      long long Capacity = 2LL * capacity_;
      if (Capacity < Required)
         Capacity = Required;
      if (Capacity < 8)
         Capacity = 8;
      return Capacity > INT_MAX ? INT_MAX : static_cast<int>(Capacity);
   }

   // Moves the elements into NewData, the last first, leaving the old places
   // destroyed.
   void moveInto(T* NewData)
   {
      for (int i = size_ - 1; i >= 0; --i)
      {
         ::new (static_cast<void*>(NewData + i)) T(std::move(data_[i]));
         destroy(data_ + i);
      }
   }

   void relocate(int NewCapacity)
   {
      T* NewData = allocate(NewCapacity);
      moveInto(NewData);
      deallocate(data_, capacity_);
      data_ = NewData;
      capacity_ = NewCapacity;
   }

   void destroyElements()
   {
      while (size_ > 0)
         destroy(data_ + --size_);
   }

   void freeStorage()
   {
      destroyElements();
      deallocate(data_, capacity_);
      data_ = nullptr;
      capacity_ = 0;
   }

   int size_ = 0;
   int capacity_ = 0;
   T* data_ = nullptr;
};

#endif
