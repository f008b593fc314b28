// The making of the script objects that view data of a running operation: each is a new object
// of its type whose view link joins the innermost open scope of the thread, and leaves it when
// the object is freed.
#pragma once

#include <Python.h>

#include "../COL/COLostream.h"
#include "../COL/COLstring.h"
#include "../LAN/LANinterpreter.h"
#include "LAGtypes.h"
#include "LAGutils.h"

// A new object of Type under the interpreter lock, its fields set by Clear before its link
// joins the scope; null when the interpreter has no memory for it.
template <class T, class ClearFields>
T* LAGnewViewObject(PyTypeObject& Type, ClearFields&& Clear,
                    void (*pOnExpire)(LAGviewLink& Link) = nullptr)
{
   LANinterpreterLockScope Lock;
   T* pObject = LAGnewObject<T>(Type);
   if (!pObject)
      return nullptr;
   Clear(*pObject);
   LAGviewJoin(pObject->Link, pOnExpire);
   return pObject;
}

// The deallocator of a view object that owns nothing but its link.
template <class T>
void LAGviewDealloc(PyObject* pObject)
{
   LAGviewLeave(reinterpret_cast<T*>(pObject)->Link);
   LAGfreeObject(pObject);
}

// The type of a view object T: freed by LAGviewDealloc, attributes found by the generic lookup,
// the methods of pMethods; the caller sets any further slot.
template <class T>
PyTypeObject LAGmakeViewType(const char* Name, PyMethodDef* pMethods)
{
   PyTypeObject Type = LAGmakeType(Name, sizeof(T));
   Type.tp_dealloc = LAGviewDealloc<T>;
   Type.tp_getattro = PyObject_GenericGetAttr;
   Type.tp_methods = pMethods;
   return Type;
}

// A str of what Value prints to a stream (the repr of a view of a printable node).
template <class T>
PyObject* LAGprintedToPython(const T& Value)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << Value;
   }
   return LAGstringToPython(Text);
}
