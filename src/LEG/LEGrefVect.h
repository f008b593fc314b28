// LEGrefVect: the array of the reflective store and the definition-file
// readers.
//
// Every place of the array holds a constructed element, in use or not, and
// every move of an element goes through the virtual assign(), so elements
// with their own assignment (counted pointers, strings, reflected members)
// keep their invariants. Capacity grows by half (LEGrefVectNewCapacity).
#ifndef LEGREFVECT_H
#define LEGREFVECT_H

#include "../COL/COLcheck.h"

#include <cstdint>

// The growth rule: from Current (1 when 0), add half rounded up until
// RequiredSize is reached.
uint64_t LEGrefVectNewCapacity(uint64_t Current, uint64_t RequiredSize);

template <class T> class LEGrefVect
{
public:
   LEGrefVect() = default;

   LEGrefVect(const LEGrefVect& Other) { copyFrom(Other); }

   LEGrefVect& operator=(const LEGrefVect& Other)
   {
      if (this != &Other)
         copyFrom(Other);
      return *this;
   }

   virtual ~LEGrefVect() { delete[] m_Data; }

   uint64_t size() const { return m_Size; }
   uint64_t capacity() const { return m_Capacity; }

   T& operator[](uint64_t ItemIndex)
   {
      COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
      return m_Data[ItemIndex];
   }
   const T& operator[](uint64_t ItemIndex) const
   {
      COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
      return m_Data[ItemIndex];
   }

   // Rebuilds the array with LEGrefVectNewCapacity(capacity, RequiredSize)
   // places, copying the elements in use through assign().
   void reserve(uint64_t RequiredSize)
   {
      COL_PRE_AT("../LEG/LEGrefVect", RequiredSize > 0);
      const uint64_t NewCapacity = LEGrefVectNewCapacity(m_Capacity, RequiredSize);
      COL_PRE_AT("../LEG/LEGrefVect", NewCapacity >= RequiredSize);
      T* NewData = new T[NewCapacity];
      try
      {
         for (uint64_t i = 0; i < m_Size; ++i)
            assign(NewData[i], m_Data[i]);
      }
      catch (...)
      {
         delete[] NewData;
         throw;
      }
      delete[] m_Data;
      m_Data = NewData;
      m_Capacity = NewCapacity;
   }

   T& push_back(const T& Value)
   {
      if (m_Size == m_Capacity && isOwnElement(Value))
      {
         const T Copy(Value);
         return push_back(Copy);
      }
      if (m_Size == m_Capacity)
         reserve(m_Size + 1);
      COL_POST_AT("../LEG/LEGrefVect", m_Size < m_Capacity);
      assign(m_Data[m_Size], Value);
      return m_Data[m_Size++];
   }

   // Inserts Value before ItemIndex; ItemIndex size() appends.
   T& insert(const T& Value, uint64_t ItemIndex)
   {
      COL_PRE_AT("../LEG/LEGrefVect", ItemIndex <= m_Size);
      if (isOwnElement(Value))
      {
         const T Copy(Value);
         return insert(Copy, ItemIndex);
      }
      if (m_Size == m_Capacity)
         reserve(m_Size + 1);
      COL_POST_AT("../LEG/LEGrefVect", m_Size < m_Capacity);
      for (uint64_t i = m_Size; i > ItemIndex; --i)
         assign(m_Data[i], m_Data[i - 1]);
      assign(m_Data[ItemIndex], Value);
      ++m_Size;
      return m_Data[ItemIndex];
   }

   // Moves the later elements down and resets the freed place to a default
   // element.
   void remove(uint64_t iItemIndex)
   {
      COL_PRE_AT("../LEG/LEGrefVect", (iItemIndex < m_Size) && (m_Size != 0));
      for (uint64_t i = iItemIndex; i + 1 < m_Size; ++i)
         assign(m_Data[i], m_Data[i + 1]);
      --m_Size;
      assign(m_Data[m_Size], T());
   }

   // Drops the last element from use; it stays constructed in its place.
   T& pop_back()
   {
      COL_PRE_AT("../LEG/LEGrefVect", m_Size > 0);
      return m_Data[--m_Size];
   }

   T& back()
   {
      COL_PRE_AT("../LEG/LEGrefVect", m_Size > 0);
      return m_Data[m_Size - 1];
   }

protected:
   // Copies one element onto another; every move inside the array uses it.
   virtual void assign(T& Target, const T& Source) { Target = Source; }

private:
   bool isOwnElement(const T& Value) const
   {
      return m_Data && &Value >= m_Data && &Value < m_Data + m_Capacity;
   }

   void copyFrom(const LEGrefVect& Other)
   {
      COL_PRE_AT("../LEG/LEGrefVect", Other.m_Size <= Other.m_Capacity);
      T* NewData = Other.m_Capacity ? new T[Other.m_Capacity] : nullptr;
      try
      {
         for (uint64_t i = 0; i < Other.m_Size; ++i)
            assign(NewData[i], Other.m_Data[i]);
      }
      catch (...)
      {
         delete[] NewData;
         throw;
      }
      delete[] m_Data;
      m_Data = NewData;
      m_Capacity = Other.m_Capacity;
      m_Size = Other.m_Size;
   }

   uint64_t m_Size = 0;
   uint64_t m_Capacity = 0;
   T* m_Data = nullptr;
};

#endif
