/*
 * Walks a parsed tree beside its grammar rules and appends errors for required items left empty
 * and for items repeated too often. The two checks are separate recursive walks from parent to
 * children, so errors come out in tree order. Neither clears the caller's list first.
 */
#include "SGCparsed.h"
#include "SGCparsedError.h"

#include "../COL/COLcheck.h"
#include "../VXM/VXMmessageGrammar.h"

bool SGCparsedIsEmpty(SGCparsed* pNode)
{
   if (!pNode || pNode->notPresent())
      return true;
   SGCparsedCollection* pCollection = pNode->collection();
   // A present node without a collection counts as filled, whatever its values hold.
   if (!pCollection)
      return false;
   for (int32_t i = 0; i < pCollection->countOfChild(); ++i)
   {
      if (!SGCparsedIsEmpty(pCollection->child(i)))
         return false;
   }
   return true;
}

bool SGCgrammarIsRequired(const VXMmessageGrammar* pItem)
{
   if (!pItem || pItem->isOptional())
      return false;
   if (pItem->isNode())
      return true;
   for (unsigned i = 0; i < pItem->countOfSubGrammar(); ++i)
   {
      if (SGCgrammarIsRequired(pItem->subGrammar(i)))
         return true;
   }
   return false;
}

namespace
{
void validateNode(SGCparsed* pTree, SGCparsedErrorList& Errors)
{
   COL_PRE(pTree != 0);
   // The root has no parent, so it is not reported itself and its children are checked even when
   // it is empty. The return below also covers optional items: required members of an absent
   // optional group raise no error.
   if (pTree->parent() && SGCparsedIsEmpty(pTree))
   {
      if (SGCgrammarIsRequired(pTree->rule()))
         Errors.push_back(new SGCparsedError(pTree, 0, nullptr, SGCparsedError::RequiredMissing,
                                             true));
      return;
   }
   COL_PRE(pTree->segment() != 0 || pTree->collection() != 0);
   if (SGCparsedCollection* pCollection = pTree->collection())
   {
      for (int32_t i = 0; i < pCollection->countOfChild(); ++i)
         validateNode(pCollection->child(i), Errors);
   }
}
} // namespace

void SGCparsedValidate(SGCparsed* pTree, SGCparsedErrorList& Errors)
{
   validateNode(pTree, Errors);
}

void SGCparsedValidateRepeats(SGCparsed* pTree, SGCparsedErrorList& Errors)
{
   if (!pTree)
      return;
   SGCparsedCollection* pCollection = pTree->collection();
   if (!pCollection)
      return;
   SGCparsedRepeats* pRepeats = pTree->repeats();
   const VXMmessageGrammar* pItem = pTree->rule();
   // With a maximum of 3, four repetitions pass and five bring the error; 64-bit arithmetic keeps
   // the + 1 from wrapping.
   if (pRepeats && pTree->parent() && pItem && pItem->isRepeating() && pItem->maximumRepeat() > 0 &&
       static_cast<uint64_t>(pRepeats->countOfChild()) > uint64_t(pItem->maximumRepeat()) + 1)
   {
      // The error points at the last repetition, not the first surplus one; if that has no
      // segment, index 0 and a null segment are stored.
      SGCparsed* pLast = pRepeats->child(pRepeats->countOfChild() - 1);
      SGCparsedSegment* pSegment = pLast ? pLast->segment() : nullptr;
      Errors.push_back(new SGCparsedError(pLast, pSegment ? pSegment->messageSegmentIndex() : 0,
                                          pSegment ? pSegment->messageSegment() : nullptr,
                                          SGCparsedError::RepeatsExceeded, true));
   }
   for (int32_t i = 0; i < pCollection->countOfChild(); ++i)
      SGCparsedValidateRepeats(pCollection->child(i), Errors);
}
