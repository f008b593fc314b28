// The built-in module "_qorv_tarsio": a script asks the host a question with
// query(text, text-or-None), answered by the callback the host registered on the engine
// (LANengine::setQueryCallback).
#pragma once

#include "LANengine.h"
#include "LANpythonTypes.h"

// The function "query"; NotImplementedError when no callback is registered.
PyObject* LANtarsioQuery(PyObject* pSelf, PyObject* pArgs);
// The entry of "_qorv_tarsio" in the table of built-in modules.
PyObject* LANtarsioModuleInit();

// Registers the host's query callback in the engine's own module object of the current
// sub-interpreter (the caller holds its engine lock).
void LANregisterQueryCallback(PyObject* pModule, LANqueryCallback Callback, void* Context);
