/* Per-thread engines (VXM_JAVA_THREAD_LOCK) after their handle's end and after their thread's
 * end, through the exports only, on the small definition of vxmiDefinition.h:
 * - releasedHandle: after the handle's last release every call on it fails with "The engine
 *   handle names no engine: ..." and makes nothing: from the releasing thread, from a thread that
 *   used the handle while it lives and once it ended, and from threads that start afterwards; the
 *   engine of the thread that used it goes at that thread's next call, its table staying;
 * - endedThreads: waves of short-lived threads each parse one message into a table, release it
 *   and end (some run a script first, which starts their engine's interpreter): the heap stays
 *   where the first waves left it;
 * - heldTables: threads end holding their table (one a sub-table it took a reference to, its
 *   root released): each reads whole after its thread's end and after the handle's last release;
 *   a held table keeps its definition but not the interpreter its thread's script started, and
 *   once the tables and their handles are released the heap is back where it was before the
 *   handles were made, but for under 4 KB.
 * Run under the sanitizer build and under ThreadSanitizer. */
#include "vxmiDefinition.h"

#include <stdint.h>

static const char NoEngine[] = "The engine handle names no engine: _VXMengineCreate did not make "
                               "it, or its last reference was released (which frees it).";

/* The plain definition, and one whose main script runs at each parse. */
static char PlainPath[300], ScriptPath[300];

static int ok(VXMhandle Error)
{
   if (Error == NULL)
      return 1;
   fprintf(stderr, "error: %s\n", takeError(Error));
   return 0;
}

static void* runThread(void* (*Body)(void*), void* Argument)
{
   pthread_t Thread;
   void* Result = NULL;
   CHECK(pthread_create(&Thread, NULL, Body, Argument) == 0);
   pthread_join(Thread, &Result);
   return Result;
}

/* Whether Table is the message Adt: root ADT_A01, one Patient row holding P100 and Smith. */
static int readsAdt(VXMhandle Table)
{
   VXMhandle Patient = NULL;
   const char *Name = NULL, *Id = NULL, *Family = NULL, *Column = NULL;
   uint64_t Rows = 0;
   return ok(X(_VXMtableName)(Table, &Name)) && strcmp(Name, "ADT_A01") == 0 &&
          ok(X(_VXMtableSubTable)(Table, 0, 0, &Patient)) && Patient != NULL &&
          ok(X(_VXMtableName)(Patient, &Name)) && strcmp(Name, "Patient") == 0 &&
          ok(X(_VXMtableCountOfRow)(Patient, &Rows)) && Rows == 1 &&
          ok(X(_VXMtableColumnName)(Patient, 0, &Column)) && strcmp(Column, "Id") == 0 &&
          ok(X(_VXMtableGetStringA)(Patient, 0, 0, &Id)) && strcmp(Id, "P100") == 0 &&
          ok(X(_VXMtableGetStringA)(Patient, 1, 0, &Family)) && strcmp(Family, "Smith") == 0;
}

/* Whether Table is the Patient sub-table of Adt. */
static int readsPatient(VXMhandle Patient)
{
   const char *Name = NULL, *Id = NULL;
   return ok(X(_VXMtableName)(Patient, &Name)) && strcmp(Name, "Patient") == 0 &&
          ok(X(_VXMtableGetStringA)(Patient, 0, 0, &Id)) && strcmp(Id, "P100") == 0;
}

/* Adt with 64 KB in PID-1, which no column takes: the engine's parse state holds the message,
 * its table does not. */
static char LargeAdt[80 * 1024];

static void makeLargeAdt(void)
{
   const char* Pid = strstr(Adt, "PID|1|");
   size_t Used = (size_t)(Pid - Adt) + 4;
   memcpy(LargeAdt, Adt, Used);
   memset(LargeAdt + Used, '1', 64 * 1024);
   Used += 64 * 1024;
   snprintf(LargeAdt + Used, sizeof LargeAdt - Used, "%s", Pid + 5);
}

static VXMhandle parsedTable(VXMhandle Engine)
{
   VXMhandle Table = newTable();
   uint64_t Index = 99;
   CHECK(ok(X(_VXMengineParseMessageA)(Engine, LargeAdt, &Index, Table)) && Index == 0);
   return Table;
}

/* --- releasedHandle ------------------------------------------------------------------------ */

/* The handle whose last release was made. */
static VXMhandle Released;

/* One call of each kind on Released, each refused with NoEngine; what the calls left on the heap
 * (an engine made for them would stay at least until the thread ends). Where names the caller. */
static void refusedEverywhere(const char* Where)
{
   enum
   {
      /* Error objects and allocator caches; the engine of the small definition is far more. */
      Slack = 24 * 1024
   };
   VXMhandle Table = newTable(), Config = NULL;
   uint64_t Count = 0, Index = 99;
   const char* Name = NULL;
   size_t Before, After;
   Before = heapInUse();
   {
      const char* Texts[8];
      int Call = 0, i;
      Texts[Call++] = strdup(takeError(X(_VXMengineCountOfMessage)(Released, &Count)));
      Texts[Call++] = strdup(takeError(X(_VXMengineParseMessageA)(Released, Adt, &Index, Table)));
      Texts[Call++] = strdup(takeError(X(_VXMengineMessageName)(Released, 0, &Name)));
      Texts[Call++] = strdup(takeError(X(_VXMengineConfig)(Released, &Config)));
      Texts[Call++] = strdup(takeError(X(_VXMengineLoad)(Released, PlainPath)));
      Texts[Call++] = strdup(takeError(X(_VXMengineAddRef)(Released)));
      Texts[Call++] = strdup(takeError(X(_VXMengineRelease)(Released)));
      After = heapInUse();
      for (i = 0; i < Call; ++i)
      {
         if (strcmp(Texts[i], NoEngine) != 0)
         {
            fprintf(stderr, "%s, call %d on the released handle: %s\n", Where, i, Texts[i]);
            ++Failures;
         }
         free((void*)Texts[i]);
      }
   }
   CHECK(Index == 99);
   if (After > Before + Slack)
   {
      fprintf(stderr, "%s: the refused calls left %zu bytes\n", Where, After - Before);
      ++Failures;
   }
   X(_VXMtableRelease)(Table);
}

static pthread_barrier_t UserStep;
static VXMhandle UserTable;

/* A thread that used the handle without a reference of its own: parses, lets the main thread
 * release, is refused while it lives, keeps its table past its end. */
static void* user(void* Unused)
{
   (void)Unused;
   UserTable = parsedTable(Released);
   CHECK(readsAdt(UserTable));
   pthread_barrier_wait(&UserStep); /* the main thread releases */
   pthread_barrier_wait(&UserStep);
   {
      /* The thread's next call ends its engine on the released handle: the parse state, which
       * holds the 64 KB message, goes (the table keeps the definition). */
      uint64_t Count = 0;
      const long Before = (long)heapInUse();
      long Freed;
      CHECK_TEXT(takeError(X(_VXMengineCountOfMessage)(Released, &Count)), NoEngine);
      Freed = Before - (long)heapInUse();
      if (Freed < 64 * 1024)
      {
         fprintf(stderr,
                 "the engine of a released handle still holds its message (%ld bytes "
                 "freed)\n",
                 Freed);
         ++Failures;
      }
   }
   refusedEverywhere("a thread with an engine on the handle");
   CHECK(readsAdt(UserTable));
   return NULL;
}

static void* newcomer(void* Where)
{
   refusedEverywhere((const char*)Where);
   return NULL;
}

static void releasedHandle(void)
{
   pthread_t User;
   Released = newHeldEngine();
   CHECK(ok(X(_VXMengineLoad)(Released, PlainPath)));
   pthread_barrier_init(&UserStep, NULL, 2);
   CHECK(pthread_create(&User, NULL, user, NULL) == 0);
   pthread_barrier_wait(&UserStep);
   releaseEngine(Released);
   refusedEverywhere("the releasing thread");
   runThread(newcomer, (void*)"a thread started after the last release");
   pthread_barrier_wait(&UserStep);
   pthread_join(User, NULL);
   pthread_barrier_destroy(&UserStep);
   /* The thread that used it has ended. */
   refusedEverywhere("the releasing thread, once the user ended");
   runThread(newcomer, (void*)"a thread started once the user ended");
   /* Its table outlives the thread and the handle. */
   CHECK(readsAdt(UserTable));
   CHECK(ok(X(_VXMtableRelease)(UserTable)));
}

/* --- endedThreads -------------------------------------------------------------------------- */

static VXMhandle Plain, Scripted;

static void* parseAndEnd(void* Engine)
{
   VXMhandle Table = parsedTable((VXMhandle)Engine);
   CHECK(readsAdt(Table));
   CHECK(ok(X(_VXMtableRelease)(Table)));
   return NULL;
}

static void endedThreads(void)
{
   enum
   {
      Waves = 24,
      WarmUpWaves = 8,
      ThreadsPerWave = 3,
      /* Allocator caches and pool blocks, and a step of the interpreter's own caches now and
       * then; an engine kept per thread would be more than the 64 KB message its parse state
       * holds, an interpreter megabytes. */
      BytesPerThread = 4 * 1024,
      Step = 1024 * 1024
   };
   size_t AfterWarmUp = 0, Now = 0;
   int w, t;
   for (w = 0; w < Waves; ++w)
   {
      pthread_t Threads[ThreadsPerWave];
      for (t = 0; t < ThreadsPerWave; ++t)
         CHECK(pthread_create(&Threads[t], NULL, parseAndEnd,
                              (w % 4 == 1 && t == 0) ? Scripted : Plain) == 0);
      for (t = 0; t < ThreadsPerWave; ++t)
         pthread_join(Threads[t], NULL);
      Now = heapInUse();
      if (w == WarmUpWaves - 1)
         AfterWarmUp = Now;
   }
   printf("ended threads: %ld bytes a thread after the warm-up\n",
          ((long)Now - (long)AfterWarmUp) / ((Waves - WarmUpWaves) * ThreadsPerWave));
   CHECK(Now <
         AfterWarmUp + Step + (size_t)BytesPerThread * (Waves - WarmUpWaves) * ThreadsPerWave);
}

/* --- heldTables ---------------------------------------------------------------------------- */

enum
{
   /* Even ones parse on the plain handle, odd ones on the scripted one. */
   Holders = 12
};
static VXMhandle Held[Holders];
static VXMhandle HeldPatient;

static void* parseAndHold(void* Slot)
{
   VXMhandle* Where = (VXMhandle*)Slot;
   *Where = parsedTable((Where - Held) % 2 == 0 ? Plain : Scripted);
   return NULL;
}

/* Keeps the Patient sub-table alone: the root goes before the thread ends. */
static void* holdSubTable(void* Unused)
{
   VXMhandle Root = parsedTable(Plain);
   (void)Unused;
   CHECK(ok(X(_VXMtableSubTable)(Root, 0, 0, &HeldPatient)) && ok(X(_VXMtableAddRef)(HeldPatient)));
   CHECK(ok(X(_VXMtableRelease)(Root)));
   return NULL;
}

static void heldTables(void)
{
   enum
   {
      /* A held table keeps its engine's definition (about 12 KB of the small definition), not
       * the parse state (which holds the 64 KB message) nor the interpreter (megabytes). */
      Bound = 48 * 1024,
      /* Once the handles and the tables are released, everything they made is freed, and the
       * sanitizer's allocator counts each byte of it: what may stay is what the library and
       * the interpreter make once for the process (under 1 KB measured, with 12 tables or
       * 36). One table, or one definition, kept would be 12 KB. */
      Slack = 4 * 1024
   };
   long Start, Before, Growth, Kept = 0, Largest = 0;
   int i;
   /* The handles of the ended threads' waves go; the tables' handles are made and measured
    * from here, so that what their release frees is counted too. */
   releaseEngine(Plain);
   releaseEngine(Scripted);
   Start = (long)heapInUse();
   Plain = newHeldEngine();
   Scripted = newHeldEngine();
   CHECK(ok(X(_VXMengineLoad)(Plain, PlainPath)));
   CHECK(ok(X(_VXMengineLoad)(Scripted, ScriptPath)));
   /* One round each to fill the allocator's caches. */
   runThread(parseAndEnd, Plain);
   runThread(parseAndEnd, Scripted);
   Before = (long)heapInUse();
   for (i = 0; i < Holders; ++i)
   {
      const long Start = (long)heapInUse();
      runThread(parseAndHold, &Held[i]);
      Growth = (long)heapInUse() - Start;
      if (Growth > Largest)
         Largest = Growth;
      if (Growth > Bound)
      {
         fprintf(stderr, "the table of a %s thread kept %ld bytes\n",
                 i % 2 == 0 ? "plain" : "scripted", Growth);
         ++Failures;
      }
   }
   Kept = (long)heapInUse() - Before;
   runThread(holdSubTable, NULL);
   printf("held tables: %ld bytes kept for %d tables, at most %ld for one\n", Kept, Holders,
          Largest);
   for (i = 0; i < Holders; ++i)
      CHECK(readsAdt(Held[i]));
   CHECK(readsPatient(HeldPatient));
   /* The handles' last releases leave the tables as they are. */
   releaseEngine(Plain);
   releaseEngine(Scripted);
   for (i = 0; i < Holders; ++i)
      CHECK(readsAdt(Held[i]));
   CHECK(readsPatient(HeldPatient));
   for (i = 0; i < Holders; ++i)
      CHECK(ok(X(_VXMtableRelease)(Held[i])));
   CHECK(ok(X(_VXMtableRelease)(HeldPatient)));
   /* What the tables kept went with them, and so did the handles. */
   Growth = (long)heapInUse() - Start;
   printf("held tables: %ld bytes left after their release and their handles'\n", Growth);
   CHECK(Growth <= Slack);
}

int main(int argc, char** argv)
{
   if (openHarness(argc, argv) != 0)
      return 2;
   writeDefinition("plain", "STANDARD", "", 0, PlainPath, sizeof PlainPath);
   writeDefinition("scripted", "STANDARD",
                   "    <main_equation><![CDATA[import string\nvalue = value]]></main_equation>\n",
                   0, ScriptPath, sizeof ScriptPath);
   makeLargeAdt();
   setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
   releasedHandle();
   Plain = newHeldEngine();
   Scripted = newHeldEngine();
   CHECK(ok(X(_VXMengineLoad)(Plain, PlainPath)));
   CHECK(ok(X(_VXMengineLoad)(Scripted, ScriptPath)));
   endedThreads();
   heldTables();
   unsetenv("VXM_JAVA_THREAD_LOCK");
   return closeHarness();
}
