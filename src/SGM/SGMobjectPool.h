// SGMobjectPool: the store of the model's element objects. Objects of one size come from
// blocks of many, handed out in order and taken back through a free list, so the objects one
// parse creates lie side by side in memory and a refill walks them with few cache misses.
// Freed objects go back to the free list of their size; the blocks stay for reuse. Objects are
// aligned to 8 bytes: no pooled class may need more.
#pragma once

#include <cstddef>
#include <cstdint>

void* SGMallocateObject(size_t Size);
void SGMfreeObject(void* Object, size_t Size) noexcept;
// Grows a pool-held array of Capacity pointers to hold at least Required (doubling): the kept
// entries are copied, the new ones null, the old array given back. An array past INT32_MAX
// entries is refused rather than wrapped round.
void* SGMgrowPointerArray(void* Items, uint32_t& Capacity, uint64_t Required);
template <class T> T** SGMgrowPointerArray(T** Items, uint32_t& Capacity, uint64_t Required)
{
   return static_cast<T**>(SGMgrowPointerArray(static_cast<void*>(Items), Capacity, Required));
}

// Bytes of model objects the calling thread has taken and not given back (measurement: a
// message's share of the model is the growth of this count while it is parsed into a new list).
long long SGMobjectBytesInUse() noexcept;

// Base of the pooled classes: class-level new and delete through the pool.
struct SGMpooled
{
   static void* operator new(size_t Size) { return SGMallocateObject(Size); }
   static void operator delete(void* Object, size_t Size) noexcept { SGMfreeObject(Object, Size); }
};
