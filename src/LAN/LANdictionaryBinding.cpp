#include <Python.h>

#include "LANdictionaryBinding.h"

#include "LANpythonError.h"

LANdictionaryBinding::LANdictionaryBinding(PyObject* pDictionary, PyObject* pKey, PyObject* pValue)
    : pDictionary(pDictionary)
{
   Py_INCREF(pKey);
   Key.reset(pKey);
   PyObject* pOld = PyDict_GetItemWithError(pDictionary, pKey);
   if (!pOld && PyErr_Occurred())
      LANthrowPendingPythonError();
   Py_XINCREF(pOld);
   Previous.reset(pOld);
   if (PyDict_SetItem(pDictionary, pKey, pValue) != 0)
      LANthrowPendingPythonError();
}

LANdictionaryBinding::~LANdictionaryBinding()
{
   // Keep an exception being raised by the caller: save and restore the error indicator.
   PyObject *pType, *pValue, *pTraceback;
   PyErr_Fetch(&pType, &pValue, &pTraceback);
   const int Result = Previous.get() ? PyDict_SetItem(pDictionary, Key.get(), Previous.get())
                                     : PyDict_DelItem(pDictionary, Key.get());
   if (Result != 0)
      PyErr_Clear(); // the script deleted the name itself
   PyErr_Restore(pType, pValue, pTraceback);
}
