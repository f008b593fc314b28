// SGMobjectPool: the store of the model's element objects. Objects of one size come from
// blocks of many, handed out in order and taken back through a free list, so the objects one
// parse creates lie side by side in memory and a refill walks them with few cache misses.
// Freed objects go back to the free list of their size; the blocks stay for reuse. Objects are
// aligned to 8 bytes: no pooled class may need more.
#pragma once

#include <cstddef>

void* SGMallocateObject(size_t Size);
void SGMfreeObject(void* Object, size_t Size) noexcept;
// Bytes of model objects the calling thread has taken and not given back (measurement: a
// message's share of the model is the growth of this count while it is parsed into a new list).
long long SGMobjectBytesInUse() noexcept;

// Base of the pooled classes: class-level new and delete through the pool.
struct SGMpooled
{
   static void* operator new(size_t Size) { return SGMallocateObject(Size); }
   static void operator delete(void* Object, size_t Size) noexcept { SGMfreeObject(Object, Size); }
};
