/*
 * Sets up the Python side of one script run and gives the runner checked access to the engine's
 * objects. A scope is built before the run, its helpers bind, call and read back, and its end
 * releases what it held. Python failures leave the helpers as C++ exceptions.
 */
#include <Python.h>

#include "SGCscript.h"

#include "../COL/COLerror.h"
#include "../LAN/LANpythonError.h"

namespace
{
// Registers the bridge's modules before the lock is taken: the interpreter may start then.
LANengine& registered(LANengine& Engine)
{
   LAGregisterModules();
   return Engine;
}
} // namespace

// Members are destroyed in reverse order of declaration, so the views and interned names are
// released while the lock is still held.
SGCscriptScope::SGCscriptScope(LANengine& Engine)
    : Engine(registered(Engine)), Lock(Engine), Views(Engine)
{
   LAGaddPythonPackageDirectory();
}

SGCscriptScope::~SGCscriptScope() = default;

PyObject* SGCscriptScope::key(const char* pName)
{
   LANobjectPtr& Key = Keys[pName];
   if (!Key.get())
   {
      Key = LANobjectPtr(PyUnicode_InternFromString(pName));
      LANcheckPythonResult(Key.get());
   }
   return Key.get();
}

LANobjectPtr SGCscriptScope::lookUp(const char* pName)
{
   // The reference is borrowed, and null without a pending Python error means that the name is
   // missing.
   PyObject* pValue = PyDict_GetItemWithError(Engine.globals(), key(pName));
   if (!pValue)
   {
      if (PyErr_Occurred())
         LANthrowPendingPythonError();
      throw COLerror(COLstring("The script left no '") + pName + "' to read back.", 0x80000100);
   }
   Py_INCREF(pValue);
   return LANobjectPtr(pValue);
}

PyObject* SGCscriptScope::qorv(const char* Module, const char* Attribute)
{
   const COLstring Name = COLstring("qorv.") + Module;
   PyObject* pObject = Engine.held(Name.c_str(), Attribute);
   if (!Engine.isDone("qorv global"))
   {
      if (PyDict_SetItemString(Engine.globals(), "qorv", Engine.held("qorv")) != 0)
         LANthrowPendingPythonError();
      // Marked only after the binding succeeded, so a failed one is tried again on the next call.
      Engine.markDone("qorv global");
   }
   return pObject;
}

PyObject* SGCscriptScope::call(PyObject* pCallable, PyObject* pArguments)
{
   LANcheckPythonResult(pArguments);
   // Takes over the caller's reference and releases it on every way out, so the caller must not
   // release it too.
   LANobjectPtr Arguments(pArguments);
   PyObject* pResult = PyObject_CallObject(pCallable, Arguments.get());
   LANcheckPythonResult(pResult);
   return pResult;
}
