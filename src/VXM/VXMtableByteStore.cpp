#include "VXMtableByteStore.h"

#include <new>

// A table holds many sub-tables of a row or two each: the first room is small, so that a
// message of many short segments does not leave most of each store empty.
void VXMtableByteStore::trimRoom() noexcept
{
   if (m_Capacity <= 64 * 1024 || m_Capacity / 4 <= m_Size)
      return;
   const size_t Capacity = 2 * m_Size < FirstCapacity ? FirstCapacity : 2 * m_Size;
   char* pSmaller = new (std::nothrow) char[Capacity];
   if (!pSmaller)
      return;
   if (m_Size > 0)
      std::memcpy(pSmaller, m_Data.get(), m_Size);
   m_Data.reset(pSmaller);
   m_Capacity = Capacity;
}

void VXMtableByteStore::grow(size_t Needed)
{
   size_t Capacity = Needed < 2 * m_Capacity ? 2 * m_Capacity : Needed;
   if (Capacity < FirstCapacity)
      Capacity = FirstCapacity;
   std::unique_ptr<char[]> Larger(new char[Capacity]);
   if (m_Size > 0)
      std::memcpy(Larger.get(), m_Data.get(), m_Size);
   m_Data = std::move(Larger);
   m_Capacity = Capacity;
}
