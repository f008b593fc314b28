// Tells the switch helper (LANswitchRequest.h) when a script starts a thread: nothing else tells
// it of the threads that may then compete for the global lock inside scripts. Every module object
// of _thread calls one shared method entry per function (start_new_thread and its alias
// start_new), so pointing those entries at the notice once covers every sub-interpreter and every
// fresh import.
#pragma once

// Points both entries at the notice, which then calls the interpreter's own function; called
// once, in the main interpreter, with the interpreter lock held.
void LANnoticeThreadStarts();
// Points both entries back at the interpreter's own function. The entries live in libpython,
// which stays loaded when the library is unloaded: called once the interpreter was finalised, and
// before the library's code goes.
void LANforgetThreadStarts();
