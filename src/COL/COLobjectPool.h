// COLobjectPool: the store of the message models' element objects: the string-pool model of
// parser version 2 (SGM) and the message trees of versions 0 and 1 (VXP). Objects of one size
// come from blocks of many, handed out in order and taken back through a free list, so the
// objects one parse creates lie side by side in memory and a refill walks them with few cache
// misses. Freed objects go back to the free list of their size; the blocks stay for reuse, up
// to a bound: past 2 MB of free objects in a thread's pool, blocks whose objects are all free go
// back to the heap, but for 512 KB of them (see COLobjectPool.cpp).
// Objects are aligned to 8 bytes: no pooled class may need more.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

void* COLallocateObject(size_t Size);
void COLfreeObject(void* Object, size_t Size) noexcept;
// Gives every block and every thread's pool back; only when the library is unloaded, after
// every other static object of it ended (COLimage).
void COLobjectPoolRelease() noexcept;
// Grows a pool-held array of Capacity pointers to hold at least Required (doubling): the kept
// entries are copied, the new ones null, the old array given back. An array past INT32_MAX
// entries is refused rather than wrapped round.
void* COLgrowPointerArray(void* Items, uint32_t& Capacity, uint64_t Required);
template <class T> T** COLgrowPointerArray(T** Items, uint32_t& Capacity, uint64_t Required)
{
   return static_cast<T**>(COLgrowPointerArray(static_cast<void*>(Items), Capacity, Required));
}

// Whether Address lies in a block of the pools (a block given back leaves the set first); the
// bytes at such an address are read with COLreadPooledBytes, which the freeing of a block given
// back waits for. Inline: the exports check every tree handle with it. Most blocks are found with one read of COLpoolQuickBlocks
// (the first block made in each of its slots); the others in a set.
constexpr uintptr_t COLpoolBlockBytes = 64 * 1024;
constexpr size_t COLpoolQuickCount = 4096;
extern std::atomic<uintptr_t> COLpoolQuickBlocks[COLpoolQuickCount];
bool COLisInObjectPoolSlow(uintptr_t Block) noexcept;
inline bool COLisInObjectPool(const void* Address) noexcept
{
   // Blocks are aligned to their size.
   const uintptr_t Block = reinterpret_cast<uintptr_t>(Address) & ~(COLpoolBlockBytes - 1);
   // No block starts at 0, which an empty slot holds.
   if (Block == 0)
      return false;
   const size_t Slot = size_t(Block / COLpoolBlockBytes) % COLpoolQuickCount;
   return COLpoolQuickBlocks[Slot].load(std::memory_order_acquire) == Block ||
          COLisInObjectPoolSlow(Block);
}

// Copies Size bytes at Address into Out when Address lies in a block of the pools (true), or
// answers false. A block given back is freed only once no such read that may have found it is
// under way, so the bytes read are always the pool's, whichever object holds them now, or none.
// The handle checks read an object's first word with it.
bool COLreadPooledBytes(const void* Address, void* Out, size_t Size) noexcept;

// Bytes of model objects the calling thread has taken and not given back (measurement: a
// message's share of the model is the growth of this count while it is parsed into a new list).
long long COLobjectBytesInUse() noexcept;

// Base of the pooled classes: class-level new and delete through the pool.
struct COLpooled
{
   static void* operator new(size_t Size) { return COLallocateObject(Size); }
   static void operator delete(void* Object, size_t Size) noexcept { COLfreeObject(Object, Size); }
};
