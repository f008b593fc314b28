/* Asks the thread that holds the interpreter's global lock to give it up while a thread of the
 * library waits for it.
 *
 * The interpreter's own request does not do that across interpreters: a thread waiting for the
 * global lock sets the drop request of its own interpreter (3.11 keeps the request and the
 * evaluation loop's breaker per interpreter), and a thread computing in another interpreter,
 * such as a script's thread in an engine's sub-interpreter, never sees it, so the waiter waits
 * until that thread blocks or ends. While a thread of the library waits, a helper thread
 * therefore sets the request on the interpreter of the holder, once every switch interval, as
 * the waiter would have set it on its own. Written in C against the interpreter's internal
 * structures of the version the library is built with. */
#define Py_BUILD_CORE 1
#include <Python.h>

#include "LANswitchRequest.h"

#if PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
#include <internal/pycore_interp.h>
#include <internal/pycore_runtime.h>

#include <pthread.h>
#include <signal.h>
#include <time.h>

static pthread_mutex_t LANswitchMutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t LANswitchWaiting = PTHREAD_COND_INITIALIZER;
/* The thread states with which threads of the library wait, each counted once per waiter. */
enum
{
   LANmaxWaiters = 256
};
static PyThreadState* LANwaiters[LANmaxWaiters];
static unsigned LANcountOfWaiter = 0;
/* The helper runs from the first wait until LANswitchHelperStop, which joins it. */
static int LANhelperRuns = 0;
static int LANhelperStopping = 0;
static pthread_t LANhelperThread;
/* The interpreters on which the helper set a drop request since a waiter last took the lock.
 * The holder it found may have left that interpreter before it saw the request (the library
 * swaps thread states while holding the lock, and the lock's record of its holder follows only
 * takes and drops): a request left standing would make the next thread that computes there
 * give the lock up and wait for a taker, for ever when nobody else wants the lock. A waiter
 * that took the lock withdraws them. */
static PyInterpreterState* LANflagged[LANmaxWaiters];
static unsigned LANcountOfFlagged = 0;
/* Whether the helper is in its timed rounds, in which it looks for waiters once every switch
 * interval: a waiter then needs no wake-up, which keeps the uncontended take of the lock free of
 * system calls while a host is busy. After this many rounds without a waiter it sleeps until the
 * next one comes. */
static int LANhelperWatching = 0;
enum
{
   LANidleRoundsBeforeSleep = 200
};

static int LANisWaiter(PyThreadState* pState)
{
   for (unsigned Index = 0; Index < LANcountOfWaiter; ++Index)
      if (LANwaiters[Index] == pState)
         return 1;
   return 0;
}

/* Records that a request is set on pInterpreter; 0 when there is no room to record it (the
 * request is then not made). Called with LANswitchMutex held. */
static int LANflag(PyInterpreterState* pInterpreter)
{
   for (unsigned Index = 0; Index < LANcountOfFlagged; ++Index)
      if (LANflagged[Index] == pInterpreter)
         return 1;
   if (LANcountOfFlagged == LANmaxWaiters)
      return 0;
   LANflagged[LANcountOfFlagged++] = pInterpreter;
   return 1;
}

/* Withdraws the requests the helper set, on those of their interpreters that still exist
 * (looked up under the runtime's lock, so that none is freed meanwhile). Called with
 * LANswitchMutex held, by a waiter that holds the global lock: no thread waits for a taker
 * then, since the record of the holder names the waiter, and a thread that ends a drop of the
 * lock later finds no request. Another waiter's request is made again within an interval. */
static void LANwithdrawRequests(void)
{
   _PyRuntimeState* pRuntime = &_PyRuntime;
   if (LANcountOfFlagged == 0 || !pRuntime->interpreters.mutex)
   {
      LANcountOfFlagged = 0;
      return;
   }
   PyThread_acquire_lock(pRuntime->interpreters.mutex, WAIT_LOCK);
   for (PyInterpreterState* pInterpreter = pRuntime->interpreters.head; pInterpreter;
        pInterpreter = pInterpreter->next)
   {
      for (unsigned Index = 0; Index < LANcountOfFlagged; ++Index)
         if (LANflagged[Index] == pInterpreter)
            _Py_atomic_store_relaxed(&pInterpreter->ceval.gil_drop_request, 0);
   }
   PyThread_release_lock(pRuntime->interpreters.mutex);
   LANcountOfFlagged = 0;
}

/* Sets the drop request on the interpreter whose thread holds the global lock, as the waiter
 * would set it on its own. A request with nobody waiting would make the holder wait for ever
 * for a taker, so it is made only while the holder is not one of the waiters (each of which
 * then has still to take the lock) and under the lock's own mutex, so that the holder cannot
 * change meanwhile. The holder is looked up in the interpreters' lists under the runtime's
 * lock, so that neither it nor its interpreter is freed meanwhile. Called with LANswitchMutex
 * held. */
static void LANrequestSwitchFromHolder(void)
{
   _PyRuntimeState* pRuntime = &_PyRuntime;
   struct _gil_runtime_state* pGil = &pRuntime->ceval.gil;
   if (!pRuntime->interpreters.mutex)
      return;
   PyThread_acquire_lock(pRuntime->interpreters.mutex, WAIT_LOCK);
   pthread_mutex_lock(&pGil->mutex);
   PyThreadState* pHolder = (PyThreadState*)_Py_atomic_load_relaxed(&pGil->last_holder);
   if (_Py_atomic_load_relaxed(&pGil->locked) && pHolder && !LANisWaiter(pHolder))
   {
      for (PyInterpreterState* pInterpreter = pRuntime->interpreters.head; pInterpreter;
           pInterpreter = pInterpreter->next)
      {
         for (PyThreadState* pState = pInterpreter->threads.head; pState; pState = pState->next)
         {
            if (pState == pHolder && LANflag(pInterpreter))
            {
               _Py_atomic_store_relaxed(&pInterpreter->ceval.gil_drop_request, 1);
               _Py_atomic_store_relaxed(&pInterpreter->ceval.eval_breaker, 1);
            }
         }
      }
   }
   pthread_mutex_unlock(&pGil->mutex);
   PyThread_release_lock(pRuntime->interpreters.mutex);
}

static void LANendOfRound(struct timespec* pUntil)
{
   unsigned long Interval = _PyEval_GetSwitchInterval();
   clock_gettime(CLOCK_REALTIME, pUntil);
   pUntil->tv_sec += (time_t)(Interval / 1000000);
   pUntil->tv_nsec += (long)(Interval % 1000000) * 1000;
   if (pUntil->tv_nsec >= 1000000000)
   {
      pUntil->tv_sec += 1;
      pUntil->tv_nsec -= 1000000000;
   }
}

/* Once every switch interval while threads wait, asks the holder to give the lock up. A waiter
 * is found at most one interval after it came, so none waits longer than the interval for the
 * request; one that gets the lock before the round ends needs none. */
static void* LANswitchHelper(void* pUnused)
{
   (void)pUnused;
   pthread_mutex_lock(&LANswitchMutex);
   while (!LANhelperStopping)
   {
      while (LANcountOfWaiter == 0 && !LANhelperStopping)
         pthread_cond_wait(&LANswitchWaiting, &LANswitchMutex);
      LANhelperWatching = 1;
      for (unsigned IdleRounds = 0; IdleRounds < LANidleRoundsBeforeSleep && !LANhelperStopping;)
      {
         struct timespec Until;
         LANendOfRound(&Until);
         while (!LANhelperStopping &&
                pthread_cond_timedwait(&LANswitchWaiting, &LANswitchMutex, &Until) == 0)
            ;
         if (LANcountOfWaiter > 0)
         {
            LANrequestSwitchFromHolder();
            IdleRounds = 0;
         }
         else
            ++IdleRounds;
      }
      LANhelperWatching = 0;
   }
   pthread_mutex_unlock(&LANswitchMutex);
   return NULL;
}

/* A child of fork() has no helper: its first waiter starts one. */
static void LANswitchAfterForkChild(void)
{
   pthread_mutex_init(&LANswitchMutex, NULL);
   pthread_cond_init(&LANswitchWaiting, NULL);
   LANcountOfWaiter = 0;
   LANcountOfFlagged = 0;
   LANhelperRuns = 0;
   LANhelperStopping = 0;
   LANhelperWatching = 0;
}

void LANremakeInterpreterLocksInChild(void)
{
   _PyRuntimeState* pRuntime = &_PyRuntime;
   struct _gil_runtime_state* pGil = &pRuntime->ceval.gil;
   /* As the interpreter makes them: its timed waits count on the monotonic clock. */
   pthread_condattr_t Monotonic;
   pthread_condattr_init(&Monotonic);
   pthread_condattr_setclock(&Monotonic, CLOCK_MONOTONIC);
   pthread_mutex_init(&pGil->mutex, NULL);
   pthread_cond_init(&pGil->cond, &Monotonic);
   pthread_mutex_init(&pGil->switch_mutex, NULL);
   pthread_cond_init(&pGil->switch_cond, &Monotonic);
   pthread_condattr_destroy(&Monotonic);
   if (pRuntime->interpreters.mutex)
      _PyThread_at_fork_reinit(&pRuntime->interpreters.mutex);
   /* A request made for a waiter of the parent would make the calling thread, giving the lock
    * up, wait for ever for a taker that the child does not have. */
   for (PyInterpreterState* pInterpreter = pRuntime->interpreters.head; pInterpreter;
        pInterpreter = pInterpreter->next)
      _Py_atomic_store_relaxed(&pInterpreter->ceval.gil_drop_request, 0);
}

int LANswitchWaitBegin(PyThreadState* pWaiter)
{
   static int AtForkSet = 0;
   pthread_mutex_lock(&LANswitchMutex);
   if (!AtForkSet)
   {
      pthread_atfork(NULL, NULL, LANswitchAfterForkChild);
      AtForkSet = 1;
   }
   if (!LANhelperRuns)
   {
      /* The helper takes none of the host's signals. */
      sigset_t All, Before;
      sigfillset(&All);
      pthread_sigmask(SIG_SETMASK, &All, &Before);
      if (pthread_create(&LANhelperThread, NULL, LANswitchHelper, NULL) == 0)
         LANhelperRuns = 1;
      pthread_sigmask(SIG_SETMASK, &Before, NULL);
   }
   const int Registered = LANhelperRuns && LANcountOfWaiter < LANmaxWaiters;
   if (Registered)
   {
      LANwaiters[LANcountOfWaiter++] = pWaiter;
      if (!LANhelperWatching)
         pthread_cond_broadcast(&LANswitchWaiting);
   }
   pthread_mutex_unlock(&LANswitchMutex);
   return Registered;
}

void LANswitchHelperStop(void)
{
   pthread_mutex_lock(&LANswitchMutex);
   const int Runs = LANhelperRuns;
   LANhelperStopping = Runs;
   pthread_cond_broadcast(&LANswitchWaiting);
   pthread_mutex_unlock(&LANswitchMutex);
   if (!Runs)
      return;
   pthread_join(LANhelperThread, NULL);
   pthread_mutex_lock(&LANswitchMutex);
   LANhelperRuns = 0;
   LANhelperStopping = 0;
   LANhelperWatching = 0;
   pthread_mutex_unlock(&LANswitchMutex);
}

void LANswitchWaitEnd(PyThreadState* pWaiter)
{
   pthread_mutex_lock(&LANswitchMutex);
   for (unsigned Index = 0; Index < LANcountOfWaiter; ++Index)
   {
      if (LANwaiters[Index] == pWaiter)
      {
         LANwaiters[Index] = LANwaiters[--LANcountOfWaiter];
         break;
      }
   }
   LANwithdrawRequests();
   pthread_mutex_unlock(&LANswitchMutex);
}

#else

void LANremakeInterpreterLocksInChild(void)
{
}

void LANswitchHelperStop(void)
{
}

int LANswitchWaitBegin(PyThreadState* pWaiter)
{
   (void)pWaiter;
   return 0;
}

void LANswitchWaitEnd(PyThreadState* pWaiter)
{
   (void)pWaiter;
}

#endif
