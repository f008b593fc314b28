// VXMengineStubLogCallBackSink: the log sink that hands an engine's log to a host callback,
// one call per line, together with the host's context pointer. CR, LF and CR LF each end a
// line; text after the last line end waits for the next line end or a flush.
#pragma once

#include "../COL/COLsink.h"
#include "../COL/COLstring.h"

class VXMengineStubLogCallBackSink : public COLsink
{
public:
   using CallbackFunction = void (*)(void* Context, const char* Line);

   VXMengineStubLogCallBackSink(CallbackFunction Callback, void* Context);

   unsigned write(const void* Data, unsigned Size) override;
   // Delivers the current line, even when it is empty, and empties it.
   void flush() override;

private:
   COLstring m_Line;
   CallbackFunction m_Callback;
   void* m_Context;
};
