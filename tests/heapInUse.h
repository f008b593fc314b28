// The bytes of the heap the process holds: the sanitizer's own count when its allocator serves
// the process, else the C library's, and the object pool's blocks in memory (poolResident.h).
// For tests that check what a piece of work keeps.
#pragma once

#include "poolResident.h"

#include <malloc.h>
#include <stddef.h>

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

inline long long heapInUse()
{
   if (&__sanitizer_get_current_allocated_bytes != nullptr)
      return static_cast<long long>(__sanitizer_get_current_allocated_bytes()) + poolResidentBytes();
   const struct mallinfo2 Info = mallinfo2();
   return static_cast<long long>(Info.uordblks + Info.hblkhd) + poolResidentBytes();
}
