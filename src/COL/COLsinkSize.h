// COLsinkSize: a sink that only counts the bytes written to it (modulo 2 to the 32nd).
// Its owner reads the count directly.
#pragma once

#include "COLsink.h"

#include <cstdint>

class COLsinkSize : public COLsink
{
public:
   COLsinkSize() : Count(0) {}

   unsigned write(const void* Data, unsigned Size) override
   {
      Count += Size;
      return Size;
   }

   uint32_t Count;
};
