/*
 * Escapes text for use inside a JSON string and tests whether text can stand between quotes as it
 * is. SFIjsonEscape gathers its output in a local buffer and passes it to the sink in pieces; the
 * caller supplies the surrounding quotes. SFIisQuotable is independent of it and changes nothing:
 * it reads the text once and stops at the first byte that rules it out.
 */
#include "SFIjson.h"

#include "../COL/COLsink.h"
#include "../COL/COLsinkString.h"
#include "../COL/COLascii.h"
#include "../COL/COLstring.h"

#include <cstdio>

namespace
{
// The C locale's classes whatever the process locale is: bytes from 0x80 (parts of UTF-8
// characters) are neither control nor printable.
bool isControl(unsigned char c) { return COLisAsciiControl(static_cast<char>(c)); }

bool isPrintable(unsigned char c) { return COLisAsciiPrint(static_cast<char>(c)); }

// The two-character escape, or null if the character has none. It must be asked before isControl,
// since a tab or a line feed is a control character as well and would otherwise get the long form.
const char* shortEscape(char c)
{
   switch (c)
   {
   case '\b':
      return "\\b";
   case '\t':
      return "\\t";
   case '\n':
      return "\\n";
   case '\f':
      return "\\f";
   case '\r':
      return "\\r";
   case '"':
      return "\\\"";
   case '\\':
      return "\\\\";
   default:
      return nullptr;
   }
}
} // namespace

void SFIjsonEscape(const char* Text, int32_t Length, COLsink& Target)
{
   if (Length <= 0)
      return;
   char Buffer[256];
   unsigned Used = 0;
   for (int32_t i = 0; i < Length; ++i)
   {
      const unsigned char c = static_cast<unsigned char>(Text[i]);
      if (const char* Escape = shortEscape(static_cast<char>(c)))
      {
         Buffer[Used++] = Escape[0];
         Buffer[Used++] = Escape[1];
      }
      else if (isControl(c))
         Used += static_cast<unsigned>(snprintf(Buffer + Used, 7, "\\u%04X", c));
      else
         Buffer[Used++] = static_cast<char>(c);
      // At most 248 bytes are held before a character is added. The longest escape takes 6 more
      // and snprintf a terminating zero, 255 in all, which fits the 256 of the buffer.
      if (Used >= 249)
      {
         Target.write(Buffer, Used);
         Used = 0;
      }
   }
   if (Used != 0)
      Target.write(Buffer, Used);
}

void SFIjsonEscape(const char* Text, int32_t Length, COLstring& Output)
{
   COLsinkString Sink(Output);
   SFIjsonEscape(Text, Length, Sink);
}

// A Quote of 0 refuses both kinds of quote; otherwise the other kind is allowed. Empty text is
// quotable.
bool SFIisQuotable(const char* Text, int64_t Length, char Quote)
{
   for (int64_t i = 0; i < Length; ++i)
   {
      const unsigned char c = static_cast<unsigned char>(Text[i]);
      if (c == '"' || c == '\'')
      {
         if (Quote == 0 || Quote == static_cast<char>(c))
            return false;
      }
      else if (c == '\\')
      {
         // A backslash at the end would escape the closing quote.
         if (i + 1 >= Length)
            return false;
         // Moves on to the escaped character and so past it: a quote after a backslash is
         // accepted, and a second backslash does not start a new escape.
         if (!isPrintable(static_cast<unsigned char>(Text[++i])))
            return false;
      }
      else if (!isPrintable(c))
         return false;
   }
   return true;
}
