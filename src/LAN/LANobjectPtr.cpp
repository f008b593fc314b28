/*
 * Counts references so that each holder owns one: copying adds a reference, while moving and
 * release() hand it on uncounted.
 */
#include <Python.h>

#include "LANobjectPtr.h"

LANobjectPtr::LANobjectPtr(const LANobjectPtr& Other) : pObject(Other.pObject)
{
   Py_XINCREF(pObject);
}

LANobjectPtr& LANobjectPtr::operator=(const LANobjectPtr& Other)
{
   // Taken before reset() drops the old one, so self-assignment cannot free the object.
   Py_XINCREF(Other.pObject);
   reset(Other.pObject);
   return *this;
}

LANobjectPtr& LANobjectPtr::operator=(LANobjectPtr&& Other) noexcept
{
   if (this != &Other)
   {
      reset(Other.pObject);
      Other.pObject = nullptr;
   }
   return *this;
}

LANobjectPtr::~LANobjectPtr()
{
   Py_XDECREF(pObject);
}

PyObject* LANobjectPtr::release()
{
   PyObject* p = pObject;
   pObject = nullptr;
   return p;
}

void LANobjectPtr::reset(PyObject* pNewObject)
{
   // The old reference goes last, since dropping it may run code that reads this holder.
   PyObject* pOld = pObject;
   pObject = pNewObject;
   Py_XDECREF(pOld);
}
