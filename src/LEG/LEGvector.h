// LEGvector: the polymorphic growable array of the definition model.
//
// Elements are relocated as raw bytes (block copy and block move) without
// running a copy constructor or destructor. That is sound for the element
// types kept here - records of numbers and strings, COLstring, COLauto,
// COLref - none of which points into itself, and it lets an owning COLauto
// change place without ever deleting its object.
#ifndef LEGVECTOR_H
#define LEGVECTOR_H

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

template <class T> class LEGvector
{
public:
   LEGvector() = default;

   LEGvector(const LEGvector& Other) { copyFrom(Other); }

   LEGvector(LEGvector&& Other) noexcept
       : size_(Other.size_), capacity_(Other.capacity_), data_(Other.data_)
   {
      Other.size_ = Other.capacity_ = 0;
      Other.data_ = nullptr;
   }

   // Destroys every element of this array, then copies the other's.
   LEGvector& operator=(const LEGvector& Other)
   {
      if (this != &Other)
      {
         clear();
         copyFrom(Other);
      }
      return *this;
   }

   LEGvector& operator=(LEGvector&& Other) noexcept
   {
      if (this != &Other)
      {
         clear();
         size_ = Other.size_;
         capacity_ = Other.capacity_;
         data_ = Other.data_;
         Other.size_ = Other.capacity_ = 0;
         Other.data_ = nullptr;
      }
      return *this;
   }

   virtual ~LEGvector() { clear(); }

   int size() const { return size_; }
   int capacity() const { return capacity_; }

   T& operator[](int n)
   {
      COL_PRE_AT("../LEG/LEGvector", n >= 0 && n < size_);
      return data_[n];
   }
   const T& operator[](int n) const
   {
      COL_PRE_AT("../LEG/LEGvector", n >= 0 && n < size_);
      return data_[n];
   }

   T* begin() { return data_; }
   T* end() { return data_ + size_; }
   const T* begin() const { return data_; }
   const T* end() const { return data_ + size_; }

   T& back()
   {
      COL_PRE_AT("../LEG/LEGvector", size_ > 0);
      return data_[size_ - 1];
   }

   T& push_back(const T& Value) { return insertValue(Value, size_); }
   T& push_back(T&& Value) { return insertValue(std::move(Value), size_); }

   // Inserts a copy of Value (moved from an rvalue) before ItemIndex;
   // ItemIndex size() appends. Value may be an element of this array.
   T& insert(const T& Value, int ItemIndex) { return insertValue(Value, ItemIndex); }
   T& insert(T&& Value, int ItemIndex) { return insertValue(std::move(Value), ItemIndex); }

   void remove(int ItemIndex)
   {
      COL_PRE_AT("../LEG/LEGvector", ItemIndex >= 0 && ItemIndex < size_);
      destroy(data_ + ItemIndex);
      std::memmove(static_cast<void*>(data_ + ItemIndex),
                   static_cast<const void*>(data_ + ItemIndex + 1),
                   sizeof(T) * (size_ - ItemIndex - 1));
      --size_;
   }

   // 0 frees the storage; smaller sizes drop elements from the end, larger
   // ones append default-constructed elements.
   void resize(int newSize)
   {
      if (newSize < 0)
      {
         COL_PRE_AT("../LEG/LEGvector", newSize == size_);
      }
      if (newSize == 0)
      {
         clear();
      }
      else if (newSize < size_)
      {
         while (size_ > newSize)
            destroy(data_ + --size_);
      }
      else if (newSize > size_)
      {
         if (newSize > capacity_)
            relocate(newSize);
         while (size_ < newSize)
            push_back(T());
      }
      COL_PRE_AT("../LEG/LEGvector", newSize == size_);
   }

   // Destroys the elements from the last to the first and frees the storage.
   void clear()
   {
      while (size_ > 0)
         destroy(data_ + --size_);
      deallocate(data_, capacity_);
      data_ = nullptr;
      capacity_ = 0;
   }

private:
   template <class U> T& insertValue(U&& Value, int ItemIndex)
   {
      COL_PRE_AT("../LEG/LEGvector", ItemIndex >= 0 && ItemIndex <= size_);
      const int Tail = size_ - ItemIndex;
      if (size_ == capacity_)
      {
         const int NewCapacity = grownCapacity();
         T* NewData = allocate(NewCapacity);
         try
         {
            ::new (static_cast<void*>(NewData + ItemIndex)) T(std::forward<U>(Value));
         }
         catch (...)
         {
            deallocate(NewData, NewCapacity);
            throw;
         }
         if (data_)
         {
            std::memcpy(static_cast<void*>(NewData), static_cast<const void*>(data_),
                        sizeof(T) * ItemIndex);
            std::memcpy(static_cast<void*>(NewData + ItemIndex + 1),
                        static_cast<const void*>(data_ + ItemIndex), sizeof(T) * Tail);
         }
         deallocate(data_, capacity_);
         data_ = NewData;
         capacity_ = NewCapacity;
      }
      else
      {
         T* Source = const_cast<T*>(&Value);
         std::memmove(static_cast<void*>(data_ + ItemIndex + 1),
                      static_cast<const void*>(data_ + ItemIndex), sizeof(T) * Tail);
         // A Value inside the moved tail now sits one place further up.
         if (Source >= data_ + ItemIndex && Source < data_ + size_)
            ++Source;
         try
         {
            ::new (static_cast<void*>(data_ + ItemIndex)) T(static_cast<U&&>(*Source));
         }
         catch (...)
         {
            std::memmove(static_cast<void*>(data_ + ItemIndex),
                         static_cast<const void*>(data_ + ItemIndex + 1), sizeof(T) * Tail);
            throw;
         }
      }
      ++size_;
      return data_[ItemIndex];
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

   int grownCapacity(int Required = 0) const
   {
      long long Capacity = 2LL * capacity_;
      if (Capacity < size_ + 1LL)
         Capacity = size_ + 1LL;
      if (Capacity < Required)
         Capacity = Required;
      if (Capacity < 8)
         Capacity = 8;
      return Capacity > INT_MAX ? INT_MAX : static_cast<int>(Capacity);
   }

   void relocate(int Required)
   {
      const int NewCapacity = grownCapacity(Required);
      T* NewData = allocate(NewCapacity);
      if (data_)
         std::memcpy(static_cast<void*>(NewData), static_cast<const void*>(data_),
                     sizeof(T) * size_);
      deallocate(data_, capacity_);
      data_ = NewData;
      capacity_ = NewCapacity;
   }

   void copyFrom(const LEGvector& Other)
   {
      if (Other.size_ > capacity_)
         relocate(Other.size_);
      for (int i = 0; i < Other.size_; ++i)
         push_back(Other.data_[i]);
   }

   int size_ = 0;
   int capacity_ = 0;
   T* data_ = nullptr;
};

#endif
