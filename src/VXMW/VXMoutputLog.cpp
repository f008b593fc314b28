// Output logs: receivers of text lines, and the one that prints them.
#include "VXMWcall.h"

#include <stdio.h>

VXMoutputLog::~VXMoutputLog() = default;

const char* VXMoutputLog::LineEnd()
{
   return "\r\n";
}

void VXMcoutOutputLog::Write(const char* pLine)
{
   puts(pLine != nullptr ? pLine : "");
}
