/* Per-thread engines (VXM_JAVA_THREAD_LOCK) of a host whose runtime lets its threads go before
 * the library's thread-key destructors run, as Go does with a locked goroutine's thread and a JVM
 * or .NET with a thread it detaches. The host here is C and plays that runtime: its own thread key,
 * made before the library is loaded (so its destructor runs first), frees the thread's state, and
 * every callback of the host's checks that it runs inside a call the host made, on the thread
 * that made it, with that thread's state live (a Go callback there would crash the runtime).
 * - threadEnds: threads parse with a script whose atexit function prints and calls query(), and
 *   end without a release: their engines' last lines come, through the log callbacks (with and
 *   without a context) and the query callback, inside the handle's next call, on the thread that
 *   makes it; likewise inside the handle's last release, and, for a thread that ends after its
 *   handle's last release, inside any thread's next call on another handle;
 * - lastRound: a key of the host's made after the library's calls the library from its
 *   destructor: in a later round than the library's own destructor (the thread had an engine)
 *   every per-thread call is refused with the thread-end text; as the thread's first per-thread
 *   call in the last round (PTHREAD_DESTRUCTOR_ITERATIONS), after which the C library runs no
 *   key destructor, it is served, and the engine made goes all the same: the heap stays bounded
 *   while such threads come and go, and the handle's last release gives the rest back; a
 *   reference taken there is released from another thread;
 * - endedReferences: threads each make a handle, take its reference, load the sample and parse,
 *   and end without a release: each handle serves on, and its reference, now the handle's, is
 *   released from the main thread, which gives back the definition's bytes.
 * Run under the sanitizer build and under ThreadSanitizer. */
#include "vxmiDefinition.h"
#include "vxmiSample.h"

#include <limits.h>
#include <stdatomic.h>

/* --- The host's runtime -------------------------------------------------------------------- */

enum
{
   LiveMagic = 0x600d7eed
};
struct RuntimeThread
{
   unsigned Magic;
};
static pthread_key_t RuntimeKey;
static __thread struct RuntimeThread* pRuntimeThread;
static __thread int InCall;
static atomic_int OutsideCalls, LastLines, Queries;

/* The runtime lets the thread go: what its callbacks need of the thread is gone. */
static void runtimeLetsGo(void* State)
{
   struct RuntimeThread* Thread = State;
   Thread->Magic = 0;
   free(Thread);
   pRuntimeThread = NULL;
}

static void runtimeTakes(void)
{
   pRuntimeThread = malloc(sizeof *pRuntimeThread);
   CHECK(pRuntimeThread != NULL);
   pRuntimeThread->Magic = LiveMagic;
   CHECK(pthread_setspecific(RuntimeKey, pRuntimeThread) == 0);
}

/* Every call of the host's into the library, as the runtime's call into C (cgo, JNI) is. */
#define HOST(Call)                                                                                 \
   ({                                                                                              \
      ++InCall;                                                                                    \
      VXMhandle Result_ = (Call);                                                                  \
      --InCall;                                                                                    \
      Result_;                                                                                     \
   })

/* What every callback checks first. */
static void insideHostCall(const char* Callback)
{
   if (InCall > 0 && pRuntimeThread != NULL && pRuntimeThread->Magic == LiveMagic)
      return;
   if (atomic_fetch_add(&OutsideCalls, 1) == 0)
      fprintf(stderr, "the %s callback ran %s\n", Callback,
              pRuntimeThread == NULL ? "on a thread the host's runtime had let go"
                                     : "outside a call of the host's");
}

static void logWithContext(void* Context, const char* Line)
{
   insideHostCall("log");
   CHECK(Context == &LastLines);
   if (strncmp(Line, "bye ", 4) == 0)
      atomic_fetch_add(&LastLines, 1);
}

static void plainLog(const char* Line)
{
   insideHostCall("log");
   if (strncmp(Line, "bye ", 4) == 0)
      atomic_fetch_add(&LastLines, 1);
}

static const char* answer(const char* Query, const char* Text, void* Context)
{
   (void)Query;
   (void)Text;
   (void)Context;
   insideHostCall("query");
   atomic_fetch_add(&Queries, 1);
   return "answered";
}

/* --- threadEnds ---------------------------------------------------------------------------- */

static char PlainPath[300];
static const char LastWords[] = "import atexit, _qorv_tarsio\n"
                                "def last():\n"
                                "   print('bye', _qorv_tarsio.query('last', 'words'))\n"
                                "if not globals().get('registered'):\n"
                                "   atexit.register(last)\n"
                                "   registered = 1\n";

/* The threads of a wave wait for each other before they end, so that no call of theirs ends
 * another's engine. */
static pthread_barrier_t Wave;

/* A thread of the host's: its engine runs the script, parses and is left to the thread's end.
 * Odd threads log through the callback without a context. */
static void* parseAndEnd(void* Argument)
{
   VXMhandle Engine = (VXMhandle)((void**)Argument)[0];
   const int Plain = ((void**)Argument)[1] != NULL;
   VXMhandle Config = NULL, Table = NULL;
   uint64_t Index = 99;
   runtimeTakes();
   HOST(X(_VXMtableCreate)(&Table));
   CHECK(ok(HOST(X(_VXMtableAddRef)(Table))));
   CHECK(ok(HOST(X(_VXMengineConfig)(Engine, &Config))));
   CHECK(ok(HOST(X(_VXMconfigSetMainFunction)(Config, LastWords))));
   if (Plain)
      CHECK(ok(HOST(X(_VXMengineSetLogCallBack)(Engine, plainLog))));
   else
      CHECK(ok(HOST(X(_VXMengineSetLogCallBackPerEngine)(Engine, &LastLines, logWithContext))));
   CHECK(ok(HOST(X(_VXMengineSetPythonCallbackForTarsio)(Engine, answer, NULL))));
   CHECK(ok(HOST(X(_VXMengineParseMessageA)(Engine, Adt, &Index, Table))) && Index == 0);
   CHECK(ok(HOST(X(_VXMtableRelease)(Table))));
   if (((void**)Argument)[2] != NULL)
      pthread_barrier_wait(&Wave);
   return NULL;
}

static void runEnding(VXMhandle Engine, int Threads)
{
   pthread_t Thread[8];
   void* Arguments[8][3];
   int t;
   pthread_barrier_init(&Wave, NULL, (unsigned)Threads);
   for (t = 0; t < Threads; ++t)
   {
      Arguments[t][0] = Engine;
      Arguments[t][1] = t % 2 ? Engine : NULL;
      Arguments[t][2] = &Wave;
      CHECK(pthread_create(&Thread[t], NULL, parseAndEnd, Arguments[t]) == 0);
   }
   for (t = 0; t < Threads; ++t)
      pthread_join(Thread[t], NULL);
   pthread_barrier_destroy(&Wave);
}

/* A handle loaded with the plain definition, holding the host's reference. */
static VXMhandle plainEngine(void)
{
   VXMhandle Engine = NULL;
   CHECK(ok(HOST(X(_VXMengineCreate)(&Engine))));
   CHECK(ok(HOST(X(_VXMengineAddRef)(Engine))));
   CHECK(ok(HOST(X(_VXMengineLoad)(Engine, PlainPath))));
   return Engine;
}

/* Whether the last lines of Threads engines came (each with the query's answer), all inside the
 * call just made; said on stderr when not. */
static int lastLinesCame(int Threads, const char* Where)
{
   const int Lines = atomic_exchange(&LastLines, 0), Asked = atomic_exchange(&Queries, 0);
   if (Lines == Threads && Asked == Threads)
      return 1;
   fprintf(stderr, "%s: %d last lines and %d queries for %d ended threads\n", Where, Lines, Asked,
           Threads);
   return 0;
}

static pthread_barrier_t Step;

/* A thread whose engine outlives the handle's last release, made on the main thread. */
static void* outliveRelease(void* Engine)
{
   void* Arguments[3] = {Engine, NULL, NULL};
   parseAndEnd(Arguments);
   pthread_barrier_wait(&Step); /* the main thread releases */
   pthread_barrier_wait(&Step);
   return NULL;
}

static void threadEnds(void)
{
   enum
   {
      Threads = 4
   };
   VXMhandle Engine = plainEngine(), Other = plainEngine();
   uint64_t Count = 0;
   pthread_t Thread;

   /* The handle's next call, from the main thread. */
   runEnding(Engine, Threads);
   CHECK(atomic_load(&LastLines) == 0);
   CHECK(ok(HOST(X(_VXMengineCountOfMessage)(Engine, &Count))) && Count == 1);
   CHECK(lastLinesCame(Threads, "the handle's next call"));

   /* The handle's last release, with no call in between. */
   runEnding(Engine, Threads);
   CHECK(ok(HOST(X(_VXMengineRelease)(Engine))));
   CHECK(lastLinesCame(Threads, "the handle's last release"));

   /* A thread that ends after the handle's last release: its line comes inside the next call on
    * another handle. */
   Engine = plainEngine();
   pthread_barrier_init(&Step, NULL, 2);
   CHECK(pthread_create(&Thread, NULL, outliveRelease, Engine) == 0);
   pthread_barrier_wait(&Step);
   CHECK(ok(HOST(X(_VXMengineRelease)(Engine))));
   pthread_barrier_wait(&Step);
   pthread_join(Thread, NULL);
   pthread_barrier_destroy(&Step);
   CHECK(atomic_load(&LastLines) == 0);
   CHECK(ok(HOST(X(_VXMengineCountOfMessage)(Other, &Count))) && Count == 1);
   CHECK(lastLinesCame(1, "a call on another handle after the last release"));
   CHECK(ok(HOST(X(_VXMengineRelease)(Other))));
}

/* --- lastRound ----------------------------------------------------------------------------- */

static const char EndRefusal[] =
    "_VXMengineCountOfMessage refused the call: the calling thread is ending, and its engines end "
    "with it (per-thread mode): once the library's thread-key destructor has run on a thread, a "
    "call the thread makes from a later key destructor (the host's) gets no engine; make it "
    "before the thread ends.";

/* Made after the library was loaded: in each round its destructor runs after the library's. */
static pthread_key_t LateKey;
static VXMhandle LateEngine;
static atomic_int LateServed, LateRefused;
/* Set for a thread whose last-round call also takes the handle's reference. */
static int LateTakesReference;

/* Adt with 64 KB in PID-1, which no column takes: the engine's parse state holds the message. */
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

/* Puts itself back each round and calls the library in the round its value names (the rounds
 * count from 1): a count, in round 2, is refused when the thread made a per-thread call before
 * (the library's destructor ran in round 1); a parse in the last round is served. */
static __thread intptr_t RoundsSeen;

static void lateDestructor(void* Value)
{
   const intptr_t CallIn = (intptr_t)Value;
   if (++RoundsSeen < CallIn)
   {
      pthread_setspecific(LateKey, Value);
      return;
   }
   if (CallIn == 2)
   {
      uint64_t Count = 0;
      const char* Text = takeError(X(_VXMengineCountOfMessage)(LateEngine, &Count));
      if (strcmp(Text, EndRefusal) == 0)
         atomic_fetch_add(&LateRefused, 1);
      else
         fprintf(stderr, "a call after the library's key destructor: %s\n", Text);
      return;
   }
   {
      VXMhandle Table = NULL;
      uint64_t Index = 99;
      X(_VXMtableCreate)(&Table);
      X(_VXMtableAddRef)(Table);
      if (LateTakesReference)
         CHECK(ok(X(_VXMengineAddRef)(LateEngine)));
      if (ok(X(_VXMengineParseMessageA)(LateEngine, LargeAdt, &Index, Table)) && Index == 0)
         atomic_fetch_add(&LateServed, 1);
      X(_VXMtableRelease)(Table);
   }
}

static void* lateThread(void* CallIn)
{
   if ((intptr_t)CallIn == 2)
   {
      /* An engine of its own before the end: the library's destructor runs in round 1. */
      uint64_t Count = 0;
      CHECK(ok(X(_VXMengineCountOfMessage)(LateEngine, &Count)));
   }
   CHECK(pthread_setspecific(LateKey, CallIn) == 0);
   return NULL;
}

static void lateThreads(int Threads, intptr_t CallIn)
{
   int t;
   for (t = 0; t < Threads; ++t)
   {
      pthread_t Thread;
      CHECK(pthread_create(&Thread, NULL, lateThread, (void*)CallIn) == 0);
      pthread_join(Thread, NULL);
   }
}

/* The heap in use without the object pool's pages: a thread whose first call came in its last
 * round of key destructors also leaves the pool it took, which no destructor hands on (printed
 * apart). */
static long allocatedBytes(void)
{
   return (long)heapInUse() - (long)poolResidentBytes();
}

static void lastRound(void)
{
   enum
   {
      Threads = 40,
      /* The engines of threads that ended wait at most until the handle's entries have doubled
       * (from 8): a few, never all of them. */
      MostEnginesKept = 12,
      Slack = 24 * 1024
   };
   long Before, Kept, Engine;
   long long PoolBefore;
   CHECK(pthread_key_create(&LateKey, lateDestructor) == 0);
   makeLargeAdt();
   LateEngine = newHeldEngine();
   CHECK(ok(X(_VXMengineLoad)(LateEngine, PlainPath)));

   lateThreads(4, 2);
   CHECK(atomic_load(&LateRefused) == 4);
#ifdef __SANITIZE_THREAD__
   /* ThreadSanitizer ends its own record of a thread in the last round of key destructors,
    * before the host's key destructors of that round: nothing can run there under it. */
   releaseEngine(LateEngine);
   pthread_key_delete(LateKey);
   return;
#endif

   /* One round to fill the allocator's caches, then what the engine of one such thread holds
    * (its parse state holds the 64 KB message): four of them wait together. */
   lateThreads(1, PTHREAD_DESTRUCTOR_ITERATIONS);
   Before = allocatedBytes();
   PoolBefore = poolResidentBytes();
   lateThreads(4, PTHREAD_DESTRUCTOR_ITERATIONS);
   Engine = (allocatedBytes() - Before) / 4;
   CHECK(Engine > 64 * 1024);
   lateThreads(Threads, PTHREAD_DESTRUCTOR_ITERATIONS);
   CHECK(atomic_load(&LateServed) == Threads + 5);
   Kept = allocatedBytes() - Before;
   printf("last round: %ld bytes kept after %d threads, %ld for one engine\n", Kept, Threads + 4,
          Engine);
   if (Kept > MostEnginesKept * Engine)
   {
      fprintf(stderr, "the engines of %d threads that called in their last round kept %ld bytes\n",
              Threads + 4, Kept);
      ++Failures;
   }
   releaseEngine(LateEngine);
   Kept = allocatedBytes() - Before;
   printf("last round: %ld bytes kept after the last release, %lld bytes of pool pages\n", Kept,
          poolResidentBytes() - PoolBefore);
   if (Kept > Slack)
   {
      fprintf(stderr, "after the last release, the threads' engines kept %ld bytes\n", Kept);
      ++Failures;
   }

   /* The only reference, taken in a thread's last round: that thread ended without a word, and
    * the main thread, which holds none, releases it all the same. */
   {
      uint64_t Count = 0;
      LateEngine = NULL;
      CHECK(ok(X(_VXMengineCreate)(&LateEngine)));
      CHECK(ok(X(_VXMengineLoad)(LateEngine, PlainPath)));
      LateTakesReference = 1;
      lateThreads(1, PTHREAD_DESTRUCTOR_ITERATIONS);
      LateTakesReference = 0;
      CHECK(ok(X(_VXMengineRelease)(LateEngine)));
      CHECK(startsWith(takeError(X(_VXMengineCountOfMessage)(LateEngine, &Count)),
                       "The engine handle names no engine"));
   }
   pthread_key_delete(LateKey);
}

/* --- endedReferences ----------------------------------------------------------------------- */

enum
{
   Owners = 8
};
static VXMhandle Owned[Owners];
static uint64_t SampleMessages;

static long long residentBytes(void)
{
   long Pages = 0, Resident = 0;
   FILE* Statm = fopen("/proc/self/statm", "r");
   if (Statm == NULL)
      return 0;
   if (fscanf(Statm, "%ld %ld", &Pages, &Resident) != 2)
      Resident = 0;
   fclose(Statm);
   return (long long)Resident * sysconf(_SC_PAGESIZE);
}

/* Makes a handle, takes its reference, loads and parses, and ends without a release. */
static void* ownAndEnd(void* Slot)
{
   VXMhandle Table = newTable();
   uint64_t Index = 99;
   VXMhandle* pEngine = (VXMhandle*)Slot;
   *pEngine = loadSampleEngine();
   CHECK(*pEngine != NULL);
   CHECK(ok(X(_VXMengineParseMessageA)(*pEngine, SampleAdtA01, &Index, Table)));
   CHECK(ok(X(_VXMtableRelease)(Table)));
   return NULL;
}

static void endedReferences(void)
{
   enum
   {
      /* The sample's bytes, which a per-thread handle keeps while it holds a reference. */
      DefinitionBytes = 1500 * 1000
   };
   long long Before, After;
   int i;
   {
      VXMhandle Engine = loadSampleEngine();
      CHECK(ok(X(_VXMengineCountOfMessage)(Engine, &SampleMessages)) && SampleMessages > 0);
      releaseEngine(Engine);
   }
   for (i = 0; i < Owners; ++i)
   {
      pthread_t Thread;
      CHECK(pthread_create(&Thread, NULL, ownAndEnd, &Owned[i]) == 0);
      pthread_join(Thread, NULL);
   }
   /* Each handle serves on: its reference stays. */
   for (i = 0; i < Owners; ++i)
   {
      uint64_t Count = 0;
      CHECK(ok(X(_VXMengineCountOfMessage)(Owned[i], &Count)) && Count == SampleMessages);
   }
   Before = residentBytes();
   /* The main thread holds no reference of its own: it releases the handle's. */
   for (i = 0; i < Owners; ++i)
   {
      uint64_t Count = 0;
      CHECK(ok(X(_VXMengineRelease)(Owned[i])));
      CHECK(startsWith(takeError(X(_VXMengineCountOfMessage)(Owned[i], &Count)),
                       "The engine handle names no engine"));
   }
   After = residentBytes();
   printf("ended references: %lld bytes given back by %d last releases\n", Before - After, Owners);
   if (Before - After < (long long)Owners * DefinitionBytes * 3 / 4)
   {
      fprintf(stderr, "the last releases of %d handles gave back %lld bytes\n", Owners,
              Before - After);
      ++Failures;
   }
}

int main(int argc, char** argv)
{
   /* Before the library is loaded, as a runtime's own keys are. */
   if (pthread_key_create(&RuntimeKey, runtimeLetsGo) != 0)
      return 2;
   if (openHarness(argc, argv) != 0)
      return 2;
   runtimeTakes();
   writeDefinition("plain", "STANDARD", "", 0, PlainPath, sizeof PlainPath);
   setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
   threadEnds();
   lastRound();
   endedReferences();
   unsetenv("VXM_JAVA_THREAD_LOCK");
   CHECK(atomic_load(&OutsideCalls) == 0);
   return closeHarness();
}
