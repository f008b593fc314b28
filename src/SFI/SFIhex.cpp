/*
 * Wraps the hex filters for texts that are in memory as a whole: each call builds a short chain of
 * filter and string sink, and one write pushes the entire input through it.
 */
#include "SFIhex.h"

#include "SFIhexFilter.h"

#include "../COL/COLsinkString.h"
#include "../COL/COLstring.h"

void SFIhexEncode(const COLstring& Input, COLstring& Output)
{
   // The sink writes straight into the caller's string, so Input and Output should be different
   // objects.
   COLsinkString Sink(Output);
   SFIhexEncodeFilter Filter(&Sink);
   Filter.write(Input.c_str(), static_cast<unsigned>(Input.size()));
}

COLstring SFIhexEncode(const void* Data, unsigned Size)
{
   COLstring Output;
   COLsinkString Sink(Output);
   SFIhexEncodeFilter Filter(&Sink);
   Filter.write(Data, Size);
   return Output;
}

COLstring SFIhexEncode(const COLstring& Input)
{
   return SFIhexEncode(Input.c_str(), static_cast<unsigned>(Input.size()));
}

COLstring SFIhexDecode(const char* Text, unsigned Size)
{
   COLstring Output;
   COLsinkString Sink(Output);
   SFIhexDecodeFilter Filter(&Sink);
   // An odd last digit stays pending in the filter and disappears with it.
   Filter.write(Text, Size);
   return Output;
}

COLstring SFIhexDecode(const COLstring& Input)
{
   return SFIhexDecode(Input.c_str(), static_cast<unsigned>(Input.size()));
}
