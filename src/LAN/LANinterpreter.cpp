// The process-wide interpreter: start, finalisation and the per-thread recursive lock.
#include <Python.h>

#include "LANinterpreter.h"

#include "../COL/COLerror.h"
#include "../COL/COLhashmap.h"
#include "../COL/COLmutex.h"
#include "LANbridgeModules.h"
#include "LANioRedirectModule.h"
#include "LANscriptLimits.h"
#include "LANsubInterpreterEnd.h"
#include "LANtarsioModule.h"

#include <atomic>
#include <climits>
#include <mutex>
#include <new>
#include <pthread.h>
#include <unistd.h>

namespace
{

// Run in the main interpreter right after the start. Python 3 has no setdefaultencoding; the
// text swallows that error itself, and conversions use Latin-1 throughout instead.
const char LANstartupText[] = "try:\n"
                              "  import sys\n"
                              "  sys.path.append('../lib')\n"
                              "  sys.setdefaultencoding('latin1')\n"
                              "except:\n"
                              "  pass\n";

struct LANinterpreterState
{
   // The main interpreter's first thread state; null until the interpreter runs.
   std::atomic<PyThreadState*> pMainThreadState{nullptr};
   // Set when the start failed; the text is thrown again on every later attempt.
   bool StartFailed = false;
   COLstring StartError;
   bool Finalized = false;
   int CountOfEngine = 0;
   COLmutex StartMutex;

   // How many threads hold a level of the interpreter lock (each thread counts its own levels
   // in LevelsOfThread, so that taking a level allocates nothing).
   std::atomic<int> ThreadsHoldingLock{0};
   COLmutex LockMutex;
   // The main-interpreter thread state with which each thread takes the global lock.
   COLhashmap<unsigned long long, PyThreadState*, COLhash<unsigned long long>> BaseThreadState;
};

// The calling thread's interpreter-lock levels, and whether its first level found the global
// lock already held by the thread itself (a thread that a script started).
thread_local unsigned int LevelsOfThread = 0;
thread_local bool EnteredHoldingGlobalLock = false;
// The calling thread's nested allow-threads scopes.
thread_local unsigned int AllowLevelsOfThread = 0;
// Whether the calling thread's main-interpreter state was made on this thread. The interpreter
// ties a thread to the first state made on it, and LANholdsGlobalLock asks that tie: a thread
// must be tied to a state that no other thread makes current, which its own lock state is. A
// state found under its id otherwise belongs to an ended thread that had the same id.
thread_local bool HasOwnBaseThreadState = false;

// Whether the calling thread holds the global lock: its thread state is the current one.
bool LANholdsGlobalLock()
{
   PyThreadState* pOwn = PyGILState_GetThisThreadState();
   return pOwn && pOwn == _PyThreadState_UncheckedGet();
}

// Never destroyed: threads may still use the lock while static objects are torn down.
LANinterpreterState& LANinterpreter()
{
   static LANinterpreterState* pState = new LANinterpreterState;
   return *pState;
}

// The host's own path as the program name keeps the interpreter from searching PATH for a
// "python3" of another build, whose library it might then pick up.
void LANsetProgramName(PyConfig& Config)
{
   char Path[PATH_MAX];
   ssize_t Length = readlink("/proc/self/exe", Path, sizeof(Path) - 1);
   if (Length <= 0)
      return;
   Path[Length] = '\0';
   PyConfig_SetBytesString(&Config, &Config.program_name, Path);
}

void LANthrowStartError(LANinterpreterState& State, const char* Step, PyStatus Status)
{
   COLstring Text("Unable to start the Python interpreter (");
   Text += Step;
   Text += ")";
   if (Status.err_msg)
   {
      Text += ": ";
      Text += Status.err_msg;
   }
   State.StartFailed = true;
   State.StartError = Text;
   throw COLerror(Text, 0x80000100);
}

// The table of built-in modules: Python's own, then the system's modules.
void LANaddBuiltinModules()
{
   PyImport_AppendInittab("varanex", &LANvaranexModuleEntry);
   PyImport_AppendInittab("_qorv_io", &LANioRedirectModuleInit);
   PyImport_AppendInittab("_qorv_tarsio", &LANtarsioModuleInit);
   PyImport_AppendInittab("davo", &LANdavoModuleEntry);
}

void LANstartLocked(LANinterpreterState& State)
{
   LANaddBuiltinModules();

   // The host owns the signal handlers and the locale: the interpreter changes neither.
   PyPreConfig PreConfig;
   PyPreConfig_InitPythonConfig(&PreConfig);
   PreConfig.configure_locale = 0;
   PyStatus Status = Py_PreInitialize(&PreConfig);
   if (PyStatus_Exception(Status))
      LANthrowStartError(State, "pre-initialisation", Status);

   PyConfig Config;
   PyConfig_InitPythonConfig(&Config);
   Config.install_signal_handlers = 0;
   Config.configure_c_stdio = 0;
   Config.parse_argv = 0;
   LANsetProgramName(Config);
   Status = Py_InitializeFromConfig(&Config);
   PyConfig_Clear(&Config);
   if (PyStatus_Exception(Status))
      LANthrowStartError(State, "initialisation", Status);

   PyThreadState* pMain = PyThreadState_Get();
   PyRun_SimpleString(LANstartupText);
   LANrefuseInterruptMain();
   // The global lock is free from here on; the starting thread takes it again with pMain.
   PyEval_SaveThread();
   {
      std::lock_guard<COLmutex> Guard(State.LockMutex);
      State.BaseThreadState[LANcurrentThreadId()] = pMain;
   }
   HasOwnBaseThreadState = true;
   State.pMainThreadState.store(pMain, std::memory_order_release);
}

// Finalises the interpreter when the process ends.
struct LANinterpreterFinalizer
{
   ~LANinterpreterFinalizer() { LANinterpreterFinalize(); }
} LANinterpreterFinalizerInstance;

} // namespace

unsigned long long LANcurrentThreadId()
{
   return static_cast<unsigned long long>(pthread_self());
}

void LANinterpreterStart()
{
   LANinterpreterState& State = LANinterpreter();
   if (State.pMainThreadState.load(std::memory_order_acquire))
      return;
   std::lock_guard<COLmutex> Guard(State.StartMutex);
   if (State.pMainThreadState.load(std::memory_order_relaxed))
      return;
   if (State.StartFailed)
      throw COLerror(State.StartError, 0x80000100);
   if (State.Finalized)
      throw COLerror("The Python interpreter has been finalised", 0x80000100);
   LANstartLocked(State);
}

void LANinterpreterEngineCreated()
{
   LANinterpreterState& State = LANinterpreter();
   std::lock_guard<COLmutex> Guard(State.StartMutex);
   ++State.CountOfEngine;
}

void LANinterpreterEngineDestroyed()
{
   LANinterpreterState& State = LANinterpreter();
   std::lock_guard<COLmutex> Guard(State.StartMutex);
   --State.CountOfEngine;
}

void LANinterpreterFinalize()
{
   LANinterpreterState& State = LANinterpreter();
   // A sub-interpreter whose threads have finished by now ends; one whose threads still run
   // counts as an engine, and the interpreter then stays (the threads end with the process).
   if (State.pMainThreadState.load() && LANsubInterpretersLeftToThreads())
   {
      LANinterpreterLockScope Lock;
      LANendFinishedSubInterpreters();
   }
   std::lock_guard<COLmutex> Guard(State.StartMutex);
   if (!State.pMainThreadState.load() || State.CountOfEngine > 0)
      return;

   PyThreadState* pBase = nullptr;
   {
      std::lock_guard<COLmutex> LockGuard(State.LockMutex);
      if (State.ThreadsHoldingLock.load() > 0)
         return;
      COLhashmapPlace Place = State.BaseThreadState.find(LANcurrentThreadId());
      pBase = Place ? State.BaseThreadState.value(Place) : nullptr;
   }
   if (!pBase)
      pBase = PyThreadState_New(PyThreadState_GetInterpreter(State.pMainThreadState.load()));
   PyEval_RestoreThread(pBase);
   Py_FinalizeEx();

   std::lock_guard<COLmutex> LockGuard(State.LockMutex);
   State.BaseThreadState.removeAll();
   State.pMainThreadState.store(nullptr);
   State.Finalized = true;
}

void LANinterpreterLockAcquire()
{
   LANinterpreterStart();
   LANinterpreterState& State = LANinterpreter();
   const unsigned long long Thread = LANcurrentThreadId();
   const unsigned int OldDepth = LevelsOfThread;
   PyThreadState* pBase = nullptr;
   PyThreadState* pEndedThreads = nullptr;
   if (OldDepth == 0)
   {
      // Only a thread's first level may allocate: its entry and its state, once.
      std::lock_guard<COLmutex> Guard(State.LockMutex);
      PyThreadState*& pState = State.BaseThreadState[Thread];
      if (!HasOwnBaseThreadState)
      {
         // Made here, before any engine state of this thread, so that the thread is tied
         // to it. The main thread state stays whatever thread had it.
         PyThreadState* pMain = State.pMainThreadState.load();
         PyThreadState* pMade = PyThreadState_New(PyThreadState_GetInterpreter(pMain));
         if (pMade == nullptr)
            throw std::bad_alloc();
         if (pState != pMain)
            pEndedThreads = pState;
         pState = pMade;
         HasOwnBaseThreadState = true;
      }
      pBase = pState;
      State.ThreadsHoldingLock.fetch_add(1);
   }
   ++LevelsOfThread;
   if (OldDepth != 0)
      return;
   // A thread that a script started comes in with the global lock: taking it again would wait
   // for ever.
   EnteredHoldingGlobalLock = LANholdsGlobalLock();
   // The table's mutex is free while the thread waits for the global lock.
   if (!EnteredHoldingGlobalLock)
   {
      PyEval_RestoreThread(pBase);
      if (pEndedThreads)
      {
         PyThreadState_Clear(pEndedThreads);
         PyThreadState_Delete(pEndedThreads);
      }
   }
}

void LANinterpreterLockRelease()
{
   LANinterpreterState& State = LANinterpreter();
   if (LevelsOfThread == 0)
      return;
   const bool LastLevel = --LevelsOfThread == 0;
   if (LastLevel)
      State.ThreadsHoldingLock.fetch_sub(1);
   if (LastLevel && !EnteredHoldingGlobalLock)
      PyEval_SaveThread();
   if (LastLevel)
      EnteredHoldingGlobalLock = false;
}

bool LANonScriptStartedThread()
{
   return LevelsOfThread == 0 || EnteredHoldingGlobalLock;
}

void LANallowThreadsBegin(PyThreadState*& pSaved)
{
   pSaved = nullptr;
   const unsigned int OldDepth = AllowLevelsOfThread++;
   // A thread that holds no thread state has no global lock to give back.
   if (OldDepth == 0 && _PyThreadState_UncheckedGet())
      pSaved = PyEval_SaveThread();
}

void LANallowThreadsEnd(PyThreadState* pSaved)
{
   if (AllowLevelsOfThread == 0)
      return;
   const bool LastLevel = --AllowLevelsOfThread == 0;
   if (LastLevel && pSaved)
      PyEval_RestoreThread(pSaved);
}
