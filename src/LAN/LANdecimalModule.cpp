#include <Python.h>

#include "LANdecimalModule.h"

#include "LANobjectPtr.h"

#include <atomic>
#include <dlfcn.h>

namespace
{
// Set at the interpreter's start when _decimal was initialised earlier in the process; read by
// every later start of a sub-interpreter.
std::atomic<bool> DecimalSpent{false};

// Whether the shared object _decimal is loaded from is already in the process. CPython never
// unloads an extension module: loaded means initialised before. False for a module built into
// libpython, or none.
bool decimalLoadedBefore()
{
   LANobjectPtr Machinery(PyImport_ImportModule("importlib.machinery"));
   LANobjectPtr Finder(Machinery.get() ? PyObject_GetAttrString(Machinery.get(), "PathFinder")
                                       : nullptr);
   LANobjectPtr Spec(Finder.get() ? PyObject_CallMethod(Finder.get(), "find_spec", "s", "_decimal")
                                  : nullptr);
   LANobjectPtr Origin(Spec.get() && Spec.get() != Py_None
                           ? PyObject_GetAttrString(Spec.get(), "origin")
                           : nullptr);
   const char* pFile = Origin.get() && PyUnicode_Check(Origin.get())
                           ? PyUnicode_AsUTF8(Origin.get())
                           : nullptr;
   PyErr_Clear();
   void* pHandle = pFile ? dlopen(pFile, RTLD_LAZY | RTLD_NOLOAD) : nullptr;
   if (!pHandle)
      return false;
   dlclose(pHandle);
   return true;
}

// An entry of None in sys.modules makes the import raise ImportError; decimal catches it.
void refuseDecimal()
{
   PyObject* pModules = PyImport_GetModuleDict();
   if (!pModules || PyDict_SetItemString(pModules, "_decimal", Py_None) != 0)
      PyErr_Clear();
}
} // namespace

void LANkeepDecimalModule()
{
   DecimalSpent.store(decimalLoadedBefore());
   if (DecimalSpent.load())
   {
      refuseDecimal();
      return;
   }
   // Kept in the main interpreter's sys.modules until the interpreter ends.
   LANobjectPtr Module(PyImport_ImportModule("_decimal"));
   if (!Module.get())
      PyErr_Clear();
}

void LANrefuseSpentDecimalModule()
{
   if (DecimalSpent.load())
      refuseDecimal();
}
