/*
 * Tests a field index for a table grammar node rule by rule and answers with the first reason
 * against it, or with empty text.
 */
#include "VXMtableGrammarFieldIndex.h"

#include "VXMmessageGrammar.h"
#include "VXMquotedName.h"
#include "VXMsegmentGrammar.h"

COLstring VXMtableGrammarFieldIndexFault(bool IsNode, const VXMmessageGrammar* pBound,
                                         uint32_t FieldIndex)
{
   // No index fits a group and an unbound node too, so pBound is not looked at yet.
   if (FieldIndex == VXMnoFieldIndex)
      return COLstring();
   if (!IsNode)
      return "a group has no field index, only -1";
   if (pBound == nullptr || !pBound->isNode() || pBound->segment() == nullptr)
      return "only a table bound to a segment has a field index; this one is -1";
   const VXMsegmentGrammar& Segment = *pBound->segment();
   // Indexes count from 0: with 5 fields, 4 passes and 5 is refused.
   if (FieldIndex >= Segment.countOfField())
      return "segment " + VXMquotedName(Segment.name()) + " has " +
             COLstring::fromNumber(Segment.countOfField()) + " fields";
   return COLstring();
}
