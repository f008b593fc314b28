/*
 * Forwards each buffer call to the COLfifoBufferPrivate it owns, and adds the two scope windows. A
 * write window reserves when made, then commits and releases when it ends; a read window peeks,
 * then consumes.
 */
#include "COLfifoBuffer.h"

#include "COLcheck.h"
#include "COLfifoBufferPrivate.h"

COLfifoBuffer::COLfifoBuffer(int32_t InitialCapacity)
    : pMember(new COLfifoBufferPrivate(InitialCapacity, "COLfifoBuffer"))
{
}

COLfifoBuffer::~COLfifoBuffer()
{
   delete pMember;
}

int32_t COLfifoBuffer::size() const
{
   return pMember->size();
}
int32_t COLfifoBuffer::capacity() const
{
   return pMember->m_Capacity;
}
int32_t COLfifoBuffer::reserved() const
{
   return pMember->m_Reserved;
}
void COLfifoBuffer::clear()
{
   pMember->clear();
}
char* COLfifoBuffer::peek(int32_t Size) const
{
   return pMember->peek(Size);
}
char* COLfifoBuffer::reserve(int32_t Size)
{
   return pMember->reserve(Size);
}
void COLfifoBuffer::write(const void* Data, int32_t Size)
{
   pMember->write(Data, Size);
}
void COLfifoBuffer::commit(int32_t Size)
{
   pMember->commit(Size);
}
void COLfifoBuffer::consume(int32_t Size)
{
   pMember->consume(Size);
}
void COLfifoBuffer::releaseReservation(int32_t Size)
{
   pMember->releaseReservation(Size);
}

COLfifoBufferRead::COLfifoBufferRead(COLfifoBuffer& Buffer, int32_t Size)
    : Buffer(Buffer), Size(Size)
{
   COL_ASSERT(Size <= Buffer.size());
   // peek(0) passes its range check even on an empty buffer, so it gives the address of the first
   // held byte.
   m_Data = Buffer.peek(0);
}

COLfifoBufferRead::~COLfifoBufferRead()
{
   COL_ASSERT(AmountRead <= Size);
   // If setAmountRead was never called this consumes 0 bytes, and the data stays for the next
   // reader.
   Buffer.consume(AmountRead);
}

COLfifoBufferWrite::COLfifoBufferWrite(COLfifoBuffer& Buffer, int32_t Size)
    : Buffer(Buffer), m_Data(Buffer.reserve(Size)), Size(Size)
{
}

// A failed check here ends the process: the error cannot leave a destructor.
COLfifoBufferWrite::~COLfifoBufferWrite()
{
   COL_PRE(AmountWritten <= Size);
   // Together the two calls take back the whole reservation: of 100 bytes reserved with 30
   // written, commit takes 30 and the release 70.
   Buffer.commit(AmountWritten);
   Buffer.releaseReservation(Size - AmountWritten);
}
