/*
 * Keeps an archive in a growing memory buffer that the object owns. Writes append at the end,
 * while reads advance a separate ReadPosition from the front.
 */
#include "VXARreader.h"

#include "../COL/COLbinaryBuffer.h"

#include <cstring>

VXARreaderMemory::VXARreaderMemory()
    : Buffer(new COLbinaryBuffer(4096, false, 2)), IsReading(false)
{
}

VXARreaderMemory::VXARreaderMemory(const void* Data, size_t Size)
    : Buffer(new COLbinaryBuffer(4096, false, 2)), IsReading(true)
{
   if (Size)
      Buffer->append(Data, Size);
}

VXARreaderMemory::~VXARreaderMemory()
{
   delete Buffer;
}

const unsigned char* VXARreaderMemory::data() const
{
   return Buffer->begin();
}

size_t VXARreaderMemory::length() const
{
   return Buffer->length();
}

// Returns Count when the whole block was there, otherwise 0. A short read still copies what is
// left and moves to the end: with 10 bytes, position 8 and Count 4, two bytes are copied, the
// position becomes 10 and the result is 0.
size_t VXARreaderMemory::read(void* Target, size_t Count)
{
   const size_t Left = Buffer->length() > ReadPosition ? Buffer->length() - ReadPosition : 0;
   if (Count <= Left)
   {
      if (Count)
         memcpy(Target, Buffer->begin() + ReadPosition, Count);
      ReadPosition += static_cast<uint32_t>(Count);
      return Count;
   }
   if (Left)
      memcpy(Target, Buffer->begin() + ReadPosition, Left);
   ReadPosition = static_cast<uint32_t>(Buffer->length());
   return 0;
}

size_t VXARreaderMemory::write(const void* Data, size_t Count)
{
   if (Count)
      Buffer->append(Data, Count);
   // The result is a success flag, 1 even for an empty block.
   return 1;
}

bool VXARreaderMemory::atEnd()
{
   return Buffer->length() <= ReadPosition;
}

uint64_t VXARreaderMemory::bytesLeft()
{
   return Buffer->length() > ReadPosition ? Buffer->length() - ReadPosition : 0;
}
