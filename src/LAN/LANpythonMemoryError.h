// LANpythonMemoryError: a Python MemoryError thrown on as an error of the system (its
// description the traceback, as for any Python error). The script bridge raises it to a script
// as MemoryError again, so that memory that ran out inside a bridge call is never taken for the
// RuntimeError of a refused call.
#pragma once

#include "../COL/COLerror.h"

class LANpythonMemoryError : public COLerror
{
public:
   using COLerror::COLerror;
};
