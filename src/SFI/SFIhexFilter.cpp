/*
 * Converts between bytes and hex digits as links of a filter chain, each write passing its results
 * to next(). The encoder and decoder collect output in a local chunk and hand on what is left
 * before they return, so no finished output waits between calls. The decoder alone keeps state: a
 * digit without its partner stays in pMember until a later write completes the pair. The
 * validating filter shares digitValue with the decoder, so both accept the same digits.
 */
#include "SFIhexFilter.h"

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"

namespace
{
// Indexed by half a byte, 0 to 15.
constexpr char HexDigits[] = "0123456789ABCDEF";

// 0 to 15, or -1 for a byte that is not a hex digit.
int digitValue(unsigned char Byte)
{
   if (Byte >= '0' && Byte <= '9')
      return Byte - '0';
   if (Byte >= 'A' && Byte <= 'F')
      return Byte - 'A' + 10;
   if (Byte >= 'a' && Byte <= 'f')
      return Byte - 'a' + 10;
   return -1;
}
} // namespace

SFIhexEncodeFilter::~SFIhexEncodeFilter() = default;

unsigned SFIhexEncodeFilter::write(const void* Data, unsigned Size)
{
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   char Chunk[256];
   unsigned Used = 0;
   for (unsigned i = 0; i < Size; ++i)
   {
      // Two characters are added at a time and the chunk size is even, so Used meets the size
      // exactly and cannot step over it.
      Chunk[Used++] = HexDigits[Bytes[i] >> 4];
      Chunk[Used++] = HexDigits[Bytes[i] & 15];
      if (Used == sizeof Chunk)
      {
         next()->write(Chunk, Used);
         Used = 0;
      }
   }
   if (Used != 0)
      next()->write(Chunk, Used);
   return Size;
}

// Starts with no digit pending. The state is owned by this object, which is why the class forbids
// copying.
SFIhexDecodeFilter::SFIhexDecodeFilter(COLsink* Next)
    : COLfilter(Next), pMember(new Private{0, {0, 0}})
{
}

SFIhexDecodeFilter::~SFIhexDecodeFilter()
{
   delete pMember;
}

unsigned SFIhexDecodeFilter::hexBufferCount() const
{
   return pMember->HexBufferCount;
}

unsigned SFIhexDecodeFilter::write(const void* Data, unsigned Size)
{
   // The count is 2 here only if an earlier write threw on a bad pair; reset clears it.
   COL_PRE(pMember->HexBufferCount < 2);
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   unsigned char Chunk[128];
   unsigned Used = 0;
   for (unsigned i = 0; i < Size; ++i)
   {
      // A byte is checked once its pair is complete, so a bad byte at the end of one write is
      // reported by the next.
      pMember->Digits[pMember->HexBufferCount++] = static_cast<char>(Bytes[i]);
      if (pMember->HexBufferCount < 2)
         continue;
      int Values[2];
      for (int d = 0; d < 2; ++d)
      {
         // The count is still 2 if this throws. Bytes decoded since the chunk was last passed on
         // are not delivered then.
         Values[d] = digitValue(static_cast<unsigned char>(pMember->Digits[d]));
         if (Values[d] < 0)
         {
            COLstring Description("Invalid character in hex decoding: '");
            Description.append(&pMember->Digits[d], 1);
            Description.append("'");
            throw COLerror(Description, 0x80000100);
         }
      }
      // High digit first: "4A" gives 4 * 16 + 10 = 74.
      Chunk[Used++] = static_cast<unsigned char>(Values[0] * 16 + Values[1]);
      pMember->HexBufferCount = 0;
      if (Used == sizeof Chunk)
      {
         next()->write(Chunk, Used);
         Used = 0;
      }
   }
   if (Used != 0)
      next()->write(Chunk, Used);
   return Size;
}

void SFIhexDecodeFilter::reset()
{
   pMember->HexBufferCount = 0;
}

SFIhexValidFilter::~SFIhexValidFilter() = default;

unsigned SFIhexValidFilter::write(const void* Data, unsigned Size)
{
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   // The decoder can follow this filter to read digits with separators between them, since "4A-4B"
   // arrives there as "4A4B".
   for (unsigned i = 0; i < Size; ++i)
      if (digitValue(Bytes[i]) >= 0)
         next()->write(Bytes + i, 1);
   return Size;
}
