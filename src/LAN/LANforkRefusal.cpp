/*
 * Swaps the C function pointer inside two posix method definitions for one that raises, and later
 * swaps it back. A static table links the steps: the swap records each entry with its original
 * pointer, the check compares the live entries with the refusal, and the restore writes the
 * originals back and empties the table.
 */
#include <Python.h>

#include "LANforkRefusal.h"

const char LANforkRefusedText[] =
    "fork not supported for subinterpreters: the engine runs its scripts in a sub-interpreter of "
    "the host's process, which the child of a fork cannot run; use subprocess to run a program";

namespace
{

PyObject* refuseFork(PyObject*, PyObject*)
{
   PyErr_SetString(PyExc_RuntimeError, LANforkRefusedText);
   return nullptr;
}

// An entry of posix that forks, with the interpreter's own function while the refusal stands in.
struct ForkEntry
{
   const char* pName;
   PyMethodDef* pEntry;
   PyCFunction Original;
};

ForkEntry ForkEntries[] = {{"fork", nullptr, nullptr}, {"forkpty", nullptr, nullptr}};

} // namespace

void LANrefuseForkEntries()
{
   PyObject* pPosix = PyImport_ImportModule("posix");
   for (ForkEntry& Fork : ForkEntries)
   {
      PyObject* pFunction = pPosix ? PyObject_GetAttrString(pPosix, Fork.pName) : nullptr;
      if (pFunction && PyCFunction_Check(pFunction))
      {
         PyMethodDef* pEntry = reinterpret_cast<PyCFunctionObject*>(pFunction)->m_ml;
         // Replaced only where the calling convention is the refusal's (no arguments).
         if ((pEntry->ml_flags & (METH_VARARGS | METH_KEYWORDS | METH_FASTCALL | METH_NOARGS |
                                  METH_O | METH_METHOD)) == METH_NOARGS &&
             pEntry->ml_meth != &refuseFork)
         {
            // Saved before the overwrite; since an entry already pointing at the refusal is
            // skipped above, a repeated call cannot record the refusal as the original.
            Fork.Original = pEntry->ml_meth;
            Fork.pEntry = pEntry;
            pEntry->ml_meth = &refuseFork;
         }
      }
      Py_XDECREF(pFunction);
   }
   Py_XDECREF(pPosix);
   // A failed import or a missing attribute leaves an exception set, which must not reach the
   // caller's next Python call.
   PyErr_Clear();
}

bool LANforkRefused()
{
   // An entry that was never replaced has a null pEntry and so counts as not refused.
   for (const ForkEntry& Fork : ForkEntries)
      if (!Fork.pEntry || Fork.pEntry->ml_meth != &refuseFork)
         return false;
   return true;
}

void LANrestoreForkEntries()
{
   // Uses only the saved pointers and no Python call, so it works after finalisation; clearing
   // them makes a second call do nothing.
   for (ForkEntry& Fork : ForkEntries)
   {
      if (Fork.pEntry)
         Fork.pEntry->ml_meth = Fork.Original;
      Fork.pEntry = nullptr;
      Fork.Original = nullptr;
   }
}
