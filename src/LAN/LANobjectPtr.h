// LANobjectPtr: holds one reference to a Python object and gives it back at its end. Copies
// add a reference of their own. Use it with the interpreter lock held.
#pragma once

#include "LANpythonTypes.h"

class LANobjectPtr
{
public:
   LANobjectPtr() = default;
   // Takes over the reference the caller holds (null is allowed).
   explicit LANobjectPtr(PyObject* pObject) : pObject(pObject) {}
   LANobjectPtr(const LANobjectPtr& Other);
   LANobjectPtr(LANobjectPtr&& Other) noexcept : pObject(Other.pObject) { Other.pObject = nullptr; }
   LANobjectPtr& operator=(const LANobjectPtr& Other);
   LANobjectPtr& operator=(LANobjectPtr&& Other) noexcept;
   ~LANobjectPtr();

   PyObject* get() const { return pObject; }
   // Gives the reference to the caller.
   PyObject* release();
   // Gives back the reference held and takes over pNewObject's.
   void reset(PyObject* pNewObject = nullptr);

private:
   PyObject* pObject = nullptr;
};
