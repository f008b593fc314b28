#include <Python.h>

#include "LANstringConversion.h"

#include "../COL/COLerror.h"
#include "LANobjectPtr.h"

#include <cstdint>

LANpythonToStringFunction LANpythonToString = &LANpythonToStringDefault;
LANstringToPythonFunction LANstringToPython = &LANstringToPythonBytes;

namespace
{

int LANtypeError(PyObject* pObject)
{
   PyErr_Format(PyExc_TypeError, "expected string or Unicode object, %.200s found",
                Py_TYPE(pObject)->tp_name);
   return 0;
}

// Replaces the string's text by the bytes; a COLerror becomes a RuntimeError.
int LANstoreBytes(void* pString, const char* pBytes, Py_ssize_t Length)
{
   if (Length > INT32_MAX - 1)
   {
      PyErr_SetString(PyExc_RuntimeError, "text too long for a string");
      return 0;
   }
   try
   {
      COLstring& Target = *static_cast<COLstring*>(pString);
      Target.clear();
      Target.append(pBytes, static_cast<int32_t>(Length));
      return 1;
   }
   catch (const COLerror& Error)
   {
      PyErr_SetString(PyExc_RuntimeError, Error.description().c_str());
      return 0;
   }
}

int LANstoreBytesObject(void* pString, PyObject* pBytes)
{
   return LANstoreBytes(pString, PyBytes_AS_STRING(pBytes), PyBytes_GET_SIZE(pBytes));
}

} // namespace

int LANpythonToStringDefault(PyObject* pObject, void* pString)
{
   if (PyBytes_Check(pObject))
      return LANstoreBytesObject(pString, pObject);
   if (!PyUnicode_Check(pObject))
      return LANtypeError(pObject);
   // A str of Latin-1 characters only is stored one byte per character already.
   if (PyUnicode_READY(pObject) == 0 && PyUnicode_KIND(pObject) == PyUnicode_1BYTE_KIND)
      return LANstoreBytes(pString, reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(pObject)),
                           PyUnicode_GET_LENGTH(pObject));
   LANobjectPtr Encoded(PyUnicode_AsLatin1String(pObject));
   if (!Encoded.get())
      return 0;
   return LANstoreBytesObject(pString, Encoded.get());
}

int LANpythonToStringUtf8(PyObject* pObject, void* pString)
{
   LANobjectPtr Decoded;
   if (PyBytes_Check(pObject))
   {
      Decoded.reset(
          PyUnicode_DecodeLatin1(PyBytes_AS_STRING(pObject), PyBytes_GET_SIZE(pObject), nullptr));
      if (!Decoded.get())
         return 0;
      pObject = Decoded.get();
   }
   else if (!PyUnicode_Check(pObject))
      return LANtypeError(pObject);
   Py_ssize_t Length = 0;
   const char* pUtf8 = PyUnicode_AsUTF8AndSize(pObject, &Length);
   if (pUtf8)
      return LANstoreBytes(pString, pUtf8, Length);
   // Only a text with surrogates has no UTF-8 form: those that stand for bytes that were not
   // UTF-8 when the text was read become those bytes again.
   if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError))
      return 0;
   PyErr_Clear();
   LANobjectPtr Encoded(PyUnicode_AsEncodedString(pObject, "utf-8", "surrogateescape"));
   if (!Encoded.get())
      return 0;
   return LANstoreBytesObject(pString, Encoded.get());
}

PyObject* LANstringToPythonBytes(const char* pBytes, int Length)
{
   return PyUnicode_DecodeLatin1(pBytes, Length, nullptr);
}

PyObject* LANstringToPythonUnicode(const char* pBytes, int Length)
{
   return PyUnicode_DecodeLatin1(pBytes, Length, "replace");
}

PyObject* LANstringToPythonUtf8(const char* pBytes, int Length)
{
   return PyUnicode_DecodeUTF8(pBytes, Length, "surrogateescape");
}

namespace
{

// The Unicode switch as last set. In UTF-8 text it chooses nothing: a script reads every
// character of a UTF-8 text, whatever the switch.
bool UnicodeSwitch = false;

void LANchooseConverters(bool Unicode, bool Utf8)
{
   UnicodeSwitch = Unicode;
   LANpythonToString = Utf8 ? &LANpythonToStringUtf8 : &LANpythonToStringDefault;
   if (Utf8)
      LANstringToPython = &LANstringToPythonUtf8;
   else
      LANstringToPython = Unicode ? &LANstringToPythonUnicode : &LANstringToPythonBytes;
}

} // namespace

bool LANutf8Optimized()
{
   return LANpythonToString == &LANpythonToStringUtf8;
}

void LANenableUnicode(int Flag)
{
   LANchooseConverters(Flag != 0, LANutf8Optimized());
}

void LANoptimizeForUtf8(int Flag)
{
   LANchooseConverters(UnicodeSwitch, Flag != 0);
}
