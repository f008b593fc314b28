/*
 * Splits a message in place using two 256-entry tables that map a byte to its delimiter level, so
 * each byte costs only lookups. init must run before the first nextToken, as the constructor
 * leaves no text to scan. Tokens point into the caller's buffer, which must outlive them.
 */
#include "VXPdelimiterScanner.h"

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"

#include <cstring>

VXPdelimiterScanner::VXPdelimiterScanner() : HighestLevel(0), pPosition(nullptr)
{
   std::memset(RepeatTable, 0, sizeof RepeatTable);
   std::memset(SeparatorTable, 0, sizeof SeparatorTable);
}

void VXPdelimiterScanner::init(char* Text, const LEGrefVect<char>& SeparatorChars,
                               const LEGrefVect<char>& RepeatChars)
{
   // Table entries hold level + 1 in one byte, with 0 meaning no delimiter, so the level count
   // must fit.
   COL_PRE(SeparatorChars.size() < 255 && RepeatChars.size() < 255);
   pPosition = Text;
   std::memset(RepeatTable, 0, sizeof RepeatTable);
   std::memset(SeparatorTable, 0, sizeof SeparatorTable);
   HighestLevel = static_cast<unsigned>(SeparatorChars.size() > RepeatChars.size()
                                           ? SeparatorChars.size()
                                           : RepeatChars.size());
   for (unsigned i = 0; i < SeparatorChars.size(); ++i)
      SeparatorTable[static_cast<unsigned char>(SeparatorChars[i])] =
         static_cast<unsigned char>(i + 1);
   for (unsigned j = 0; j < RepeatChars.size(); ++j)
      if (RepeatChars[j] != 0)
         RepeatTable[static_cast<unsigned char>(RepeatChars[j])] = static_cast<unsigned char>(j + 1);
}

bool VXPdelimiterScanner::nextToken(char*& Token, bool& IsRepeat, unsigned& Level)
{
   char* s = pPosition;
   for (;;)
   {
      const unsigned char C = static_cast<unsigned char>(*s);
      if (C == 0)
      {
         // The position does not move, so another call returns the same rest again. IsRepeat and
         // Level are not set here.
         Token = pPosition;
         return false;
      }
      if (RepeatTable[C] != 0)
      {
         IsRepeat = true;
         Level = RepeatTable[C] - 1u;
         break;
      }
      if (SeparatorTable[C] != 0)
      {
         IsRepeat = false;
         Level = SeparatorTable[C] - 1u;
         break;
      }
      ++s;
   }
   if (Level > HighestLevel)
   {
      COLstring Text("The token level ");
      Text += COLstring::fromNumber(Level);
      Text += " is beyond the valid token range. The token character is ";
      Text += *s;
      throw COLerror(Text, 0x80000700);
   }
   *s = '\0';
   Token = pPosition;
   pPosition = s + 1;
   // Only a segment terminator absorbs a line end; after a repeat character or a deeper separator
   // it stays in the next token.
   if (Level == 0 && !IsRepeat)
      pPosition = pastLineEnd(pPosition);
   return true;
}

// A line feed, or a CR LF pair, that follows a segment terminator belongs to it: the writer
// puts one there when segment line feeds are on. A byte that is itself a delimiter keeps its
// role, so only text bytes are taken.
char* VXPdelimiterScanner::pastLineEnd(char* p) const
{
   auto isText = [this](char C)
   {
      const unsigned char B = static_cast<unsigned char>(C);
      return RepeatTable[B] == 0 && SeparatorTable[B] == 0;
   };
   // With CR as terminator, "A\r\nB" gives the tokens "A" and "B". With LF as terminator, the
   // second LF of "A\n\nB" is a delimiter and yields an empty token.
   if (p[0] == '\n' && isText('\n'))
      return p + 1;
   // A CR without LF after it is kept as text.
   if (p[0] == '\r' && p[1] == '\n' && isText('\r') && isText('\n'))
      return p + 2;
   return p;
}
