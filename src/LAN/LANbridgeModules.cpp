/*
 * Holds three function pointers in atomics that start null: the module entries load theirs at each
 * import and call it, and the end hook's runner does the same when an interpreter ends.
 */
#include <Python.h>

#include "LANbridgeModules.h"

#include <atomic>

namespace
{

std::atomic<LANmoduleInitFunction> LANvaranexModuleInit{nullptr};
std::atomic<LANmoduleInitFunction> LANdavoModuleInit{nullptr};
std::atomic<LANinterpreterEndHook> LANendHook{nullptr};

PyObject* LANcallModuleInit(LANmoduleInitFunction Init, const char* Name)
{
   if (!Init)
   {
      PyErr_Format(PyExc_ModuleNotFoundError, "No module named '%s'", Name);
      return nullptr;
   }
   return Init();
}

} // namespace

void LANsetVaranexModuleInit(LANmoduleInitFunction Init)
{
   LANvaranexModuleInit.store(Init);
}

void LANsetDavoModuleInit(LANmoduleInitFunction Init)
{
   LANdavoModuleInit.store(Init);
}

PyObject* LANvaranexModuleEntry()
{
   return LANcallModuleInit(LANvaranexModuleInit.load(), "varanex");
}

PyObject* LANdavoModuleEntry()
{
   return LANcallModuleInit(LANdavoModuleInit.load(), "davo");
}

void LANsetInterpreterEndHook(LANinterpreterEndHook Hook)
{
   LANendHook.store(Hook);
}

void LANrunInterpreterEndHook(PyInterpreterState* pInterpreter)
{
   // Loaded once into a local, so the pointer tested is the one called even if another thread
   // stores a new one meanwhile; with no hook set, nothing runs.
   if (LANinterpreterEndHook Hook = LANendHook.load())
      Hook(pInterpreter);
}
