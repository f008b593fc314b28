// fork() refused to scripts. The interpreter cannot carry a sub-interpreter into the child of a
// fork: the child would end with a fatal error of the interpreter, written to the host's standard
// error, before any of the script's code ran there. Each engine's scripts run in a
// sub-interpreter, so fork and forkpty raise RuntimeError saying why, as newer interpreters do in
// a sub-interpreter.
//
// The refusal sits in the interpreter's own method entries of posix.fork and posix.forkpty, which
// every function object of them calls: os.fork, posix.fork, a posix module made afresh by a
// script (its functions are made from the same entries), pty.fork, multiprocessing's "fork" start
// method and os.spawn* all come through them. Replacing the modules' attributes would leave a
// fresh posix module with the real fork; the interpreter's fork hooks (os.register_at_fork's
// "before" functions, pthread_atfork) cannot stop a fork (an exception there is only reported),
// and an audit hook of the process cannot be taken back when the library is unloaded while
// libpython stays. subprocess starts its programs through _posixsubprocess, which runs no Python
// in the child (the interpreter refuses a preexec_fn in a sub-interpreter), and os.posix_spawn
// runs none either: both keep working.
#pragma once

// The text of the RuntimeError.
extern const char LANforkRefusedText[];

// Points the method entries of posix.fork and posix.forkpty at the refusal; called once, in the
// main interpreter, with its lock held.
void LANrefuseForkEntries();
// Whether both entries the interpreter has point at the refusal: an engine whose scripts could
// fork is not started.
bool LANforkRefused();
// Points the entries back at the interpreter's own functions. The entries live in libpython,
// which stays loaded when the library is unloaded: called once the interpreter was finalised, and
// before the library's code goes.
void LANrestoreForkEntries();
