// VXTfilterBuffer: passes bytes on to the next sink in blocks of (at least) the block size given
// at construction; flush passes on what is held. Bytes still held when it is destroyed are not
// passed on.
#pragma once

#include "COLbinaryBuffer.h"
#include "COLfilter.h"

#include <cstdint>

class VXTfilterBuffer : public COLfilter
{
public:
   VXTfilterBuffer(uint32_t BlockSize, COLsink* pNext);
   ~VXTfilterBuffer() override;

   unsigned write(const void* pData, unsigned Size) override;
   void flush() override;

private:
   void forward();

   COLbinaryBuffer Buffer;
   uint32_t BlockSize;
};
