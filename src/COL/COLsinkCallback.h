// COLsinkCallback: a sink that hands its text to a callback, one call per line.
//
// Each carriage return, line feed or carriage-return-line-feed pair within one write ends a
// line; the callback receives the line without its line end. An unterminated last line is
// held back until the next line end or an explicit flush; close does not deliver it.
#pragma once

#include "COLsink.h"
#include "COLstring.h"

class COLsinkCallback : public COLsink
{
public:
   using CallbackFunction = void (*)(const char* Line);

   // A null callback is a failed precondition "Callback != NULL".
   explicit COLsinkCallback(CallbackFunction Function);

   unsigned write(const void* Data, unsigned Size) override;
   // Calls the callback with the buffered text (also when it is empty) and empties the buffer.
   void flush() override;

private:
   COLstring LineBuffer;
   CallbackFunction Callback;
};
