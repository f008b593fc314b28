#include "FMTlineFeedConvert.h"

#include "../COL/COLostream.h"

#include <cstring>

// One left-to-right pass: at each position a match of the line end is copied as it stands,
// a CR or an LF outside such a match becomes the line end, and every other byte is copied.
// This equals replacing the line end, then CR, then LF by a marker byte and the markers by
// the line end, without needing a marker byte that the text lacks.
COLstring FMTlineFeedConvert(const COLstring& Text, const COLstring& LineEnd,
                             unsigned MaximumLength)
{
   COLstring Source;
   if (MaximumLength != FMTnoLengthLimit && static_cast<unsigned>(Text.size()) > MaximumLength)
   {
      Source.append(Text.c_str(), static_cast<int>(MaximumLength));
      COLostream Notice(Source);
      Notice << "<message output is truncated to " << MaximumLength
             << " bytes from original length of " << static_cast<unsigned>(Text.size()) << " bytes>"
             << Notice.newLine();
   }
   else
   {
      Source = Text;
   }

   const char* Input = Source.c_str();
   const int InputLength = Source.size();
   // The line end is matched up to its first zero byte, as a text search would.
   const int EndLength = static_cast<int>(strlen(LineEnd.c_str()));
   COLstring Result;
   Result.reserve(InputLength + InputLength / 8);
   int Start = 0; // first byte not yet copied
   int i = 0;
   while (i < InputLength)
   {
      const bool AtLineEnd = EndLength > 0 && i + EndLength <= InputLength &&
                             memcmp(Input + i, LineEnd.c_str(), EndLength) == 0;
      if (AtLineEnd)
      {
         i += EndLength;
         continue;
      }
      if (Input[i] == '\r' || Input[i] == '\n')
      {
         Result.append(Input + Start, i - Start);
         Result.append(LineEnd.c_str(), EndLength);
         Start = i + 1;
      }
      ++i;
   }
   Result.append(Input + Start, InputLength - Start);
   return Result;
}

COLostream& operator<<(COLostream& Stream, const FMTlineFeedConvertManip& Manip)
{
   return Stream << FMTlineFeedConvert(COLstring(Manip.text()), COLstring(Manip.lineEnd()));
}
