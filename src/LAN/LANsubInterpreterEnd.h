// The end of a sub-interpreter, which must cope with threads that its scripts started and left
// running: the interpreter can only end one whose threads have all finished (ending it with a
// thread still in it is a fatal error of the interpreter, and waiting for such a thread may
// never end). A sub-interpreter whose threads still run is therefore left to them, and ended
// by a later call of the library once they have all finished.
#pragma once

#include "LANpythonTypes.h"

// Ends the sub-interpreter of pMine, the thread state current on the calling thread (which
// holds the interpreter lock), when no other thread runs in it; otherwise leaves the
// sub-interpreter to its threads, pMine with it. Either way no thread state is
// current afterwards.
void LANendSubInterpreter(PyThreadState* pMine);

// Ends every sub-interpreter left to its threads whose threads have all finished. Called with
// the interpreter lock held; the current thread state is current again afterwards.
void LANendFinishedSubInterpreters();

// Whether a sub-interpreter is still left to threads that run in it.
bool LANsubInterpretersLeftToThreads();
