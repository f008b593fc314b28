#include <Python.h>

#include "LANforkRefusal.h"

const char LANforkRefusedText[] =
    "fork not supported for subinterpreters: the engine runs its scripts in a sub-interpreter of "
    "the host's process, which the child of a fork cannot run; use subprocess to run a program";

namespace
{

PyObject* LANrefusedFork(PyObject*, PyObject*, PyObject*)
{
   PyErr_SetString(PyExc_RuntimeError, LANforkRefusedText);
   return nullptr;
}

PyMethodDef LANrefusedForks[] = {
    {"fork", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&LANrefusedFork)),
     METH_VARARGS | METH_KEYWORDS, "Refused: scripts run in a sub-interpreter, which cannot fork."},
    {"forkpty", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&LANrefusedFork)),
     METH_VARARGS | METH_KEYWORDS, "Refused: scripts run in a sub-interpreter, which cannot fork."},
};

// Replaces each of the module's functions named above that it has.
bool LANrefuseForkIn(const char* ModuleName)
{
   PyObject* pModule = PyImport_ImportModule(ModuleName);
   if (!pModule)
      return false;
   bool Done = true;
   for (PyMethodDef& Definition : LANrefusedForks)
   {
      if (!PyObject_HasAttrString(pModule, Definition.ml_name))
         continue;
      PyObject* pFunction = PyCFunction_NewEx(&Definition, nullptr, nullptr);
      Done = pFunction && PyObject_SetAttrString(pModule, Definition.ml_name, pFunction) == 0;
      Py_XDECREF(pFunction);
      if (!Done)
         break;
   }
   Py_DECREF(pModule);
   return Done;
}

} // namespace

bool LANrefuseFork()
{
   return LANrefuseForkIn("posix") && LANrefuseForkIn("os");
}
