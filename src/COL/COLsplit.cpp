/*
 * Cuts text into a vector of pieces, at a separator or at white space, and joins pieces back into
 * one string.
 */
#include "COLsplit.h"

#include "COLcheck.h"

void COLsplit(COLvector<COLstring>& Pieces, const COLstring& Text, const COLstring& Separator)
{
   // An empty separator would match at position 0 and leave Rest uncut, so the loop below would
   // make no progress.
   COL_ASSERT(!Separator.is_null());
   if (Text.is_null())
      return;
   COLstring Rest(Text);
   COLstring Before;
   COLstring After;
   while (Rest.split(Before, After, Separator.c_str()))
   {
      Pieces.push_back(Before);
      Rest.swap(After);
   }
   // What follows the last separator is a piece too, even when empty: "a,b," cut at "," gives "a",
   // "b" and "".
   Pieces.push_back(Rest);
}

void COLjoin(COLstring& Out, const COLvector<COLstring>& Pieces, const COLstring& Separator,
             bool Quote)
{
   for (int i = 0; i < Pieces.size(); ++i)
   {
      if (Quote)
         Out += '"';
      Out += Pieces[i];
      if (Quote)
         Out += '"';
      if (i + 1 < Pieces.size())
         Out += Separator;
   }
}

namespace
{
bool isSplitSpace(char Byte) { return Byte == ' ' || (Byte >= 9 && Byte <= 13); }
} // namespace

unsigned COLsplitWhitespace(COLvector<COLstring>& Pieces, const COLstring& Text,
                            bool KeepWhitespace)
{
   unsigned Appended = 0;
   COLstring Word;
   COLstring Run;
   const char* Bytes = Text.c_str();
   for (int32_t i = 0; i < Text.size(); ++i)
   {
      const char Byte = Bytes[i];
      if (isSplitSpace(Byte))
      {
         if (!Word.is_null())
         {
            Pieces.push_back(Word);
            Word.clear();
            ++Appended;
         }
         if (KeepWhitespace)
            Run += Byte;
      }
      else
      {
         // Word and Run are not both filled at once, since starting one flushes the other. "a  b"
         // gives "a", "  ", "b" and returns 3, or 2 without KeepWhitespace.
         if (KeepWhitespace && !Run.is_null())
         {
            Pieces.push_back(Run);
            Run.clear();
            ++Appended;
         }
         Word += Byte;
      }
   }
   if (!Word.is_null())
   {
      Pieces.push_back(Word);
      ++Appended;
   }
   if (KeepWhitespace && !Run.is_null())
   {
      Pieces.push_back(Run);
      ++Appended;
   }
   return Appended;
}
