/*
 * Keeps one block from the realloc family and moves bytes in and out of it through separate
 * cursors. Storage is sized only in resize, which write, the copies and the assignments call;
 * write raises Size by itself when the bytes fit the capacity already held. On the source side,
 * writeChunk pushes the next piece to the attached sink and marks the end, and finish rewinds.
 * COLstringToWide uses such a buffer as its output storage.
 */
#include "COLsimpleBuffer.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "COLstring.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

COLsimpleBuffer::COLsimpleBuffer(unsigned InitialSize)
    : pData(nullptr), pEnd(nullptr), WritePosition(0), ReadPosition(0), SourcePosition(0),
      SourceLength(0), Size(0), Capacity(0)
{
   if (InitialSize != 0)
      resize(InitialSize);
}

COLsimpleBuffer::COLsimpleBuffer(const COLsimpleBuffer& Other)
    : COLsink(), COLsourceBinary(), COLreadable(), pData(nullptr), pEnd(nullptr), WritePosition(0),
      ReadPosition(0), SourcePosition(0), SourceLength(0), Size(0), Capacity(0)
{
   if (Other.Size != 0)
   {
      resize(Other.Size);
      memcpy(pData, Other.pData, Other.Size);
   }
}

COLsimpleBuffer::~COLsimpleBuffer()
{
   free(pData);
}

COLsimpleBuffer& COLsimpleBuffer::operator=(const COLsimpleBuffer& Other)
{
   if (this != &Other)
   {
      // The read and source positions survive an assignment unless the other buffer is empty,
      // since resize clears them only for size 0.
      resize(Other.Size);
      if (Other.Size != 0)
         memcpy(pData, Other.pData, Other.Size);
   }
   return *this;
}

COLsimpleBuffer& COLsimpleBuffer::operator=(const char* Text)
{
   if (Text == nullptr)
      Text = "";
   // The terminator counts: "abc" gives a size of 4, and a null text a size of 1.
   size_t Length = strlen(Text) + 1;
   COL_PRE(Length <= 0x7FFFFFFF);
   if (Text >= reinterpret_cast<const char*>(pData) && Text < reinterpret_cast<const char*>(pEnd))
   {
      // The text lies inside this buffer and a reallocation would pull it away.
      COLsimpleBuffer Copy;
      Copy = Text;
      return *this = Copy;
   }
   resize(static_cast<unsigned>(Length));
   memcpy(pData, Text, Length);
   return *this;
}

bool COLsimpleBuffer::operator==(const COLsimpleBuffer& Other) const
{
   // Two empty buffers are equal without memcmp, as their pointers may be null. Positions and
   // capacity play no part.
   return Size == Other.Size && (Size == 0 || memcmp(pData, Other.pData, Size) == 0);
}

void COLsimpleBuffer::resize(unsigned NewSize)
{
   if (NewSize == 0)
   {
      free(pData);
      pData = pEnd = nullptr;
      WritePosition = ReadPosition = SourcePosition = SourceLength = 0;
      Size = Capacity = 0;
      return;
   }
   // With a capacity of 200, a new size of 100 keeps the block, while 99 or 201 reallocates it.
   if (Capacity < NewSize || Capacity / 2 > NewSize)
   {
      // A failed realloc leaves the old block alone, and no member has changed yet, so the buffer
      // is still intact when the exception leaves.
      void* pNewBuffer = realloc(pData, NewSize);
      // Memory that ran out is not a refused call: the caller reports "Out of memory.".
      if (pNewBuffer == nullptr)
         throw std::bad_alloc();
      pData = static_cast<unsigned char*>(pNewBuffer);
      Capacity = NewSize;
   }
   Size = NewSize;
   // Only the write position is cut back here; read and writeChunk themselves cope with a position
   // past the end.
   if (WritePosition > NewSize)
      WritePosition = NewSize;
   pEnd = pData + Size;
}

unsigned char* COLsimpleBuffer::operator[](unsigned PositionIndex)
{
   COL_PRE(PositionIndex < size());
   return pData + PositionIndex;
}

unsigned char COLsimpleBuffer::operator[](unsigned PositionIndex) const
{
   COL_PRE(PositionIndex < size());
   return pData[PositionIndex];
}

unsigned COLsimpleBuffer::write(const void* Data, unsigned Count)
{
   // A buffer stays below 2^31 bytes, so twice the need still fits in 32 bits.
   COL_PRE(Count <= 0x7FFFFFFFu - WritePosition);
   uint32_t Need = WritePosition + Count;
   if (Need > Capacity)
   {
      const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
      if (Count != 0 && pData != nullptr && Bytes >= pData && Bytes < pData + Capacity)
      {
         // The bytes lie in this buffer, which the reallocation below may move or free.
         COLsimpleBuffer Copy;
         // Copy has no storage yet, so this call cannot take the same branch; the write after it
         // then reads from outside this buffer.
         Copy.write(Data, Count);
         return write(Copy.data(), Count);
      }
      // Twice the need as capacity, the need as size.
      resize(2 * Need);
      // For a need of 100 the capacity becomes 200 and stays so, because half of it is not above
      // 100.
      resize(Need);
   }
   if (Count != 0)
      memcpy(pData + WritePosition, Data, Count);
   WritePosition += Count;
   // After rewindWrite a shorter write overwrites the front and keeps the size: 4 bytes over 10
   // leave 10.
   if (WritePosition > Size)
      Size = WritePosition;
   pEnd = pData + Size;
   return Count;
}

void COLsimpleBuffer::writeChunk(unsigned MaxSize)
{
   uint32_t Limit = sourceLimit();
   if (SourcePosition >= Limit)
   {
      setEnd(true);
      return;
   }
   // In 64 bits the sum below cannot wrap, however large MaxSize is.
   uint64_t Count = MaxSize;
   // Reaching the limit exactly also sets the end, so no empty chunk follows. With a limit of 2500
   // and chunks of 1024, the writes are 1024, 1024 and 452 bytes.
   if (SourcePosition + Count >= Limit)
   {
      setEnd(true);
      Count = Limit - SourcePosition;
   }
   next()->write(pData + SourcePosition, static_cast<unsigned>(Count));
   SourcePosition += static_cast<uint32_t>(Count);
}

void COLsimpleBuffer::finish()
{
   SourcePosition = 0;
}

void COLsimpleBuffer::setSourcePosition(unsigned Position)
{
   SourcePosition = Position;
}

void COLsimpleBuffer::setSourceLength(unsigned Length)
{
   SourceLength = Length;
}

unsigned COLsimpleBuffer::sourceLimit() const
{
   return SourceLength != 0 && SourceLength < Size ? SourceLength : Size;
}

unsigned COLsimpleBuffer::read(void* Buffer, unsigned Count)
{
   // This also keeps the subtraction below from wrapping when the position was set past the end.
   if (ReadPosition >= Size)
      return 0;
   unsigned Available = Size - ReadPosition;
   if (Count > Available)
      Count = Available;
   if (Count != 0)
      memcpy(Buffer, pData + ReadPosition, Count);
   ReadPosition += Count;
   return Count;
}

unsigned COLsimpleBuffer::readPosition()
{
   return ReadPosition;
}

void COLsimpleBuffer::setReadPosition(unsigned Position)
{
   ReadPosition = Position;
}

bool COLsimpleBuffer::atEnd()
{
   return ReadPosition >= Size;
}

namespace
{
[[noreturn]] void throwWideConversionError(const char* Text)
{
   COLstring Description("Unable to convert multibyte string to wide character, locale may be "
                         "incorrect: ");
   Description += Text;
   throw COLerror(Description, __LINE__, "COLstring", 0x80000500);
}
} // namespace

unsigned COLstringToWide(const char* Text, COLsimpleBuffer& Out)
{
   if (Text == nullptr)
      return 0;
   size_t Count = mbstowcs(nullptr, Text, 0);
   if (Count == static_cast<size_t>(-1))
      throwWideConversionError(Text);
   // Keeps the byte size below 2^31: the largest count, 0x1FFFFFFE, needs 0x7FFFFFFC bytes with
   // its terminator.
   COL_PRE(Count < 0x1FFFFFFF);
   Out.resize(static_cast<unsigned>((Count + 1) * sizeof(uint32_t)));
   // The second pass converts at most Count characters and so writes no terminator; this zero fill
   // supplies it.
   memset(Out.data(), 0, Out.size());
   static_assert(sizeof(wchar_t) == sizeof(uint32_t), "wide characters are 32 bits");
   if (mbstowcs(reinterpret_cast<wchar_t*>(Out.data()), Text, Count) == static_cast<size_t>(-1))
      throwWideConversionError(Text);
   return static_cast<unsigned>(Count);
}
