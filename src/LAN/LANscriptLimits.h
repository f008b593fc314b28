// What a script cannot do to the host: interrupt its main thread, or recurse past the stack.
//
// _thread.interrupt_main would trip a signal in the signal table of an interpreter that leaves
// the host its signal handlers, and crashes there. Every module object of _thread calls one
// shared method entry, so pointing that entry at a refusal once covers every sub-interpreter
// and every fresh import.
//
// The recursion limit scripts run with. Recursion through C functions (repr of nested objects,
// a __repr__ calling repr, comparisons of nested containers) takes thread stack for every level
// the limit allows; a limit beyond what the running thread's stack holds would end the host with
// a stack overflow where the script should get a RecursionError. The method entry behind
// sys.setrecursionlimit, shared by every interpreter, therefore keeps the limit within the
// calling thread's stack, and every engine lock lowers a limit set on a thread of a larger
// stack.
// Python's default limit (1000) always stays allowed. Call with the interpreter lock held.
#pragma once

// Points interrupt_main at the refusal (RuntimeError); called once, in the main interpreter.
void LANrefuseInterruptMain();
// The largest recursion limit the calling thread's stack holds (never below 1000).
int LANrecursionLimitOfThread();
// Points the entry of sys.setrecursionlimit at the bound; called once, in the main interpreter.
void LANboundSetRecursionLimit();
// Lowers the current interpreter's limit to LANrecursionLimitOfThread() when it is higher.
void LANboundRecursionLimit();
// Points both entries back at the interpreter's own functions. The entries live in libpython,
// which stays loaded when the library is unloaded: called once the interpreter was finalised,
// and before the library's code goes.
void LANrestoreInterpreterEntries();
