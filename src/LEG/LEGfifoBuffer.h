// LEGfifoBuffer: the first-in first-out byte buffer of COLfifoBuffer behind
// a recursive mutex, for use by several threads.
//
// Every operation runs under the mutex; lock() and unlock() group several
// operations. A LEGfifoBufferRead holds the mutex for its whole life, so no
// other thread changes the bytes it looks at. A LEGfifoBufferWrite does not:
// its area is protected by the reservation count, but growth may move it, so
// a writer must not keep the pointer across other writers' operations.
#ifndef LEGFIFOBUFFER_H
#define LEGFIFOBUFFER_H

#include <cstdint>

struct LEGfifoBufferPrivate;

class LEGfifoBuffer
{
public:
   explicit LEGfifoBuffer(int32_t InitialCapacity = 256);
   ~LEGfifoBuffer();
   LEGfifoBuffer(const LEGfifoBuffer&) = delete;
   LEGfifoBuffer& operator=(const LEGfifoBuffer&) = delete;

   int32_t size() const;
   int32_t capacity() const;
   int32_t reserved() const;
   void clear();
   char* peek(int32_t Size) const;
   char* reserve(int32_t Size);
   void write(const void* Data, int32_t Size);
   void commit(int32_t Size);
   void consume(int32_t Size);
   void releaseReservation(int32_t Size);

   void lock() const;
   void unlock() const;

private:
   LEGfifoBufferPrivate* pMember;
};

// Read window; holds the buffer's mutex from construction to destruction.
class LEGfifoBufferRead
{
public:
   LEGfifoBufferRead(LEGfifoBuffer& Buffer, int32_t Size);
   ~LEGfifoBufferRead();
   LEGfifoBufferRead(const LEGfifoBufferRead&) = delete;
   LEGfifoBufferRead& operator=(const LEGfifoBufferRead&) = delete;

   const char* data() const { return m_Data; }
   int32_t size() const { return Size; }
   void setAmountRead(int32_t n) { AmountRead = n; }

private:
   LEGfifoBuffer& Buffer;
   const char* m_Data;
   int32_t Size;
   int32_t AmountRead = 0;
};

// Write window; the mutex is taken only by its reserve and its commit.
class LEGfifoBufferWrite
{
public:
   LEGfifoBufferWrite(LEGfifoBuffer& Buffer, int32_t Size);
   ~LEGfifoBufferWrite();
   LEGfifoBufferWrite(const LEGfifoBufferWrite&) = delete;
   LEGfifoBufferWrite& operator=(const LEGfifoBufferWrite&) = delete;

   char* data() const { return m_Data; }
   int32_t size() const { return Size; }
   void setAmountWritten(int32_t n) { AmountWritten = n; }

private:
   LEGfifoBuffer& Buffer;
   char* m_Data;
   int32_t Size;
   int32_t AmountWritten = 0;
};

#endif
