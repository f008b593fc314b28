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

// The entries of the built-in module table.
PyObject* LANvaranexModuleEntry();
PyObject* LANdavoModuleEntry();
