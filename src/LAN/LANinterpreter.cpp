// The process-wide interpreter: start, finalisation and the per-thread recursive lock.
#include <Python.h>

#include "LANinterpreter.h"

#include "../COL/COLerror.h"
#include "../COL/COLhashmap.h"
#include "../COL/COLimage.h"
#include "../COL/COLmutex.h"
#include "../COL/COLostream.h"
#include "../COL/COLenvironment.h"
#include "LANbridgeModules.h"
#include "LANdecimalModule.h"
#include "LANforkRefusal.h"
#include "LANioRedirectModule.h"
#include "LANmoduleTable.h"
#include "LANscriptLimits.h"
#include "LANsubInterpreterEnd.h"
#include "LANswitchRequest.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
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
   // Set when a start failed so that no later one can succeed (the interpreter was left half
   // made, or the host runs an interpreter of its own); the text is thrown on every attempt.
   bool StartFailedForGood = false;
   COLstring StartError;
   // Set once this library asked the interpreter to start: an interpreter found running from
   // then on is its own, even half made.
   bool StartAttempted = false;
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

// Whether the calling thread's first level blocked SIGPIPE, and whether one was pending then.
thread_local bool BlockedSigpipe = false;
thread_local bool SigpipeWasPending = false;

// While a thread holds the interpreter, a write of a script (or of the interpreter) to a pipe or
// socket whose reader is gone fails with EPIPE instead of ending the host: the interpreter leaves
// the host's signal dispositions alone, so SIGPIPE is blocked on the thread instead, and one it
// raised there is taken back before the thread's mask is restored. Threads the scripts start
// inherit the blocked signal.
void LANblockSigpipe()
{
   sigset_t Pipe, Before;
   sigemptyset(&Pipe);
   sigaddset(&Pipe, SIGPIPE);
   BlockedSigpipe = pthread_sigmask(SIG_BLOCK, &Pipe, &Before) == 0 && !sigismember(&Before, SIGPIPE);
   if (!BlockedSigpipe)
      return;
   sigset_t Pending;
   SigpipeWasPending = sigpending(&Pending) == 0 && sigismember(&Pending, SIGPIPE);
}

void LANrestoreSigpipe()
{
   if (!BlockedSigpipe)
      return;
   BlockedSigpipe = false;
   sigset_t Pipe, Pending;
   sigemptyset(&Pipe);
   sigaddset(&Pipe, SIGPIPE);
   if (!SigpipeWasPending && sigpending(&Pending) == 0 && sigismember(&Pending, SIGPIPE))
   {
      const timespec Now{0, 0};
      while (sigtimedwait(&Pipe, nullptr, &Now) < 0 && errno == EINTR)
         ;
   }
   pthread_sigmask(SIG_UNBLOCK, &Pipe, nullptr);
}

// Takes the global lock with pState, within the switch interval even when a thread computing in
// another interpreter holds it.
void LANtakeGlobalLock(PyThreadState* pState)
{
   const bool Registered = LANswitchWaitBegin(pState) != 0;
   PyEval_RestoreThread(pState);
   if (Registered)
      LANswitchWaitEnd(pState);
}

// A thread that holds the global lock lets it go while it waits for the environment's lock: an
// interpreter's start holds that lock alone and takes the global lock again as it runs
// (COL/COLenvironment.h). The thread holds it while the library runs on it within a level of
// the interpreter's lock, or when a script's thread, whose own state is current, called in.
thread_local LANlockGivenUp GivenUpForEnvironment;

void* LANletGoForEnvironment()
{
   if (LevelsOfThread == 0 && !LANholdsGlobalLock())
      return nullptr;
   LANallowThreadsBegin(GivenUpForEnvironment);
   return &GivenUpForEnvironment;
}

void LANtakeBackAfterEnvironment(void* pGivenUp)
{
   LANallowThreadsEnd(*static_cast<LANlockGivenUp*>(pGivenUp));
}

// Never destroyed while the process runs: threads may still use the lock while static objects
// are torn down. Given back when the library is unloaded.
LANinterpreterState& LANinterpreter()
{
   static LANinterpreterState* pState = COLimageKeep(new LANinterpreterState);
   return *pState;
}

// The host's own path as the program name keeps the interpreter from searching PATH for a
// "python3" of another build, whose library it might then pick up.
PyStatus LANsetProgramName(PyConfig& Config)
{
   char Path[PATH_MAX];
   ssize_t Length = readlink("/proc/self/exe", Path, sizeof(Path) - 1);
   if (Length <= 0)
      return PyStatus_Ok();
   Path[Length] = '\0';
   return PyConfig_SetBytesString(&Config, &Config.program_name, Path);
}

// Report: what the interpreter wrote while it failed, added at the end (may be empty).
[[noreturn]] void LANthrowStartError(LANinterpreterState& State, const char* Step,
                                     const char* Reason, bool ForGood,
                                     const COLstring& Report = COLstring())
{
   COLstring Text("Unable to start the Python interpreter (");
   Text += Step;
   Text += ")";
   if (Reason)
   {
      Text += ": ";
      Text += Reason;
   }
   if (ForGood)
      Text += "; the interpreter cannot be started again in this process, so scripts cannot "
              "run in it (definitions without scripts work)";
   if (Report.size() > 0)
   {
      Text += ". The interpreter reported:\n";
      Text += Report;
      while (Text.size() > 0 && Text[Text.size() - 1] == '\n')
         Text = COLstring(Text.c_str(), Text.size() - 1);
   }
   if (ForGood)
   {
      State.StartFailedForGood = true;
      State.StartError = Text;
   }
   throw COLerror(Text, 0x80000100);
}

// The memory allocators PYTHONMALLOC may name (Python's own names).
bool LANallocatorNamed(const char* Name, PyMemAllocatorName& Allocator)
{
   static const struct
   {
      const char* Name;
      PyMemAllocatorName Allocator;
   } Names[] = {
       {"default", PYMEM_ALLOCATOR_DEFAULT},   {"debug", PYMEM_ALLOCATOR_DEBUG},
       {"malloc", PYMEM_ALLOCATOR_MALLOC},     {"malloc_debug", PYMEM_ALLOCATOR_MALLOC_DEBUG},
       {"pymalloc", PYMEM_ALLOCATOR_PYMALLOC}, {"pymalloc_debug", PYMEM_ALLOCATOR_PYMALLOC_DEBUG}};
   for (const auto& Item : Names)
      if (std::strcmp(Name, Item.Name) == 0)
      {
         Allocator = Item.Allocator;
         return true;
      }
   return false;
}

// A PYTHONHOME without this Python's standard library is refused before the interpreter sees
// it: the interpreter would report it on fd 2 before failing.
void LANcheckHome(LANinterpreterState& State, const char* pHome)
{
   const char* pColon = std::strchr(pHome, ':');
   const std::string Prefix(pHome, pColon ? pColon - pHome : std::strlen(pHome));
   const std::string Library = Prefix + "/lib/python" + std::to_string(PY_MAJOR_VERSION) + "." +
                               std::to_string(PY_MINOR_VERSION) + "/encodings";
   struct stat Info;
   const int Error = ::stat(Library.c_str(), &Info) == 0 ? 0 : errno;
   if (Error == 0 && S_ISDIR(Info.st_mode))
      return;
   const std::string Reason = std::string("PYTHONHOME is '") + pHome + "', whose folder " +
                              Library + " of the standard library " +
                              (Error == 0 ? "is no folder" : std::strerror(Error));
   LANthrowStartError(State, "PYTHONHOME", Reason.c_str(), false);
}

// The interpreter reads none of the process's PYTHON... variables but two: PYTHONHOME (where
// its standard library is) and PYTHONMALLOC (its allocator). The others change what a
// process-wide interpreter does behind the host (signal handlers of faulthandler, reports on
// fd 2, tracemalloc, which hangs sub-interpreters, the user's site folder), so the start is
// isolated from them; the host's signal handlers, locale and standard streams stay as they are.
void LANinitializeLocked(LANinterpreterState& State)
{
   PyPreConfig PreConfig;
   PyPreConfig_InitIsolatedConfig(&PreConfig);
   PreConfig.configure_locale = 0;
   // As a Python program would: the UTF-8 mode under the C and POSIX locales.
   PreConfig.utf8_mode = -1;
   if (const char* pAllocator = std::getenv("PYTHONMALLOC"))
   {
      PyMemAllocatorName Allocator;
      if (*pAllocator && !LANallocatorNamed(pAllocator, Allocator))
         LANthrowStartError(
             State, "PYTHONMALLOC",
             (COLstring("the variable holds '") + pAllocator + "', which names no memory allocator")
                 .c_str(),
             false);
      if (*pAllocator)
         PreConfig.allocator = Allocator;
   }
   PyStatus Status = Py_PreInitialize(&PreConfig);
   if (PyStatus_Exception(Status))
      LANthrowStartError(State, "pre-initialisation", Status.err_msg, false);

   const char* pHome = std::getenv("PYTHONHOME");
   if (pHome && *pHome)
      LANcheckHome(State, pHome);
   PyConfig Config;
   PyConfig_InitIsolatedConfig(&Config);
   Config.install_signal_handlers = 0;
   Config.configure_c_stdio = 0;
   // The site folders are added once the streams are the library's (LANaddSiteFolders): what
   // site reports while it starts would otherwise reach the host's fd 2. Sub-interpreters
   // inherit this.
   Config.site_import = 0;
   Config.parse_argv = 0;
   Status = LANsetProgramName(Config);
   if (!PyStatus_Exception(Status) && pHome && *pHome)
      Status = PyConfig_SetBytesString(&Config, &Config.home, pHome);
   if (PyStatus_Exception(Status))
   {
      PyConfig_Clear(&Config);
      LANthrowStartError(State, "configuration", Status.err_msg, false);
   }
   State.StartAttempted = true;
   // The core first, then the rest with the reports of a failure (the interpreter's path
   // configuration among them) taken into the error instead of onto the host's fd 2.
   Config._init_main = 0;
   Status = Py_InitializeFromConfig(&Config);
   PyConfig_Clear(&Config);
   COLstring Report;
   if (!PyStatus_Exception(Status))
   {
      COLostream ReportStream(Report);
      const bool Captured = LANcaptureStartReports(ReportStream);
      Status = _Py_InitializeMain();
      if (Captured)
         LANforgetOutputStream();
   }
   if (!PyStatus_Exception(Status))
      return;
   // Before its core was made, the interpreter starts again from nothing. After that it keeps
   // what the failed start configured, and no later start in this process can succeed: the
   // lock and thread state it left are given up, and every script call gets this text.
   const bool CoreMade = PyInterpreterState_Main() != nullptr;
   if (CoreMade && _PyThreadState_UncheckedGet())
      PyEval_SaveThread();
   LANthrowStartError(State, "initialisation", Status.err_msg, CoreMade, Report);
}

// Claims the interpreter's module table for this copy of the library, which then starts and
// runs the interpreter; otherwise says whose the interpreter is.
void LANclaimInterpreter(LANinterpreterState& State)
{
   std::string Owner;
   switch (LANclaimModuleTable(Owner))
   {
   case LANmoduleTableClaim::Ours:
      // Whatever happens next, the table goes back when the library ends.
      COLimageAtEnd(&LANinterpreterEnd);
      return;
   case LANmoduleTableClaim::OtherCopy:
   {
      // Not for good: once that copy is unloaded, this one may start the interpreter.
      COLstring Text("Scripts cannot run in this process: its Python interpreter belongs to "
                     "another copy of the library loaded beside this one");
      if (!Owner.empty())
         Text += COLstring(" (") + Owner.c_str() + ")";
      Text += ", which runs its own scripts in it; a copy runs scripts only in an interpreter it "
              "starts itself, and this one can start it once the other copy is unloaded; "
              "definitions without scripts work";
      throw COLerror(Text, 0x80000100);
   }
   case LANmoduleTableClaim::HostInterpreter:
   {
      // An interpreter that runs before this library started one is the host's own: its module
      // table is closed, its thread state and lock are the host's, and its Python may not be the
      // one the library was built for. Scripts cannot run in it; nothing of it is touched.
      COLstring Text("Scripts cannot run in this process: its Python interpreter (");
      Text += Py_GetVersion();
      Text += ") was started by the host, and the library runs scripts only in an interpreter it "
              "starts itself (Python " PY_VERSION "); definitions without scripts work";
      Text.replaceChar('\n', ' ');
      State.StartFailedForGood = true;
      State.StartError = Text;
      throw COLerror(Text, 0x80000100);
   }
   case LANmoduleTableClaim::TooLarge:
      LANthrowStartError(State, "built-in module table",
                         "the interpreter's table holds more modules than the library has room "
                         "for beside its own",
                         false);
   }
}

void LANstartLocked(LANinterpreterState& State)
{
   if (!State.StartAttempted)
      LANclaimInterpreter(State);
   PyThreadState* pMain = nullptr;
   {
      // The interpreter writes the environment and the zone state as it starts (it removes
      // __PYVENV_LAUNCHER__, and its time module reads the zone) and reads the environment into
      // os.environ: no call of another thread reads either meanwhile, and a change through the
      // library's setter (_VXMputenv) waits until the start is done.
      COLenvironmentWriteScope StartingInterpreter;
      LANinitializeLocked(State);

      pMain = PyThreadState_Get();
      // The main interpreter's end at process exit reports nowhere, never on the host's fds.
      if (!LANredirectStandardStreams())
         PyErr_Clear();
      LANaddSiteFolders();
      PyRun_SimpleString(LANstartupText);
      LANkeepDecimalModule();
      LANrefuseInterruptMain();
      LANrefuseForkEntries();
      LANboundSetRecursionLimit();
   }
   // The global lock is free from here on; the starting thread takes it again with pMain.
   PyEval_SaveThread();
   {
      std::lock_guard<COLmutex> Guard(State.LockMutex);
      State.BaseThreadState[LANcurrentThreadId()] = pMain;
   }
   HasOwnBaseThreadState = true;
   State.pMainThreadState.store(pMain, std::memory_order_release);
}

// fork(): a thread that holds the interpreter's lock in the parent, such as a thread a script
// started, does not exist in the child, whose first call would then wait for ever. The forking
// thread therefore takes the lock (and the mutex of the lock's table) before the fork and gives
// it back on both sides; the child first makes the lock's own mutexes afresh.
thread_local bool ForkTookLock = false;

void LANbeforeFork()
{
   LANinterpreterState& State = LANinterpreter();
   ForkTookLock = State.pMainThreadState.load() != nullptr;
   if (!ForkTookLock)
      return;
   LANinterpreterLockAcquire();
   State.LockMutex.lock();
}

void LANafterFork(bool Child)
{
   if (!ForkTookLock)
      return;
   ForkTookLock = false;
   LANinterpreterState& State = LANinterpreter();
   if (Child)
   {
      // The child's thread has another id than the parent's, which owns the recursive mutexes:
      // they are made afresh rather than unlocked.
      LANremakeInterpreterLocksInChild();
      pthread_mutexattr_t Attributes;
      pthread_mutexattr_init(&Attributes);
      pthread_mutexattr_settype(&Attributes, PTHREAD_MUTEX_RECURSIVE);
      pthread_mutex_init(State.LockMutex.nativeHandle(), &Attributes);
      pthread_mutexattr_destroy(&Attributes);
   }
   else
   {
      State.LockMutex.unlock();
   }
   LANinterpreterLockRelease();
}

void LANafterForkParent()
{
   LANafterFork(false);
}

void LANafterForkChild()
{
   LANafterFork(true);
}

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
   if (State.StartFailedForGood)
      throw COLerror(State.StartError, 0x80000100);
   if (State.Finalized)
      throw COLerror("The Python interpreter has been finalised", 0x80000100);
   // From now on a thread that waits for the environment's lock lets the global lock go.
   COLenvironmentSetWaitHooks(&LANletGoForEnvironment, &LANtakeBackAfterEnvironment);
   LANstartLocked(State);
   static std::once_flag ForkHandlers;
   std::call_once(ForkHandlers,
                  [] { pthread_atfork(LANbeforeFork, LANafterForkParent, LANafterForkChild); });
}

void LANinterpreterEngineCreated()
{
   LANinterpreterState& State = LANinterpreter();
   std::lock_guard<COLmutex> Guard(State.StartMutex);
   // While an engine lives its scripts may run (or have left threads running): the library's
   // code stays, whatever the host unloads.
   if (State.CountOfEngine++ == 0)
      COLimageHold();
}

void LANinterpreterEngineDestroyed()
{
   LANinterpreterState& State = LANinterpreter();
   std::lock_guard<COLmutex> Guard(State.StartMutex);
   if (--State.CountOfEngine == 0)
      COLimageRelease();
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
   // Nobody waits for the lock: the helper that serves waiters ends before the interpreter does.
   LANswitchHelperStop();
   PyEval_RestoreThread(pBase);
   Py_FinalizeEx();
   // libpython stays in the process: nothing of it may lead into this library any more.
   LANrestoreInterpreterEntries();
   LANrestoreForkEntries();
   LANgiveModuleTableBack();

   std::lock_guard<COLmutex> LockGuard(State.LockMutex);
   State.BaseThreadState.removeAll();
   State.pMainThreadState.store(nullptr);
   State.Finalized = true;
}

void LANinterpreterEnd()
{
   LANinterpreterFinalize();
   if (!COLimageUnloading())
      return;
   // The library's code goes now, finalised or not (a host that unloads it while one of its
   // threads is inside a call): no thread of it is left, and nothing of libpython leads into it.
   LANswitchHelperStop();
   LANrestoreInterpreterEntries();
   LANrestoreForkEntries();
   LANgiveModuleTableBack();
}

int LANthreadsHoldingInterpreterLock(void)
{
   return LANinterpreter().ThreadsHoldingLock.load();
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
      LANblockSigpipe();
      LANtakeGlobalLock(pBase);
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
   {
      PyEval_SaveThread();
      LANrestoreSigpipe();
   }
   if (LastLevel)
      EnteredHoldingGlobalLock = false;
}

bool LANonScriptStartedThread()
{
   return LevelsOfThread == 0 || EnteredHoldingGlobalLock;
}

void LANallowThreadsBegin(LANlockGivenUp& Saved)
{
   Saved = LANlockGivenUp();
   // A thread that holds no thread state has no global lock to give back.
   if (!_PyThreadState_UncheckedGet())
      return;
   Saved.Levels = LevelsOfThread;
   Saved.EnteredHoldingGlobalLock = EnteredHoldingGlobalLock;
   Saved.BlockedSigpipe = BlockedSigpipe;
   Saved.SigpipeWasPending = SigpipeWasPending;
   Saved.pState = PyEval_SaveThread();
   // Without the lock the thread holds no level: a call into the library from here on takes
   // the lock as a first level (finding the levels above, it would run Python without it).
   LevelsOfThread = 0;
   EnteredHoldingGlobalLock = false;
   BlockedSigpipe = false;
   SigpipeWasPending = false;
}

void LANallowThreadsEnd(const LANlockGivenUp& Saved)
{
   if (!Saved.pState)
      return;
   LANtakeGlobalLock(Saved.pState);
   LevelsOfThread = Saved.Levels;
   EnteredHoldingGlobalLock = Saved.EnteredHoldingGlobalLock;
   BlockedSigpipe = Saved.BlockedSigpipe;
   SigpipeWasPending = Saved.SigpipeWasPending;
}
