// Heap counting for the benchmarks that drive the library as a host: a malloc of the program
// that hands on to the C library's and counts the bytes held and the most held, per thread and
// for the whole process (header only, included once per program: it defines the program's
// malloc and free). Every malloc of the process is counted (the library's, the interpreter's
// and the standard library's) while counting is on: per thread on the thread that makes or
// frees the block, while a HeapWatch lives; for the process whatever thread makes or frees it,
// from ProcessHeap::start on (meant for a process of its own, forked for one measure: a block
// made on one thread and freed on another, as the object pool's shared store and the engine's
// threads do, counts right only there). Both add the pages of the library's object pool, which
// maps its blocks itself (../tests/poolResident.h): a message's pool pages stay in memory until
// the pool gives them back a second after, so their growth over a step is their peak within it.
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
std::atomic<long long> ProcessLiveBytes(0);
std::atomic<long long> ProcessPeakBytes(0);

inline void countProcess(long long Change)
{
   const long long Now = ProcessLiveBytes.fetch_add(Change, std::memory_order_relaxed) + Change;
   long long Peak = ProcessPeakBytes.load(std::memory_order_relaxed);
   while (Now > Peak &&
          !ProcessPeakBytes.compare_exchange_weak(Peak, Now, std::memory_order_relaxed))
   {
   }
}

inline void countAllocated(void* p)
{
   if (p && Counting.load(std::memory_order_relaxed))
   {
      const long long Size = static_cast<long long>(malloc_usable_size(p));
      LiveBytes += Size;
      if (LiveBytes > PeakBytes)
         PeakBytes = LiveBytes;
      countProcess(Size);
   }
}

inline void countFreed(void* p)
{
   if (p && Counting.load(std::memory_order_relaxed))
   {
      const long long Size = static_cast<long long>(malloc_usable_size(p));
      LiveBytes -= Size;
      countProcess(-Size);
   }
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
   if (Before)
      countProcess(-Before);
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

// Counts the whole process's heap from start() on, whatever thread makes or frees a block;
// counting is never switched off again (the process is one measure's own).
struct ProcessHeap
{
   static void start()
   {
      ProcessLiveBytes.store(0);
      ProcessPeakBytes.store(0);
      poolStart() = poolResidentBytes();
      Counting.store(true);
   }
   // The bytes held now, above where they were at start().
   static long long held() { return ProcessLiveBytes.load() + poolResidentBytes() - poolStart(); }
   // The most bytes held above the current level while Step runs.
   template <class Step> static long long peakOf(Step&& Run)
   {
      const long long Before = ProcessLiveBytes.load();
      const long long PoolBefore = poolResidentBytes();
      ProcessPeakBytes.store(Before);
      Run();
      const long long PoolGrowth = poolResidentBytes() - PoolBefore;
      return ProcessPeakBytes.load() - Before + (PoolGrowth > 0 ? PoolGrowth : 0);
   }
   static long long& poolStart()
   {
      static long long Bytes = 0;
      return Bytes;
   }
};
} // namespace
