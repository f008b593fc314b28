/*
 * Keeps the bytes in one malloc block and moves a start and an end offset through it, so consuming
 * copies nothing. reserve makes room behind the data, commit turns that room into held bytes, and
 * write does both around a copy. reserve, and a consume that empties a large buffer, may move the
 * block, so addresses from peek or reserve must not be used after such a call.
 */
#include "COLfifoBufferPrivate.h"

#include "COLcheck.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
const int32_t MinimumCapacity = 256;
// An emptied buffer above this size gives its storage back down to it.
const int32_t IdleCapacity = 16384;
} // namespace

// The malloc reads m_Capacity, which must therefore stay declared before m_Data. A zero or
// negative request gets the minimum.
COLfifoBufferPrivate::COLfifoBufferPrivate(int32_t InitialCapacity, const char* File)
    : m_Capacity(std::max(InitialCapacity, MinimumCapacity)),
      m_Data(static_cast<char*>(std::malloc(m_Capacity))), m_File(File)
{
   // Memory that ran out is not a refused call: the caller reports "Out of memory.".
   if (m_Data == nullptr)
      throw std::bad_alloc();
}

COLfifoBufferPrivate::~COLfifoBufferPrivate()
{
   std::free(m_Data);
}

char* COLfifoBufferPrivate::peek(int64_t Size) const
{
   return Size >= 0 && Size <= size() ? m_Data + m_Start : nullptr;
}

// Moves the held bytes, and the reserved area behind them, to offset 0.
void COLfifoBufferPrivate::compact()
{
   if (m_Start == 0)
      return;
   // Reservations add up over several reserve calls and may exceed the block, hence the cap at
   // m_Capacity.
   const int64_t Used = std::min<int64_t>(int64_t(m_End) + m_Reserved, m_Capacity) - m_Start;
   std::memmove(m_Data, m_Data + m_Start, static_cast<size_t>(Used));
   m_End -= m_Start;
   m_Start = 0;
}

char* COLfifoBufferPrivate::reserve(int64_t Size)
{
   COL_PRE_AT(m_File, Size >= 0);
   if (m_Capacity - m_End < Size)
   {
      // Example with capacity 256, start 200 and end 250: 100 bytes do not fit in the 6 behind the
      // data but do in 206 altogether, so the data moves to offset 0. For 300 bytes the block
      // grows to 512, and as 262 free bytes are still too few, it is compacted too.
      if (m_Capacity - m_End + m_Start >= Size)
      {
         compact();
         COL_ASSERT_AT(m_File, m_Capacity - m_End >= Size);
      }
      else
      {
         const int64_t Wanted = std::max<int64_t>(int64_t(size()) + Size, 2 * int64_t(m_Capacity));
         char* pNew = Wanted <= INT32_MAX
                          ? static_cast<char*>(std::realloc(m_Data, static_cast<size_t>(Wanted)))
                          : nullptr;
         // Nothing has been changed yet, and a failed realloc keeps the old block, so the held
         // data survives the throw.
         if (pNew == nullptr)
            throw std::bad_alloc();
         m_Data = pNew;
         m_Capacity = static_cast<int32_t>(Wanted);
         if (m_Capacity - m_End < Size)
            compact();
         COL_ASSERT_AT(m_File, m_Capacity - m_End >= Size);
      }
   }
   m_Reserved = static_cast<int32_t>(std::min<int64_t>(m_Reserved + Size, INT32_MAX));
   return m_Data + m_End;
}

void COLfifoBufferPrivate::write(const void* Data, int64_t Size)
{
   if (Size < 1)
      return;
   // Data must not point into this buffer, since reserve may move the bytes or the block.
   std::memcpy(reserve(Size), Data, static_cast<size_t>(Size));
   commit(Size);
}

void COLfifoBufferPrivate::commit(int64_t Size)
{
   if (Size < 1)
      return;
   COL_PRE_AT(m_File, m_End + Size <= m_Capacity);
   m_End += Size;
   m_Reserved = static_cast<int32_t>(std::max<int64_t>(m_Reserved - Size, 0));
}

void COLfifoBufferPrivate::consume(int64_t Size)
{
   if (Size < 1)
      return;
   COL_PRE_AT(m_File, m_Start + Size <= m_End);
   m_Start += Size;
   // With a reservation outstanding the block stays, because a producer may still be writing into
   // it. If realloc fails, the larger block simply remains in use.
   if (m_Start == m_End && m_Reserved == 0 && m_Capacity > IdleCapacity)
   {
      if (char* pSmaller = static_cast<char*>(std::realloc(m_Data, IdleCapacity)))
      {
         m_Data = pSmaller;
         m_Capacity = IdleCapacity;
         m_Start = m_End = 0;
      }
   }
}

void COLfifoBufferPrivate::releaseReservation(int64_t Size)
{
   m_Reserved = static_cast<int32_t>(std::max<int64_t>(m_Reserved - Size, 0));
}
