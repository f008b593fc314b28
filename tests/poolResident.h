/* The bytes of the library's object pool that are in memory: the resident size of the mappings
 * of /dev/zero, from which the pool maps its blocks (nothing else in the test programs maps it).
 * The allocator's count does not see them; what a test counts as held is both. */
#ifndef POOL_RESIDENT_H
#define POOL_RESIDENT_H

#include <stdio.h>
#include <string.h>

static inline long long poolResidentBytes(void)
{
   char Line[512];
   long long Total = 0;
   int InPool = 0;
   FILE* Maps = fopen("/proc/self/smaps", "r");
   if (Maps == NULL)
      return 0;
   while (fgets(Line, sizeof Line, Maps) != NULL)
   {
      unsigned long long Kilobytes = 0;
      /* A mapping's line starts with its address in lower-case hex; its fields' names do not. */
      if ((Line[0] >= '0' && Line[0] <= '9') || (Line[0] >= 'a' && Line[0] <= 'f'))
         InPool = strstr(Line, " /dev/zero") != NULL;
      else if (InPool && sscanf(Line, "Rss: %llu kB", &Kilobytes) == 1)
         Total += (long long)Kilobytes * 1024;
   }
   fclose(Maps);
   return Total;
}

#endif
