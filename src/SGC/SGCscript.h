// What the version-2 script runners share: the engine lock for the run, the package qorv on the
// module path, handles of "davo" that end with the run, and small helpers over the engine's
// dictionaries.
#pragma once

#include "../COL/COLstring.h"
#include "../LAG/LAGutils.h"
#include "../LAN/LANengine.h"
#include "../LAN/LANobjectPtr.h"
#include "../LAN/LANpythonTypes.h"

#include <map>
#include <string>

class SGCscriptScope
{
public:
   explicit SGCscriptScope(LANengine& Engine);
   ~SGCscriptScope();
   SGCscriptScope(const SGCscriptScope&) = delete;
   SGCscriptScope& operator=(const SGCscriptScope&) = delete;

   // The engine's own object Attribute of the package module qorv.<Module> (borrowed), held by
   // the engine whatever a script binds. The first use in a sub-interpreter also binds the
   // global "qorv", as the engine's import of the package always did.
   PyObject* qorv(const char* Module, const char* Attribute);
   // Calls the callable with the arguments (a new reference); a Python error throws.
   PyObject* call(PyObject* pCallable, PyObject* pArguments);
   // An interned name for binding (owned by the scope).
   PyObject* key(const char* pName);
   // The global Name after a script ran (a reference of its own: reading the value may run
   // its Python code, which may unbind it); a missing entry throws.
   LANobjectPtr lookUp(const char* pName);

private:
   LANengine& Engine;
   LANengineLock Lock;
   std::map<std::string, LANobjectPtr> Keys;
   LAGviewScope Views; // handles and objects made for the run end with it
};
