/*
 * Sets the key on construction and deletes it on destruction, without bringing back a value it
 * replaced.
 */
#include <Python.h>

#include "LANdictionaryInserter.h"

#include "LANpythonError.h"

LANdictionaryInserter::LANdictionaryInserter(PyObject* pDictionary, PyObject* pKey,
                                             PyObject* pValue)
    : pDictionary(pDictionary), pKey(pKey)
{
   if (PyDict_SetItem(pDictionary, pKey, pValue) != 0)
      LANthrowPendingPythonError();
   // Taken only after the insertion succeeded: a constructor that throws runs no destructor to
   // release it.
   Py_INCREF(pKey);
}

LANdictionaryInserter::~LANdictionaryInserter()
{
   // A script may have deleted the name itself.
   if (PyDict_DelItem(pDictionary, pKey) != 0)
      PyErr_Clear();
   Py_DECREF(pKey);
}
