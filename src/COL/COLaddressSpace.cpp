/*
 * Walks the low 4 GiB page by page, asking for an inaccessible mapping at each address and keeping
 * those granted there.
 */
#include "COLaddressSpace.h"

#include <cstdint>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

void COLprobeLowAddressSpace()
{
   const unsigned PageSize = static_cast<unsigned>(sysconf(_SC_PAGESIZE));
   unsigned Allocated = 0;
   unsigned Skipped = 0;
   // A 64-bit counter can step past 0xFFFFFFFF and end the loop; a 32-bit one would wrap to 0.
   for (uint64_t Address = 0; Address < 0xFFFFFFFFull; Address += PageSize)
   {
      void* Wanted = reinterpret_cast<void*>(Address);
      void* Got = mmap(Wanted, PageSize, PROT_NONE, MAP_ANONYMOUS | MAP_PRIVATE | MAP_NORESERVE,
                       -1, 0);
      if (Got == MAP_FAILED)
      {
         ++Skipped;
      }
      else if (Got == Wanted)
      {
         ++Allocated; // kept on purpose
      }
      else
      {
         // Without MAP_FIXED the address is only a hint, so a page placed elsewhere is given back.
         munmap(Got, PageSize);
         ++Skipped;
      }
   }
   std::printf("PageSize : %u\n", PageSize);
   std::printf("Allocated Pages : %u (%u bytes)\n", Allocated, Allocated * PageSize);
   std::printf("Skipped Pages : %u (%u bytes)\n", Skipped, Skipped * PageSize);
}
