#include <Python.h>

#include "LANpythonError.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "LANobjectPtr.h"
#include "LANpythonMemoryError.h"
#include "LANscriptExit.h"
#include "LANstringConversion.h"

void LANcheckPythonResult(PyObject* pResult)
{
   if (!pResult)
      LANthrowPendingPythonError();
}

void LANthrowIfPythonError()
{
   if (PyErr_Occurred())
      LANthrowPendingPythonError();
}

void LANthrowPendingPythonError()
{
   PyObject* pType = nullptr;
   PyObject* pValue = nullptr;
   PyObject* pTraceback = nullptr;
   PyErr_Fetch(&pType, &pValue, &pTraceback);
   // The holders give the references back when the throw leaves this function.
   LANobjectPtr Type(pType);
   LANobjectPtr Value(pValue);
   LANobjectPtr Traceback(pTraceback);
   LANthrowPythonException(pType, pValue, pTraceback);
}

namespace
{
// The text of a SystemExit raised with a non-empty text (str or bytes); false for any other
// exception, and for a SystemExit with a number, None or an empty text.
bool exitText(PyObject* pType, PyObject* pValue, COLstring& Text)
{
   if (!pType || !pValue || !PyErr_GivenExceptionMatches(pType, PyExc_SystemExit))
      return false;
   LANobjectPtr Code(PyObject_GetAttrString(pValue, "code"));
   if (!Code.get())
   {
      PyErr_Clear();
      return false;
   }
   if (!PyUnicode_Check(Code.get()) && !PyBytes_Check(Code.get()))
      return false;
   Text = LANobjectToText(Code.get());
   return Text.size() > 0;
}
} // namespace

void LANthrowPythonException(PyObject* pType, PyObject* pValue, PyObject* pTraceback)
{
   // The traceback module wants an exception instance that carries its traceback.
   Py_XINCREF(pType);
   Py_XINCREF(pValue);
   Py_XINCREF(pTraceback);
   if (pType)
   {
      PyErr_NormalizeException(&pType, &pValue, &pTraceback);
      if (pValue && pTraceback && PyExceptionInstance_Check(pValue))
         PyException_SetTraceback(pValue, pTraceback);
   }
   LANobjectPtr Type(pType);
   LANobjectPtr Value(pValue);
   LANobjectPtr Traceback(pTraceback);

   COLstring Message;
   if (!LANformatTraceback(pTraceback, pType, pValue, Message))
   {
      // Type and value; a traceback object has no text worth showing.
      Message.clear();
      if (pType)
         Message += LANobjectToText(pType);
      if (pValue)
      {
         Message += " ";
         Message += LANobjectToText(pValue);
      }
   }
   COLstring Exit;
   if (exitText(pType, pValue, Exit))
      throw LANscriptExit(Message, Exit);
   if (pType && PyErr_GivenExceptionMatches(pType, PyExc_MemoryError))
      throw LANpythonMemoryError(Message, 0x80000100);
   throw COLerror(Message, 0x80000100);
}

namespace
{
// The key under which each interpreter keeps the formatter in its own state dictionary, which
// no script reaches by name.
constexpr const char* FormatterKey = "vxm.traceback.format_exception";

// traceback.format_exception as the interpreter first imported it (a new reference), or null:
// a script that replaces sys.modules['traceback'] or the module's attribute later changes no
// error text of the engine.
PyObject* heldFormatter()
{
   PyObject* pState = PyInterpreterState_GetDict(PyInterpreterState_Get());
   if (!pState)
      return nullptr;
   PyObject* pFormat = PyDict_GetItemString(pState, FormatterKey);
   if (pFormat)
   {
      Py_INCREF(pFormat);
      return pFormat;
   }
   LANobjectPtr Module(PyImport_ImportModule("traceback"));
   pFormat = Module.get() ? PyObject_GetAttrString(Module.get(), "format_exception") : nullptr;
   if (!pFormat || !PyFunction_Check(pFormat) ||
       PyDict_SetItemString(pState, FormatterKey, pFormat) != 0)
   {
      Py_XDECREF(pFormat);
      return nullptr;
   }
   return pFormat;
}
} // namespace

void LANholdTracebackFormatter()
{
   LANobjectPtr Format(heldFormatter());
   PyErr_Clear();
}

bool LANformatTraceback(PyObject* pTraceback, PyObject* pType, PyObject* pValue, COLstring& Out)
{
   Out.clear();
   COLostream Stream(Out);
   LANobjectPtr Format(pTraceback ? heldFormatter() : nullptr);
   if (!Format.get())
   {
      PyErr_Clear();
      return false;
   }
   LANobjectPtr List(PyObject_CallFunctionObjArgs(Format.get(), pType ? pType : Py_None,
                                                  pValue ? pValue : Py_None, pTraceback, nullptr));
   // A tuple of its own: the texts below run Python, which could change a list while it is
   // read.
   LANobjectPtr Items(List.get() ? PySequence_Tuple(List.get()) : nullptr);
   if (!Items.get())
   {
      PyErr_Clear();
      return false;
   }
   const Py_ssize_t Count = PyTuple_GET_SIZE(Items.get());
   for (Py_ssize_t i = 0; i < Count; ++i)
   {
      COLstring Item = LANobjectToText(PyTuple_GET_ITEM(Items.get(), i));
      // Each item ends with one CR LF; the lines inside an item (an exception text of several
      // lines, such as a database error) stay lines, so that their parts do not run together.
      Item.remove('\r');
      int32_t Length = Item.size();
      while (Length > 0 && Item[Length - 1] == '\n')
         --Length;
      COLstring Lines(Item.c_str(), Length);
      Lines.replaceAll("\n", "\r\n");
      Stream << Lines << "\r\n";
   }
   return Out.size() > 0;
}

COLstring LANobjectToText(PyObject* pObject)
{
   LANobjectPtr Text;
   if (!PyUnicode_Check(pObject) && !PyBytes_Check(pObject))
   {
      Text.reset(PyObject_Str(pObject));
      if (!Text.get())
      {
         PyErr_Clear();
         return "<unknown>";
      }
      pObject = Text.get();
   }
   COLstring Result;
   if (LANpythonToString(pObject, &Result))
      return Result;
   PyErr_Clear();
   if (PyUnicode_Check(pObject))
   {
      // Characters the conversion mode cannot hold are escaped (\u20ac, \udc80), so that the
      // whole text arrives.
      const bool Utf8 = LANpythonToString == &LANpythonToStringUtf8;
      LANobjectPtr Escaped(
          PyUnicode_AsEncodedString(pObject, Utf8 ? "utf-8" : "latin-1", "backslashreplace"));
      if (!Escaped.get())
      {
         PyErr_Clear();
         return "<unknown>";
      }
      Result.assign(PyBytes_AS_STRING(Escaped.get()),
                    static_cast<int32_t>(PyBytes_GET_SIZE(Escaped.get())));
      return Result;
   }
   Result.assign(PyBytes_AS_STRING(pObject), static_cast<int32_t>(PyBytes_GET_SIZE(pObject)));
   for (int32_t i = 0; i < Result.size(); ++i)
   {
      if (static_cast<unsigned char>(Result[i]) >= 128)
         Result[i] = '?';
   }
   return Result;
}
