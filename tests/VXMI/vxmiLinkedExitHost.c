/* A host linked with the library (not opened with dlopen) ends with exit() while one of its
 * threads still calls the library: a date-time made, formatted and released in a loop, and
 * with an argument an engine made first. The library's process-wide tables and per-thread
 * data stay through the exit, as for any library the program was linked with; only an unload
 * gives them back. The sanitizer's report of a use after free fails the test. */
#include "vxm.h"

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static volatile int Started;

static void* worker(void* Unused)
{
   (void)Unused;
   for (;;)
   {
      VXMhandle DateTime = NULL;
      const char* Text = NULL;
      /* Once the exit began, a call may fail (its error is let go): it never reads freed memory. */
      _VXMerrorRelease(_VXMdateTimeCreate(&DateTime));
      _VXMerrorRelease(_VXMdateTimeAddRef(DateTime));
      _VXMerrorRelease(_VXMdateTimeSetNow(DateTime));
      _VXMerrorRelease(_VXMdateTimeFormat(DateTime, "%Y-%m-%d %H:%M:%S", &Text));
      _VXMerrorRelease(_VXMdateTimeRelease(DateTime));
      Started = 1;
   }
   return NULL;
}

int main(int argc, char** argv)
{
   pthread_t Thread;
   (void)argv;
   if (argc > 1)
   {
      VXMhandle Engine = NULL;
      if (_VXMengineCreate(&Engine) != NULL)
         return 1;
   }
   if (pthread_create(&Thread, NULL, worker, NULL) != 0)
      return 1;
   while (!Started)
      usleep(1000);
   usleep(20000);
   printf("exit with the worker running\n");
   exit(0);
}
