/*
 * Fills one separator level and rejects a level that states a position for a character without a
 * default.
 */
#include "VXMsepInfo.h"

#include "../COL/COLerror.h"

void VXMsepInfo::set(char NewSepChar, char NewRepeatChar, char NewSepEscapedChar,
                     char NewEscapedRepeatChar, uint32_t NewSepCharPosition,
                     uint32_t NewRepeatCharPosition)
{
   SepChar = NewSepChar;
   RepeatChar = NewRepeatChar;
   SepEscapedChar = NewSepEscapedChar;
   EscapedRepeatChar = NewEscapedRepeatChar;
   SepCharPosition = NewSepCharPosition;
   RepeatCharPosition = NewRepeatCharPosition;

   // For example, RepeatChar 0 with position 5 throws, while 0 with npos or '~' with 5 passes. If
   // both characters fail, the repeat error is the one raised.
   if (RepeatChar == 0 && RepeatCharPosition != npos)
      throw COLerror("Repeat character must have a default defined.", 0x80000800);
   if (SepChar == 0 && SepCharPosition != npos)
      throw COLerror("Separator character must have a default defined.", 0x80000800);
}
