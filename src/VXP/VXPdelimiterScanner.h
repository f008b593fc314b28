// VXPdelimiterScanner: cuts a writable, zero-terminated copy of a message into tokens. Each
// separator level has a separator character and possibly a repeat character; every call
// returns the text up to the next delimiter with the delimiter's level and kind, after writing
// a zero byte over the delimiter. A line end right after a segment terminator (level 0) is
// taken with it. The scan is byte-wise and independent of the process locale.
#pragma once

#include "../LEG/LEGrefVect.h"

class VXPdelimiterScanner
{
public:
   VXPdelimiterScanner();

   // Text is scanned from its start. SeparatorChars and RepeatChars are indexed by level (0 in
   // RepeatChars: the level has none); when a character occurs twice the later level wins.
   void init(char* Text, const LEGrefVect<char>& SeparatorChars,
             const LEGrefVect<char>& RepeatChars);
   // True with the token, the delimiter's kind and level when a delimiter ended it; false with
   // the rest of the text (possibly empty) when the text ended first. A character that is both
   // a separator and a repeat character counts as a repeat character.
   bool nextToken(char*& Token, bool& IsRepeat, unsigned& Level);
   unsigned highestLevel() const { return HighestLevel; }

private:
   char* pastLineEnd(char* p) const;

   unsigned HighestLevel;
   char* pPosition;
   unsigned char RepeatTable[256];    // 1 + level of a repeat character, 0 for none
   unsigned char SeparatorTable[256]; // 1 + level of a separator character, 0 for none
};
