/*
 * Formats the refusal text through a stream whose scope ends before the string it writes into is
 * returned.
 */
#include "COLrepeatLimit.h"

#include "COLostream.h"

COLstring COLtooManyRepeatsText(uint32_t Field, uint32_t Segment, const COLstring& Name)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << "Field " << Field << " of segment " << Segment << " (" << Name
             << ") repeats more than " << COLmaximumRepeats << " times. The message is refused.";
   }
   return Text;
}
