// LANsourceRefused: the compiler's verdict on a script's source (a syntax error, or a text it
// cannot read): compiling the same source again gives the same error, so a function remembers it.
// Any other failure of a compile (memory, the interpreter's state) is the moment's, not the
// source's, and is thrown as a plain COLerror for the next use to try again.
#pragma once

#include "../COL/COLerror.h"

class LANsourceRefused : public COLerror
{
public:
   explicit LANsourceRefused(const COLerror& Error) : COLerror(Error) {}
};
