// Makes the holder of the interpreter's global lock give it up, within about the interpreter's
// switch interval, while another thread waits for it (a thread of the library, or one that the
// interpreter makes wait inside a script), whatever interpreter the holder computes in
// (LANswitchRequest.c says why the interpreter's own request does not reach it).
#pragma once

#include "LANpythonTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Around a wait for the global lock with pWaiter. Begin answers 0 when no request is made for
// this wait (the helper thread could not start, too many threads wait, or the interpreter is of
// a version whose internals are not known). End is called once the lock is taken, holding it:
// it withdraws the requests made meanwhile.
int LANswitchWaitBegin(PyThreadState* pWaiter);
void LANswitchWaitEnd(PyThreadState* pWaiter);

// How many threads hold a level of the library's interpreter lock (LANinterpreter.cpp): while
// more than one does, their scripts may compete for the global lock.
int LANthreadsHoldingInterpreterLock(void);

// Stops the helper thread and joins it; the next wait starts another. Called when no thread
// waits: before the interpreter is finalised, and when the library is unloaded.
void LANswitchHelperStop(void);

// In the child of a fork() made while the calling thread held the global lock: makes the lock's
// mutexes and conditions, and the runtime's lock of its interpreter lists, afresh, since threads
// that do not exist in the child may have been inside them.
void LANremakeInterpreterLocksInChild(void);

#ifdef __cplusplus
}
#endif
