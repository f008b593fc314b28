#include <Python.h>

#include "LANioRedirectModule.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "LANpythonError.h"
#include "LANstringConversion.h"

// The streams themselves are set when the interpreter is made (LANredirectStandardStreams);
// scripts find these two modules in their globals.
const char LANioRedirectText[] = "import sys\n"
                                 "import _qorv_io\n";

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

// The object that stands for sys.stdout and sys.stderr: written in C, so that it still works
// while the interpreter ends and the modules' globals are gone. Python 3 calls flush on the
// standard streams, so it has one.
PyObject* LANwriterFlush(PyObject*, PyObject*)
{
   Py_RETURN_NONE;
}

PyMethodDef LANwriterMethods[] = {{"write", &LANioWrite, METH_VARARGS, nullptr},
                                  {"flush", &LANwriterFlush, METH_NOARGS, nullptr},
                                  {nullptr, nullptr, 0, nullptr}};

PyType_Slot LANwriterSlots[] = {{Py_tp_methods, LANwriterMethods}, {0, nullptr}};

// A type of each interpreter's own, as its modules are.
PyType_Spec LANwriterSpec = {"_qorv_io.LogWriter", sizeof(PyObject), 0, Py_TPFLAGS_DEFAULT,
                             LANwriterSlots};

// An instance of the writer type, of a type of the current interpreter's own.
PyObject* LANnewWriter()
{
   PyObject* pType = PyType_FromSpec(&LANwriterSpec);
   PyObject* pWriter = pType ? PyObject_CallNoArgs(pType) : nullptr;
   Py_XDECREF(pType);
   return pWriter;
}

// The stand-in of sys.stdin: an empty text stream, so a script's input() gets EOF.
PyObject* LANnewEmptyInput()
{
   PyObject* pIo = PyImport_ImportModule("io");
   PyObject* pInput = pIo ? PyObject_CallMethod(pIo, "StringIO", nullptr) : nullptr;
   Py_XDECREF(pIo);
   return pInput;
}

bool LANsetStream(const char* Name, const char* Original, PyObject* pStream)
{
   return pStream && PySys_SetObject(Name, pStream) == 0 && PySys_SetObject(Original, pStream) == 0;
}

} // namespace

bool LANredirectStandardStreams()
{
   PyObject* pWriter = LANnewWriter();
   PyObject* pInput = LANnewEmptyInput();
   const bool Done = LANsetStream("stdout", "__stdout__", pWriter) &&
                     LANsetStream("stderr", "__stderr__", pWriter) &&
                     LANsetStream("stdin", "__stdin__", pInput);
   Py_XDECREF(pWriter);
   Py_XDECREF(pInput);
   return Done;
}

bool LANclearStandardStreams()
{
   return LANsetStream("stdout", "__stdout__", Py_None) &&
          LANsetStream("stderr", "__stderr__", Py_None) && LANsetStream("stdin", "__stdin__", Py_None);
}

bool LANcaptureStartReports(COLostream& Stream)
{
   PyObject* pWriter = LANnewWriter();
   PyObject* pDictionary = PyThreadState_GetDict();
   PyObject* pPointer = PyLong_FromVoidPtr(&Stream);
   const bool Done = pWriter && pDictionary && pPointer &&
                     PyDict_SetItemString(pDictionary, LANoutputStreamKey, pPointer) == 0 &&
                     PySys_SetObject("stdout", pWriter) == 0 &&
                     PySys_SetObject("stderr", pWriter) == 0;
   Py_XDECREF(pWriter);
   Py_XDECREF(pPointer);
   if (!Done)
   {
      // No pointer to Stream stays behind: it ends with its caller.
      PyErr_Clear();
      LANforgetOutputStream();
   }
   return Done;
}

void LANaddSiteFolders()
{
   PyObject* pSite = PyImport_ImportModule("site");
   PyObject* pResult = pSite ? PyObject_CallMethod(pSite, "main", nullptr) : nullptr;
   if (!pResult)
      PyErr_Clear();
   Py_XDECREF(pResult);
   Py_XDECREF(pSite);
}

void LANforgetOutputStream()
{
   PyObject* pDictionary = PyThreadState_GetDict();
   if (pDictionary && PyDict_DelItemString(pDictionary, LANoutputStreamKey) != 0)
      PyErr_Clear();
}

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
   PyObject* pObject = nullptr;
   if (!PyArg_ParseTuple(pArgs, "O:log", &pObject))
      return nullptr;
   // A printed line is read by people: a character the text mode cannot hold arrives as the
   // escape Python writes for it (\u20ac), as in error texts, rather than fail the script.
   COLstring Text;
   if (PyUnicode_Check(pObject))
      Text = LANobjectToText(pObject);
   else if (!LANpythonToString(pObject, &Text))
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
