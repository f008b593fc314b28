/*
 * Limits composite nesting by keeping one count per thread, raised and lowered by guard objects. A
 * refused level throws an error that keeps its opening words apart from the verdict, so
 * throwInField can put the field and segment between them.
 */
#include "VXMcompositeNesting.h"

#include "../COL/COLostream.h"
#include "VXMcompositeGrammar.h"
#include "VXMsegmentGrammar.h"

namespace
{
thread_local unsigned Nesting = 0;

COLstring verdict()
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << ": its composites nest more than " << VXMmaximumCompositeNesting
             << " levels deep.";
   }
   return Text;
}
} // namespace

VXMcompositeTooDeep::VXMcompositeTooDeep(const char* Doing, const VXMcompositeGrammar& Composite)
    : COLerror(COLstring(), 0x80000100)
{
   {
      COLostream Stream(Subject);
      Stream << "Error " << Doing << " " << Composite.name() << " composite";
   }
   setDescription(Subject + verdict());
}

void VXMcompositeTooDeep::throwInField(const VXMsegmentGrammar& Segment, unsigned FieldIndex) const
{
   COLstring Text = Subject;
   {
      COLostream Stream(Text);
      Stream << " in field " << FieldIndex + 1 << " (" << Segment.fieldName(FieldIndex)
             << ") of segment " << Segment.name();
   }
   throw COLerror(Text + verdict(), code());
}

VXMcompositeNesting::VXMcompositeNesting(const char* Doing, const VXMcompositeGrammar& Composite)
{
   // With a maximum of 64, the 65th live guard throws. The check precedes the increment because no
   // destructor runs for a guard whose constructor threw.
   if (Nesting >= VXMmaximumCompositeNesting)
      throw VXMcompositeTooDeep(Doing, Composite);
   ++Nesting;
}

VXMcompositeNesting::~VXMcompositeNesting()
{
   --Nesting;
}
