// COLpageArena: memory for the short-lived working structures of one operation, taken from the
// system in chunks of whole pages and given back to it whole when the arena ends. Pieces are
// handed out in order and never freed one by one.
//
// A definition file's load builds a tree of hundreds of thousands of small pieces and drops it
// again while the engine's long-lived objects are made in between. From the general heap the
// dropped pieces would leave holes between those objects that the heap keeps, and a host that
// loads again and again would see its memory grow with every load; pages of their own go back
// to the system at once and leave the heap as the engine alone left it.
#pragma once

#include <cstddef>

class COLpageArena
{
public:
   COLpageArena() = default;
   ~COLpageArena();
   COLpageArena(const COLpageArena&) = delete;
   COLpageArena& operator=(const COLpageArena&) = delete;

   // Size bytes aligned to Alignment (a power of two, at most a page); throws std::bad_alloc
   // when the system gives no more pages.
   void* allocate(size_t Size, size_t Alignment = alignof(std::max_align_t));
   // A copy of Size bytes with a terminating NUL after them.
   char* copy(const char* Bytes, size_t Size);

   // The bytes of every chunk taken from the system and not yet given back.
   size_t reservedBytes() const { return Reserved; }

private:
   struct Chunk;
   Chunk* pChunks = nullptr;
   char* pNext = nullptr;
   char* pEnd = nullptr;
   size_t Reserved = 0;
};
