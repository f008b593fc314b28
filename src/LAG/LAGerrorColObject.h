// LAGerrorColObject: the script type "varanex_errorCOLObject", the error object that a Python
// validation rule fills (description and named parameters) before raising the exception class
// "varanex.vxmexception" that carries it; and the conversion of a failed rule script into the
// error the rule throws.
#pragma once

#include <Python.h>

#include "../COL/COLstring.h"

class LEGerror;

struct LAGvaranexErrorColObject
{
   PyObject_HEAD
   LEGerror* pErrorInternal; // owned
};

extern PyTypeObject LAGerrorColObjectType;

// A new error object holding a new LEGerror (empty description, code 0x80003000).
PyObject* LAGnewErrorObject();
// A new exception class named ClassName (derived from Exception) whose dictionary maps
// AttributeName to a new error object.
PyObject* LAGnewExceptionClass(const char* ClassName, const char* AttributeName);
// The text a rule's exception was raised with (its str(), as LANobjectToText gives it); empty
// when it has none. A rule that set no description of its error object gets this one.
COLstring LAGraisedText(PyObject* pException);
// Converts the pending Python error and throws: a raised error object's LEGerror with code
// 0x80002006, anything else as COLerror 0x80000100 with the formatted traceback.
[[noreturn]] void LAGthrowScriptError();
