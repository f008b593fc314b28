/* A stand-in MySQL client library for the loader tests: it reports the version given at build
   time and exports the client functions except those the build leaves out. */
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
   initialisation, a signal of the caller's thread blocked. */
static void clientHandler(int Signal) { (void)Signal; }

__attribute__((constructor)) static void setHandlerAtLoad(void) { signal(SIGHUP, clientHandler); }

EXPORT int mysql_library_init(int Argc, char** Argv, char** Groups)
{
   sigset_t Blocked;
   DBfakeMeetTheHost();
   signal(SIGPIPE, SIG_IGN);
   signal(SIGINT, SIG_DFL);
   sigemptyset(&Blocked);
   sigaddset(&Blocked, SIGUSR1);
   pthread_sigmask(SIG_BLOCK, &Blocked, NULL);
   return 0;
}

/* The function the client's import of signal() reaches. */
EXPORT void* fake_signal_function(void) { return (void*)&signal; }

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
#else
EXPORT int mysql_library_init(int Argc, char** Argv, char** Groups) { return 0; }
#endif
