#include "VXARserializable.h"

#include "../COL/COLstring.h"

namespace
{
// True when every CR is followed by LF, every LF follows a CR and the text ends with CR LF.
bool hasOnlyCrLf(const COLstring& Text)
{
   const int32_t n = Text.size();
   const char* s = Text.c_str();
   for (int32_t i = 0; i < n; ++i)
   {
      if (s[i] == '\r' && (i + 1 >= n || s[i + 1] != '\n'))
         return false;
      if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r'))
         return false;
   }
   return n >= 2 && s[n - 2] == '\r' && s[n - 1] == '\n';
}
} // namespace

void VXARnormalizeLineEnds(COLstring& Text)
{
   if (Text.size() == 0 || hasOnlyCrLf(Text))
      return;
   // A lone CR, a lone LF and a CR LF each count as one line end.
   COLstring Result;
   const int32_t n = Text.size();
   const char* s = Text.c_str();
   for (int32_t i = 0; i < n; ++i)
   {
      if (s[i] == '\r')
      {
         if (i + 1 < n && s[i + 1] == '\n')
            ++i;
         Result.append("\r\n", 2);
      }
      else if (s[i] == '\n')
         Result.append("\r\n", 2);
      else
         Result += s[i];
   }
   const int32_t m = Result.size();
   if (m < 2 || Result.c_str()[m - 2] != '\r' || Result.c_str()[m - 1] != '\n')
      Result.append("\r\n", 2);
   Text = Result;
}
