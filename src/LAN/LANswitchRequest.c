/* Asks the thread that holds the interpreter's global lock to give it up while another thread
 * waits for it.
 *
 * The interpreter's own request does not do that across interpreters: a thread waiting for the
 * global lock sets the drop request of its own interpreter (3.11 keeps the request and the
 * evaluation loop's breaker per interpreter), and a thread computing in another interpreter,
 * such as a script's thread in an engine's sub-interpreter, never sees it, so the waiter waits
 * until that thread blocks or ends. A helper thread therefore sets the request on the
 * interpreter the holder computes in, once every switch interval, as the waiter would have set it
 * on its own: for the threads of the library that wait through LANswitchWaitBegin, and for the
 * threads the interpreter itself makes wait inside a script (after a sleep, I/O, an import, a
 * thread's start), whose own request it finds standing on another interpreter than the holder's.
 * Nothing tells the helper of the latter, so it keeps looking while threads may compete: while a
 * thread that a script started lives, or more than one thread of the host holds the library's
 * interpreter lock. A thread of another interpreter comes to compete only through a call into
 * the library (an engine's script on a host thread, a callback's call into another engine), whose
 * take of the lock wakes the helper. Written in C against the interpreter's internal structures
 * of the version the library is built with. */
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
/* The interpreter on which the helper set the drop request, and the lock's count of switches
 * then. With the interpreter's forced switching, a thread that gives the lock up while its
 * interpreter's request stands waits until another thread takes the lock: a request left
 * standing where nobody waits would make the next thread that computes there wait for ever. The
 * holder the helper found may also leave that interpreter before it sees the request (the
 * library swaps thread states while holding the lock). So the request is withdrawn once the lock
 * changed hands, is free, or its holder computes elsewhere, and by a waiter of the library that
 * took the lock. */
static PyInterpreterState* LANrequestedOn = NULL;
static unsigned long LANrequestedAtSwitch = 0;
/* Whether the helper is in its timed rounds, in which it looks for waiters once every switch
 * interval: a waiter then needs no wake-up, which keeps the uncontended take of the lock free of
 * system calls while a host is busy. After this many rounds with nothing to look for it sleeps
 * until a waiter of the library comes. */
static int LANhelperWatching = 0;
/* Set by a waiter that came while the helper slept, until the helper starts its rounds: the
 * waiter may have taken the lock by then, and threads that may compete with it be left. */
static int LANwatchWanted = 0;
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

/* The interpreter whose list holds pState, or null. Called under the runtime's lock of the
 * lists, so that neither is freed meanwhile. */
static PyInterpreterState* LANinterpreterOf(PyThreadState* pState)
{
   if (!pState)
      return NULL;
   for (PyInterpreterState* pInterpreter = _PyRuntime.interpreters.head; pInterpreter;
        pInterpreter = pInterpreter->next)
   {
      for (PyThreadState* pOther = pInterpreter->threads.head; pOther; pOther = pOther->next)
         if (pOther == pState)
            return pInterpreter;
   }
   return NULL;
}

static int LANisListed(PyInterpreterState* pWanted)
{
   for (PyInterpreterState* pInterpreter = _PyRuntime.interpreters.head; pInterpreter;
        pInterpreter = pInterpreter->next)
      if (pInterpreter == pWanted)
         return 1;
   return 0;
}

static int LANrequestStands(PyInterpreterState* pInterpreter)
{
   return _Py_atomic_load_relaxed(&pInterpreter->ceval.gil_drop_request) != 0;
}

/* Withdraws the request the helper set, when its interpreter still exists. Called with
 * LANswitchMutex and the runtime's lock of the lists held. Another waiter's request is made again
 * within an interval. */
static void LANwithdrawListed(void)
{
   if (LANrequestedOn && LANisListed(LANrequestedOn))
      _Py_atomic_store_relaxed(&LANrequestedOn->ceval.gil_drop_request, 0);
   LANrequestedOn = NULL;
}

/* LANwithdrawListed under the runtime's lock. Called with LANswitchMutex held. */
static void LANwithdrawRequest(void)
{
   _PyRuntimeState* pRuntime = &_PyRuntime;
   if (!LANrequestedOn || !pRuntime->interpreters.mutex)
   {
      LANrequestedOn = NULL;
      return;
   }
   PyThread_acquire_lock(pRuntime->interpreters.mutex, WAIT_LOCK);
   LANwithdrawListed();
   PyThread_release_lock(pRuntime->interpreters.mutex);
}

/* Whether a thread of an interpreter other than pHolders waits for the lock: the interpreter sets
 * its own interpreter's request after a switch interval of waiting, and the thread that takes
 * the lock next there withdraws it. */
static int LANotherInterpreterWaits(PyInterpreterState* pHolders)
{
   for (PyInterpreterState* pInterpreter = _PyRuntime.interpreters.head; pInterpreter;
        pInterpreter = pInterpreter->next)
      if (pInterpreter != pHolders && LANrequestStands(pInterpreter))
         return 1;
   return 0;
}

/* The threads that scripts started and that still run, in every interpreter. */
static long LANcountScriptThreads(void)
{
   long Count = 0;
   for (PyInterpreterState* pInterpreter = _PyRuntime.interpreters.head; pInterpreter;
        pInterpreter = pInterpreter->next)
      Count += __atomic_load_n(&pInterpreter->threads.count, __ATOMIC_RELAXED);
   return Count;
}

/* One round of the helper, with LANswitchMutex held; whether anything may still need it (a
 * waiter, a request standing, threads that may compete).
 *
 * Under the runtime's lock of the lists and the lock's own mutex, so that no waiter takes the
 * lock and no interpreter or thread state is freed meanwhile, it finds the interpreter the holder
 * computes in: that of the current thread state (the library swaps thread states while holding
 * the lock, which the lock's record of its holder does not follow), or of the lock's last holder
 * between a take and the swap that follows it. When a waiter of the library, or a thread of
 * another interpreter, waits, the request is set there as the waiter would set it on its own. It
 * is never made while the holder is one of the library's waiters (each of which has still to take
 * the lock otherwise). A request set in an earlier round is withdrawn first unless the same holder
 * still holds the lock in the same interpreter. */
static int LANlookRound(void)
{
   _PyRuntimeState* pRuntime = &_PyRuntime;
   struct _gil_runtime_state* pGil = &pRuntime->ceval.gil;
   long ScriptThreads = 0;
   if (pRuntime->interpreters.mutex)
   {
      PyThread_acquire_lock(pRuntime->interpreters.mutex, WAIT_LOCK);
      pthread_mutex_lock(&pGil->mutex);
      /* -1 before the lock is made: never seen by the helper, which runs in between. */
      const int LockState = _Py_atomic_load_relaxed(&pGil->locked);
      const int Locked = LockState > 0;
      const unsigned long Switch = pGil->switch_number;
      PyThreadState* pHolder =
          (PyThreadState*)_Py_atomic_load_relaxed(&pRuntime->gilstate.tstate_current);
      PyInterpreterState* pHolders = LANinterpreterOf(pHolder);
      if (!pHolders)
      {
         pHolder = (PyThreadState*)_Py_atomic_load_relaxed(&pGil->last_holder);
         pHolders = LANinterpreterOf(pHolder);
      }
      if (!Locked || LANisWaiter(pHolder))
         pHolders = NULL;
      if (LANrequestedOn && (LANrequestedOn != pHolders || LANrequestedAtSwitch != Switch ||
                             !LANrequestStands(LANrequestedOn)))
         LANwithdrawListed();
      if (pHolders && !LANrequestStands(pHolders) &&
          (LANcountOfWaiter > 0 || LANotherInterpreterWaits(pHolders)))
      {
         _Py_atomic_store_relaxed(&pHolders->ceval.gil_drop_request, 1);
         _Py_atomic_store_relaxed(&pHolders->ceval.eval_breaker, 1);
         LANrequestedOn = pHolders;
         LANrequestedAtSwitch = Switch;
      }
      /* A thread that gave the lock up while a request stood that was made for a holder since
       * gone waits for a taker that may never come: while the lock is free, it is woken (to it a
       * wake-up like any other: it goes on and takes the lock again itself). */
      if (LockState == 0)
      {
         pthread_mutex_lock(&pGil->switch_mutex);
         pthread_cond_broadcast(&pGil->switch_cond);
         pthread_mutex_unlock(&pGil->switch_mutex);
      }
      ScriptThreads = LANcountScriptThreads();
      pthread_mutex_unlock(&pGil->mutex);
      PyThread_release_lock(pRuntime->interpreters.mutex);
   }
   return LANcountOfWaiter > 0 || LANrequestedOn || ScriptThreads > 0 ||
          LANthreadsHoldingInterpreterLock() > 1;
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

/* Once every switch interval while it may be needed, asks the holder to give the lock up for a
 * waiter. A waiter is found at most one interval after it came, or after it set its own
 * interpreter's request, so none waits much longer than the interval for the request; one that
 * gets the lock before the round ends needs none. */
static void* LANswitchHelper(void* pUnused)
{
   (void)pUnused;
   pthread_mutex_lock(&LANswitchMutex);
   while (!LANhelperStopping)
   {
      while (!LANwatchWanted && LANcountOfWaiter == 0 && !LANhelperStopping)
         pthread_cond_wait(&LANswitchWaiting, &LANswitchMutex);
      LANwatchWanted = 0;
      LANhelperWatching = 1;
      for (unsigned IdleRounds = 0; IdleRounds < LANidleRoundsBeforeSleep && !LANhelperStopping;)
      {
         struct timespec Until;
         LANendOfRound(&Until);
         while (!LANhelperStopping &&
                pthread_cond_timedwait(&LANswitchWaiting, &LANswitchMutex, &Until) == 0)
            ;
         if (LANhelperStopping)
            break;
         if (LANlookRound())
            IdleRounds = 0;
         else
            ++IdleRounds;
      }
      LANhelperWatching = 0;
   }
   LANwithdrawRequest();
   pthread_mutex_unlock(&LANswitchMutex);
   return NULL;
}

/* A child of fork() has no helper: its first waiter starts one. */
static void LANswitchAfterForkChild(void)
{
   pthread_mutex_init(&LANswitchMutex, NULL);
   pthread_cond_init(&LANswitchWaiting, NULL);
   LANcountOfWaiter = 0;
   LANrequestedOn = NULL;
   LANwatchWanted = 0;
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
      {
         LANwatchWanted = 1;
         pthread_cond_broadcast(&LANswitchWaiting);
      }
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
   LANwatchWanted = 0;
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
   LANwithdrawRequest();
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
