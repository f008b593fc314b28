#pragma once
// A growable array of pointers that always ends with a null entry, so that its storage can
// be handed on where a null-terminated pointer array is expected (an attribute list).

#include "../COL/COLcheck.h"

#include <cstring>

template <class T> class XMLptrArray
{
public:
   XMLptrArray() : m_pData(new T*[1]), m_Size(0), m_Capacity(0) { m_pData[0] = nullptr; }
   ~XMLptrArray() { delete[] m_pData; }
   XMLptrArray(const XMLptrArray&) = delete;
   XMLptrArray& operator=(const XMLptrArray&) = delete;

   unsigned size() const { return m_Size; }

   // Grows or shrinks to NewSize entries; new entries are null, and so is the entry after
   // the last.
   void resize(unsigned NewSize)
   {
      if (NewSize > m_Capacity)
      {
         unsigned NewCapacity = m_Capacity > 1 ? m_Capacity : 1;
         while (NewCapacity < NewSize)
            NewCapacity *= 2;
         T** NewData = new T*[NewCapacity + 1];
         memset(NewData, 0, sizeof(T*) * (NewCapacity + 1));
         for (unsigned i = 0; i < m_Size && m_pData[i]; ++i)
            NewData[i] = m_pData[i];
         delete[] m_pData;
         m_pData = NewData;
         m_Capacity = NewCapacity;
      }
      for (unsigned i = NewSize; i < m_Size; ++i)
         m_pData[i] = nullptr;
      m_Size = NewSize;
      m_pData[m_Size] = nullptr;
   }

   T*& operator[](unsigned Index)
   {
      const unsigned Size = m_Size;
      COL_PRE(Index < Size);
      return m_pData[Index];
   }

   // The null-terminated storage.
   T** data() const { return m_pData; }

private:
   T** m_pData;
   unsigned m_Size;
   unsigned m_Capacity;
};
