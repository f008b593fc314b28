/*
 * Runs a whole string through the matching filter into a string sink and returns what was
 * collected; unescaping also closes the filter, so that an escape cut short at the end raises an
 * error.
 */
#include "SFIuri.h"

#include "SFIuriFilter.h"

#include "../COL/COLsinkString.h"
#include "../COL/COLstring.h"

COLstring SFIuriEscape(const COLstring& Input, bool SpaceAsPlus, bool KeepMarks)
{
   COLstring Output;
   COLsinkString Sink(Output);
   SFIuriEscapeFilter Filter(&Sink);
   Filter.writeEscaped(Input.c_str(), static_cast<unsigned>(Input.size()), SpaceAsPlus, KeepMarks);
   return Output;
}

COLstring SFIuriUnescape(const COLstring& Input)
{
   COLstring Output;
   COLsinkString Sink(Output);
   SFIuriUnescapeFilter Filter(&Sink);
   Filter.write(Input.c_str(), static_cast<unsigned>(Input.size()));
   Filter.close();
   return Output;
}
