/*
 * Collects written bytes and passes them to the next sink when a write would overfill the block,
 * so that many small writes become fewer larger ones.
 */
#include "VXTfilterBuffer.h"

VXTfilterBuffer::VXTfilterBuffer(uint32_t BlockSize, COLsink* pNext)
    : COLfilter(pNext), Buffer(BlockSize, false, 2), BlockSize(BlockSize)
{
}

VXTfilterBuffer::~VXTfilterBuffer() = default;

void VXTfilterBuffer::forward()
{
   next()->write(Buffer.begin(), unsigned(Buffer.length()));
   Buffer.removeFront(Buffer.length());
}

unsigned VXTfilterBuffer::write(const void* pData, unsigned Size)
{
   const unsigned char* p = static_cast<const unsigned char*>(pData);
   // With a block of 10 and 7 bytes held, writing 5 passes on 10 and keeps 2; writing 3 makes
   // exactly 10, which stay held.
   if (Buffer.length() + Size > BlockSize)
   {
      // Fill the block, pass it on, and keep the rest (which may exceed a block).
      const size_t Fill = BlockSize > Buffer.length() ? BlockSize - Buffer.length() : 0;
      Buffer.append(p, Fill);
      forward();
      Buffer.append(p + Fill, Size - Fill);
   }
   else
      Buffer.append(p, Size);
   return Size;
}

void VXTfilterBuffer::flush()
{
   forward();
   next()->flush();
}
