// VXTvmdFileTreBinaryHeaderFilter: the first stage of reading a TREBIN file. It checks the file
// id, collects the header (its length is in the header itself, so a header may span several
// writes) and passes every byte after the header on to the next sink.
//
// The first write must hold more than 8 bytes (the reader writes chunks of 1,024 bytes, so the
// file must be longer than 8 bytes). A header length below 6 cannot hold the id and the length
// themselves and fails at once.
#pragma once

#include "COLbinaryBuffer.h"
#include "COLfilter.h"

#include <cstdint>

class VXTvmdFileTreBinaryHeaderFilter : public COLfilter
{
public:
   explicit VXTvmdFileTreBinaryHeaderFilter(COLsink* pNext);
   ~VXTvmdFileTreBinaryHeaderFilter() override;

   unsigned write(const void* pData, unsigned Size) override;

   // The header length read from the file (0 before the first write).
   uint16_t headerLength() const { return HeaderLength; }
   // True once the whole header has been collected.
   bool headerComplete() const { return HeaderLength != 0 && Header.length() == HeaderLength; }
   // The count of body bytes passed on.
   uint64_t countOfBodyBytes() const { return BodyBytes; }

private:
   COLbinaryBuffer Header;
   uint16_t HeaderLength = 0;
   uint64_t BodyBytes = 0;
};
