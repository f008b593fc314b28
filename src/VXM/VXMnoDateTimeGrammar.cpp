/*
 * Builds the error for a date-time sub-field without a grammar and offers two ways to raise it.
 * VXMrequireDateTimeGrammar looks the grammar up and throws when there is none;
 * VXMthrowNoDateTimeGrammar throws with the surrounding segment field added to the text. Both take
 * their wording from the constructor.
 */
#include "VXMnoDateTimeGrammar.h"

#include "../COL/COLostream.h"
#include "VXMcompositeGrammar.h"
#include "VXMengineConfig.h"
#include "VXMengineInternal.h"
#include "VXMsegmentGrammar.h"

namespace
{
// The configuration that owns the composite; null for a composite outside an engine.
const VXMengineConfig* ownerOf(const VXMcompositeGrammar& Composite)
{
   const VXMengineInternal* pEngine = Composite.rootEngine();
   if (pEngine == nullptr)
      return nullptr;
   for (unsigned c = 0; c < pEngine->countOfConfig(); ++c)
   {
      const VXMengineConfig& Config = pEngine->engineConfig(c);
      // Composites are compared by address, so one of the same name in another configuration does
      // not count as a match.
      for (unsigned i = 0; i < Config.countOfComposite(); ++i)
         if (Config.composite(i) == &Composite)
            return &Config;
   }
   return nullptr;
}
} // namespace

VXMnoDateTimeGrammar::VXMnoDateTimeGrammar(const VXMcompositeGrammar& Composite,
                                           unsigned SubFieldIndex)
    : COLerror(COLstring(), 0x80000100)
{
   {
      // The inner block ends the stream's life before Subject is read further down.
      COLostream Stream(Subject);
      Stream << "Date-time sub-field " << SubFieldIndex + 1 << " ("
             << Composite.fieldName(SubFieldIndex) << ") of composite " << Composite.name();
   }
   // Kept apart from Subject so that throwInField can put the segment field between the two parts.
   Verdict = " has no date-time grammar";
   if (const VXMengineConfig* pConfig = ownerOf(Composite))
      Verdict += " in configuration `" + pConfig->name() + "'";
   Verdict += ".";
   setDescription(Subject + Verdict);
}

void VXMnoDateTimeGrammar::throwInField(const VXMsegmentGrammar& Segment, unsigned FieldIndex) const
{
   COLstring Text = Subject;
   {
      COLostream Stream(Text);
      Stream << " in field " << FieldIndex + 1 << " (" << Segment.fieldName(FieldIndex)
             << ") of segment " << Segment.name();
   }
   // What is thrown here is a plain COLerror with the same code, so a handler for
   // VXMnoDateTimeGrammar does not catch it.
   throw COLerror(Text + Verdict, code());
}

const VXMdateTimeGrammar& VXMrequireDateTimeGrammar(const VXMcompositeGrammar& Composite,
                                                    unsigned SubFieldIndex)
{
   const VXMdateTimeGrammar* pGrammar = Composite.fieldDateTimeGrammar(SubFieldIndex);
   if (pGrammar == nullptr)
      throw VXMnoDateTimeGrammar(Composite, SubFieldIndex);
   return *pGrammar;
}

void VXMthrowNoDateTimeGrammar(const VXMcompositeGrammar& Composite, unsigned SubFieldIndex,
                               const VXMsegmentGrammar& Segment, unsigned FieldIndex)
{
   VXMnoDateTimeGrammar(Composite, SubFieldIndex).throwInField(Segment, FieldIndex);
}
