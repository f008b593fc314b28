// fork() refused inside a sub-interpreter. The interpreter cannot carry a sub-interpreter into
// the child of a fork: the child would end with a fatal error of the interpreter, written to the
// host's standard error, before any of the script's code ran there. Each engine's scripts run in
// a sub-interpreter, so its os.fork and os.forkpty (and posix's, where os takes them from) raise
// RuntimeError saying why, as newer interpreters do in a sub-interpreter. subprocess starts its
// programs through _posixsubprocess, which runs no Python in the child, and keeps working.
#pragma once

// The text of the RuntimeError.
extern const char LANforkRefusedText[];

// Replaces fork and forkpty in the current sub-interpreter's posix and os modules; false with a
// Python error set when that fails. Called with the sub-interpreter's thread state current.
bool LANrefuseFork();
