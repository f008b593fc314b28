// The process-wide converters between Python objects and COLstring.
//
// Text crosses as Latin-1: each byte of a COLstring is one character of a Python str, so every
// byte survives the round trip. Two switches choose other converters for every engine at once:
// with Unicode enabled, texts handed to scripts are decoded with "replace" (from Latin-1, which
// decodes every byte: the same str); with the UTF-8 optimisation, the system's texts are taken as
// UTF-8 on the way in and come back as UTF-8, whatever the Unicode switch, so that no character
// a script reads becomes another. A byte that is not UTF-8 reads as the lone surrogate U+DC00 +
// byte (Python's surrogateescape), which writes that byte back: a text read and written back
// unchanged keeps its bytes.
#pragma once

#include "LANpythonTypes.h"

// (object, COLstring* to fill) → 1, or 0 with a Python exception set: the shape of an "O&"
// converter of PyArg_ParseTuple.
using LANpythonToStringFunction = int (*)(PyObject* pObject, void* pString);
// (bytes, length) → a new object, or null with a Python exception set.
using LANstringToPythonFunction = PyObject* (*)(const char* pBytes, int Length);

extern LANpythonToStringFunction LANpythonToString;
extern LANstringToPythonFunction LANstringToPython;

// bytes as they are; str encoded as Latin-1 (strict); anything else a TypeError.
int LANpythonToStringDefault(PyObject* pObject, void* pString);
// bytes read as Latin-1, then UTF-8; str encoded as UTF-8, its surrogates U+DC80 to U+DCFF as
// the bytes 0x80 to 0xFF.
int LANpythonToStringUtf8(PyObject* pObject, void* pString);
// A str of the bytes read as Latin-1.
PyObject* LANstringToPythonBytes(const char* pBytes, int Length);
// A str decoded with "replace" from Latin-1 (every byte decodes).
PyObject* LANstringToPythonUnicode(const char* pBytes, int Length);
// A str decoded from UTF-8, a byte that is not UTF-8 as the surrogate U+DC00 + byte.
PyObject* LANstringToPythonUtf8(const char* pBytes, int Length);

// Whether the UTF-8 optimisation is on: the engine's text is UTF-8.
bool LANutf8Optimized();

// The work of the exported switches; each keeps the choice the other made.
void LANenableUnicode(int Flag);
void LANoptimizeForUtf8(int Flag);
