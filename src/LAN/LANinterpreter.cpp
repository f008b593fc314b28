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

using LANdepthTable = COLhashmap<unsigned long long, unsigned int, COLhash<unsigned long long>>;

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

   // Interpreter-lock levels per thread; an entry lives while its depth is above 0.
   COLmutex LockMutex;
   LANdepthTable LockDepth;
   // The main-interpreter thread state with which each thread takes the global lock.
   COLhashmap<unsigned long long, PyThreadState*, COLhash<unsigned long long>> BaseThreadState;

   // Nested allow-threads scopes per thread.
   COLmutex AllowMutex;
   LANdepthTable AllowDepth;
};

// The calling thread's interpreter-lock levels, and whether its first level found the global
// lock already held by the thread itself (a thread that a script started).
thread_local unsigned int LevelsOfThread = 0;
thread_local bool EnteredHoldingGlobalLock = false;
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
   LANboundSetRecursionLimit();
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
      if (State.LockDepth.size() > 0)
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
   unsigned int OldDepth;
   PyThreadState* pBase = nullptr;
   PyThreadState* pEndedThreads = nullptr;
   {
      std::lock_guard<COLmutex> Guard(State.LockMutex);
      unsigned int& Depth = State.LockDepth[Thread];
      OldDepth = Depth;
      Depth = OldDepth + 1;
      if (OldDepth == 0)
      {
         PyThreadState*& pState = State.BaseThreadState[Thread];
         if (!HasOwnBaseThreadState)
         {
            // Made here, before any engine state of this thread, so that the thread is tied
            // to it. The main thread state stays whatever thread had it.
            PyThreadState* pMain = State.pMainThreadState.load();
            if (pState != pMain)
               pEndedThreads = pState;
            pState = PyThreadState_New(PyThreadState_GetInterpreter(pMain));
            HasOwnBaseThreadState = true;
         }
         pBase = pState;
      }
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
   const unsigned long long Thread = LANcurrentThreadId();
   bool LastLevel = false;
   {
      std::lock_guard<COLmutex> Guard(State.LockMutex);
      COLhashmapPlace Place = State.LockDepth.find(Thread);
      if (Place)
      {
         unsigned int& Depth = State.LockDepth.value(Place);
         if (--Depth == 0)
         {
            State.LockDepth.remove(Thread);
            LastLevel = true;
         }
      }
   }
   if (LevelsOfThread > 0)
      --LevelsOfThread;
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
   LANinterpreterState& State = LANinterpreter();
   unsigned int OldDepth;
   {
      std::lock_guard<COLmutex> Guard(State.AllowMutex);
      unsigned int& Depth = State.AllowDepth[LANcurrentThreadId()];
      OldDepth = Depth;
      Depth = OldDepth + 1;
   }
   // A thread that holds no thread state has no global lock to give back.
   if (OldDepth == 0 && _PyThreadState_UncheckedGet())
      pSaved = PyEval_SaveThread();
}

void LANallowThreadsEnd(PyThreadState* pSaved)
{
   LANinterpreterState& State = LANinterpreter();
   const unsigned long long Thread = LANcurrentThreadId();
   bool LastLevel = false;
   {
      std::lock_guard<COLmutex> Guard(State.AllowMutex);
      COLhashmapPlace Place = State.AllowDepth.find(Thread);
      if (Place)
      {
         unsigned int& Depth = State.AllowDepth.value(Place);
         if (--Depth == 0)
         {
            State.AllowDepth.remove(Thread);
            LastLevel = true;
         }
      }
   }
   if (LastLevel && pSaved)
      PyEval_RestoreThread(pSaved);
}
