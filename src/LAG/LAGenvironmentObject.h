// LAGenvironmentObject: the script type "Varanex Environment", the object scripts see as
// `environment`. One per LAGenvironment, made with it; the environment forgets it at its end,
// so an object a script kept in a global fails cleanly afterwards. The module functions of
// "varanex" take it as their first argument.
#pragma once

#include <Python.h>

class LAGenvironment;

struct LAGenvironmentObject
{
   PyObject_HEAD
   LAGenvironment* pEnvironment; // not owned; null once the environment has ended
};

extern PyTypeObject LAGenvironmentObjectType;

// A new environment object (new reference) with pEnvironment unset; null with a Python error.
PyObject* LAGnewEnvironmentObject();
// The live environment of an object that a script passed in; throws COLerror otherwise.
LAGenvironment& LAGenvironmentOf(PyObject* pObject);
