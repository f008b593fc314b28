// Errors about failed platform calls of the process and pipe classes.
#pragma once

#include "../COL/COLstring.h"

// Throws a COLerror whose description is Text, a blank, the C library's text for ErrorNumber
// and a full stop, and whose code is ErrorNumber itself.
[[noreturn]] void PIPthrowSystemError(const COLstring& Text, int ErrorNumber, int Line,
                                      const char* File);
