// LANdictionaryInserter: keeps one key in a Python dictionary for its own lifetime. Create and
// destroy it with the interpreter lock held and the dictionary's interpreter current.
#pragma once

#include "LANpythonTypes.h"

class LANdictionaryInserter
{
public:
   // Sets Key to Value in the dictionary (which keeps references of its own); a failure
   // throws the Python error as COLerror.
   LANdictionaryInserter(PyObject* pDictionary, PyObject* pKey, PyObject* pValue);
   // Deletes the key from the dictionary again.
   ~LANdictionaryInserter();
   LANdictionaryInserter(const LANdictionaryInserter&) = delete;
   LANdictionaryInserter& operator=(const LANdictionaryInserter&) = delete;

private:
   PyObject* pDictionary;
   PyObject* pKey;
};
