/* Shared set-up of the C host programs that test libvxm.so: the library is opened with dlopen
 * (local scope, as hosts do) and every export is called through the public header only. */
#ifndef VXMI_HARNESS_H
#define VXMI_HARNESS_H

#define _GNU_SOURCE
#include "vxm.h"

#include "../poolResident.h"

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static void* Library;
static int Failures;

#define CHECK(Cond)                                                                               \
   do                                                                                             \
   {                                                                                              \
      if (!(Cond))                                                                                \
      {                                                                                           \
         fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #Cond);                 \
         ++Failures;                                                                              \
      }                                                                                           \
   } while (0)

#define CHECK_TEXT(Actual, Expected)                                                              \
   do                                                                                             \
   {                                                                                              \
      const char* A_ = (Actual);                                                                  \
      const char* E_ = (Expected);                                                                \
      if (A_ == NULL || strcmp(A_, E_) != 0)                                                      \
      {                                                                                           \
         fprintf(stderr, "%s:%d: text \"%s\", expected \"%s\"\n", __FILE__, __LINE__,             \
                 A_ ? A_ : "(null)", E_);                                                         \
         ++Failures;                                                                              \
      }                                                                                           \
   } while (0)

static inline void* symbol(const char* Name)
{
   void* Address = dlsym(Library, Name);
   if (Address == NULL)
   {
      fprintf(stderr, "unresolved export %s\n", Name);
      exit(2);
   }
   return Address;
}

/* Calls an export by name through dlsym, typed from its declaration in vxm.h. */
#define X(Name) ((__typeof__(&Name))symbol(#Name))


/* The sanitizer's own count when its allocator serves the process, else the C library's. */
#ifdef __cplusplus
extern "C"
#else
extern
#endif
size_t __sanitizer_get_current_allocated_bytes(void) __attribute__((weak));

/* The bytes of the heap in use (Python's objects among them under PYTHONMALLOC=malloc) and of
 * the library's object pool in memory. */
static inline size_t heapInUse(void)
{
   struct mallinfo2 Info;
   if (__sanitizer_get_current_allocated_bytes)
      return __sanitizer_get_current_allocated_bytes() + (size_t)poolResidentBytes();
   Info = mallinfo2();
   return Info.uordblks + Info.hblkhd + (size_t)poolResidentBytes();
}

/* The description of an error handle; the handle is released. */
static char LastDescription[4096];
static int64_t LastCode;
static inline const char* takeError(VXMhandle Error)
{
   const char* Text = "";
   LastDescription[0] = 0;
   LastCode = 0;
   if (Error == NULL)
      return "(no error)";
   X(_VXMerrorGetDescription)(Error, &Text);
   snprintf(LastDescription, sizeof LastDescription, "%s", Text);
   X(_VXMerrorGetCode)(Error, &LastCode);
   X(_VXMerrorRelease)(Error);
   return LastDescription;
}

/* A new result table the caller holds one reference to. */
static inline VXMhandle newTable(void)
{
   VXMhandle Table = NULL;
   X(_VXMtableCreate)(&Table);
   X(_VXMtableAddRef)(Table);
   return Table;
}

/* A new engine the caller holds one reference to, as a host does; releaseEngine lets it go and
 * checks that the release succeeds. */
static inline VXMhandle newHeldEngine(void)
{
   VXMhandle Engine = NULL;
   CHECK(X(_VXMengineCreate)(&Engine) == NULL && Engine != NULL);
   CHECK(X(_VXMengineAddRef)(Engine) == NULL);
   return Engine;
}

static inline void releaseEngine(VXMhandle Engine)
{
   CHECK_TEXT(takeError(X(_VXMengineRelease)(Engine)), "(no error)");
}

/* The engine's segment named Name in its current configuration; a failed lookup fails the check. */
static inline VXMhandle segmentNamed(VXMhandle Engine, const char* Name)
{
   uint64_t Index = 0;
   VXMhandle Segment = NULL;
   CHECK_TEXT(takeError(X(_VXMengineSegmentByName)(Engine, Name, &Index)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineGetSegment)(Engine, (uint32_t)Index, &Segment)), "(no error)");
   return Segment;
}

/* Whether the dump of Table holds Text (a table that cannot be dumped fails the check). */
static inline int dumpHolds(VXMhandle Table, const char* Text)
{
   char* Dump = NULL;
   int Holds;
   CHECK_TEXT(takeError(X(_VXMtableDump)(Table, &Dump)), "(no error)");
   Holds = Dump != NULL && strstr(Dump, Text) != NULL;
   X(_VXMtableFreeBuffer)(&Dump);
   return Holds;
}

static inline int startsWith(const char* Text, const char* Prefix)
{
   return strncmp(Text, Prefix, strlen(Prefix)) == 0;
}


static char Scratch[256];

static inline void writeFile(const char* Path, const char* Text)
{
   FILE* File = fopen(Path, "wb");
   CHECK(File != NULL);
   if (File)
   {
      fputs(Text, File);
      fclose(File);
   }
}

static inline int sameFile(const char* Left, const char* Right)
{
   FILE* A = fopen(Left, "rb");
   FILE* B = fopen(Right, "rb");
   int Same = A != NULL && B != NULL;
   while (Same)
   {
      int CharA = fgetc(A), CharB = fgetc(B);
      if (CharA != CharB)
         Same = 0;
      if (CharA == EOF || CharB == EOF)
         break;
   }
   if (A)
      fclose(A);
   if (B)
      fclose(B);
   return Same;
}

/* The text of a file (a script wrote it), at most 2 KB; empty when there is none. */
static inline const char* fileText(const char* Path)
{
   static char Text[2048];
   FILE* File = fopen(Path, "r");
   size_t Length = 0;
   Text[0] = 0;
   if (File != NULL)
   {
      Length = fread(Text, 1, sizeof Text - 1, File);
      fclose(File);
   }
   Text[Length] = 0;
   return Text;
}

/* Opens the library named on the command line and makes the scratch folder; 0 on success. */
static inline int openHarness(int argc, char** argv)
{
   const char* Temp = getenv("TMPDIR");
   if (argc != 2)
   {
      fprintf(stderr, "usage: %s path/to/libvxm.so\n", argv[0]);
      return 2;
   }
   Library = dlopen(argv[1], RTLD_NOW);
   if (Library == NULL)
   {
      fprintf(stderr, "dlopen: %s\n", dlerror());
      return 2;
   }
   snprintf(Scratch, sizeof Scratch, "%s/vxmi-XXXXXX", Temp ? Temp : "/tmp");
   if (mkdtemp(Scratch) == NULL)
      return 2;
   return 0;
}

/* The folder of the fixture's definition files, named by VXM_DEFINITION_FILES; NULL, said on
 * stderr, when the variable is not set. */
static inline const char* definitionFiles(void)
{
   const char* Folder = getenv("VXM_DEFINITION_FILES");
   if (Folder == NULL)
      fprintf(stderr, "VXM_DEFINITION_FILES names no folder\n");
   return Folder;
}

/* Runs Run(Index) in a child process, so that a crash fails that case alone; 1 when the case
 * failed or crashed (it is named on stderr), 0 when it passed. */
static inline int runInChild(const char* Name, void (*Run)(unsigned), unsigned Index)
{
   int Status = 0;
   pid_t Child;
   fflush(NULL);
   Child = fork();
   if (Child == 0)
   {
      Failures = 0;
      Run(Index);
      fflush(NULL);
      _exit(Failures == 0 ? 0 : 1);
   }
   if (Child < 0 || waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) ||
       WEXITSTATUS(Status) != 0)
   {
      fprintf(stderr, "case \"%s\" failed\n", Name);
      return 1;
   }
   return 0;
}

/* The watchdog of a case run in a child process (runInChild): a case that has not ended when it
 * fires fails, saying on stderr what did not end, instead of hanging the test. */
static inline char* watchdogMessage(void)
{
   static char Message[400];
   return Message;
}

static inline void watchdogFired(int Signal)
{
   const char* Message = watchdogMessage();
   (void)Signal;
   (void)!write(2, Message, strlen(Message));
   _exit(1);
}

/* Arms the watchdog for Seconds from now; What names what is then running. */
static inline void armWatchdog(unsigned Seconds, const char* What)
{
   snprintf(watchdogMessage(), 400, "%s did not end within %u s\n", What, Seconds);
   signal(SIGALRM, watchdogFired);
   alarm(Seconds);
}

/* Removes the scratch folder and reports; the program's exit status. */
static inline int closeHarness(void)
{
   char Command[400];
   snprintf(Command, sizeof Command, "rm -rf '%s'", Scratch);
   if (system(Command) != 0)
      ++Failures;
   if (Failures != 0)
      fprintf(stderr, "%d check(s) failed\n", Failures);
   else
      printf("all checks passed\n");
   return Failures == 0 ? 0 : 1;
}

#endif
