/*
 * Splits the bytes written to it into lines and hands them to the host's callback; write gathers
 * text in m_Line, across calls if need be, and flush delivers it.
 */
#include "VXMengineStubLogCallBackSink.h"

VXMengineStubLogCallBackSink::VXMengineStubLogCallBackSink(CallbackFunction Callback,
                                                           void* Context)
    : m_Callback(Callback), m_Context(Context)
{
}

unsigned VXMengineStubLogCallBackSink::write(const void* Data, unsigned Size)
{
   const char* Bytes = static_cast<const char*>(Data);
   unsigned Position = 0;
   while (Position < Size)
   {
      unsigned End = Position;
      while (End < Size && Bytes[End] != '\r' && Bytes[End] != '\n')
         ++End;
      m_Line.append(Bytes + Position, End - Position);
      if (End == Size)
         break;
      flush();
      // A CR LF pair ends one line only.
      Position = End + ((Bytes[End] == '\r' && End + 1 < Size && Bytes[End + 1] == '\n') ? 2 : 1);
   }
   return Size;
}

void VXMengineStubLogCallBackSink::flush()
{
   // The member is emptied before the callback runs, so a callback that writes to this sink starts
   // a new line.
   COLstring Line;
   Line.swap(m_Line);
   m_Callback(m_Context, Line.c_str());
}
