// The fatal path: message and stack trace to standard output, then abort.
#include "COLdateTime.h"
#include "COLerror.h"
#include "COLostream.h"

#include <cstdlib>
#include <execinfo.h>

void COLabort() { std::abort(); }

void COLfatalError(const COLstring& Message)
{
   COLcout << "Fatal Error. Abort with message: " << Message;
   // The flush has to come before the abort, which runs no destructors or exit handlers that could
   // still write buffered text.
   COLcout << COLbacktrace() << COLflush;
   COLabort();
}

COLstring COLbacktrace()
{
   enum
   {
      MaxFrames = 250
   };
   // A deeper stack is cut off after 250 frames.
   void* Frames[MaxFrames];
   const int Count = backtrace(Frames, MaxFrames);
   // The result is one malloc block holding the pointers and their strings, so a single free
   // releases it. It is null when memory ran out, and the loop then prints frame numbers and raw
   // addresses.
   char** Symbols = backtrace_symbols(Frames, Count);

   COLstring Text;
   COLostream Stream(Text);
   Stream << "\nStack trace captured ";
   COLdateTime::currentTime().print(Stream);
   Stream << '\n';
   Stream << "COLbacktrace: " << reinterpret_cast<const void*>(&COLbacktrace) << '\n';
   for (int i = 0; i < Count; ++i)
   {
      if (Symbols != nullptr && Symbols[i] != nullptr)
         Stream << Symbols[i] << '\n';
      else
         Stream << i << ": " << static_cast<const void*>(Frames[i]) << '\n';
   }
   std::free(Symbols);
   return Text;
}
