// LANdictionaryBinding: binds one key in a Python dictionary for its own lifetime, for a call
// that may run inside another call binding the same key. The end deletes the key again or,
// when the key was bound before (by an outer call, or by the host), puts the earlier value
// back. Create and destroy it with the interpreter lock held and the dictionary's interpreter
// current.
#pragma once

#include "LANobjectPtr.h"
#include "LANpythonTypes.h"

class LANdictionaryBinding
{
public:
   // Sets Key to Value (the dictionary keeps references of its own); a failure throws the
   // Python error as COLerror.
   LANdictionaryBinding(PyObject* pDictionary, PyObject* pKey, PyObject* pValue);
   // Restores the earlier value or deletes the key; a Python error being raised stays raised.
   ~LANdictionaryBinding();
   LANdictionaryBinding(const LANdictionaryBinding&) = delete;
   LANdictionaryBinding& operator=(const LANdictionaryBinding&) = delete;

private:
   PyObject* pDictionary;
   LANobjectPtr Key;
   LANobjectPtr Previous;
};
