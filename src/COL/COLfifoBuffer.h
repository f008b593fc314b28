// COLfifoBuffer: growable first-in first-out byte buffer for zero-copy use.
//
// A producer reserves a writable area behind the data, fills it and commits
// how much it wrote; a consumer looks at the held bytes in place and consumes
// how much it used. The windows COLfifoBufferWrite and COLfifoBufferRead do
// these two steps for one scope. The capacity is at least 256 bytes, grows
// at least twofold, and an emptied buffer above 16384 bytes shrinks back to
// 16384. Not synchronised: LEGfifoBuffer is the locked variant.
#ifndef COLFIFOBUFFER_H
#define COLFIFOBUFFER_H

#include <cstdint>

struct COLfifoBufferPrivate;

class COLfifoBuffer
{
public:
   explicit COLfifoBuffer(int32_t InitialCapacity = 256);
   ~COLfifoBuffer();
   COLfifoBuffer(const COLfifoBuffer&) = delete;
   COLfifoBuffer& operator=(const COLfifoBuffer&) = delete;

   // Bytes held.
   int32_t size() const;
   // Bytes allocated, and bytes handed out for writing and not yet committed.
   int32_t capacity() const;
   int32_t reserved() const;
   // Empties the buffer; an outstanding reservation stays counted.
   void clear();
   // The first held byte when Size lies from 0 to size(), else null.
   char* peek(int32_t Size) const;
   // Makes Size bytes free behind the data and returns their address.
   char* reserve(int32_t Size);
   void write(const void* Data, int32_t Size);
   // Adds Size reserved bytes to the data.
   void commit(int32_t Size);
   // Drops Size bytes from the front.
   void consume(int32_t Size);
   void releaseReservation(int32_t Size);

private:
   COLfifoBufferPrivate* pMember;
};

// Read window: the first Size held bytes; the bytes recorded as read are
// consumed when the window ends.
class COLfifoBufferRead
{
public:
   COLfifoBufferRead(COLfifoBuffer& Buffer, int32_t Size);
   ~COLfifoBufferRead();
   COLfifoBufferRead(const COLfifoBufferRead&) = delete;
   COLfifoBufferRead& operator=(const COLfifoBufferRead&) = delete;

   const char* data() const { return m_Data; }
   int32_t size() const { return Size; }
   void setAmountRead(int32_t n) { AmountRead = n; }

private:
   COLfifoBuffer& Buffer;
   const char* m_Data;
   int32_t Size;
   int32_t AmountRead = 0;
};

// Write window: Size reserved bytes behind the data; the bytes recorded as
// written are committed, and the rest of the reservation released, when the
// window ends.
class COLfifoBufferWrite
{
public:
   COLfifoBufferWrite(COLfifoBuffer& Buffer, int32_t Size);
   ~COLfifoBufferWrite();
   COLfifoBufferWrite(const COLfifoBufferWrite&) = delete;
   COLfifoBufferWrite& operator=(const COLfifoBufferWrite&) = delete;

   char* data() const { return m_Data; }
   int32_t size() const { return Size; }
   void setAmountWritten(int32_t n) { AmountWritten = n; }

private:
   COLfifoBuffer& Buffer;
   char* m_Data;
   int32_t Size;
   int32_t AmountWritten = 0;
};

#endif
