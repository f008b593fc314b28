/*
 * Swaps the C function behind the interpreter's thread-start methods for a wrapper that signals
 * the switch helper, then passes the same arguments to the saved original. One call installs the
 * swap, and a later one undoes it from the same saved pointers.
 */
#include <Python.h>

#include "LANthreadStartNotice.h"

#include "LANswitchRequest.h"

#include <iterator>

namespace
{
// The interpreter's own start_new_thread, and the entries pointed at the notice.
PyCFunction OriginalStartNewThread = nullptr;
PyMethodDef* pStartEntries[2] = {nullptr, nullptr};

PyObject* noticedStartNewThread(PyObject* pModule, PyObject* pArguments)
{
   LANswitchThreadStarting();
   return OriginalStartNewThread(pModule, pArguments);
}
} // namespace

void LANnoticeThreadStarts()
{
   static const char* const Names[] = {"start_new_thread", "start_new"};
   PyObject* pThread = PyImport_ImportModule("_thread");
   for (size_t Index = 0; pThread && Index < std::size(Names); ++Index)
   {
      PyObject* pStart = PyObject_GetAttrString(pThread, Names[Index]);
      if (pStart && PyCFunction_Check(pStart))
      {
         PyMethodDef* pEntry = reinterpret_cast<PyCFunctionObject*>(pStart)->m_ml;
         // Replaced only where the calling convention is known to be the notice's, and where
         // both names lead to the same function.
         const bool Varargs = (pEntry->ml_flags & (METH_VARARGS | METH_KEYWORDS | METH_FASTCALL |
                                                   METH_NOARGS | METH_O | METH_METHOD)) ==
                              METH_VARARGS;
         // The first entry replaced fixes the original, and the second must lead to it too. An
         // entry already at the notice is skipped, or the notice would be saved as the original
         // and call itself without end.
         if (Varargs && pEntry->ml_meth != &noticedStartNewThread &&
             (!OriginalStartNewThread || pEntry->ml_meth == OriginalStartNewThread))
         {
            OriginalStartNewThread = pEntry->ml_meth;
            pStartEntries[Index] = pEntry;
            pEntry->ml_meth = &noticedStartNewThread;
         }
      }
      Py_XDECREF(pStart);
   }
   Py_XDECREF(pThread);
   // A missing module or name leaves that entry unreplaced, and the exception it raised is
   // dropped.
   PyErr_Clear();
}

void LANforgetThreadStarts()
{
   for (PyMethodDef*& pEntry : pStartEntries)
   {
      if (pEntry)
         pEntry->ml_meth = OriginalStartNewThread;
      pEntry = nullptr;
   }
   // Cleared last, since the loop still writes it back.
   OriginalStartNewThread = nullptr;
}
