// VXMvector: the growable array of the wrapper layer. It only grows; growth adds m_GrowBy
// elements at a time, or multiplies by it when the multiplying flag is set.
#pragma once

#include "vxmw.h"

template <class Element>
class VXMvector
{
public:
   VXMvector() = default;
   ~VXMvector() { delete[] m_pElements; }
   VXMvector(const VXMvector&) = delete;
   VXMvector& operator=(const VXMvector&) = delete;

   uint64_t Size() const { return m_Size; }
   uint64_t Capacity() const { return m_Capacity; }
   void SetGrowth(uint64_t GrowBy, bool Multiply)
   {
      m_GrowBy = GrowBy;
      m_Multiply = Multiply;
   }

   void Resize(uint64_t NewSize)
   {
      check(NewSize >= m_Size, "NewSize >= m_Size", __LINE__);
      if (NewSize > m_Capacity)
         Grow(NewSize);
      m_Size = NewSize;
   }

   Element& operator[](uint64_t Index)
   {
      check(Index < m_Size, "Index < m_Size", __LINE__);
      return m_pElements[Index];
   }

   void Grow(uint64_t RequiredSize)
   {
      check(RequiredSize > 0, "RequiredSize > 0", __LINE__);
      check(m_GrowBy > 0, "m_GrowBy > 0", __LINE__);
      uint64_t Capacity = m_Capacity;
      if (m_Multiply && Capacity == 0)
         Capacity = 1;
      // A factor of 1 would never reach the size; it grows to exactly the size instead.
      if (m_Multiply && m_GrowBy == 1 && Capacity < RequiredSize)
         Capacity = RequiredSize;
      while (Capacity < RequiredSize)
         Capacity = m_Multiply ? Capacity * m_GrowBy : Capacity + m_GrowBy;
      if (Capacity <= m_Capacity)
         return;
      Element* pGrown = new Element[Capacity];
      for (uint64_t i = 0; i < m_Size; ++i)
         pGrown[i] = m_pElements[i];
      delete[] m_pElements;
      m_pElements = pGrown;
      m_Capacity = Capacity;
   }

private:
   static void check(bool Holds, const char* Condition, uint64_t Line)
   {
      if (!Holds)
         throw VXMerror(Condition, Line, "VXMvector", 0);
   }

   uint64_t m_GrowBy = 10;
   uint64_t m_Size = 0;
   uint64_t m_Capacity = 0;
   bool m_Multiply = false;
   Element* m_pElements = nullptr;
};
