// The making of the script objects that view data of a running operation: each is a new object
// of its type whose view link joins the innermost open scope of the thread.
#pragma once

#include <Python.h>

#include "../LAN/LANinterpreter.h"
#include "LAGutils.h"

// A new object of Type under the interpreter lock, its fields set by Clear before its link
// joins the scope; null when the interpreter has no memory for it.
template <class T, class ClearFields>
T* LAGnewViewObject(PyTypeObject& Type, ClearFields&& Clear,
                    void (*pOnExpire)(LAGviewLink& Link) = nullptr)
{
   LANinterpreterLockScope Lock;
   T* pObject = PyObject_New(T, &Type);
   if (!pObject)
      return nullptr;
   Clear(*pObject);
   LAGviewJoin(pObject->Link, pOnExpire);
   return pObject;
}
