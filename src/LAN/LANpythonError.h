// Python exceptions turned into COLerror (code 0x80000100) whose description is the formatted
// traceback. Call these with the interpreter lock held.
#pragma once

#include "../COL/COLstring.h"
#include "LANpythonTypes.h"

// Throws the pending Python exception when the result is null.
void LANcheckPythonResult(PyObject* pResult);
// Throws the pending Python exception when there is one.
void LANthrowIfPythonError();
// Fetches (and so clears) the pending exception and throws it.
[[noreturn]] void LANthrowPendingPythonError();
// Throws a COLerror describing the exception: its traceback, or else the texts of type and
// value separated by a space.
// A SystemExit raised with a text is thrown as LANscriptExit, which keeps that text as well, and
// a MemoryError as LANpythonMemoryError. The arguments stay the caller's.
[[noreturn]] void LANthrowPythonException(PyObject* pType, PyObject* pValue, PyObject* pTraceback);
// The traceback module's text of the exception, one line per item, each ended by CR LF; false
// when there is no traceback object or it cannot be formatted. The module's formatter is the
// one the interpreter held first (LANholdTracebackFormatter), whatever a script did since.
// Takes and holds the current interpreter's traceback formatter, before any script runs.
void LANholdTracebackFormatter();
bool LANformatTraceback(PyObject* pTraceback, PyObject* pType, PyObject* pValue, COLstring& Out);
// The text of an object for an error message: a str as the conversion mode takes it, with the
// characters that mode cannot hold escaped as Python escapes them (\u20ac).
COLstring LANobjectToText(PyObject* pObject);
