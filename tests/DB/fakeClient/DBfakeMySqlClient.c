/* A stand-in MySQL client library for the loader tests: it reports the version given at build
   time and exports the client functions except those the build leaves out. */
#define _GNU_SOURCE
#include <stddef.h>

#define EXPORT __attribute__((visibility("default")))

#ifndef FAKE_VERSION
#define FAKE_VERSION "10.5.8"
#endif

EXPORT const char* mysql_get_client_info(void) { return FAKE_VERSION; }

#define STUB(Name) EXPORT void* Name(void) { return NULL; }
STUB(mysql_close)
STUB(mysql_data_seek)
STUB(mysql_error)
STUB(mysql_fetch_fields)
STUB(mysql_fetch_lengths)
STUB(mysql_fetch_row)
STUB(mysql_free_result)
STUB(mysql_init)
STUB(mysql_list_dbs)
STUB(mysql_list_tables)
STUB(mysql_num_fields)
STUB(mysql_num_rows)
#ifndef FAKE_WITHOUT_PING
STUB(mysql_ping)
#endif
STUB(mysql_query)
STUB(mysql_errno)
STUB(mysql_store_result)
STUB(mysql_thread_init)
STUB(mysql_thread_end)
STUB(mysql_real_connect)
STUB(mysql_list_fields)
STUB(mysql_library_end)
#ifndef FAKE_WITHOUT_TRANSACTIONS
STUB(mysql_commit)
STUB(mysql_rollback)
STUB(mysql_autocommit)
#endif
#ifdef FAKE_TOUCHES_SIGNALS
#include <dlfcn.h>
#include <signal.h>

#include "DBfakeHandshake.h"

/* As real clients do: a handler set when the library is loaded, SIGPIPE ignored at its
   initialisation, a signal of the caller's thread blocked. The host may meet the client just
   before it ignores SIGPIPE and just after. */
static void clientHandler(int Signal) { (void)Signal; }

__attribute__((constructor)) static void setHandlerAtLoad(void) { signal(SIGHUP, clientHandler); }

/* Where the client's imports of the functions that set dispositions and look functions up led
   at its last initialisation. */
static void* ImportsAtInitialisation[3];

EXPORT void* const* fake_imports_at_initialisation(void) { return ImportsAtInitialisation; }

EXPORT int mysql_library_init(int Argc, char** Argv, char** Groups)
{
   sigset_t Blocked;
   ImportsAtInitialisation[0] = (void*)&signal;
   ImportsAtInitialisation[1] = (void*)&sigaction;
   ImportsAtInitialisation[2] = (void*)&dlsym;
   DBfakeMeetTheHost();
   signal(SIGPIPE, SIG_IGN);
   DBfakeMeetTheHost();
   signal(SIGINT, SIG_DFL);
   sigemptyset(&Blocked);
   sigaddset(&Blocked, SIGUSR1);
   pthread_sigmask(SIG_BLOCK, &Blocked, NULL);
   return 0;
}

/* As a driver manager does: loads a driver, looks its entry up and allocates an environment. */
EXPORT int fake_load_driver(const char* Path)
{
   void* pDriver = dlopen(Path, RTLD_NOW | RTLD_LOCAL);
   short (*Allocate)(short, void*, void**) =
      pDriver ? (short (*)(short, void*, void**))dlsym(pDriver, "SQLAllocHandle") : NULL;
   short (*Free)(short, void*) =
      pDriver ? (short (*)(short, void*))dlsym(pDriver, "SQLFreeHandle") : NULL;
   void* pEnvironment = NULL;
   if (!Allocate || !Free || Allocate(1, NULL, &pEnvironment) != 0)
      return -1;
   Free(1, pEnvironment);
   return 0;
}
#elif defined(FAKE_PLUGIN_THREAD)
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* As a client whose plugin starts a thread at the client's first initialisation: the thread
   walks the loaded objects (as every C++ exception's unwinding does), and while it holds the
   loader's list, a signal reaches it whose handler sets itself again with signal(). Meanwhile
   the initialising thread looks a function up (as a client does in the plugin it loads). The
   signal comes once the initialising thread is waiting (after its lookup, or inside it). */
static pid_t InitialisingThread;
static int InWalk[2];
static volatile int LookingUp;

static void setAgain(int Signal) { signal(Signal, setAgain); }

/* Whether the initialising thread sleeps (waits on a lock, a join or a descriptor). */
static int initialiserWaits(void)
{
   char Path[64], Text[512];
   const char* pState;
   FILE* pStat;
   size_t Length;
   snprintf(Path, sizeof Path, "/proc/self/task/%d/stat", (int)InitialisingThread);
   pStat = fopen(Path, "r");
   if (!pStat)
      return 1;
   Length = fread(Text, 1, sizeof Text - 1, pStat);
   fclose(pStat);
   Text[Length] = 0;
   pState = strrchr(Text, ')');
   return pState && (pState[2] == 'S' || pState[2] == 'D');
}

static int walk(struct dl_phdr_info* pInfo, size_t Size, void* pData)
{
   const struct timespec Millisecond = {0, 1000000};
   char Byte = 'w';
   int Tries;
   (void)pInfo, (void)Size, (void)pData;
   if (write(InWalk[1], &Byte, 1) != 1)
      return 1;
   while (!__atomic_load_n(&LookingUp, __ATOMIC_ACQUIRE))
      nanosleep(&Millisecond, NULL);
   for (Tries = 0; Tries < 5000 && !initialiserWaits(); ++Tries)
      nanosleep(&Millisecond, NULL);
   raise(SIGUSR2);
   return 1;
}

static void* pluginThread(void* pUnused)
{
   (void)pUnused;
   dl_iterate_phdr(walk, NULL);
   return NULL;
}

EXPORT int mysql_library_init(int Argc, char** Argv, char** Groups)
{
   pthread_t Thread;
   char Byte;
   signal(SIGUSR2, setAgain);
   InitialisingThread = gettid();
   if (pipe(InWalk) != 0 || pthread_create(&Thread, NULL, pluginThread, NULL) != 0)
      return 1;
   if (read(InWalk[0], &Byte, 1) != 1)
      return 1;
   __atomic_store_n(&LookingUp, 1, __ATOMIC_RELEASE);
   (void)dlsym(RTLD_DEFAULT, "mysql_get_client_info");
   pthread_join(Thread, NULL);
   close(InWalk[0]);
   close(InWalk[1]);
   return 0;
}
#else
EXPORT int mysql_library_init(int Argc, char** Argv, char** Groups) { return 0; }
#endif
