// The script bridge's types, one set per interpreter. Each type is written once as a static
// template (LAGmakeType); the objects a script gets are of a heap type made from the template
// in the interpreter that runs the script, so that nothing a script does to a type (through
// gc.get_referents(type(x).__dict__), say) reaches another engine's scripts, and the set ends
// with the interpreter. Call these with the interpreter lock held.
#pragma once

#include <Python.h>

// The current interpreter's type made from Template (borrowed: the interpreter holds it);
// null with a Python error when it cannot be made.
PyTypeObject* LAGtypeOf(PyTypeObject& Template);
// Whether pObject is of the current interpreter's type made from Template; throws when the type
// cannot be made (no memory).
bool LAGisOfType(PyObject* pObject, PyTypeObject& Template);
// The last step of every bridge type's deallocator: frees the object and lets its type go.
void LAGfreeObject(PyObject* pObject);

// A new object of the current interpreter's type made from Template; null with a Python error.
template <class T>
T* LAGnewObject(PyTypeObject& Template)
{
   PyTypeObject* pType = LAGtypeOf(Template);
   return pType ? PyObject_New(T, pType) : nullptr;
}
