#include "COLobjectPool.h"

#include "../COL/COLcheck.h"
#include "../COL/COLliveObjects.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <pthread.h>
#include <sched.h>

// Each thread allocates from and frees to a pool of its own, so the parse's many small objects
// cost no lock. An object may be freed by another thread than the one that made it: it then
// joins that thread's free list (any thread may reuse it); a thread that has freed two blocks'
// worth more than it took hands one to the shared store. A thread that ends hands its free
// objects and unused block space to a shared store, where the threads short of objects of that
// size take them, a block's worth at a time.
//
// What a pool keeps free is bounded: once a thread's free lists hold more than TrimBytes, they
// are sorted by address and every block whose objects are all in them is given back, but for
// KeptWholeBytes of whole blocks kept for the next message. A large message's model thus goes
// back to the heap once a smaller one replaces it or its table goes. The shared store is
// trimmed the same way.
namespace
{
// Sizes are rounded up to 8 bytes, the alignment every pooled class needs: a field of one
// value (88 bytes) then takes no padding. Objects above MaxPooled go to the general heap.
constexpr size_t Granule = 8;
constexpr size_t MaxPooled = 256;
constexpr size_t BlockBytes = COLpoolBlockBytes;
constexpr size_t ClassCount = MaxPooled / Granule + 1;
// Free bytes past which a pool (a thread's or the shared store) gives whole free blocks back,
// and the whole free blocks it keeps then.
constexpr long long TrimBytes = 2 << 20;
constexpr long long KeptWholeBytes = 512 << 10;
// Blocks given back wait here before they reach the heap, the oldest going first, and each
// only once no read of pooled bytes (COLreadPooledBytes) that may have found it is under way.
constexpr size_t RetiredCount = 8;

struct FreeObject
{
   FreeObject* Next;
};

struct SizeClass
{
   FreeObject* FreeList = nullptr;
   // A thread's pool only: the objects of this size the thread took less those it freed. Below
   // zero it frees what other threads made; its free list then holds at least that many.
   long long Balance = 0;
   char* Next = nullptr;
   char* End = nullptr;
};

struct Pool
{
   SizeClass Classes[ClassCount];
   // Bytes in the free lists, and the count past which they are trimmed.
   long long FreeBytes = 0;
   long long TrimAt = TrimBytes;
   // The pools of living threads, linked under the shared store's lock.
   Pool* pPrevious = nullptr;
   Pool* pNext = nullptr;
};

// The objects of ended threads, under a lock, and the blocks that objects made after a thread's
// pool ended come from.
struct SharedStore
{
   std::mutex Lock;
   FreeObject* FreeLists[ClassCount] = {};
   long long FreeBytes = 0;
   long long TrimAt = TrimBytes;
   SizeClass Classes[ClassCount];
   // The pools of the threads that live, and every block made (under a lock of its own: blocks
   // are made under the store's lock too), given back when the library is unloaded; the blocks
   // given back and not yet freed (the oldest at RetiredNext once the ring is full).
   Pool* pFirstPool = nullptr;
   std::mutex BlocksLock;
   std::vector<void*> Blocks;
   void* Retired[RetiredCount] = {};
   size_t RetiredNext = 0;
};

// Every block of every pool, by its start. Never destroyed while the process runs: blocks are
// given back only when the library is unloaded.
COLliveObjects*& blockSet()
{
   static COLliveObjects* Instance = new COLliveObjects;
   return Instance;
}

COLliveObjects& blocks()
{
   return *blockSet();
}

SharedStore*& sharedStoreInstance()
{
   // Never destroyed while the process runs: objects may be freed during static destruction.
   static SharedStore* Instance = new SharedStore;
   return Instance;
}

SharedStore& sharedStore()
{
   return *sharedStoreInstance();
}

size_t quickSlotOf(uintptr_t Block)
{
   return size_t(Block / BlockBytes) % COLpoolQuickCount;
}

// A new block, aligned to its size so that the block of any address is found from the address.
char* newBlock()
{
   void* Block = ::operator new(BlockBytes, std::align_val_t(BlockBytes));
   try
   {
      SharedStore& Store = sharedStore();
      std::lock_guard<std::mutex> Guard(Store.BlocksLock);
      Store.Blocks.push_back(Block);
      try
      {
         blocks().add(Block);
      }
      catch (...)
      {
         Store.Blocks.pop_back();
         throw;
      }
   }
   catch (...)
   {
      ::operator delete(Block, std::align_val_t(BlockBytes));
      throw;
   }
   uintptr_t None = 0;
   COLpoolQuickBlocks[quickSlotOf(reinterpret_cast<uintptr_t>(Block))].compare_exchange_strong(
       None, reinterpret_cast<uintptr_t>(Block), std::memory_order_release);
   return static_cast<char*>(Block);
}

// The next object of Class, from a new block when its own is used up.
void* carve(SizeClass& Class, size_t Rounded)
{
   if (Class.Next == nullptr || Class.Next + Rounded > Class.End)
   {
      Class.Next = newBlock();
      Class.End = Class.Next + BlockBytes;
   }
   void* Object = Class.Next;
   Class.Next += Rounded;
   return Object;
}

void pushFree(FreeObject*& List, void* Object)
{
   FreeObject* Free = static_cast<FreeObject*>(Object);
   Free->Next = List;
   List = Free;
}

// Sorts a free list by address (a merge sort of the list itself: trimming runs while objects
// are freed, where nothing may be allocated).
FreeObject* sortByAddress(FreeObject* List) noexcept
{
   if (!List || !List->Next)
      return List;
   size_t Width = 1;
   for (;;)
   {
      FreeObject* Rest = List;
      FreeObject* Head = nullptr;
      FreeObject** pTail = &Head;
      size_t Merges = 0;
      while (Rest)
      {
         ++Merges;
         FreeObject* Left = Rest;
         size_t LeftCount = 0;
         while (Rest && LeftCount < Width)
         {
            Rest = Rest->Next;
            ++LeftCount;
         }
         FreeObject* Right = Rest;
         size_t RightCount = 0;
         while (Rest && RightCount < Width)
         {
            Rest = Rest->Next;
            ++RightCount;
         }
         while (LeftCount > 0 || RightCount > 0)
         {
            FreeObject* Taken;
            if (RightCount == 0 || (LeftCount > 0 && Left < Right))
            {
               Taken = Left;
               Left = Left->Next;
               --LeftCount;
            }
            else
            {
               Taken = Right;
               Right = Right->Next;
               --RightCount;
            }
            *pTail = Taken;
            pTail = &Taken->Next;
         }
      }
      *pTail = nullptr;
      List = Head;
      if (Merges <= 1)
         return List;
      Width *= 2;
   }
}

// The reads of pooled bytes under way (COLreadPooledBytes), counted in shards so that threads
// reading at once do not share one line; a thread takes a shard on its first read.
constexpr size_t ReaderShards = 64;
struct alignas(64) ReaderShard
{
   std::atomic<long> Count{0};
};
ReaderShard Readers[ReaderShards];
std::atomic<unsigned> NextReaderShard{0};
thread_local unsigned OwnReaderShard = 0; // 1 + the shard; 0 before the thread's first read

// Called after blocks left the set of blocks: waits until every read that may have found them
// ended. A read counts itself before it looks the block up, so a read not counted now can no
// longer find them. Reads hold no lock and end at once.
void waitForReaders() noexcept
{
   std::atomic_thread_fence(std::memory_order_seq_cst);
   for (ReaderShard& Shard : Readers)
      while (Shard.Count.load(std::memory_order_seq_cst) != 0)
         sched_yield();
}

uintptr_t blockOf(const void* Object)
{
   return reinterpret_cast<uintptr_t>(Object) & ~(uintptr_t(BlockBytes) - 1);
}

// Takes blocks given back out of the set of blocks (the handle checks no longer find them) and
// into the ring of retired blocks, freeing the ones they push out; Count blocks at Given.
void retireBlocks(void* const* Given, size_t Count) noexcept
{
   if (Count == 0)
      return;
   SharedStore& Store = sharedStore();
   std::lock_guard<std::mutex> Guard(Store.BlocksLock);
   for (size_t i = 0; i < Count; ++i)
   {
      void* Block = Given[i];
      blocks().remove(Block);
      uintptr_t Expected = reinterpret_cast<uintptr_t>(Block);
      COLpoolQuickBlocks[quickSlotOf(Expected)].compare_exchange_strong(
          Expected, 0, std::memory_order_seq_cst);
   }
   // The blocks pushed out of the ring are freed once no read can still be in them.
   bool Waited = false;
   for (size_t i = 0; i < Count; ++i)
   {
      void*& Slot = Store.Retired[Store.RetiredNext];
      if (Slot)
      {
         if (!Waited)
            waitForReaders();
         Waited = true;
         ::operator delete(Slot, std::align_val_t(BlockBytes));
      }
      Slot = Given[i];
      Store.RetiredNext = (Store.RetiredNext + 1) % RetiredCount;
   }
   // The list of every block keeps those the set still holds and the retired ones.
   size_t Kept = 0;
   for (void* Block : Store.Blocks)
   {
      bool Live = blocks().contains(Block);
      for (size_t r = 0; !Live && r < RetiredCount; ++r)
         Live = Store.Retired[r] == Block;
      if (Live)
         Store.Blocks[Kept++] = Block;
   }
   Store.Blocks.resize(Kept);
}

// Gives back the blocks whose objects are all free in the lists of Classes (a thread's pool, or
// the shared store's lists with its carving classes), keeping up to KeptWholeBytes of them; the
// block an own class still carves from is kept. Answers the bytes left in the lists.
long long trimFreeLists(FreeObject** Lists, const SizeClass* Carving) noexcept
{
   long long FreeBytes = 0;
   long long KeptWhole = 0;
   // Given back a batch at a time, without allocating.
   void* Batch[64];
   size_t Batched = 0;
   for (size_t c = 1; c < ClassCount; ++c)
   {
      const size_t Rounded = c * Granule;
      const size_t PerBlock = BlockBytes / Rounded;
      const uintptr_t CarvedBlock =
          Carving[c].Next ? blockOf(Carving[c].End - 1) : 0;
      FreeObject* List = sortByAddress(Lists[c]);
      FreeObject* Kept = nullptr;
      FreeObject** pTail = &Kept;
      while (List)
      {
         // The run of objects of one block.
         const uintptr_t Block = blockOf(List);
         FreeObject* Last = List;
         size_t Run = 1;
         while (Last->Next && blockOf(Last->Next) == Block)
         {
            Last = Last->Next;
            ++Run;
         }
         FreeObject* Next = Last->Next;
         const long long RunBytes = static_cast<long long>(Run * Rounded);
         if (Run == PerBlock && Block != CarvedBlock && KeptWhole >= KeptWholeBytes)
         {
            Batch[Batched++] = reinterpret_cast<void*>(Block);
            if (Batched == sizeof Batch / sizeof *Batch)
            {
               retireBlocks(Batch, Batched);
               Batched = 0;
            }
         }
         else
         {
            if (Run == PerBlock)
               KeptWhole += RunBytes;
            *pTail = List;
            pTail = &Last->Next;
            FreeBytes += RunBytes;
         }
         List = Next;
      }
      *pTail = nullptr;
      Lists[c] = Kept;
   }
   retireBlocks(Batch, Batched);
   return FreeBytes;
}

// The next trim once free lists hold FreeBytes after one: at TrimBytes again, or when the lists
// doubled (what could not be given back is not sorted again for each few frees).
long long nextTrim(long long FreeBytes)
{
   return TrimBytes > 2 * FreeBytes ? TrimBytes : 2 * FreeBytes;
}

void trimPool(Pool& Own) noexcept
{
   FreeObject* Lists[ClassCount];
   for (size_t c = 0; c < ClassCount; ++c)
      Lists[c] = Own.Classes[c].FreeList;
   Own.FreeBytes = trimFreeLists(Lists, Own.Classes);
   for (size_t c = 0; c < ClassCount; ++c)
      Own.Classes[c].FreeList = Lists[c];
   Own.TrimAt = nextTrim(Own.FreeBytes);
}

// Under the store's lock.
void trimStoreIfFull(SharedStore& Store) noexcept
{
   if (Store.FreeBytes <= Store.TrimAt)
      return;
   Store.FreeBytes = trimFreeLists(Store.FreeLists, Store.Classes);
   Store.TrimAt = nextTrim(Store.FreeBytes);
}

void linkPool(SharedStore& Store, Pool& Own)
{
   Own.pNext = Store.pFirstPool;
   if (Own.pNext)
      Own.pNext->pPrevious = &Own;
   Store.pFirstPool = &Own;
}

void unlinkPool(SharedStore& Store, Pool& Own)
{
   if (Own.pPrevious)
      Own.pPrevious->pNext = Own.pNext;
   else
      Store.pFirstPool = Own.pNext;
   if (Own.pNext)
      Own.pNext->pPrevious = Own.pPrevious;
}

// Hands a pool's free objects and unused block space to the shared store.
void donate(Pool& Own)
{
   SharedStore& Store = sharedStore();
   std::lock_guard<std::mutex> Guard(Store.Lock);
   unlinkPool(Store, Own);
   for (size_t c = 1; c < ClassCount; ++c)
   {
      SizeClass& Class = Own.Classes[c];
      const size_t Rounded = c * Granule;
      while (Class.Next && Class.Next + Rounded <= Class.End)
      {
         pushFree(Store.FreeLists[c], Class.Next);
         Class.Next += Rounded;
         Store.FreeBytes += static_cast<long long>(Rounded);
      }
      while (Class.FreeList)
      {
         FreeObject* Object = Class.FreeList;
         Class.FreeList = Object->Next;
         pushFree(Store.FreeLists[c], Object);
         Store.FreeBytes += static_cast<long long>(Rounded);
      }
      Class = SizeClass();
   }
   Own.FreeBytes = 0;
   trimStoreIfFull(Store);
}

thread_local Pool* pThreadPool = nullptr;
thread_local long long BytesInUse = 0;
thread_local bool ThreadEnded = false;

// Hands an ending thread's pool on. A thread key rather than a thread_local object with a
// destructor: registering that destructor allocates, and the C library ends the process when
// it cannot.
void poolOfThreadEnded(void* Own) noexcept
{
   Pool* p = static_cast<Pool*>(Own);
   donate(*p);
   delete p;
   pThreadPool = nullptr;
   ThreadEnded = true;
}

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
// once it is gone, objects come from the shared store.
PoolOwnerKey PoolOwner;

// The calling thread's pool; null once the thread's pools are gone (objects freed while it ends
// go to the shared store then) and while there is no key to hand a pool on with.
Pool* threadPool()
{
   if (pThreadPool)
      return pThreadPool;
   if (ThreadEnded || !PoolOwner.Ready)
      return nullptr;
   Pool* Made = new Pool;
   if (pthread_setspecific(PoolOwner.Key, Made) != 0)
   {
      delete Made;
      throw std::bad_alloc();
   }
   SharedStore& Store = sharedStore();
   {
      std::lock_guard<std::mutex> Guard(Store.Lock);
      linkPool(Store, *Made);
   }
   pThreadPool = Made;
   return pThreadPool;
}

size_t objectsPerBlock(size_t Rounded) { return BlockBytes / Rounded; }

// Up to a block's worth of the store's free objects of a class: the first is returned, the rest
// become the class's free list. Null when the store holds none.
void* takeShared(size_t ClassIndex, size_t Rounded, Pool& Own)
{
   SizeClass& Class = Own.Classes[ClassIndex];
   SharedStore& Store = sharedStore();
   std::lock_guard<std::mutex> Guard(Store.Lock);
   FreeObject* First = Store.FreeLists[ClassIndex];
   if (!First)
      return nullptr;
   FreeObject* Last = First;
   size_t Taken = 1;
   for (; Taken < objectsPerBlock(Rounded) && Last->Next; ++Taken)
      Last = Last->Next;
   Store.FreeLists[ClassIndex] = Last->Next;
   Last->Next = nullptr;
   Class.FreeList = First->Next;
   Store.FreeBytes -= static_cast<long long>(Taken * Rounded);
   Own.FreeBytes += static_cast<long long>((Taken - 1) * Rounded);
   return First;
}

// Hands a block's worth of a thread's free objects of a class to the store once the thread has
// freed two blocks' worth more than it took: a thread that frees what another makes (a pipeline)
// would otherwise keep them all while the maker makes new blocks for good. A thread that frees
// what it made itself never comes here.
void giveBackSome(size_t ClassIndex, size_t Rounded, Pool& Own) noexcept
{
   SizeClass& Class = Own.Classes[ClassIndex];
   const size_t Count = objectsPerBlock(Rounded);
   FreeObject* First = Class.FreeList;
   FreeObject* Last = First;
   size_t Given = 1;
   for (; Given < Count && Last->Next; ++Given)
      Last = Last->Next;
   Class.FreeList = Last->Next;
   Class.Balance += static_cast<long long>(Given);
   Own.FreeBytes -= static_cast<long long>(Given * Rounded);
   SharedStore& Store = sharedStore();
   std::lock_guard<std::mutex> Guard(Store.Lock);
   Last->Next = Store.FreeLists[ClassIndex];
   Store.FreeLists[ClassIndex] = First;
   Store.FreeBytes += static_cast<long long>(Given * Rounded);
   trimStoreIfFull(Store);
}

void* allocateShared(size_t ClassIndex, size_t Rounded)
{
   SharedStore& Store = sharedStore();
   std::lock_guard<std::mutex> Guard(Store.Lock);
   if (FreeObject* Object = Store.FreeLists[ClassIndex])
   {
      Store.FreeLists[ClassIndex] = Object->Next;
      Store.FreeBytes -= static_cast<long long>(Rounded);
      return Object;
   }
   return carve(Store.Classes[ClassIndex], Rounded);
}
} // namespace

long long COLobjectBytesInUse() noexcept { return BytesInUse; }

std::atomic<uintptr_t> COLpoolQuickBlocks[COLpoolQuickCount];

bool COLisInObjectPoolSlow(uintptr_t Block) noexcept
{
   return blocks().contains(reinterpret_cast<const void*>(Block));
}

bool COLreadPooledBytes(const void* Address, void* Out, size_t Size) noexcept
{
   unsigned Own = OwnReaderShard;
   if (Own == 0)
      Own = OwnReaderShard = NextReaderShard.fetch_add(1, std::memory_order_relaxed) %
                                 ReaderShards + 1;
   std::atomic<long>& Count = Readers[Own - 1].Count;
   Count.fetch_add(1, std::memory_order_seq_cst);
   std::atomic_thread_fence(std::memory_order_seq_cst);
   const bool Found = COLisInObjectPool(Address);
   if (Found)
      std::memcpy(Out, Address, Size);
   Count.fetch_sub(1, std::memory_order_release);
   return Found;
}

void* COLallocateObject(size_t Size)
{
   const size_t Rounded = (Size + Granule - 1) / Granule * Granule;
   BytesInUse += static_cast<long long>(Rounded);
   if (Rounded > MaxPooled)
      return ::operator new(Size);
   const size_t ClassIndex = Rounded / Granule;
   Pool* p = threadPool();
   if (!p)
      return allocateShared(ClassIndex, Rounded);
   SizeClass& Class = p->Classes[ClassIndex];
   if (Class.FreeList)
   {
      FreeObject* Object = Class.FreeList;
      Class.FreeList = Object->Next;
      ++Class.Balance;
      p->FreeBytes -= static_cast<long long>(Rounded);
      return Object;
   }
   if (Class.Next == nullptr || Class.Next + Rounded > Class.End)
   {
      // Objects that ended threads left come first, a block's worth at a time: a thread that
      // took them all would leave the threads beside it to make new blocks, which they too
      // leave to the store when they end, so that a host making threads by the wave would grow
      // the store by a few blocks a thread for good.
      if (void* Object = takeShared(ClassIndex, Rounded, *p))
      {
         ++Class.Balance;
         return Object;
      }
   }
   void* Object = carve(Class, Rounded);
   ++Class.Balance;
   return Object;
}

void COLfreeObject(void* Object, size_t Size) noexcept
{
   if (!Object)
      return;
   const size_t Rounded = (Size + Granule - 1) / Granule * Granule;
   BytesInUse -= static_cast<long long>(Rounded);
   if (Rounded > MaxPooled)
   {
      ::operator delete(Object);
      return;
   }
   const size_t ClassIndex = Rounded / Granule;
   // Freeing allocates nothing (it runs in destructors, also while an exception unwinds): a
   // thread without a pool of its own frees to the shared store.
   Pool* p = pThreadPool;
   if (p)
   {
      SizeClass& Class = p->Classes[ClassIndex];
      pushFree(Class.FreeList, Object);
      p->FreeBytes += static_cast<long long>(Rounded);
      // Two blocks' worth, without a division on every free.
      if (--Class.Balance * static_cast<long long>(Rounded) <=
          -2 * static_cast<long long>(BlockBytes))
         giveBackSome(ClassIndex, Rounded, *p);
      if (p->FreeBytes > p->TrimAt) [[unlikely]]
         trimPool(*p);
      return;
   }
   SharedStore& Store = sharedStore();
   std::lock_guard<std::mutex> Guard(Store.Lock);
   pushFree(Store.FreeLists[ClassIndex], Object);
   Store.FreeBytes += static_cast<long long>(Rounded);
   trimStoreIfFull(Store);
}

void COLobjectPoolRelease() noexcept
{
   SharedStore*& pStore = sharedStoreInstance();
   if (!pStore)
      return;
   // The library's code is about to go: no thread uses a pool any more, and the threads that
   // still live never reach theirs again.
   while (Pool* pPool = pStore->pFirstPool)
   {
      pStore->pFirstPool = pPool->pNext;
      delete pPool;
   }
   pThreadPool = nullptr;
   // Retired blocks are in the list of every block too.
   for (void* Block : pStore->Blocks)
      ::operator delete(Block, std::align_val_t(BlockBytes));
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
