// The assertion of the definition classes, kept in release builds.
#include "VXMdefinitionCheck.h"

#include <stdio.h>
#include <stdlib.h>

extern "C" const char* __progname;

void VXMWassertionFailed(const char* Condition, const char* FileName, unsigned Line,
                         const char* Function) noexcept
{
   fprintf(stderr, "%s: %s:%u: %s: Assertion `%s' failed.\n", __progname, FileName, Line, Function,
           Condition);
   fflush(stderr);
   abort();
}
