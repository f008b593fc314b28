/*
 * Puts a mutex around a plain byte queue: each operation locks, then forwards to the private
 * object, which holds both queue and mutex. The two window classes build on this, consuming or
 * committing in their destructors the amount their user has set.
 */
#include "LEGfifoBuffer.h"

#include "../COL/COLcheck.h"
#include "../COL/COLfifoBufferPrivate.h"
#include "../COL/COLmutex.h"

#include <mutex>

struct LEGfifoBufferPrivate : COLfifoBufferPrivate
{
   explicit LEGfifoBufferPrivate(int32_t InitialCapacity)
       : COLfifoBufferPrivate(InitialCapacity, "LEGfifoBuffer")
   {
   }
   // Mutable so that const operations can lock it too.
   mutable COLmutex Mutex;
};

typedef std::lock_guard<COLmutex> LEGfifoBufferLock;

LEGfifoBuffer::LEGfifoBuffer(int32_t InitialCapacity)
    : pMember(new LEGfifoBufferPrivate(InitialCapacity))
{
}

LEGfifoBuffer::~LEGfifoBuffer()
{
   delete pMember;
}

int32_t LEGfifoBuffer::size() const
{
   LEGfifoBufferLock Lock(pMember->Mutex);
   return pMember->size();
}

int32_t LEGfifoBuffer::capacity() const
{
   LEGfifoBufferLock Lock(pMember->Mutex);
   return pMember->m_Capacity;
}

int32_t LEGfifoBuffer::reserved() const
{
   LEGfifoBufferLock Lock(pMember->Mutex);
   return pMember->m_Reserved;
}

void LEGfifoBuffer::clear()
{
   LEGfifoBufferLock Lock(pMember->Mutex);
   pMember->clear();
}

char* LEGfifoBuffer::peek(int32_t Size) const
{
   LEGfifoBufferLock Lock(pMember->Mutex);
   // The lock ends on return, so a caller that goes on using the pointer holds lock() around both.
   return pMember->peek(Size);
}

char* LEGfifoBuffer::reserve(int32_t Size)
{
   LEGfifoBufferLock Lock(pMember->Mutex);
   return pMember->reserve(Size);
}

void LEGfifoBuffer::write(const void* Data, int32_t Size)
{
   LEGfifoBufferLock Lock(pMember->Mutex);
   pMember->write(Data, Size);
}

void LEGfifoBuffer::commit(int32_t Size)
{
   LEGfifoBufferLock Lock(pMember->Mutex);
   pMember->commit(Size);
}

void LEGfifoBuffer::consume(int32_t Size)
{
   LEGfifoBufferLock Lock(pMember->Mutex);
   pMember->consume(Size);
}

void LEGfifoBuffer::releaseReservation(int32_t Size)
{
   LEGfifoBufferLock Lock(pMember->Mutex);
   pMember->releaseReservation(Size);
}

void LEGfifoBuffer::lock() const
{
   pMember->Mutex.lock();
}
void LEGfifoBuffer::unlock() const
{
   pMember->Mutex.unlock();
}

LEGfifoBufferRead::LEGfifoBufferRead(LEGfifoBuffer& Buffer, int32_t Size)
    : Buffer(Buffer), Size(Size)
{
   // Taken before the size check, so the bytes counted there cannot be consumed by another thread.
   // The calls below lock again, which needs the recursive mutex.
   Buffer.lock();
   COL_ASSERT(Size <= Buffer.size());
   m_Data = Buffer.peek(0);
}

LEGfifoBufferRead::~LEGfifoBufferRead()
{
   COL_ASSERT(AmountRead <= Size);
   // Consumes while still locked; if no amount was set, it is 0 and the bytes stay queued.
   Buffer.consume(AmountRead);
   Buffer.unlock();
}

LEGfifoBufferWrite::LEGfifoBufferWrite(LEGfifoBuffer& Buffer, int32_t Size)
    : Buffer(Buffer), m_Data(Buffer.reserve(Size)), Size(Size)
{
}

// A failed check here ends the process: the error cannot leave a destructor.
LEGfifoBufferWrite::~LEGfifoBufferWrite()
{
   COL_PRE(AmountWritten <= Size);
   // Holds the buffer across both calls, so no other thread sees the commit without the release.
   std::lock_guard<LEGfifoBuffer> Lock(Buffer);
   Buffer.commit(AmountWritten);
   // Gives back the unused part: of 100 bytes reserved with 60 written, 60 are committed and 40
   // released.
   Buffer.releaseReservation(Size - AmountWritten);
}
