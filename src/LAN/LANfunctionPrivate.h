// The private part of LANfunction, shared with LANengine, which gives its code object back.
#pragma once

#include "../COL/COLstring.h"
#include "LANpythonTypes.h"

#include <cstdint>

class LANengine;

class LANfunctionPrivate
{
public:
   // Owned; given back through the engine that compiled it.
   PyObject* pCode = nullptr;
   // Not owned; null when the function is unbound.
   LANengine* pEngine = nullptr;
   // Line ends normalised to CR LF.
   COLstring Source;
   // The description of the last failed compile.
   COLstring ErrorText;
   // 0 empty, 1 compiled, 3 source present but not compiled.
   uint32_t State = 0;
   // Set while a bound source waits for its first use to be compiled: a definition's scripts
   // need the interpreter only when they run.
   bool CompilePending = false;

   bool stateConsistent() const { return State != 1 || (pCode && pEngine); }
};
