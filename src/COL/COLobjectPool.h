// COLobjectPool: the store of the message models' element objects: the string-pool model of
// parser version 2 (SGM) and the message trees of versions 0 and 1 (VXP). Objects of one size
// come from blocks of many, handed out in order and taken back onto their block's free list, so
// the objects one parse creates lie side by side in memory and a refill walks them with few
// cache misses. A block whose objects are all free serves any size again; a pool keeps a few
// such blocks, the rest go to a cache the whole process shares, and blocks the cache has not
// handed out again within a second give their pages back to the system (see COLobjectPool.cpp).
// Objects are aligned to 8 bytes: no pooled class may need more.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Whether Address lies in a block that a pool holds. Blocks are mapped for the pools alone and
// stay mapped while the library is loaded: a block a pool lets go leaves the set first and keeps
// its pages (or reads zeros once they went back to the system), so a check that found a block
// just before it went reads the pool's bytes, never freed memory, and needs no count of readers.
// Inline: the exports check every tree handle with it. Most blocks are found with one read of
// COLpoolQuickBlocks (the first block held in each of its slots); the others in a set.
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
// answers false. The bytes read are the pool's, whichever object holds them now, or none; Size
// must not reach past Address's block (a handle check reads an object's first word).
inline bool COLreadPooledBytes(const void* Address, void* Out, size_t Size) noexcept
{
   if (!COLisInObjectPool(Address))
      return false;
   std::memcpy(Out, Address, Size);
   return true;
}

// Bytes of model objects the calling thread has taken and not given back (measurement: a
// message's share of the model is the growth of this count while it is parsed into a new list).
long long COLobjectBytesInUse() noexcept;

// Where the pools' blocks are, in blocks of COLpoolBlockBytes: held by pools (their objects in
// use, free on their lists, or kept whole for the next ones), in the shared cache with their
// pages, and mapped in all (the rest have no pages: never used, or given back).
struct COLobjectPoolBlocks
{
   long long Held = 0;
   long long Cached = 0;
   long long Mapped = 0;
};
COLobjectPoolBlocks COLobjectPoolCount() noexcept;

// Gives the pages of the blocks the cache has held for a second back to the system, if there
// are any, but for as many as the pools took from the cache over the last one to two seconds
// (large messages that keep coming find theirs): the pools call it as they take and give
// blocks, and every call on an engine as it ends (VXMengineCall), so that a large message's
// blocks go back once the host's work went on for a second or two without them. No clock read
// when the cache holds none.
void COLobjectPoolGiveBackIdleIfDue() noexcept;
// The same now, for the blocks held for IdleNanoseconds or more (0: every one, and the count of
// blocks taken lately starts again from none).
void COLobjectPoolGiveBackIdle(long long IdleNanoseconds) noexcept;

// Base of the pooled classes: class-level new and delete through the pool.
struct COLpooled
{
   static void* operator new(size_t Size) { return COLallocateObject(Size); }
   static void operator delete(void* Object, size_t Size) noexcept { COLfreeObject(Object, Size); }
};
