#include <Python.h>

#include "LANioRedirectModule.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "LANstringConversion.h"

// Python 3 calls flush on the standard streams, so the redirection object has one.
const char LANioRedirectText[] = "import sys\n"
                                 "import _qorv_io\n"
                                 "class _qorv_redirect:\n"
                                 "   def write(self, str):\n"
                                 "      _qorv_io.write(str)\n"
                                 "   def flush(self):\n"
                                 "      pass\n"
                                 "sys.stdout = _qorv_redirect()\n"
                                 "sys.stderr = _qorv_redirect()\n";

const char LANoutputStreamKey[] = "_qorv_ostream_ptr";

namespace
{
// The key of the thread-state dictionary entry that says whether the last text written ended
// without a line end.
const char LANopenLineKey[] = "_qorv_line_open";

void LANsetOpenLine(bool Open)
{
   PyObject* pDictionary = PyThreadState_GetDict();
   if (!pDictionary || PyDict_SetItemString(pDictionary, LANopenLineKey,
                                            Open ? Py_True : Py_False) != 0)
      PyErr_Clear();
}

PyMethodDef LANioMethods[] = {{"write", &LANioWrite, METH_VARARGS, nullptr},
                              {nullptr, nullptr, 0, nullptr}};

// Multi-phase initialisation gives every sub-interpreter a module of its own.
PyModuleDef_Slot LANioSlots[] = {{0, nullptr}};

PyModuleDef LANioModule = {PyModuleDef_HEAD_INIT,
                           "_qorv_io",
                           nullptr,
                           0,
                           LANioMethods,
                           LANioSlots,
                           nullptr,
                           nullptr,
                           nullptr};

bool LANisLineEnd(char Byte)
{
   return Byte == '\r' || Byte == '\n';
}

// Writes the text, each CR, LF or CR LF becoming the stream's line end.
void LANwriteLines(COLostream& Stream, const COLstring& Text)
{
   const char* p = Text.c_str();
   const char* pEnd = p + Text.size();
   const char* pBreak = p;
   while (pBreak < pEnd && !LANisLineEnd(*pBreak))
      ++pBreak;
   if (pBreak == pEnd)
   {
      Stream.write(p, static_cast<unsigned>(pEnd - p));
      return;
   }
   while (pBreak < pEnd)
   {
      if (pBreak > p)
         Stream.sink()->write(p, static_cast<unsigned>(pBreak - p));
      Stream << COLendl;
      p = pBreak + ((pBreak[0] == '\r' && pBreak + 1 < pEnd && pBreak[1] == '\n') ? 2 : 1);
      if (p == pEnd)
         return;
      pBreak = p;
      while (pBreak < pEnd && !LANisLineEnd(*pBreak))
         ++pBreak;
   }
   Stream.write(p, static_cast<unsigned>(pEnd - p));
}

} // namespace

COLostream* LANcurrentOutputStream()
{
   PyObject* pDictionary = PyThreadState_GetDict();
   if (!pDictionary)
      return nullptr;
   PyObject* pPointer = PyDict_GetItemString(pDictionary, LANoutputStreamKey);
   if (!pPointer)
      return nullptr;
   void* pStream = PyLong_AsVoidPtr(pPointer);
   if (!pStream)
      PyErr_Clear();
   return static_cast<COLostream*>(pStream);
}

PyObject* LANioWrite(PyObject* pSelf, PyObject* pArgs)
{
   COLstring Text;
   if (!PyArg_ParseTuple(pArgs, "O&:log", LANpythonToString, &Text))
      return nullptr;
   COLostream* pStream = LANcurrentOutputStream();
   if (pStream)
   {
      try
      {
         LANwriteLines(*pStream, Text);
      }
      catch (const COLerror& Error)
      {
         PyErr_SetString(PyExc_RuntimeError, Error.description().c_str());
         return nullptr;
      }
      if (Text.size() > 0)
         LANsetOpenLine(!LANisLineEnd(Text[Text.size() - 1]));
   }
   Py_RETURN_NONE;
}

void LANwriteLineEnd()
{
   COLostream* pStream = LANcurrentOutputStream();
   if (!pStream)
      return;
   *pStream << COLendl;
   LANsetOpenLine(false);
}

void LANendOpenLine()
{
   PyObject *pType = nullptr, *pValue = nullptr, *pTraceback = nullptr;
   PyErr_Fetch(&pType, &pValue, &pTraceback);
   PyObject* pDictionary = PyThreadState_GetDict();
   if (pDictionary && PyDict_GetItemString(pDictionary, LANopenLineKey) == Py_True)
   {
      try
      {
         LANwriteLineEnd();
      }
      catch (const COLerror&)
      {
         // The log's own failure must not replace the script's outcome.
      }
   }
   PyErr_Restore(pType, pValue, pTraceback);
}

PyObject* LANioRedirectModuleInit()
{
   return PyModuleDef_Init(&LANioModule);
}
