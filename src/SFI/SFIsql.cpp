/*
 * Escapes in two passes: the caller takes the length from SFIsqlEscapedSize, sizes the output
 * string to it, and SFIsqlEscape then fills that storage in place. Both share needsBackslash, so
 * their counts agree.
 */
#include "SFIsql.h"

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"

namespace
{
bool needsBackslash(char c)
{
   return c == '"' || c == '\'' || c == '\\';
}
} // namespace

int32_t SFIsqlEscapedSize(const COLstring& Input)
{
   const char* Text = Input.c_str();
   int32_t Size = Input.size();
   // Each true result adds 1: a text of four characters with one apostrophe and one backslash
   // gives 4 + 2 = 6.
   for (int32_t i = 0, n = Input.size(); i < n; ++i)
      Size += needsBackslash(Text[i]);
   return Size;
}

char* SFIsqlEscape(const COLstring& Input, COLstring* pEscaped, unsigned NewSize)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
   COL_ASSERT(pEscaped->size() == NewSize); // a size is never negative
#pragma GCC diagnostic pop
   // The escaped text must fit the storage the caller sized.
   COL_ASSERT(SFIsqlEscapedSize(Input) <= static_cast<int32_t>(NewSize));
   const char* Text = Input.c_str();
   char* Out = pEscaped->c_str();
   for (int32_t i = 0, n = Input.size(); i < n; ++i)
   {
      if (needsBackslash(Text[i]))
         *Out++ = '\\';
      *Out++ = Text[i];
   }
   return Out;
}
