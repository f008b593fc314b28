// CPython's decimal module in C (_decimal) sets up its arithmetic library once per process: each
// later initialisation of the module writes "mpd_setminalloc: ignoring request to set
// MPD_MINALLOC a second time" to the process's fd 2. The interpreter initialises it again for
// every interpreter that imports it once the interpreter whose copy it kept has ended (one
// engine's sub-interpreter after another's, a restart), and in every interpreter started after
// the library was unloaded and loaded again (CPython keeps the module's shared object, and with
// it the library's state, for the process).
//
// The main interpreter therefore imports the module when it starts, and keeps it for every
// sub-interpreter of its life, which then takes the main interpreter's copy. An interpreter
// started in a process where the module was initialised before cannot have it again without
// that report: there, every interpreter refuses the import of _decimal, and the module decimal
// takes its pure-Python implementation (_pydecimal), which gives the same results.
#pragma once

// Called in the main interpreter as it starts, with the interpreter lock held.
void LANkeepDecimalModule();

// Called in a new sub-interpreter, with its thread state current.
void LANrefuseSpentDecimalModule();
