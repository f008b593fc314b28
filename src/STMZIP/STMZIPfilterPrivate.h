// The state shared by the two bzip2 filters: one output buffer and the library stream.
#pragma once

#include <bzlib.h>
#include <cstdint>
#include <cstring>

class STMZIPfilterPrivate
{
public:
   static const unsigned BufferSize = 32768;

   STMZIPfilterPrivate() { std::memset(&Stream, 0, sizeof(Stream)); }

   // The library stream is started once its input pointer has been set.
   bool started() const { return Stream.next_in != nullptr; }

   // Bytes the library has produced so far, from its two 32-bit halves.
   uint64_t totalOut() const
   {
      return (static_cast<uint64_t>(Stream.total_out_hi32) << 32) | Stream.total_out_lo32;
   }

   char Output[BufferSize];
   bz_stream Stream;
};

// Every library failure is the same error.
[[noreturn]] void STMZIPraiseError(int Line, const char* File);
