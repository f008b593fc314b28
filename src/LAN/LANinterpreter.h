// The process-wide embedded interpreter and its recursive lock.
//
// The interpreter starts on first use (the first engine or the first lock), once per process,
// and is finalised when the library ends (it is unloaded, or the process exits) and no engine is
// left; a copy of the library loaded afterwards starts it again. Of several copies of the
// library in one process, the one that claimed the interpreter's module table runs it
// (LANmoduleTable.h); the others' scripts fail, saying so. Threads enter it through
// LANinterpreterLockAcquire: the first level of a thread takes the interpreter's global lock
// with a thread state of the main interpreter that belongs to that thread; further levels only
// count. LANengineLock (LANengine.h) adds the swap to an engine's own thread state.
#pragma once

#include "LANpythonTypes.h"

// The calling thread's identifier (pthread_self), the key of the per-thread tables.
unsigned long long LANcurrentThreadId();

// Starts the interpreter unless it runs already. A failed start throws COLerror 0x80000100.
void LANinterpreterStart();

// Bookkeeping of live engines: the interpreter cannot be finalised while an engine is alive
// (its sub-interpreter, or Python objects its owner keeps), so finalisation at exit is skipped
// then.
void LANinterpreterEngineCreated();
void LANinterpreterEngineDestroyed();

// Ends the interpreter when it runs, no engine is alive and no thread holds its lock; puts back
// what the library changed in libpython. Nothing of this copy restarts the interpreter
// afterwards.
void LANinterpreterFinalize();

// The interpreter's part of the library's end (COLimageAtEnd): finalises it, and when the library
// is unloaded, stops the threads the library started for it and takes every lead into the
// library out of libpython, finalised or not.
void LANinterpreterEnd();

// A thread that a script started holds the global lock while its Python code runs; when that
// code calls into the library, the thread's first level finds the lock its own and neither
// takes nor gives it back.
void LANinterpreterLockAcquire();
void LANinterpreterLockRelease();

// True on a thread that a script started (running Python code of a sub-interpreter, not inside
// a call the host made). The objects the engine hands a script, and the host's hooks, serve only
// the call the host made: they refuse such a thread.
bool LANonScriptStartedThread();

class LANinterpreterLockScope
{
public:
   LANinterpreterLockScope() { LANinterpreterLockAcquire(); }
   ~LANinterpreterLockScope() { LANinterpreterLockRelease(); }
   LANinterpreterLockScope(const LANinterpreterLockScope&) = delete;
   LANinterpreterLockScope& operator=(const LANinterpreterLockScope&) = delete;
};

// Gives the interpreter's global lock back around a call out of the interpreter made on behalf
// of a script (a blocking call, the host's callbacks). The thread's interpreter-lock levels are
// put aside meanwhile and come back with the lock: a call out that enters the library again
// (the host's callback parsing with an engine, say) takes the lock afresh as a first level, and
// gives it back when it returns.
struct LANlockGivenUp
{
   // The thread state that held the lock; null when the thread held none (nothing to take back).
   PyThreadState* pState = nullptr;
   unsigned int Levels = 0;
   bool EnteredHoldingGlobalLock = false;
   bool BlockedSigpipe = false;
   bool SigpipeWasPending = false;
};
void LANallowThreadsBegin(LANlockGivenUp& Saved);
void LANallowThreadsEnd(const LANlockGivenUp& Saved);

class LANallowThreadsScope
{
public:
   LANallowThreadsScope() { LANallowThreadsBegin(Saved); }
   ~LANallowThreadsScope() { LANallowThreadsEnd(Saved); }
   LANallowThreadsScope(const LANallowThreadsScope&) = delete;
   LANallowThreadsScope& operator=(const LANallowThreadsScope&) = delete;

private:
   LANlockGivenUp Saved;
};
