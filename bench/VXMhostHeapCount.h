// Heap counting for the benchmarks that drive the library as a host: a malloc of the program
// that hands on to the C library's and counts, per thread, the bytes held and the most held
// (header only, included once per program: it defines the program's malloc and free).
// Every malloc of the process is counted (the library's, the interpreter's and the standard
// library's) on the thread that makes it, while a HeapWatch lives; and the pages of the
// library's object pool, which maps its blocks itself (../tests/poolResident.h): a message's
// pool pages stay in memory until the pool gives them back a second after, so their growth
// over a step is their peak within it.
#pragma once

#include "../tests/poolResident.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t Size);
void __libc_free(void* p);
void* __libc_calloc(size_t Count, size_t Size);
void* __libc_realloc(void* p, size_t Size);
void* __libc_memalign(size_t Alignment, size_t Size);
}

namespace
{
// Counting is switched on only outside the timed loops; it counts per thread, so that threads
// never share a counter.
std::atomic<bool> Counting(false);
thread_local long long LiveBytes = 0;
thread_local long long PeakBytes = 0;

inline void countAllocated(void* p)
{
   if (p && Counting.load(std::memory_order_relaxed))
   {
      LiveBytes += static_cast<long long>(malloc_usable_size(p));
      if (LiveBytes > PeakBytes)
         PeakBytes = LiveBytes;
   }
}

inline void countFreed(void* p)
{
   if (p && Counting.load(std::memory_order_relaxed))
      LiveBytes -= static_cast<long long>(malloc_usable_size(p));
}
} // namespace

extern "C" {
void* malloc(size_t Size) noexcept
{
   void* p = __libc_malloc(Size);
   countAllocated(p);
   return p;
}

void free(void* p) noexcept
{
   countFreed(p);
   __libc_free(p);
}

void* calloc(size_t Count, size_t Size) noexcept
{
   void* p = __libc_calloc(Count, Size);
   countAllocated(p);
   return p;
}

void* realloc(void* p, size_t Size) noexcept
{
   const long long Before =
      p && Counting.load(std::memory_order_relaxed) ? (long long)malloc_usable_size(p) : 0;
   void* q = __libc_realloc(p, Size);
   if (q == nullptr && Size != 0)
      return q; // failed: the old block stays
   LiveBytes -= Before;
   countAllocated(q);
   return q;
}

void* memalign(size_t Alignment, size_t Size) noexcept
{
   void* p = __libc_memalign(Alignment, Size);
   countAllocated(p);
   return p;
}

void* aligned_alloc(size_t Alignment, size_t Size) noexcept { return memalign(Alignment, Size); }

int posix_memalign(void** pp, size_t Alignment, size_t Size) noexcept
{
   if (Alignment < sizeof(void*) || (Alignment & (Alignment - 1)) != 0)
      return EINVAL;
   void* p = memalign(Alignment, Size);
   if (p == nullptr)
      return ENOMEM;
   *pp = p;
   return 0;
}
}

namespace
{
// Counts the calling thread's heap and the pool's pages from here on, as long as it lives.
struct HeapWatch
{
   HeapWatch()
   {
      Counting.store(true);
      Start = LiveBytes;
      PoolStart = poolResidentBytes();
   }
   ~HeapWatch() { Counting.store(false); }
   long long held() const { return LiveBytes - Start + poolResidentBytes() - PoolStart; }
   // The most bytes held above the current level while Step runs.
   template <class Step> long long peakOf(Step&& Run)
   {
      const long long Before = LiveBytes;
      const long long PoolBefore = poolResidentBytes();
      PeakBytes = Before;
      Run();
      const long long PoolGrowth = poolResidentBytes() - PoolBefore;
      return PeakBytes - Before + (PoolGrowth > 0 ? PoolGrowth : 0);
   }
   long long Start = 0;
   long long PoolStart = 0;
};
} // namespace
