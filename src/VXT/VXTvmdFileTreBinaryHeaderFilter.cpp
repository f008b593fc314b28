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
   const unsigned Given = Size;
   const unsigned char* p = static_cast<const unsigned char*>(pData);
   if (HeaderLength == 0)
   {
      const unsigned SizeOfBuffer = Size;
      COL_PRE(SizeOfBuffer > 8);
      const uint32_t FileId = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
      COL_PRE(FileId == VXT_BINARY_TRE_ID);
      const uint16_t Length = uint16_t(p[4] | p[5] << 8);
      if (Length < 6)
         throw COLerror(COLstring(("Corrupt TREBIN file: header length " + std::to_string(Length) +
                                   " is shorter than the 6 bytes of file id and length")
                                      .c_str()),
                        0x80000100);
      HeaderLength = Length;
      Header.append(p, 6);
      p += 6;
      Size -= 6;
   }
   if (Header.length() < HeaderLength)
   {
      const unsigned Take = unsigned(std::min<size_t>(HeaderLength - Header.length(), Size));
      Header.append(p, Take);
      p += Take;
      Size -= Take;
   }
   if (Header.length() == HeaderLength)
   {
      next()->write(p, Size);
      BodyBytes += Size;
   }
   return Given;
}
