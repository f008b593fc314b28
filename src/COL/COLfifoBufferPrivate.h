// The state and the operations shared by COLfifoBuffer and LEGfifoBuffer.
// The held bytes are Data[Start, End); the free space behind them is
// Capacity - End; the space in front of Start is reclaimed by compaction.
// Failed checks name the buffer class (File) that the caller is. Sizes are
// taken as 64-bit so that the checks cannot overflow.
#ifndef COLFIFOBUFFERPRIVATE_H
#define COLFIFOBUFFERPRIVATE_H

#include <cstdint>

struct COLfifoBufferPrivate
{
   COLfifoBufferPrivate(int32_t InitialCapacity, const char* File);
   ~COLfifoBufferPrivate();
   COLfifoBufferPrivate(const COLfifoBufferPrivate&) = delete;
   COLfifoBufferPrivate& operator=(const COLfifoBufferPrivate&) = delete;

   int32_t size() const { return m_End - m_Start; }
   void clear() { m_Start = m_End = 0; }
   char* peek(int64_t Size) const;
   char* reserve(int64_t Size);
   void write(const void* Data, int64_t Size);
   void commit(int64_t Size);
   void consume(int64_t Size);
   void releaseReservation(int64_t Size);

   int32_t m_Capacity;
   int32_t m_Reserved = 0; // handed out for writing, not yet committed or released
   int32_t m_Start = 0;
   int32_t m_End = 0;
   char* m_Data;
   const char* m_File;

private:
   void compact();
};

#endif
