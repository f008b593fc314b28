/*
 * Keeps a run of held bytes inside a heap block and moves or regrows it as room is needed. Appends
 * go through makeRoom, which uses the free room at the back, slides the bytes to the front or
 * calls grow, while removals only adjust offsets. Pumping keeps its own position, so it reads
 * without consuming. Pointers into the storage hold only until a later append or copy shifts or
 * replaces it.
 */
#include "COLbinaryBuffer.h"

#include "COLcheck.h"
#include "COLstring.h"

#include <cstring>

// The held bytes are pData[Start] up to, not including, pData[Start + Length]; the rest of the
// block is free room.
struct COLbinaryBufferPrivate
{
   unsigned char* pData = nullptr;
   uint64_t Capacity = 0;
   uint64_t Start = 0;
   // Counted from the first held byte, not from the start of the storage.
   uint64_t SourcePosition = 0;
   uint64_t SourceLength = 0;
   uint64_t Length = 0;
   uint64_t Growth = 2;
   uint32_t Additive = 0;

   void checkInvariants() const
   {
      COL_PRE(Start + Length <= Capacity);
      COL_PRE((pData == NULL && Capacity == 0) || (pData != NULL));
   }

   // Regrows the storage to hold at least CapacityRequired bytes, moving the held bytes to
   // its front.
   void grow(uint64_t CapacityRequired)
   {
      checkInvariants();
      uint64_t NewCapacity;
      if (Additive)
      {
         // Rounds up to a multiple of Growth strictly above the request: with Growth 16, 30 gives
         // 32 and 32 gives 48.
         NewCapacity = (CapacityRequired / Growth + 1) * Growth;
      }
      else
      {
         // An empty buffer starts from 10, as multiplying 0 would never grow: with Growth 2, a
         // request for 35 goes 10, 20, 40.
         NewCapacity = Capacity == 0 ? 10 : Capacity;
         // Stops short when the next step would overflow; the postcondition then reports it.
         while (NewCapacity < CapacityRequired && NewCapacity <= UINT64_MAX / Growth)
            NewCapacity *= Growth;
      }
      COL_POST(NewCapacity >= CapacityRequired);

      // Allocated before the old block is freed, so a failed allocation leaves the held bytes
      // intact.
      unsigned char* pNewData = new unsigned char[NewCapacity];
      if (Length > 0)
         memcpy(pNewData, pData + Start, Length);
      delete[] pData;
      pData = pNewData;
      Start = 0;
      Capacity = NewCapacity;
      checkInvariants();
   }

   // Makes room behind the held bytes for Size more.
   void makeRoom(uint64_t Size)
   {
      checkInvariants();
      // Cannot wrap, since the invariant keeps Length at or below Capacity.
      if (Capacity - Length >= Size)
      {
         // Enough in total but not at the back: with Capacity 10, Start 6 and Length 3, adding 4
         // moves the three bytes to the front.
         if (Start + Length + Size > Capacity)
         {
            // The old and new ranges may overlap, hence memmove.
            memmove(pData, pData + Start, Length);
            Start = 0;
         }
      }
      else
      {
         // Keeps the sum passed to grow from wrapping to a small number.
         COL_PRE(Size <= UINT64_MAX - Length);
         grow(Length + Size);
      }
   }

   uint64_t sourceLimit() const
   {
      // A source length can only shorten the pump: with 10 bytes held, 4 gives 4, while 0 or 20
      // gives 10.
      return SourceLength != 0 && SourceLength < Length ? SourceLength : Length;
   }
};

COLbinaryBuffer::COLbinaryBuffer(size_t Capacity, bool Additive, size_t Growth)
    : pMember(new COLbinaryBufferPrivate)
{
   try
   {
      // Additive growth divides by Growth, so it must not be 0; multiplying by 1 would never reach
      // the requested size.
      COL_PRE(Additive ? Growth >= 1 : Growth >= 2);
      pMember->Additive = Additive ? 1 : 0;
      pMember->Growth = Growth;
      if (Capacity > 0)
      {
         pMember->pData = new unsigned char[Capacity];
         pMember->Capacity = Capacity;
      }
   }
   catch (...)
   {
      // The destructor does not run when a constructor throws, so the private part is freed here.
      delete pMember;
      throw;
   }
}

COLbinaryBuffer::COLbinaryBuffer(const char* Text) : pMember(new COLbinaryBufferPrivate)
{
   size_t TextLength = Text ? strlen(Text) : 0;
   try
   {
      pMember->pData = new unsigned char[TextLength + 1];
   }
   catch (...)
   {
      delete pMember;
      throw;
   }
   pMember->Capacity = TextLength + 1;
   if (TextLength > 0)
      memcpy(pMember->pData, Text, TextLength);
   pMember->pData[TextLength] = 0;
   // The zero byte is stored but not counted, so a later append overwrites it.
   pMember->Length = TextLength;
}

COLbinaryBuffer::~COLbinaryBuffer()
{
   delete[] pMember->pData;
   delete pMember;
}

unsigned char* COLbinaryBuffer::data()
{
   return pMember->pData;
}

unsigned char* COLbinaryBuffer::begin()
{
   return pMember->pData + pMember->Start;
}

const unsigned char* COLbinaryBuffer::begin() const
{
   return pMember->pData + pMember->Start;
}

size_t COLbinaryBuffer::length() const
{
   return pMember->Length;
}

size_t COLbinaryBuffer::capacity() const
{
   return pMember->Capacity;
}

unsigned char COLbinaryBuffer::byteAt(size_t Position) const
{
   COL_PRE(Position < pMember->Length);
   return pMember->pData[pMember->Start + Position];
}

void COLbinaryBuffer::append(const void* Bytes, size_t Size)
{
   const unsigned char* Source = static_cast<const unsigned char*>(Bytes);
   if (Size > 0 && pMember->pData != nullptr && Source >= pMember->pData &&
       Source < pMember->pData + pMember->Capacity)
   {
      // The bytes lie in this buffer, which making room may compact or regrow.
      unsigned char* pCopy = new unsigned char[Size];
      memcpy(pCopy, Source, Size);
      try
      {
         // The copy lies outside this storage, so the nested call takes the plain path.
         append(pCopy, Size);
      }
      catch (...)
      {
         delete[] pCopy;
         throw;
      }
      delete[] pCopy;
      return;
   }
   pMember->makeRoom(Size);
   if (Size > 0)
      memcpy(pMember->pData + pMember->Start + pMember->Length, Bytes, Size);
   pMember->Length += Size;
   pMember->checkInvariants();
}

void COLbinaryBuffer::append(const COLbinaryBuffer& Other)
{
   // Appending a buffer to itself is handled by the aliasing check of the byte form.
   append(Other.begin(), Other.length());
}

unsigned char* COLbinaryBuffer::appendSpace(size_t Size)
{
   pMember->makeRoom(Size);
   unsigned char* pSpace = pMember->pData + pMember->Start + pMember->Length;
   pMember->Length += Size;
   pMember->checkInvariants();
   return pSpace;
}

void COLbinaryBuffer::removeFront(size_t Size)
{
   // Checked first so that a count beyond the held bytes cannot corrupt the offsets.
   COL_PRE(Size <= pMember->Length);
   // Emptying resets Start, so the whole capacity is free again without moving bytes.
   if (Size == pMember->Length)
   {
      pMember->Start = 0;
      pMember->Length = 0;
      return;
   }
   pMember->Start += Size;
   pMember->Length -= Size;
   COL_PRE(pMember->Start <= pMember->Capacity);
}

void COLbinaryBuffer::removeBack(size_t CountOfBytesNotUsed)
{
   // Can give back the unused tail of appendSpace: reserve 100, fill 60, then remove 40.
   COL_PRE(pMember->Length >= CountOfBytesNotUsed);
   pMember->Length -= CountOfBytesNotUsed;
}

void COLbinaryBuffer::copyToString(COLstring& Out, size_t StartPosition, size_t EndPosition)
{
   COL_PRE(StartPosition < pMember->Length);
   COL_PRE(EndPosition < pMember->Length);
   COL_PRE(EndPosition >= StartPosition);
   unsigned char* pHeld = begin();
   // The byte at EndPosition is replaced by a terminating zero during the assignment and put back
   // afterwards, also when the assignment throws.
   unsigned char Remembered = pHeld[EndPosition];
   pHeld[EndPosition] = 0;
   try
   {
      Out = reinterpret_cast<const char*>(pHeld + StartPosition);
   }
   catch (...)
   {
      pHeld[EndPosition] = Remembered;
      throw;
   }
   pHeld[EndPosition] = Remembered;
}

void COLbinaryBuffer::copyToBuffer(COLbinaryBuffer& Other, size_t StartPosition,
                                   size_t EndPosition) const
{
   COL_PRE(StartPosition < pMember->Length);
   COL_PRE(EndPosition < pMember->Length);
   COL_PRE(EndPosition >= StartPosition);
   size_t Size = EndPosition - StartPosition;
   // Filled before Other's block is freed, so Other may be this same buffer.
   unsigned char* pNewData = new unsigned char[Size];
   if (Size > 0)
      memcpy(pNewData, begin() + StartPosition, Size);
   delete[] Other.pMember->pData;
   Other.pMember->pData = pNewData;
   Other.pMember->Capacity = Size;
   Other.pMember->Length = Size;
   Other.pMember->Start = 0;
}

unsigned COLbinaryBuffer::write(const void* Data, unsigned Size)
{
   append(Data, Size);
   return Size;
}

void COLbinaryBuffer::finish()
{
   // Rewinds the pump to the first held byte; the bytes themselves stay.
   pMember->SourcePosition = 0;
}

void COLbinaryBuffer::setSourcePosition(unsigned Position)
{
   pMember->SourcePosition = Position;
}

void COLbinaryBuffer::setSourceLength(unsigned Length)
{
   pMember->SourceLength = Length;
}

size_t COLbinaryBuffer::sourceLimit() const
{
   return pMember->sourceLimit();
}

void COLbinaryBuffer::writeChunk(unsigned MaxSize)
{
   uint64_t Limit = pMember->sourceLimit();
   uint64_t Position = pMember->SourcePosition;
   if (Position >= Limit)
   {
      setEnd(true);
      return;
   }
   uint64_t Size = MaxSize;
   // The last chunk is cut to what remains and marks the end at once: 10 bytes in chunks of 4 go
   // out as 4, 4 and 2.
   if (Position + Size >= Limit)
   {
      setEnd(true);
      Size = Limit - Position;
   }
   next()->write(begin() + Position, static_cast<unsigned>(Size));
   pMember->SourcePosition += Size;
}
