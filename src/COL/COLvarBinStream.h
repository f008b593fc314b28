// Accumulates received bytes and hands out one decoded COLvar at a time. A caller loops on
// extract() while it returns 0, appends more bytes when it returns 1 and clears the stream
// when it returns 2 (malformed data).
#pragma once

#include "COLstring.h"

class COLvar;

class COLvarBinStream
{
public:
   COLvarBinStream() : ready_(false) {}

   // Appends Count bytes (nothing when Count is not above 0); returns the buffered size.
   int append(const char* Bytes, int Count);
   int append(const COLstring& Bytes);
   void clear();
   // Set when bytes arrived; cleared when a decode attempt needs more data or fails.
   bool isReady() const { return ready_; }
   // Decodes the value at the front of the buffer. Status as COLvar::decodeFrom: on 0 the
   // consumed bytes leave the buffer; on 1 and 2 the buffer stays as it is.
   int extract(COLvar& Value, int& Consumed);

private:
   COLstring buf_;
   bool ready_;
};
