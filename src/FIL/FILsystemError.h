// Errors about failed platform calls, shared by the file modules.
#pragma once

#include "../COL/COLstring.h"

// Throws a COLerror whose description is Text, a blank, the C library's text for ErrorNumber
// and a full stop, and whose code is ErrorNumber itself.
[[noreturn]] void FILthrowSystemError(const COLstring& Text, int ErrorNumber, int Line,
                                      const char* File);

// Throws a COLerror with the given text and code (no error-number text appended).
[[noreturn]] void FILthrowError(const COLstring& Text, unsigned Code, int Line, const char* File);

#define FIL_SYSTEM_ERROR(Text, ErrorNumber)                                                        \
   FILthrowSystemError((Text), (ErrorNumber), __LINE__, FIL_SOURCE_NAME)
#define FIL_ERROR(Text, Code) FILthrowError((Text), (Code), __LINE__, FIL_SOURCE_NAME)
