/*
 * Turns one parse error into a LEGerror: a description and code chosen by the error's kind, then
 * parameters that locate the segment. The error object is replaced as a whole once the text is
 * complete, and the parameters are set after that, since replacing it later would lose them. An
 * unplaced segment is described from the message segment, the other kinds from the parsed node and
 * its rule.
 */
#include "SGCparsed.h"
#include "SGCparsedError.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LEG/LEGerror.h"
#include "../SCC/SCCescaper.h"
#include "../SGM/SGMsegment.h"
#include "../VXM/VXMmessageGrammar.h"

namespace
{
// The segment a host is told is missing when a required group is: the group's first required
// segment, reached through its required groups, as the version-1 checker names it. A group
// whose items are all optional names itself.
const VXMmessageGrammar* firstRequiredSegment(const VXMmessageGrammar& Group)
{
   for (unsigned i = 0; i < Group.countOfSubGrammar(); ++i)
   {
      const VXMmessageGrammar& Item = *Group.subGrammar(i);
      if (Item.isOptional())
         continue;
      if (Item.isNode())
         return &Item;
      // A required group with no required segment inside yields null, and the search goes on with
      // the next item instead of ending.
      if (const VXMmessageGrammar* pFound = firstRequiredSegment(Item))
         return pFound;
   }
   return nullptr;
}
} // namespace

void SGCformatParsedError(const COLstring& MessageName, const SGCparsedError& ParsedError,
                          LEGerror& Error)
{
   const SGCparsedError* pErrorObj = &ParsedError;
   // The node, its rule and the message segment may each be null; which of them must be set
   // depends on the kind, so each case checks its own before use.
   SGCparsed* pParsed = pErrorObj->errorParsed();
   const VXMmessageGrammar* pErrorGrammar = pParsed ? pParsed->rule() : nullptr;
   SGMsegment* pErrorSegment = pErrorObj->messageSegment();

   COLstring Description;
   uint32_t Code = 0;
   {
      COLostream Text(Description);
      switch (pErrorObj->kind())
      {
      case SGCparsedError::SegmentNotPlaced:
         COL_PRE(pErrorSegment);
         // The stored index counts from 0 and the text from 1, so index 4 reads as position 5.
         Text << "The segment '" << pErrorSegment->name() << "' at position "
              << (pErrorObj->messageSegmentIndex() + 1) << " could not be parsed into the message "
              << "'" << MessageName << "'."
              << " The segment may be invalid, out of sequence, or it should be ignored by "
                 "enabling 'Ignore segments not in grammar'.";
         Code = 0x80002007;
         break;
      case SGCparsedError::RequiredMissing:
         COL_PRE(pErrorGrammar);
         Text << "The segment/group '" << pErrorGrammar->qualifiedName()
              << "' was required but not present in the message " << "'" << MessageName << "'.";
         Code = 0x80002008;
         break;
      case SGCparsedError::RepeatsExceeded:
      {
         COL_PRE(pErrorObj->errorParsed()->parent());
         SGCparsedRepeats* pRepeats = pErrorObj->errorParsed()->parent()->repeats();
         COL_PRE(pRepeats);
         COL_PRE(pErrorGrammar);
         // The count printed is one less than the children of the repeats node: 4 children read as
         // 3 repeats found.
         Text << "The segment/group '" << pErrorGrammar->qualifiedName()
              << "' exceeded the specified repeats in message " << "'" << MessageName << "'. "
              << pErrorGrammar->maximumRepeat() << " repeats were specified but "
              << (pRepeats->countOfChild() - 1) << " repeats were found.";
         Code = pErrorGrammar->isNode() ? 0x80002009 : 0x80002010;
         break;
      }
      default:
      {
         COLstring Unknown;
         {
            COLostream UnknownText(Unknown);
            UnknownText << "Unknown SGCparsedError Error Code " << pErrorObj->kind();
         }
         throw COLerror(Unknown, 0x80000100);
      }
      }
   }
   Error = LEGerror(Description, Code);

   const COLstring SegmentName =
      pErrorSegment ? SGMvalueToString(pErrorSegment->name()) : COLstring();
   // Stays 0 for a node that does not sit under a repeats node.
   unsigned RepeatIndex = 0;
   if (pParsed && pParsed->parent() && pParsed->parent()->repeats())
      RepeatIndex = static_cast<unsigned>(pParsed->indexInParent());
   // A segment's rule names itself. A group's rule is replaced below when it is missing, and
   // otherwise leaves pNamed null, as for a group with too many repeats.
   const VXMmessageGrammar* pNamed =
      pErrorGrammar && pErrorGrammar->isNode() ? pErrorGrammar : nullptr;
   if (pErrorGrammar && !pErrorGrammar->isNode() &&
       pErrorObj->kind() == SGCparsedError::RequiredMissing)
   {
      pNamed = firstRequiredSegment(*pErrorGrammar);
      if (pNamed == nullptr)
         pNamed = pErrorGrammar;
   }
   // A null name, not an empty one, marks an error without a message segment.
   SCCsetSegmentErrorParameters(Error, pNamed,
                                pErrorSegment ? SegmentName.c_str() : nullptr,
                                pErrorObj->messageSegmentIndex(), RepeatIndex);
}
