#include "COLpageArena.h"

#include <cstdint>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

// Each chunk starts with its header; a piece larger than a chunk gets a chunk of its own size.
struct COLpageArena::Chunk
{
   Chunk* pNext;
   size_t Size;
};

namespace
{
// Large enough that a definition's tree takes few chunks, small enough that an arena for a small
// document costs little.
constexpr size_t ChunkBytes = 256 * 1024;

size_t pageBytes()
{
   static const size_t Page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
   return Page;
}

uintptr_t alignUp(uintptr_t Value, size_t Alignment)
{
   return (Value + Alignment - 1) & ~uintptr_t(Alignment - 1);
}
} // namespace

COLpageArena::~COLpageArena()
{
   while (pChunks)
   {
      Chunk* pDone = pChunks;
      pChunks = pDone->pNext;
      munmap(pDone, pDone->Size);
   }
}

void* COLpageArena::allocate(size_t Size, size_t Alignment)
{
   uintptr_t Start = alignUp(reinterpret_cast<uintptr_t>(pNext), Alignment);
   if (pNext == nullptr || Start + Size > reinterpret_cast<uintptr_t>(pEnd) ||
       Start < reinterpret_cast<uintptr_t>(pNext))
   {
      const size_t Header = alignUp(sizeof(Chunk), Alignment);
      if (Size > SIZE_MAX - Header - pageBytes())
         throw std::bad_alloc();
      size_t Bytes = alignUp(Header + Size, pageBytes());
      if (Bytes < ChunkBytes)
         Bytes = ChunkBytes;
      // Populated at once: the pieces fill the chunk in order, and one call that maps its pages
      // costs less than a page fault for each page as it is first written.
      void* pPages = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
      if (pPages == MAP_FAILED)
         throw std::bad_alloc();
      Chunk* pMade = static_cast<Chunk*>(pPages);
      pMade->pNext = pChunks;
      pMade->Size = Bytes;
      pChunks = pMade;
      Reserved += Bytes;
      pNext = static_cast<char*>(pPages) + Header;
      pEnd = static_cast<char*>(pPages) + Bytes;
      Start = reinterpret_cast<uintptr_t>(pNext);
   }
   pNext = reinterpret_cast<char*>(Start + Size);
   return reinterpret_cast<void*>(Start);
}

char* COLpageArena::copy(const char* Bytes, size_t Size)
{
   char* pCopy = static_cast<char*>(allocate(Size + 1, 1));
   if (Size != 0)
      std::memcpy(pCopy, Bytes, Size);
   pCopy[Size] = '\0';
   return pCopy;
}
