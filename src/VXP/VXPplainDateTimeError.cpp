/*
 * Keeps the message in two halves, what was set and why it cannot be written, so that throwInField
 * can put the field's place between them.
 */
#include "VXPplainDateTimeError.h"

#include "../COL/COLostream.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"

VXPplainDateTimeError::VXPplainDateTimeError(const VXMcompositeGrammar& Composite)
    : COLerror(COLstring(), 0x80000100),
      Subject("The date-time value set on composite " + Composite.name()),
      Verdict(" cannot be written: a composite without sub-fields has no date-time grammar to "
              "write it by. Give it a string value instead.")
{
   // The base is constructed before Subject and Verdict, so it starts empty and gets its
   // description here.
   setDescription(Subject + Verdict);
}

void VXPplainDateTimeError::throwInField(const VXMsegmentGrammar& Segment,
                                         unsigned FieldIndex) const
{
   COLstring Text = Subject;
   {
      COLostream Stream(Text);
      Stream << " in field " << FieldIndex + 1 << " (" << Segment.fieldName(FieldIndex)
             << ") of segment " << Segment.name();
   }
   // Throws a plain COLerror with the same code, so a handler for VXPplainDateTimeError does not
   // catch it again.
   throw COLerror(Text + Verdict, code());
}
