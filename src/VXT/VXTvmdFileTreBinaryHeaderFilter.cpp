/*
 * Splits the bytes of a TREBIN file into the header, which it keeps, and the body, which it
 * forwards. The first write decodes the id and the length from its first 6 bytes; later writes
 * fill up the header or pass straight through. HeaderLength doubles as the state: 0 means nothing
 * is decoded yet, which works because a length below 6 is refused.
 */
#include "VXTvmdFileTreBinaryHeaderFilter.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "VXTvmdFileTreBinary.h"

#include <algorithm>
#include <string>

VXTvmdFileTreBinaryHeaderFilter::VXTvmdFileTreBinaryHeaderFilter(COLsink* pNext)
    : COLfilter(pNext), Header(1024, false, 2)
{
}

VXTvmdFileTreBinaryHeaderFilter::~VXTvmdFileTreBinaryHeaderFilter() = default;

unsigned VXTvmdFileTreBinaryHeaderFilter::write(const void* pData, unsigned Size)
{
   // Size shrinks as header bytes are consumed, but the caller is told that its whole chunk was
   // taken.
   const unsigned Given = Size;
   const unsigned char* p = static_cast<const unsigned char*>(pData);
   if (HeaderLength == 0)
   {
      // The first chunk holds the whole file when it is this short.
      if (Size <= 8)
         VXTvmdFileTreBinaryInvalid("Truncated TREBIN file: " + std::to_string(Size) +
                                        " bytes cannot hold a header and a body",
                                    Size);
      const uint32_t FileId = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
      if (FileId != VXT_BINARY_TRE_ID)
         VXTvmdFileTreBinaryInvalid("Not a TREBIN file: it does not start with the file id", 0);
      const uint16_t Length = uint16_t(p[4] | p[5] << 8);
      if (Length < 6)
         VXTvmdFileTreBinaryInvalid("Corrupt TREBIN file: header length " + std::to_string(Length) +
                                        " is shorter than the 6 bytes of file id and length",
                                    4);
      HeaderLength = Length;
      Header.append(p, 6);
      p += 6;
      Size -= 6;
   }
   if (Header.length() < HeaderLength)
   {
      // With header length 12 and a first chunk of 1,024 bytes, 6 more bytes are taken here and
      // 1,012 go on as body.
      const unsigned Take = unsigned(std::min<size_t>(HeaderLength - Header.length(), Size));
      Header.append(p, Take);
      p += Take;
      Size -= Take;
   }
   // When the header ends exactly at the end of a chunk, this passes on a write of 0 bytes.
   if (Header.length() == HeaderLength)
   {
      next()->write(p, Size);
      BodyBytes += Size;
   }
   return Given;
}
