#include "COLobjectPool.h"

#include "../COL/COLcheck.h"
#include "../COL/COLliveObjects.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

// Each thread allocates from and frees to a pool of its own, so the parse's many small objects
// cost no lock. A pool owns blocks of 64 KB; each block serves one size at a time and keeps, in a
// header at its start, the free list of its objects and the count of its objects in use, so a
// block whose objects are all free is seen at once, without sorting anything:
//  - an object freed by the thread that owns its block goes onto the block's free list;
//  - one freed by another thread (a result handed on, a shared engine's model) goes onto the
//    block's list of such objects (lock-free), and the block onto its owner's pending list when
//    that list was empty; the owner takes them over when it next runs short of objects;
//  - an ended thread's pool waits for a new thread to take it over whole; meanwhile whoever
//    frees into its blocks takes them over under the store's lock, so the pool's blocks still
//    empty and go.
// A block whose objects are all free serves any size again: a pool keeps StashCount of them for
// its next objects and hands the rest to the cache the process shares, which hands them to any
// pool again with their pages still there (a large message's memory serves the next large
// message at once), and gives back to the system (madvise) the pages of the blocks it has held
// for IdleNanoseconds, when a pool next takes or gives a block or a call on an engine ends. So what a pool holds beyond its live objects is bounded: its partly used
// blocks, a block a size, StashCount whole blocks; and the cache, by what went into it in the
// last second.
//
// The blocks come from regions mapped privately from /dev/zero (anonymous memory, which the
// system's maps of the process name so; anonymous mappings where /dev/zero cannot be opened)
// and never unmapped while the library is loaded: a handle check that found a block just before
// it went reads the pool's bytes or zeros, never freed memory (see COLisInObjectPool).
// The leak checker's (when the library runs under it): it looks for pointers to the heap in the
// heap, the stacks and the static data, not in memory a library maps itself, and would take what
// only pooled objects point to for leaked.
extern "C" void __lsan_register_root_region(const void* Start, size_t Bytes) __attribute__((weak));
extern "C" void __lsan_unregister_root_region(const void* Start, size_t Bytes) __attribute__((weak));

namespace
{
// Sizes are rounded up to 8 bytes, the alignment every pooled class needs: a field of one
// value (88 bytes) then takes no padding. Objects above MaxPooled go to the general heap.
constexpr size_t Granule = 8;
constexpr size_t MaxPooled = 256;
constexpr size_t BlockBytes = COLpoolBlockBytes;
constexpr size_t ClassCount = MaxPooled / Granule + 1;
// A block's header; its objects follow (a node of 64 bytes then fills a cache line).
constexpr size_t HeaderBytes = 64;
// Whole free blocks a pool keeps for its next objects (512 KB).
constexpr size_t StashCount = 8;
// How long the cache keeps a block's pages for the next pool that needs a block.
constexpr long long IdleNanoseconds = 1000000000;
// Regions grow with what is mapped (a quarter of it), from 1 MB to 64 MB.
constexpr size_t FirstRegionBytes = size_t(1) << 20;
constexpr size_t LargestRegionBytes = size_t(64) << 20;

struct FreeObject
{
   FreeObject* pNext;
};

struct Pool;

// Where a block is among its owner's.
enum class Place : uint8_t
{
   Current, // its size's block that objects come from
   Partial, // on its size's list of blocks with free objects
   Full,    // on no list: every object handed out
   Stashed  // whole free, kept by the pool for any size
};

// The header at the start of every block a pool holds.
struct Block
{
   // The owner's: free objects, and the first object never handed out (null once there is
   // none); the owner's list the block is on; its objects in use (those freed by other threads
   // count until the owner takes them over).
   FreeObject* pFree;
   char* pUnused;
   Block* pPrevious;
   Block* pNext;
   // The next block on the owner's pending list.
   Block* pNextPending;
   // Objects freed by other threads.
   std::atomic<FreeObject*> Remote;
   // Changes only while no object of the block is in use.
   std::atomic<Pool*> pOwner;
   uint32_t Used;
   uint16_t ClassIndex;
   Place Where;
};
static_assert(sizeof(Block) <= HeaderBytes, "a block's header fits before its objects");

struct SizeClass
{
   Block* pCurrent = nullptr;
   Block* pPartial = nullptr;
};

struct Pool
{
   SizeClass Classes[ClassCount];
   // Blocks with objects other threads freed, not yet taken over.
   std::atomic<Block*> Pending{nullptr};
   // Set while no thread owns the pool (its thread ended; the shared pool always): its blocks
   // are then handled under the store's lock.
   std::atomic<bool> Orphaned{false};
   // Whole free blocks kept.
   Block* pStash = nullptr;
   size_t Stashed = 0;
   // The store's lists: pools without a thread, and every pool made.
   Pool* pNextIdle = nullptr;
   Pool* pNextMade = nullptr;
};

struct Region
{
   char* Start;
   size_t Bytes;
};

struct CachedBlock
{
   char* Start;
   long long Since;
};

// Everything the threads share. Lock guards the pools without a thread (the shared one, whose
// objects the calls of threads without a pool of their own use, and the ended threads' ones);
// BlocksLock the regions, the cache and the set of blocks held. Lock is taken before
// BlocksLock, never after it.
struct Store
{
   std::mutex Lock;
   Pool Shared;
   Pool* pIdle = nullptr;
   Pool* pMade = nullptr;

   std::mutex BlocksLock;
   std::vector<Region> Regions;
   // Blocks given back by pools with their pages, the oldest from CachedFirst; and blocks
   // without pages. Both have room for every block mapped, so that giving a block back
   // allocates nothing.
   std::vector<CachedBlock> Cached;
   size_t CachedFirst = 0;
   std::vector<char*> Empty;
   size_t MappedBlocks = 0;
   // When the oldest cached block came (LLONG_MAX for none), read without the lock; when the
   // cache keeps blocks a second old for the pools that take them, when it last looked.
   std::atomic<long long> OldestCached{LLONG_MAX};
   // Blocks the pools took from the cache in the window of a second that started at
   // WindowStart, and in the one before it: as many stay with their pages, however old, so
   // that large messages that come more than a second apart find them.
   long long WindowStart = 0;
   size_t TakenThisWindow = 0;
   size_t TakenLastWindow = 0;
};

// Never destroyed while the process runs: objects may be freed during static destruction.
Store*& storeInstance()
{
   static Store* Instance = []
   {
      Store* Made = new Store;
      Made->Shared.Orphaned.store(true);
      return Made;
   }();
   return Instance;
}

Store& store()
{
   return *storeInstance();
}

// Every block the pools hold, by its start.
COLliveObjects*& blockSet()
{
   static COLliveObjects* Instance = new COLliveObjects;
   return Instance;
}

COLliveObjects& blocks()
{
   return *blockSet();
}

long long monotonicNow() noexcept
{
   timespec Now{};
   clock_gettime(CLOCK_MONOTONIC_COARSE, &Now);
   return static_cast<long long>(Now.tv_sec) * 1000000000 + Now.tv_nsec;
}

size_t quickSlotOf(uintptr_t Block)
{
   return size_t(Block / BlockBytes) % COLpoolQuickCount;
}

Block* blockOf(const void* Object)
{
   return reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(Object) & ~(uintptr_t(BlockBytes) - 1));
}

size_t roundedSize(size_t Size)
{
   return Size <= Granule ? Granule : (Size + Granule - 1) / Granule * Granule;
}

// --- Regions and the cache -------------------------------------------------------------------

// Bytes of memory aligned to BlockBytes, mapped privately from /dev/zero; null when the system
// gives none.
char* mapRegion(size_t Bytes) noexcept
{
   const size_t Span = Bytes + BlockBytes;
   void* Mapped = MAP_FAILED;
   const int Zero = open("/dev/zero", O_RDWR | O_CLOEXEC);
   if (Zero >= 0)
   {
      Mapped = mmap(nullptr, Span, PROT_READ | PROT_WRITE, MAP_PRIVATE, Zero, 0);
      close(Zero);
   }
   if (Mapped == MAP_FAILED)
      Mapped = mmap(nullptr, Span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
   if (Mapped == MAP_FAILED)
      return nullptr;
   const uintptr_t Start = reinterpret_cast<uintptr_t>(Mapped);
   const uintptr_t Aligned = (Start + BlockBytes - 1) & ~(uintptr_t(BlockBytes) - 1);
   if (Aligned > Start)
      munmap(Mapped, Aligned - Start);
   const uintptr_t End = Start + Span;
   if (End > Aligned + Bytes)
      munmap(reinterpret_cast<void*>(Aligned + Bytes), End - (Aligned + Bytes));
   return reinterpret_cast<char*>(Aligned);
}

// Maps a new region and puts its blocks on the empty list (lowest first); under BlocksLock.
void mapMore(Store& S)
{
   size_t Bytes = S.MappedBlocks * BlockBytes / 4;
   Bytes = Bytes < FirstRegionBytes ? FirstRegionBytes : Bytes > LargestRegionBytes ? LargestRegionBytes : Bytes;
   Bytes -= Bytes % BlockBytes;
   const size_t Count = Bytes / BlockBytes;
   S.Cached.reserve(S.MappedBlocks + Count);
   S.Empty.reserve(S.MappedBlocks + Count);
   S.Regions.reserve(S.Regions.size() + 1);
   char* Start = mapRegion(Bytes);
   if (!Start)
      throw std::bad_alloc();
   S.Regions.push_back({Start, Bytes});
   if (&__lsan_register_root_region != nullptr)
      __lsan_register_root_region(Start, Bytes);
   S.MappedBlocks += Count;
   for (size_t i = Count; i-- > 0;)
      S.Empty.push_back(Start + i * BlockBytes);
}

// Starts a new window of a second for the count of blocks taken from the cache when the last
// one is over; under BlocksLock.
void rollWindow(Store& S, long long Now) noexcept
{
   if (Now - S.WindowStart < IdleNanoseconds)
      return;
   S.TakenLastWindow = Now - S.WindowStart < 2 * IdleNanoseconds ? S.TakenThisWindow : 0;
   S.TakenThisWindow = 0;
   S.WindowStart = Now;
}

// Gives the pages of the blocks cached for IdleFor or more back to the system, but for as many
// as the pools took from the cache over the last one to two seconds (none when IdleFor is 0);
// under BlocksLock. Adjacent blocks (given back in either order) go in one call. A block keeps
// its mapping: a read of it finds zeros.
void giveBackIdle(Store& S, long long Now, long long IdleFor) noexcept
{
   rollWindow(S, Now);
   const size_t Keep = IdleFor == 0 ? 0 : S.TakenThisWindow + S.TakenLastWindow;
   char* RunStart = nullptr;
   size_t RunBytes = 0;
   while (S.CachedFirst < S.Cached.size() && S.Cached.size() - S.CachedFirst > Keep &&
          Now - S.Cached[S.CachedFirst].Since >= IdleFor)
   {
      char* Start = S.Cached[S.CachedFirst++].Start;
      if (RunStart && RunStart + RunBytes == Start)
         RunBytes += BlockBytes;
      else if (RunStart && Start + BlockBytes == RunStart)
      {
         RunStart = Start;
         RunBytes += BlockBytes;
      }
      else
      {
         if (RunStart)
            madvise(RunStart, RunBytes, MADV_DONTNEED);
         RunStart = Start;
         RunBytes = BlockBytes;
      }
      S.Empty.push_back(Start);
   }
   if (RunStart)
      madvise(RunStart, RunBytes, MADV_DONTNEED);
   if (S.CachedFirst == S.Cached.size())
   {
      S.Cached.clear();
      S.CachedFirst = 0;
   }
   long long Oldest = LLONG_MAX;
   if (S.CachedFirst < S.Cached.size())
   {
      // Kept for the pools that take them: looked at again a second from now.
      Oldest = S.Cached[S.CachedFirst].Since;
      if (Now - Oldest >= IdleFor)
         Oldest = Now;
   }
   S.OldestCached.store(Oldest, std::memory_order_relaxed);
}

// A block for a pool: the cache's latest (its pages still there), else one without pages, else
// one of a new region. It joins the set of blocks held.
char* takeBlock()
{
   Store& S = store();
   std::lock_guard<std::mutex> Guard(S.BlocksLock);
   const long long Now = monotonicNow();
   if (Now - S.OldestCached.load(std::memory_order_relaxed) >= IdleNanoseconds)
      giveBackIdle(S, Now, IdleNanoseconds);
   char* Start;
   if (S.CachedFirst < S.Cached.size())
   {
      rollWindow(S, Now);
      ++S.TakenThisWindow;
      Start = S.Cached.back().Start;
      S.Cached.pop_back();
      if (S.CachedFirst == S.Cached.size())
      {
         S.Cached.clear();
         S.CachedFirst = 0;
         S.OldestCached.store(LLONG_MAX, std::memory_order_relaxed);
      }
   }
   else
   {
      if (S.Empty.empty())
         mapMore(S);
      Start = S.Empty.back();
      S.Empty.pop_back();
   }
   try
   {
      blocks().add(Start);
   }
   catch (...)
   {
      // Its pages (if any) stay until it is taken again.
      S.Empty.push_back(Start);
      throw;
   }
   uintptr_t None = 0;
   COLpoolQuickBlocks[quickSlotOf(reinterpret_cast<uintptr_t>(Start))].compare_exchange_strong(
       None, reinterpret_cast<uintptr_t>(Start), std::memory_order_release);
   return Start;
}

// A whole free block leaves its pool: out of the set of blocks held (the handle checks no longer
// find it), into the cache with its pages.
void giveBlock(Block* Given) noexcept
{
   Store& S = store();
   char* Start = reinterpret_cast<char*>(Given);
   std::lock_guard<std::mutex> Guard(S.BlocksLock);
   blocks().remove(Start);
   uintptr_t Expected = reinterpret_cast<uintptr_t>(Start);
   COLpoolQuickBlocks[quickSlotOf(Expected)].compare_exchange_strong(Expected, 0,
                                                                      std::memory_order_release);
   if (S.Cached.size() == S.Cached.capacity() && S.CachedFirst > 0)
   {
      S.Cached.erase(S.Cached.begin(), S.Cached.begin() + static_cast<std::ptrdiff_t>(S.CachedFirst));
      S.CachedFirst = 0;
   }
   const long long Now = monotonicNow();
   S.Cached.push_back({Start, Now});
   if (S.OldestCached.load(std::memory_order_relaxed) == LLONG_MAX)
      S.OldestCached.store(Now, std::memory_order_relaxed);
   else if (Now - S.OldestCached.load(std::memory_order_relaxed) >= IdleNanoseconds)
      giveBackIdle(S, Now, IdleNanoseconds);
}

// --- Blocks within a pool --------------------------------------------------------------------

Block* startBlock(char* Start, Pool& Owner, size_t ClassIndex)
{
   Block* Made = new (Start) Block;
   Made->pFree = nullptr;
   Made->pUnused = Start + HeaderBytes;
   Made->pPrevious = Made->pNext = Made->pNextPending = nullptr;
   Made->Remote.store(nullptr, std::memory_order_relaxed);
   Made->pOwner.store(&Owner, std::memory_order_relaxed);
   Made->Used = 0;
   Made->ClassIndex = static_cast<uint16_t>(ClassIndex);
   Made->Where = Place::Current;
   return Made;
}

// The next object of a block: a free one, else one never handed out; null when it has none.
inline void* takeFrom(Block& From, size_t Rounded)
{
   if (FreeObject* Object = From.pFree)
   {
      From.pFree = Object->pNext;
      ++From.Used;
      return Object;
   }
   if (char* Object = From.pUnused)
   {
      char* Next = Object + Rounded;
      From.pUnused = size_t(reinterpret_cast<char*>(&From) + BlockBytes - Next) >= Rounded ? Next : nullptr;
      ++From.Used;
      return Object;
   }
   return nullptr;
}

void linkPartial(SizeClass& Class, Block* Linked)
{
   Linked->pPrevious = nullptr;
   Linked->pNext = Class.pPartial;
   if (Class.pPartial)
      Class.pPartial->pPrevious = Linked;
   Class.pPartial = Linked;
   Linked->Where = Place::Partial;
}

void unlinkPartial(SizeClass& Class, Block* Unlinked)
{
   if (Unlinked->pPrevious)
      Unlinked->pPrevious->pNext = Unlinked->pNext;
   else
      Class.pPartial = Unlinked->pNext;
   if (Unlinked->pNext)
      Unlinked->pNext->pPrevious = Unlinked->pPrevious;
}

// A block of Owner whose objects are all free, not its size's current one: kept whole, or given
// to the cache.
void blockEmptied(Pool& Owner, Block* Emptied) noexcept
{
   if (Emptied->Where == Place::Partial)
      unlinkPartial(Owner.Classes[Emptied->ClassIndex], Emptied);
   if (!Owner.Orphaned.load(std::memory_order_relaxed) && Owner.Stashed < StashCount)
   {
      Emptied->Where = Place::Stashed;
      Emptied->pNext = Owner.pStash;
      Owner.pStash = Emptied;
      ++Owner.Stashed;
      return;
   }
   giveBlock(Emptied);
}

// After objects came back onto a block's free list.
void freedInto(Pool& Owner, Block* Freed) noexcept
{
   if (Freed->Where == Place::Current)
      return;
   if (Freed->Used == 0)
      blockEmptied(Owner, Freed);
   else if (Freed->Where == Place::Full)
      linkPartial(Owner.Classes[Freed->ClassIndex], Freed);
}

// Takes over the objects other threads freed into Owner's blocks: by the owning thread, or under
// the store's lock for a pool without a thread.
void takePending(Pool& Owner) noexcept
{
   Block* Next = Owner.Pending.exchange(nullptr, std::memory_order_seq_cst);
   while (Block* Taken = Next)
   {
      // Read before the block's list is emptied: a free after that puts it on the list again
      // (and, reading the empty list this exchange leaves, comes after this read).
      Next = Taken->pNextPending;
      FreeObject* First = Taken->Remote.exchange(nullptr, std::memory_order_acq_rel);
      FreeObject* Last = nullptr;
      uint32_t Count = 0;
      for (FreeObject* Object = First; Object; Object = Object->pNext)
      {
         Last = Object;
         ++Count;
      }
      if (!Last)
         continue;
      Last->pNext = Taken->pFree;
      Taken->pFree = First;
      Taken->Used -= Count;
      freedInto(Owner, Taken);
   }
}

// A whole block for Owner's size ClassIndex: its stash's, else one from the store.
Block* wholeBlock(Pool& Owner, size_t ClassIndex)
{
   if (Block* Kept = Owner.pStash)
   {
      Owner.pStash = Kept->pNext;
      --Owner.Stashed;
      return startBlock(reinterpret_cast<char*>(Kept), Owner, ClassIndex);
   }
   return startBlock(takeBlock(), Owner, ClassIndex);
}

// An object of size ClassIndex when the current block has none: objects other threads freed,
// then the blocks with free objects, then a whole block.
void* allocateSlow(Pool& Owner, size_t ClassIndex, size_t Rounded)
{
   SizeClass& Class = Owner.Classes[ClassIndex];
   takePending(Owner);
   for (;;)
   {
      if (Block* Current = Class.pCurrent)
      {
         if (void* Object = takeFrom(*Current, Rounded))
            return Object;
         Current->Where = Place::Full;
         Class.pCurrent = nullptr;
      }
      if (Block* Partial = Class.pPartial)
      {
         unlinkPartial(Class, Partial);
         Partial->Where = Place::Current;
         Class.pCurrent = Partial;
         continue;
      }
      COLobjectPoolGiveBackIdleIfDue();
      Class.pCurrent = wholeBlock(Owner, ClassIndex);
   }
}

// Frees an object into a block another pool owns, or one whose pool has no thread.
void freeRemote(Block* Into, FreeObject* Object) noexcept
{
   FreeObject* Head = Into->Remote.load(std::memory_order_relaxed);
   do
      Object->pNext = Head;
   while (!Into->Remote.compare_exchange_weak(Head, Object, std::memory_order_acq_rel,
                                              std::memory_order_relaxed));
   // The owner was told when the list stopped being empty.
   if (Head)
      return;
   Pool& Owner = *Into->pOwner.load(std::memory_order_relaxed);
   Block* First = Owner.Pending.load(std::memory_order_relaxed);
   do
      Into->pNextPending = First;
   while (!Owner.Pending.compare_exchange_weak(First, Into, std::memory_order_seq_cst,
                                               std::memory_order_relaxed));
   // A pool without a thread has no one to take the objects over: this thread does. Either the
   // ending thread took the block over after it marked its pool, or this read sees the mark.
   if (Owner.Orphaned.load(std::memory_order_seq_cst))
   {
      std::lock_guard<std::mutex> Guard(store().Lock);
      if (Owner.Orphaned.load(std::memory_order_relaxed))
         takePending(Owner);
   }
}

void* allocateShared(size_t ClassIndex, size_t Rounded)
{
   Store& S = store();
   std::lock_guard<std::mutex> Guard(S.Lock);
   Pool& Shared = S.Shared;
   if (Block* Current = Shared.Classes[ClassIndex].pCurrent)
      if (void* Object = takeFrom(*Current, Rounded))
         return Object;
   return allocateSlow(Shared, ClassIndex, Rounded);
}

// --- Threads' pools --------------------------------------------------------------------------

thread_local Pool* pThreadPool = nullptr;
thread_local long long BytesInUse = 0;
thread_local bool ThreadEnded = false;

// An ending thread's pool waits for the next thread; its whole free blocks go to the cache now.
void poolOfThreadEnded(void* Own) noexcept
{
   Pool& Ended = *static_cast<Pool*>(Own);
   Store& S = store();
   {
      std::lock_guard<std::mutex> Guard(S.Lock);
      Ended.Orphaned.store(true, std::memory_order_seq_cst);
      takePending(Ended);
      for (SizeClass& Class : Ended.Classes)
         if (Block* Current = Class.pCurrent)
         {
            Class.pCurrent = nullptr;
            if (Current->Used == 0)
            {
               Current->Where = Place::Full;
               blockEmptied(Ended, Current);
            }
            else if (Current->pFree || Current->pUnused)
               linkPartial(Class, Current);
            else
               Current->Where = Place::Full;
         }
      while (Block* Kept = Ended.pStash)
      {
         Ended.pStash = Kept->pNext;
         --Ended.Stashed;
         giveBlock(Kept);
      }
      Ended.pNextIdle = S.pIdle;
      S.pIdle = &Ended;
   }
   pThreadPool = nullptr;
   ThreadEnded = true;
}

// Hands an ending thread's pool on. A thread key rather than a thread_local object with a
// destructor: registering that destructor allocates, and the C library ends the process when
// it cannot.
struct PoolOwnerKey
{
   PoolOwnerKey() noexcept { Ready = pthread_key_create(&Key, &poolOfThreadEnded) == 0; }
   ~PoolOwnerKey()
   {
      if (Ready)
         pthread_key_delete(Key);
      Ready = false;
   }
   pthread_key_t Key{};
   bool Ready = false;
};

// Until the key is made (objects allocated while the library's static objects are built) and
// once it is gone, objects come from the shared pool.
PoolOwnerKey PoolOwner;

// The calling thread's pool, an ended thread's taken over or a new one; null once the thread's
// pool is gone (objects freed while it ends go to their blocks' pools then) and while there is
// no key to hand a pool on with.
Pool* threadPool()
{
   if (pThreadPool)
      return pThreadPool;
   if (ThreadEnded || !PoolOwner.Ready)
      return nullptr;
   Store& S = store();
   Pool* Taken = nullptr;
   {
      std::lock_guard<std::mutex> Guard(S.Lock);
      if ((Taken = S.pIdle) != nullptr)
      {
         S.pIdle = Taken->pNextIdle;
         Taken->Orphaned.store(false, std::memory_order_seq_cst);
      }
   }
   if (!Taken)
   {
      Taken = new Pool;
      std::lock_guard<std::mutex> Guard(S.Lock);
      Taken->pNextMade = S.pMade;
      S.pMade = Taken;
   }
   if (pthread_setspecific(PoolOwner.Key, Taken) != 0)
   {
      std::lock_guard<std::mutex> Guard(S.Lock);
      Taken->Orphaned.store(true, std::memory_order_seq_cst);
      takePending(*Taken);
      Taken->pNextIdle = S.pIdle;
      S.pIdle = Taken;
      throw std::bad_alloc();
   }
   pThreadPool = Taken;
   return Taken;
}
} // namespace

long long COLobjectBytesInUse() noexcept { return BytesInUse; }

std::atomic<uintptr_t> COLpoolQuickBlocks[COLpoolQuickCount];

bool COLisInObjectPoolSlow(uintptr_t Block) noexcept
{
   return blocks().contains(reinterpret_cast<const void*>(Block));
}

void* COLallocateObject(size_t Size)
{
   const size_t Rounded = roundedSize(Size);
   BytesInUse += static_cast<long long>(Rounded);
   if (Rounded > MaxPooled)
      return ::operator new(Size);
   const size_t ClassIndex = Rounded / Granule;
   if (Pool* Own = pThreadPool) [[likely]]
   {
      if (Block* Current = Own->Classes[ClassIndex].pCurrent)
         if (void* Object = takeFrom(*Current, Rounded))
            return Object;
      return allocateSlow(*Own, ClassIndex, Rounded);
   }
   if (Pool* Own = threadPool())
      return allocateSlow(*Own, ClassIndex, Rounded);
   return allocateShared(ClassIndex, Rounded);
}

void COLfreeObject(void* Object, size_t Size) noexcept
{
   if (!Object)
      return;
   const size_t Rounded = roundedSize(Size);
   BytesInUse -= static_cast<long long>(Rounded);
   if (Rounded > MaxPooled)
   {
      ::operator delete(Object);
      return;
   }
   Block* Into = blockOf(Object);
   FreeObject* Freed = static_cast<FreeObject*>(Object);
   // Freeing allocates nothing (it runs in destructors, also while an exception unwinds).
   Pool* Own = pThreadPool;
   if (Own && Into->pOwner.load(std::memory_order_relaxed) == Own) [[likely]]
   {
      Freed->pNext = Into->pFree;
      Into->pFree = Freed;
      --Into->Used;
      if (Into->Where != Place::Current && (Into->Used == 0 || Into->Where == Place::Full)) [[unlikely]]
         freedInto(*Own, Into);
      return;
   }
   freeRemote(Into, Freed);
}

COLobjectPoolBlocks COLobjectPoolCount() noexcept
{
   COLobjectPoolBlocks Count;
   Store& S = store();
   std::lock_guard<std::mutex> Guard(S.BlocksLock);
   Count.Mapped = static_cast<long long>(S.MappedBlocks);
   Count.Cached = static_cast<long long>(S.Cached.size() - S.CachedFirst);
   Count.Held = Count.Mapped - Count.Cached - static_cast<long long>(S.Empty.size());
   return Count;
}

void COLobjectPoolGiveBackIdleIfDue() noexcept
{
   Store& S = store();
   // Nothing cached: no clock to read.
   const long long Oldest = S.OldestCached.load(std::memory_order_relaxed);
   if (Oldest == LLONG_MAX)
      return;
   const long long Now = monotonicNow();
   if (Now - Oldest < IdleNanoseconds)
      return;
   std::lock_guard<std::mutex> Guard(S.BlocksLock);
   giveBackIdle(S, Now, IdleNanoseconds);
}

void COLobjectPoolGiveBackIdle(long long IdleFor) noexcept
{
   Store& S = store();
   std::lock_guard<std::mutex> Guard(S.BlocksLock);
   if (IdleFor == 0)
   {
      // Every page now: what the pools took so far keeps none for later.
      S.TakenThisWindow = 0;
      S.TakenLastWindow = 0;
   }
   giveBackIdle(S, monotonicNow(), IdleFor);
}

void COLobjectPoolRelease() noexcept
{
   Store*& pStore = storeInstance();
   if (!pStore)
      return;
   // The library's code is about to go: no thread uses a pool any more, and the threads that
   // still live never reach theirs again.
   while (Pool* pPool = pStore->pMade)
   {
      pStore->pMade = pPool->pNextMade;
      delete pPool;
   }
   pThreadPool = nullptr;
   for (const Region& Mapped : pStore->Regions)
   {
      if (&__lsan_unregister_root_region != nullptr)
         __lsan_unregister_root_region(Mapped.Start, Mapped.Bytes);
      munmap(Mapped.Start, Mapped.Bytes);
   }
   for (std::atomic<uintptr_t>& Slot : COLpoolQuickBlocks)
      Slot.store(0);
   delete pStore;
   pStore = nullptr;
   delete blockSet();
   blockSet() = nullptr;
}

void* COLgrowPointerArray(void* Items, uint32_t& Capacity, uint64_t Required)
{
   uint64_t NewCapacity = Capacity == 0 ? 2 : uint64_t(Capacity) * 2;
   while (NewCapacity < Required)
      NewCapacity *= 2;
   COL_PRE_AT("COLobjectPool", NewCapacity <= INT32_MAX);
   auto* pNew = static_cast<void**>(COLallocateObject(size_t(NewCapacity) * sizeof(void*)));
   if (Capacity > 0)
      std::memcpy(pNew, Items, size_t(Capacity) * sizeof(void*));
   std::memset(pNew + Capacity, 0, size_t(NewCapacity - Capacity) * sizeof(void*));
   if (Items)
      COLfreeObject(Items, size_t(Capacity) * sizeof(void*));
   Capacity = uint32_t(NewCapacity);
   return pNew;
}
