#include "COLpageSink.h"

#include <cstdint>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace
{
constexpr size_t FirstBytes = 256 * 1024;
} // namespace

// ThreadSanitizer does not see mremap give back the pages it moves from, so that another thread
// that maps them later seems to race with the writes made there: under it the sink grows into a
// new mapping and copies.
#if defined(__SANITIZE_THREAD__)
#define COL_PAGE_SINK_GROWS_BY_COPY 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define COL_PAGE_SINK_GROWS_BY_COPY 1
#endif
#endif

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
#ifdef COL_PAGE_SINK_GROWS_BY_COPY
      void* pGrown =
          mmap(nullptr, Wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (pGrown == MAP_FAILED)
         throw std::bad_alloc();
      if (pBytes)
      {
         std::memcpy(pGrown, pBytes, Used);
         munmap(pBytes, Capacity);
      }
#else
      // Pages move to their new place without being copied.
      void* pGrown = pBytes ? mremap(pBytes, Capacity, Wanted, MREMAP_MAYMOVE)
                            : mmap(nullptr, Wanted, PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (pGrown == MAP_FAILED)
         throw std::bad_alloc();
#endif
      pBytes = static_cast<char*>(pGrown);
      Capacity = Wanted;
   }
   if (Size != 0)
      std::memcpy(pBytes + Used, Data, Size);
   Used += Size;
   return Size;
}
