/*
 * Parses a segment list against a message grammar. A tree is built first with a not-present node
 * for each segment item; then the segments are placed in list order, each search starting at the
 * node placed last. Placing swaps a not-present node for a segment node and gives the repeats
 * nodes above it a spare empty repetition where needed. Pruning, collapsing and validation follow
 * once the whole list has been tried, and the context's reference to the root keeps the tree after
 * the parse.
 */
#include "SGCparseContext.h"

#include "SGCidentify.h"

#include "../COL/COLcheck.h"
#include "../COL/COLhash.h"
#include "../COL/COLhashmap.h"
#include "../SGM/SGMsegment.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"

#include <memory>

class SGCparseContextPrivate
{
public:
   COLref<SGCparsed> Root;
   SGCparsedErrorList Errors;
   const VXMmessageGrammar* pGrammar = nullptr;
};

SGCparseContext::SGCparseContext() : pMember(new SGCparseContextPrivate) {}

SGCparseContext::~SGCparseContext() { delete pMember; }

SGCparsed* SGCparseContext::root() const { return pMember->Root.get(); }

void SGCparseContext::setRoot(const COLref<SGCparsed>& Root) { pMember->Root = Root; }

SGCparsedErrorList& SGCparseContext::errors() { return pMember->Errors; }

const SGCparsedErrorList& SGCparseContext::errors() const { return pMember->Errors; }

const VXMmessageGrammar* SGCparseContext::grammar() const { return pMember->pGrammar; }

void SGCparseContext::setGrammar(const VXMmessageGrammar* pGrammar) { pMember->pGrammar = pGrammar; }

void SGCparseAddItem(const VXMmessageGrammar* pItem, SGCparsedCollection* pParent,
                     bool IsRepeating)
{
   // A repeats node starts out with one empty repetition. Passing false keeps that repetition from
   // being wrapped in a repeats node again.
   if (IsRepeating)
   {
      COLref<SGCparsedRepeats> Repeats(new SGCparsedRepeats(pItem));
      pParent->addChild(Repeats.get());
      SGCparseAddItem(pItem, Repeats.get(), false);
      return;
   }
   if (!pItem->isNode())
   {
      COLref<SGCparsedGroup> Group(new SGCparsedGroup(pItem));
      pParent->addChild(Group.get());
      for (unsigned i = 0; i < pItem->countOfSubGrammar(); ++i)
      {
         const VXMmessageGrammar* pSub = pItem->subGrammar(i);
         SGCparseAddItem(pSub, Group.get(), pSub->isRepeating());
      }
      return;
   }
   pParent->addChild(new SGCparsedNotPresent(pItem));
}

COLref<SGCparsed> SGCparseBuildTree(const VXMmessageGrammar& Rule)
{
   COL_PRE(!Rule.isNode());
   // The root gets no repeats node even if its item is marked as repeating; that mark is looked at
   // for sub-items only.
   COLref<SGCparsedGroup> Root(new SGCparsedGroup(&Rule));
   for (unsigned i = 0; i < Rule.countOfSubGrammar(); ++i)
   {
      const VXMmessageGrammar* pSub = Rule.subGrammar(i);
      SGCparseAddItem(pSub, Root.get(), pSub->isRepeating());
   }
   return Root.get();
}

void SGCparseReplace(SGCparsed* pOld, const COLref<SGCparsed>& New)
{
   SGCparsed* pParentBase = pOld->parent();
   COL_PRE(pParentBase);
   // This drops the parent's reference to pOld and may destroy it, so callers go on with the new
   // node. The root has no parent and cannot be replaced.
   pParentBase->collection()->setChild(pOld->indexInParent(), New);
}

namespace
{
typedef COLhashmap<SGCparsed*, SGCparsed*, COLhashPointer<SGCparsed*> > JumpTable;

// The node after a node's subtree: its next sibling, or the next sibling of its nearest
// ancestor that has one.
SGCparsed* nodeAfter(SGCparsed* pNode)
{
   for (SGCparsed* pAt = pNode; pAt; pAt = pAt->parent())
   {
      if (SGCparsed* pSibling = SGCparsedNextSibling(pAt))
         return pSibling;
   }
   return nullptr;
}

// Groups that ignore segment order let the walk wrap around inside them: from the node after
// the current child it goes on at the group's first child, and from the current child on at
// the node after it. The innermost group's jump wins.
// The table is made only when such a group lies on the way up.
void recordJumps(SGCparsed* pCurrent, std::unique_ptr<JumpTable>& Jumps)
{
   SGCparsed* pChildOnPath = pCurrent;
   for (SGCparsed* pAncestor = pCurrent->parent(); pAncestor;
        pChildOnPath = pAncestor, pAncestor = pAncestor->parent())
   {
      SGCparsedGroup* pGroup = pAncestor->group();
      if (!pGroup || !pGroup->rule() || !pGroup->rule()->ignoreSegmentOrder())
         continue;
      // From the first child, walking on already covers the rest of the group, so no wrap is
      // needed.
      if (pChildOnPath->indexInParent() == 0)
         continue;
      SGCparsed* pAfter = nodeAfter(pChildOnPath);
      if (!Jumps)
         Jumps.reset(new JumpTable);
      // Take children A, B, C with the walk at B and D following the group: C now leads to A, and
      // B to C, so the nodes tried are A, C, D. If nothing follows the group and the walk is at
      // its last child, the key is null and the walk still wraps instead of ending.
      Jumps->insert(pAfter, pGroup->child(0));
      Jumps->insert(pChildOnPath, pAfter);
   }
}
} // namespace

SGCparsed* SGCparsePlaceSegment(SGCparsed* pCurrent, uint32_t Index, SGMsegment* pSegment)
{
   std::unique_ptr<JumpTable> Jumps;
   recordJumps(pCurrent, Jumps);

   // After every move a recorded jump applies once.
   auto move = [&](SGCparsed* pTo) -> SGCparsed*
   {
      if (Jumps)
      {
         if (COLhashmapPlace Jump = Jumps->find(pTo))
            return Jumps->value(Jump);
      }
      return pTo;
   };

   SGCparsed* pNode = pCurrent;
   SGCparsed* pPlaced = nullptr;
   while (pNode)
   {
      if (SGCparsedRepeats* pRepeats = pNode->repeats())
      {
         COL_PRE(pRepeats->countOfChild() >= 1);
         // The last repetition holds no segment yet, since filling it adds another, so this is
         // where a new repetition begins.
         pNode = move(pRepeats->child(pRepeats->countOfChild() - 1));
         continue;
      }
      if (pNode->notPresent())
      {
         const VXMmessageGrammar* pRule = pNode->rule();
         // Holds only before SGCparsedCollapse, which also makes not-present nodes for groups; no
         // segment can be placed after it.
         COL_PRE(pRule->isNode());
         if (pRule->segment() && SGCsegmentMatches(*pSegment, *pRule->segment()))
         {
            COLref<SGCparsed> New(new SGCparsedSegment(pRule, Index, pSegment));
            SGCparseReplace(pNode, New);
            // New goes out of scope at the break; the plain pointer stays valid because the
            // parent's child list now holds a reference.
            pPlaced = New.get();
            break;
         }
      }
      pNode = move(SGCparsedNext(pNode));
   }
   // Nothing in the tree has changed at this point, so the caller can try the next segment from
   // the same node.
   if (!pPlaced)
      return nullptr;

   // Every repeats node on the way up whose last repetition now holds a segment gets a new,
   // empty one, so that placing can go on into it.
   SGCparsed* pChild = pPlaced;
   for (SGCparsed* pAncestor = pPlaced->parent(); pAncestor;
        pChild = pAncestor, pAncestor = pAncestor->parent())
   {
      SGCparsedRepeats* pRepeats = pAncestor->repeats();
      // A segment placed in repetition 0 of 1 adds repetition 1; a further one in repetition 0 of
      // 2 adds none.
      if (pRepeats && pChild->indexInParent() == pRepeats->countOfChild() - 1)
         SGCparseAddItem(pRepeats->rule(), pRepeats, false);
   }
   return pPlaced;
}

// Run this once, after the last segment is placed: a second run would take away a repetition that
// holds a segment.
void SGCparsedPrune(SGCparsed* pNode)
{
   SGCparsedCollection* pCollection = pNode ? pNode->collection() : nullptr;
   if (!pCollection)
      return;
   for (int32_t i = 0; i < pCollection->countOfChild(); ++i)
      SGCparsedPrune(pCollection->child(i));
   if (pNode->repeats() && pCollection->countOfChild() > 0)
      pCollection->removeChild(pCollection->countOfChild() - 1);
}

void SGCparsedCollapse(SGCparsed* pNode)
{
   if (!pNode || pNode->notPresent())
      return;
   // The root has no parent to be replaced in, so it stays a group even when no segment was
   // placed.
   if (pNode->parent() && SGCparsedIsEmpty(pNode))
   {
      SGCparseReplace(pNode, new SGCparsedNotPresent(pNode->rule()));
      return;
   }
   if (SGCparsedCollection* pCollection = pNode->collection())
   {
      // Replacing a child keeps the count and the other indexes, so the loop can go on over the
      // same collection.
      for (int32_t i = 0; i < pCollection->countOfChild(); ++i)
         SGCparsedCollapse(pCollection->child(i));
   }
}

bool SGCparse(SGCparseContext& Context, const VXMmessageGrammar& Grammar, SGMsegmentList& List)
{
   COLref<SGCparsed> Root = SGCparseBuildTree(Grammar);
   Context.setRoot(Root);
   SGCparsedErrorList& Errors = Context.errors();

   const VXMmessageDefinitionInternal* pMessage = Grammar.message();
   // Without a message definition, a segment that finds no place is a fatal error.
   const bool IgnoreUnknown = pMessage && pMessage->ignoreUnknownSegments();

   SGCparsed* pCurrent = Root.get();
   for (int32_t i = 0; i < List.countOfSegment(); ++i)
   {
      // The tree and the errors get plain pointers to the list's segments, so the list must
      // outlive their use.
      SGMsegment* pSegment = &List.segments().at(i);
      if (SGCparsed* pPlaced = SGCparsePlaceSegment(pCurrent, static_cast<uint32_t>(i), pSegment))
         pCurrent = pPlaced;
      else
         Errors.push_back(new SGCparsedError(pCurrent, static_cast<uint32_t>(i), pSegment,
                                             SGCparsedError::SegmentNotPlaced, !IgnoreUnknown));
   }

   SGCparsedPrune(Root.get());
   SGCparsedCollapse(Root.get());
   SGCparsedValidate(Root.get(), Errors);
   SGCparsedValidateRepeats(Root.get(), Errors);
   Context.setGrammar(&Grammar);
   for (const COLref<SGCparsedError>& Error : Errors)
   {
      if (Error->isFatal())
         return false;
   }
   return true;
}
