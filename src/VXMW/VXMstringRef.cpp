// The counted buffers of VXMstring and the choice of size class.
#include "VXMstringRef.h"
#include "VXMWcall.h"

#include <stdint.h>
#include <string.h>

VXMstringRef::VXMstringRef(char* pRoom, uint64_t RoomCapacity)
   : pData(pRoom), Capacity(RoomCapacity), CountOfRef(0), Length(0)
{
   pData[0] = 0;
}

VXMstringRef::~VXMstringRef() = default;

VXMstringRefN::VXMstringRefN(uint64_t Count) : VXMstringRef(new char[2 * Count + 1], 2 * Count)
{
}

VXMstringRefN::~VXMstringRefN()
{
   delete[] pData;
}

VXMstringRef* VXMstringRef::create(uint64_t Count)
{
   // The heap array of 2 x Count + 1 bytes is one object, at most PTRDIFF_MAX bytes: a larger
   // count is refused before its size can wrap round to a short array.
   VXMWcheckFits(Count, (uint64_t(PTRDIFF_MAX) - 1) / 2, "A text length", __LINE__, "VXMstring");
   if (Count < 17)
      return new VXMstringRef16;
   if (Count <= 64)
      return new VXMstringRef64;
   if (Count <= 256)
      return new VXMstringRef256;
   return new VXMstringRefN(Count);
}

uint64_t VXMstringRef::boundedLength(const char* pText, uint64_t Maximum)
{
   const void* pZero = memchr(pText, 0, size_t(Maximum));
   return pZero == nullptr ? Maximum : uint64_t(static_cast<const char*>(pZero) - pText);
}

void VXMstringRef::fill(uint64_t Count, char Character)
{
   memset(pData, Character, size_t(Count));
   Length = Count;
   pData[Length] = 0;
}

void VXMstringRef::setConcatenation(const char* pFirst, uint64_t FirstLength,
                                    const char* pSecond, uint64_t SecondLength)
{
   // The first text may be this buffer's own characters.
   memmove(pData, pFirst, size_t(FirstLength));
   memcpy(pData + FirstLength, pSecond, size_t(SecondLength));
   Length = FirstLength + SecondLength;
   pData[Length] = 0;
}

void VXMstringRef::append(const char* pText, uint64_t Count)
{
   memmove(pData + Length, pText, size_t(Count));
   Length += Count;
   pData[Length] = 0;
}

void VXMstringRef::append(char Character)
{
   pData[Length++] = Character;
   pData[Length] = 0;
}
