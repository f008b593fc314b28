/*
 * Builds the refusal of elements nested too deep, as plain text or as an error that puts the line
 * and column before that same text.
 */
#include "XMLnesting.h"

COLstring XMLnestedTooDeepText(unsigned Maximum)
{
   COLstring Text("Elements are nested deeper than ");
   Text += COLstring::fromNumber(Maximum);
   Text += " levels.";
   return Text;
}

COLerror XMLnestedTooDeepError(unsigned Maximum, unsigned Line, unsigned Column)
{
   COLstring Description("xml error on line ");
   Description += COLstring::fromNumber(Line);
   Description += " column ";
   Description += COLstring::fromNumber(Column);
   Description += ". ";
   Description += XMLnestedTooDeepText(Maximum);
   // Returned, not thrown: the caller has to throw it.
   return COLerror(Description, 0x80000500);
}
