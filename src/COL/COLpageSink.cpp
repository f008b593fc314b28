#include "COLpageSink.h"

#include <cstdint>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace
{
constexpr size_t FirstBytes = 256 * 1024;
} // namespace

COLpageSink::~COLpageSink()
{
   if (pBytes)
      munmap(pBytes, Capacity);
}

unsigned COLpageSink::write(const void* Data, unsigned Size)
{
   if (Size > Capacity - Used)
   {
      size_t Wanted = Capacity == 0 ? FirstBytes : Capacity;
      while (Wanted - Used < Size)
      {
         if (Wanted > SIZE_MAX / 2)
            throw std::bad_alloc();
         Wanted *= 2;
      }
      // Pages move to their new place without being copied.
      void* pGrown = pBytes ? mremap(pBytes, Capacity, Wanted, MREMAP_MAYMOVE)
                            : mmap(nullptr, Wanted, PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (pGrown == MAP_FAILED)
         throw std::bad_alloc();
      pBytes = static_cast<char*>(pGrown);
      Capacity = Wanted;
   }
   if (Size != 0)
      std::memcpy(pBytes + Used, Data, Size);
   Used += Size;
   return Size;
}
