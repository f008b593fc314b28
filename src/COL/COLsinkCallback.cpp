#include "COLsinkCallback.h"

#include "COLcheck.h"

#include <cstddef>

COLsinkCallback::COLsinkCallback(CallbackFunction Function) : Callback(Function)
{
   COL_PRE(Callback != NULL);
}

unsigned COLsinkCallback::write(const void* Data, unsigned Size)
{
   const char* Bytes = static_cast<const char*>(Data);
   unsigned Left = Size;
   while (true)
   {
      // The search stops at a zero byte: a line end behind it in the same write is not seen.
      unsigned k = 0;
      while (k < Left && Bytes[k] != '\0' && Bytes[k] != '\r' && Bytes[k] != '\n')
         ++k;
      if (k == Left || Bytes[k] == '\0')
      {
         LineBuffer.append(Bytes, static_cast<int32_t>(Left));
         return Size;
      }
      LineBuffer.append(Bytes, static_cast<int32_t>(k));
      flush();
      unsigned LineEnd = (Bytes[k] == '\r' && k + 1 < Left && Bytes[k + 1] == '\n') ? 2 : 1;
      Bytes += k + LineEnd;
      Left -= k + LineEnd;
   }
}

void COLsinkCallback::flush()
{
   COL_PRE(Callback != NULL);
   Callback(LineBuffer.c_str());
   LineBuffer.clear();
}
