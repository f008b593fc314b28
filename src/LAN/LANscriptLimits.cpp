#include <Python.h>

#include "LANscriptLimits.h"

#include <pthread.h>

namespace
{
// Thread stack one level of recursion through C may take: about twice what the interpreter's
// deepest chain (a __repr__ calling repr) was measured to take.
constexpr size_t BytesPerLevel = 1024;
constexpr int DefaultLimit = 1000;

thread_local int LimitOfThread = 0;

size_t stackSizeOfThread()
{
   pthread_attr_t Attributes;
   if (pthread_getattr_np(pthread_self(), &Attributes) != 0)
      return 0;
   void* pAddress = nullptr;
   size_t Size = 0;
   if (pthread_attr_getstack(&Attributes, &pAddress, &Size) != 0)
      Size = 0;
   pthread_attr_destroy(&Attributes);
   return Size;
}

// The interpreter's own sys.setrecursionlimit (METH_O), reached only through the bound below,
// and its entry.
PyCFunction OriginalSetRecursionLimit = nullptr;
PyMethodDef* pSetRecursionLimitEntry = nullptr;
// The entry of _thread.interrupt_main and its own function.
PyCFunction OriginalInterruptMain = nullptr;
PyMethodDef* pInterruptMainEntry = nullptr;

// sys.setrecursionlimit itself: a limit past what the calling thread's stack holds is lowered to
// that. Every function object of the entry calls it, in every sub-interpreter, so no reference
// a script finds (sys.setrecursionlimit.__self__, an old module's attribute) sets more.
PyObject* boundedSetRecursionLimit(PyObject* pModule, PyObject* pLimit)
{
   int Overflow = 0;
   const long long Wanted =
       PyLong_Check(pLimit) ? PyLong_AsLongLongAndOverflow(pLimit, &Overflow) : 0;
   if (Wanted == -1 && PyErr_Occurred())
      return nullptr;
   const int Limit = LANrecursionLimitOfThread();
   if (Overflow > 0 || Wanted > Limit)
   {
      PyObject* pBounded = PyLong_FromLong(Limit);
      if (!pBounded)
         return nullptr;
      PyObject* pResult = OriginalSetRecursionLimit(pModule, pBounded);
      Py_DECREF(pBounded);
      return pResult;
   }
   return OriginalSetRecursionLimit(pModule, pLimit);
}

PyObject* refuseInterruptMain(PyObject*, PyObject*)
{
   PyErr_SetString(PyExc_RuntimeError,
                   "interrupt_main cannot be used by a script: the main thread belongs to the host");
   return nullptr;
}
} // namespace

void LANrefuseInterruptMain()
{
   PyObject* pThread = PyImport_ImportModule("_thread");
   PyObject* pInterrupt = pThread ? PyObject_GetAttrString(pThread, "interrupt_main") : nullptr;
   if (pInterrupt && PyCFunction_Check(pInterrupt))
   {
      PyMethodDef* pEntry = reinterpret_cast<PyCFunctionObject*>(pInterrupt)->m_ml;
      // Replaced only where the calling convention is known to be the refusal's.
      if ((pEntry->ml_flags & (METH_VARARGS | METH_KEYWORDS | METH_FASTCALL | METH_NOARGS |
                                METH_O | METH_METHOD)) == METH_VARARGS &&
          pEntry->ml_meth != &refuseInterruptMain)
      {
         OriginalInterruptMain = pEntry->ml_meth;
         pInterruptMainEntry = pEntry;
         pEntry->ml_meth = &refuseInterruptMain;
      }
   }
   Py_XDECREF(pInterrupt);
   Py_XDECREF(pThread);
   PyErr_Clear();
}

int LANrecursionLimitOfThread()
{
   if (LimitOfThread == 0)
   {
      const size_t Levels = stackSizeOfThread() / BytesPerLevel;
      LimitOfThread = Levels > static_cast<size_t>(DefaultLimit)
                          ? (Levels > 1000000 ? 1000000 : static_cast<int>(Levels))
                          : DefaultLimit;
   }
   return LimitOfThread;
}

void LANboundSetRecursionLimit()
{
   PyObject* pSet = PySys_GetObject("setrecursionlimit"); // borrowed
   if (!pSet || !PyCFunction_Check(pSet))
      return;
   PyMethodDef* pEntry = reinterpret_cast<PyCFunctionObject*>(pSet)->m_ml;
   // Replaced only where the calling convention is known to be the bound's.
   if ((pEntry->ml_flags & (METH_VARARGS | METH_KEYWORDS | METH_FASTCALL | METH_NOARGS | METH_O |
                            METH_METHOD)) != METH_O ||
       pEntry->ml_meth == &boundedSetRecursionLimit)
      return;
   OriginalSetRecursionLimit = pEntry->ml_meth;
   pSetRecursionLimitEntry = pEntry;
   pEntry->ml_meth = &boundedSetRecursionLimit;
}

void LANrestoreInterpreterEntries()
{
   if (pSetRecursionLimitEntry)
      pSetRecursionLimitEntry->ml_meth = OriginalSetRecursionLimit;
   if (pInterruptMainEntry)
      pInterruptMainEntry->ml_meth = OriginalInterruptMain;
   pSetRecursionLimitEntry = nullptr;
   pInterruptMainEntry = nullptr;
}

void LANboundRecursionLimit()
{
   const int Limit = LANrecursionLimitOfThread();
   if (Py_GetRecursionLimit() > Limit)
      Py_SetRecursionLimit(Limit);
}
