/*
 * Finds how many header fields a configuration may skip, and refuses a segment edit that would
 * leave its setting above that. The limit is worked out as if the edit had been made, while the
 * grammars are still unchanged, so the check must run before the edit.
 */
#include "VXMheaderFieldsToSkip.h"

#include "../COL/COLerror.h"
#include "VXMconfig.h"
#include "VXMengineConfig.h"
#include "VXMquotedName.h"
#include "VXMsegmentGrammar.h"

VXMheaderFieldsToSkipLimit VXMheaderFieldsToSkipLimitOf(const VXMengineConfig& Owner,
                                                        const COLstring& HeaderName,
                                                        const VXMsegmentEdit& Edit)
{
   VXMheaderFieldsToSkipLimit Bound;
   Bound.Reason = "without a header segment grammar at most 3 fields are skipped";
   // The parsers take the first grammar of the header's name.
   for (unsigned s = 0; s < Owner.countOfSegment(); ++s)
   {
      const VXMsegmentGrammar& Segment = *Owner.segment(s);
      const bool Edited = &Segment == Edit.pSegment;
      // A segment about to be removed is passed over, so a later one with the same name can take
      // its place.
      if (Edited && Edit.Removed)
         continue;
      // Using the new name covers a rename both to and away from the header's name.
      const COLstring& Name = Edited && Edit.pNewName ? *Edit.pNewName : Segment.name();
      if (Name != HeaderName)
         continue;
      const uint32_t Fields = Segment.countOfField() - (Edited && Edit.FieldRemoved ? 1 : 0);
      // The limit is only ever raised. Five fields allow 6; with one being removed, four allow 5,
      // so a count of 6 is then refused.
      if (Fields + 1 > Bound.Limit)
         Bound.Limit = Fields + 1;
      Bound.Reason = "the header segment " + VXMquotedName(Name) + " has " +
                     COLstring::fromNumber(Fields) + " fields";
      break;
   }
   return Bound;
}

void VXMrefuseHeaderFieldsToSkipPast(const VXMengineConfig& Owner, const COLstring& HeaderName,
                                     const VXMsegmentEdit& Edit,
                                     const std::function<COLstring()>& What)
{
   const uint32_t Count = Owner.config().countOfHeaderFieldToSkip();
   if (Count <= 3)
      return; // within every bound
   const VXMheaderFieldsToSkipLimit Bound = VXMheaderFieldsToSkipLimitOf(Owner, HeaderName, Edit);
   // What is called only here, so its text is built just for a refusal.
   if (Count > Bound.Limit)
      throw COLerror(What() + " is refused: the count of header fields to skip of configuration " +
                         VXMquotedName(Owner.name()) + ", " + COLstring::fromNumber(Count) +
                         ", would be past " + COLstring::fromNumber(Bound.Limit) +
                         ": after it, " + Bound.Reason + " (lower the count first).",
                     __LINE__, "VXMheaderFieldsToSkip", 0x80000100);
}
