// The script bridge's built-in modules "varanex" and "davo". Their entries stand in the
// interpreter's table of built-in modules from the start; the bridge hands over their init
// functions before the first engine imports them. Until then an import fails with
// ModuleNotFoundError.
#pragma once

#include "LANpythonTypes.h"

// An init function as the interpreter calls it: a new module, or a module definition for
// multi-phase initialisation; null with a Python exception set on failure.
using LANmoduleInitFunction = PyObject* (*)();

void LANsetVaranexModuleInit(LANmoduleInitFunction Init);
void LANsetDavoModuleInit(LANmoduleInitFunction Init);

// The bridge's hook run before an engine's sub-interpreter ends, with the interpreter lock held
// and that sub-interpreter current: the bridge gives back the objects of that interpreter it
// keeps between calls. An object given back after its interpreter ended is never collected,
// nor is anything it holds in a cycle (its type among them).
using LANinterpreterEndHook = void (*)(PyInterpreterState* pInterpreter);
void LANsetInterpreterEndHook(LANinterpreterEndHook Hook);
void LANrunInterpreterEndHook(PyInterpreterState* pInterpreter);

// The entries of the built-in module table.
PyObject* LANvaranexModuleEntry();
PyObject* LANdavoModuleEntry();
