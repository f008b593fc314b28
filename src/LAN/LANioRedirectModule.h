// The built-in module "_qorv_io" and the standard streams of every interpreter the library
// makes: sys.stdout and sys.stderr (and their originals sys.__stdout__ and sys.__stderr__, which
// the interpreter falls back to while it ends) write to the engine's output stream, so that
// print, warnings and "Exception ignored" reports reach the engine's log, never the host's
// fds 1 and 2; sys.stdin and sys.__stdin__ are empty, so that no script reads the host's fd 0.
#pragma once

#include "LANpythonTypes.h"

class COLostream;

// Sets the standard streams of the current interpreter; false with a Python error pending when
// that fails.
bool LANredirectStandardStreams();
// Sets them all to None (nothing is written or read); false with a Python error pending when
// that fails.
bool LANclearStandardStreams();
// While the interpreter's core is made and the rest of its start runs: sys.stdout and
// sys.stderr write to Stream (recorded in the current thread state), so that a failing start
// reports there rather than on the host's fd 2. False when they could not be set (no Python
// error is left pending). LANforgetOutputStream ends it.
bool LANcaptureStartReports(COLostream& Stream);
// Drops the output stream from the current thread state, whose engine is going away while the
// thread state stays (an interpreter left to its threads).
void LANforgetOutputStream();

// Adds the site folders of the current interpreter (site.main()), which the interpreters start
// without: it runs once the standard streams are the library's, so that a .pth file or a
// sitecustomize that fails reports there, never on the host's fd 2. A failure is let go.
void LANaddSiteFolders();

// Run by LANengine::initialize in each sub-interpreter.
extern const char LANioRedirectText[];
// The key of the thread-state dictionary entry that holds the output stream's address.
extern const char LANoutputStreamKey[];

// The output stream of the current thread state, or null.
COLostream* LANcurrentOutputStream();
// The function "write" of "_qorv_io": one text argument, written with the stream's own line
// ends in place of CR, LF and CR LF; dropped when no stream is installed.
PyObject* LANioWrite(PyObject* pSelf, PyObject* pArgs);
// Ends the line on the current thread's output stream (LANioWrite's line ends are the stream's).
void LANwriteLineEnd();
// Ends the line that the current thread's script left open (its last write had no line end), so
// that it reaches the log as a line of its own at the end of the script's call instead of being
// lost or joined to the next script's first line. Keeps a pending Python error.
void LANendOpenLine();
// The entry of "_qorv_io" in the table of built-in modules.
PyObject* LANioRedirectModuleInit();
