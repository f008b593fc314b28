// The state shared by the two bzip2 filters: one output buffer and the library stream.
#pragma once

#include <bzlib.h>
#include <cstring>

class STMZIPfilterPrivate
{
public:
   static const unsigned BufferSize = 32768;

   STMZIPfilterPrivate() { std::memset(&Stream, 0, sizeof(Stream)); }

   // The library stream is started once its input pointer has been set.
   bool started() const { return Stream.next_in != nullptr; }

   char Output[BufferSize];
   bz_stream Stream;
};

// Every library failure is the same error.
[[noreturn]] void STMZIPraiseError(int Line, const char* File);
