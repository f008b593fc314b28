// The grammar search of checker 3: given the current position in the message grammar and one
// untyped segment, find the grammar leaf where the segment goes, as an address of (node index,
// repeat index) per level. It decides when a repeating segment gets another repeat, when a
// repeating group gets a new occurrence, which optional members may be passed over, how
// unordered groups accept their members in any order, and when a missing required segment is
// an error; it also enforces maximum repeat counts. It reads the mapping tree to know what is
// filled and places nothing.
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LEG/LEGerror.h"
#include "../SCC/SCCescaper.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "VXPmessageChecker3Private.h"
#include "VXPsegmentChecker.h"
#include "VXPuntypedMessageTree.h"

#include <cstring>

namespace
{
// The newest occurrence of child i of an occurrence node, or null when absent.
VXMtypedMessageTree* slotOf(VXMtypedMessageTree* pN, unsigned i)
{
   if (pN == nullptr || i >= pN->countOfSubNode())
      return nullptr;
   VXMtypedMessageTree& First = pN->node(i, 0);
   return &First.repeatNode(First.countOfRepeat() - 1);
}

bool isPresentNode(const VXMtypedMessageTree* pNode)
{
   return pNode != nullptr && pNode->isPresent();
}

bool isUnordered(const VXMmessageGrammar& G)
{
   return G.ignoreSegmentOrder();
}

// Whether a member after child i of the occurrence pN holds a segment.
bool laterMemberPresent(VXMtypedMessageTree* pN, unsigned i, unsigned Count)
{
   for (unsigned j = i + 1; j < Count; ++j)
      if (isPresentNode(slotOf(pN, j)))
         return true;
   return false;
}

bool childrenBeforeAreSkippable(const VXMmessageGrammar& G, unsigned k)
{
   for (unsigned j = 0; j < k; ++j)
      if (!G.subGrammar(j)->containsOptional())
         return false;
   return true;
}

// The errors of the search are built out of line: the search recurses once per group level,
// and their texts and error objects would otherwise widen every level's frame.

[[noreturn, gnu::noinline, gnu::cold]] void throwUnorderedAndRepeating(const VXMmessageGrammar& G)
{
   throw COLerror("The Segment Group " + G.fullGrammarName() +
                      " cannot be both unordered and repeating.",
                  0x80000500);
}

[[noreturn, gnu::noinline, gnu::cold]] void
throwRequiredSegmentMissing(VXMmessageGrammar& Sub, VXMuntypedMessageTree& Segment,
                            const VXMmessageGrammar& MessageGrammar, uint64_t SegmentIndex,
                            const char* pSegmentLabel)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << "Required segment " << Sub.qualifiedName() << " was expected at message position "
             << static_cast<uint64_t>(SegmentIndex + 1) << " where the segment " << Segment.label()
             << " was discovered instead in the message grammar " << MessageGrammar;
   }
   LEGerror Error(Text, 0x80002007);
   SCCsetSegmentErrorParameters(Error, &Sub, pSegmentLabel, static_cast<unsigned>(SegmentIndex),
                                0);
   throw Error;
}

[[noreturn, gnu::noinline, gnu::cold]] void
throwSegmentRepeatsExceeded(VXMmessageGrammar& Sub, unsigned Maximum, uint64_t SegmentIndex,
                            const char* pSegmentLabel, unsigned RepeatCount)
{
   LEGerror Error("Segment " + Sub.qualifiedName() + " exceeds maximum repeat count", 0x80002009);
   Error.setParameter("MaximumRepeat", Maximum);
   SCCsetSegmentErrorParameters(Error, &Sub, pSegmentLabel, static_cast<unsigned>(SegmentIndex),
                                RepeatCount);
   throw Error;
}

// Takes the group entered last off the search path however the search below it ends.
class PathLevel
{
public:
   PathLevel(std::vector<VXPgrammarPosition>& Path, const VXPgrammarPosition& Position)
       : Path(Path)
   {
      Path.push_back(Position);
   }
   ~PathLevel() { Path.pop_back(); }
   PathLevel(const PathLevel&) = delete;
   PathLevel& operator=(const PathLevel&) = delete;

private:
   std::vector<VXPgrammarPosition>& Path;
};
} // namespace

unsigned VXPgrammarBoundaryIndex(const VXMmessageGrammar& G)
{
   unsigned LastOptionalLeaf = 0;
   for (unsigned i = 0; i < G.countOfSubGrammar(); ++i)
   {
      const VXMmessageGrammar* pChild = G.subGrammar(i);
      if (!pChild->isNode())
         return LastOptionalLeaf;
      if (!pChild->isOptional())
         return i;
      LastOptionalLeaf = i;
   }
   return G.countOfSubGrammar();
}

const char* VXMmessageChecker3Private::segmentLabel(uint64_t Index) const
{
   if (pUntypedTree == nullptr || Index >= pUntypedTree->countOfSubNode())
      return nullptr;
   return pUntypedTree->node(static_cast<unsigned>(Index), 0).label().c_str();
}

bool VXMmessageChecker3Private::leafTakes(VXMmessageGrammar& Leaf,
                                          VXMuntypedMessageTree& Segment) const
{
   VXMsegmentGrammar* pSegmentGrammar = Leaf.segment();
   if (pSegmentGrammar == nullptr || pSegmentGrammar->name() != Segment.label())
      return false;
   // The label came from field 0; the identifier test reads field 0 again.
   if (Segment.countOfSubNode() == 0 || Segment.node(0, 0).isNull() ||
       std::strcmp(Segment.node(0, 0).getValue(), Segment.label().c_str()) != 0)
      return false;
   return VXMsegmentGrammarMatchSegment(*pSegmentGrammar, Segment);
}

bool VXMmessageChecker3Private::search(VXMmessageGrammar& G, VXMmessageNodeAddress& Address,
                                       VXMuntypedMessageTree& Segment, VXMtypedMessageTree* pN,
                                       unsigned s, bool c, bool Top, bool R, bool& WentUp,
                                       unsigned& LevelsUp, std::vector<VXPgrammarPosition>& Path)
{
   VXMmessageGrammar* pStartGrammar = &G;
   COL_PRE(pStartGrammar != NULL);
   if (isUnordered(G) && G.isRepeating())
      throwUnorderedAndRepeating(G);
   bool Unordered = isUnordered(G);
   unsigned Count = G.countOfSubGrammar();
   unsigned i = 0;
   if (!G.isRepeating() && c && !Unordered)
      i = s;
   if (i >= Count)
      return false;
   unsigned b = VXPgrammarBoundaryIndex(G);
   unsigned CurrentDepth = Address.depth();
   unsigned TopIndex = static_cast<unsigned>(Path.size()) - 1;

   for (; i < Count; ++i)
   {
      VXMmessageGrammar& Sub = *G.subGrammar(i);
      VXMtypedMessageTree* pSN = slotOf(pN, i);
      if (c && i == s)
      {
         if (Unordered && Sub.isNode() && !Sub.isRepeating())
            continue;
         if (!Unordered && !G.isRepeating() && !Sub.isNode())
            continue;
      }

      if (!Sub.isNode())
      {
         Address.setNodeAndRepeatIndex(CurrentDepth, i, 0);
         if (pSN != nullptr)
            Address.setRepeatIndex(CurrentDepth, pN->node(i, 0).countOfRepeat() - 1);
         bool SubR = R && !isUnordered(Sub) && !Sub.isOptional();
         bool Found;
         {
            PathLevel Level(Path, VXPgrammarPosition{&Sub, pSN});
            Found = search(Sub, Address, Segment, pSN, 0, false, false, SubR, WentUp, LevelsUp,
                           Path);
         }
         if (Found)
         {
            COL_PRE(Address.depth() > CurrentDepth);
            if (!Top)
               return true;
            if (pathCheck(Path, TopIndex, WentUp ? LevelsUp : 0, Address))
               return true;
            // The match does not fit the order here: forget it, the went-up result included.
            Address.setDepth(WentUp ? 0 : CurrentDepth);
            WentUp = false;
            LevelsUp = 0;
         }
         else
            Address.setDepth(CurrentDepth);
      }
      else if (!leafTakes(Sub, Segment))
      {
         bool RequiredHere = !Sub.isOptional() && (R || isPresentNode(pN));
         if (i == b && G.isRepeating() && c)
         {
            // The segment cannot open a new occurrence: go on at the continuation point.
            unsigned Next;
            if (b < s)
               Next = G.subGrammar(s)->isNode() ? s : s + 1;
            else
               Next = b + 1;
            i = Next - 1;
            continue;
         }
         if (!RequiredHere || isPresentNode(pSN))
            continue;
         LastErredSubGrammar = &Sub;
         if (!IgnoreUnknownSegments)
            throwRequiredSegmentMissing(Sub, Segment, *pMessageGrammar, SegmentIndex,
                                        segmentLabel(SegmentIndex));
         // The required leaf blocks: handled below.
      }
      else
      {
         Address.setNodeAndRepeatIndex(CurrentDepth, i, 0);
         bool Accepted = true;
         if (isPresentNode(pSN))
         {
            VXMtypedMessageTree* pStructuredMessage = pN;
            COL_PRE(pStructuredMessage->isPresent());
            // A repeating leaf of an ordered group takes one more repeat only while no later
            // member of the occurrence holds a segment: once the occurrence has gone past it, a
            // repeat there would put the segment before the ones that came ahead of it. It
            // opens a new occurrence then, as any leaf whose slot is filled.
            if (Sub.isRepeating() && (Unordered || !laterMemberPresent(pN, i, Count)))
            {
               unsigned RepeatCount = pN->node(i, 0).countOfRepeat();
               Address.setRepeatIndex(CurrentDepth, RepeatCount);
               unsigned Maximum = Sub.maximumRepeat();
               if (Maximum != 0 && RepeatCount > Maximum)
                  throwSegmentRepeatsExceeded(Sub, Maximum, SegmentIndex,
                                              segmentLabel(SegmentIndex), RepeatCount);
            }
            else
               Accepted = newOccurrence(G, i, Address, CurrentDepth, WentUp, LevelsUp, Path);
         }
         if (Accepted && i > b && !Unordered && !isPresentNode(pN) &&
             !childrenBeforeAreSkippable(G, i))
            Accepted = false;
         if (Accepted)
            return true;
         Address.setDepth(CurrentDepth);
      }

      // A child that neither took the segment nor sent it on.
      if (isPresentNode(pSN))
         continue;
      if (Sub.isNode() && !Unordered)
         return false;
   }
   return false;
}

bool VXMmessageChecker3Private::newOccurrence(VXMmessageGrammar& G, unsigned i,
                                              VXMmessageNodeAddress& Address,
                                              unsigned CurrentDepth, bool& WentUp,
                                              unsigned& LevelsUp,
                                              std::vector<VXPgrammarPosition>& Path)
{
   // The nearest repeating group above the leaf, one level per step.
   VXMmessageGrammar* pRepeating = &G;
   unsigned Steps = 1;
   while (pRepeating != nullptr && !pRepeating->isRepeating())
   {
      pRepeating = pRepeating->parent();
      ++Steps;
   }
   if (pRepeating == nullptr)
      return false;
   // It must reach the leaf's group by first children only.
   for (VXMmessageGrammar* pGroup = &G; pGroup != pRepeating; pGroup = pGroup->parent())
      if (pGroup->indexInParent() != 0)
         return false;
   VXMmessageGrammar* pNodeParentGrammar = pRepeating->parent();
   COL_PRE(pNodeParentGrammar != NULL);
   if (i > VXPgrammarBoundaryIndex(G))
      return false;

   // The repeating group's current occurrence count, read below its parent's occurrence.
   unsigned PathIndexOfParent = static_cast<unsigned>(Path.size()) - 1 - Steps;
   VXMtypedMessageTree* pParentNode = Path[PathIndexOfParent].pNode;
   COL_PRE(pParentNode != NULL);
   unsigned RepeatingIndex = pRepeating->indexInParent();
   unsigned r = RepeatingIndex < pParentNode->countOfSubNode()
                    ? pParentNode->node(RepeatingIndex, 0).countOfRepeat()
                    : 0;

   unsigned Maximum = pRepeating->maximumRepeat();
   if (Maximum != 0 && r > Maximum)
   {
      LEGerror Error("Segment group " + pRepeating->qualifiedName() +
                         " exceeds maximum repeat count.",
                     0x80002010);
      Error.setParameter("MaximumRepeat", Maximum);
      SCCsetSegmentErrorParameters(Error, pRepeating, segmentLabel(SegmentIndex),
                                   static_cast<unsigned>(SegmentIndex), r);
      throw Error;
   }

   // The address is rebuilt from the repeating group's parent. When the search came down to
   // the leaf from a group entered from above, that parent lies on the way down: the levels
   // that lead to it stay and the address still starts at the start group. Otherwise the
   // parent is the start group or above it, and the result goes up that many levels.
   const unsigned ParentLevel = Steps < CurrentDepth ? CurrentDepth - Steps : 0;
   Address.setDepth(ParentLevel);
   Address.setNodeAndRepeatIndex(ParentLevel, RepeatingIndex, r);
   for (unsigned Level = 1; Level < Steps; ++Level)
      Address.setNodeAndRepeatIndex(ParentLevel + Level, 0, 0);
   Address.setNodeAndRepeatIndex(ParentLevel + Steps, i, 0);
   if (ParentLevel == 0)
   {
      WentUp = true;
      LevelsUp = Steps - CurrentDepth;
   }
   return true;
}

bool VXMmessageChecker3Private::pathCheck(std::vector<VXPgrammarPosition>& Path,
                                          unsigned TopIndex, unsigned LevelsUp,
                                          const VXMmessageNodeAddress& Address) const
{
   if (LevelsUp > TopIndex)
      return false;
   VXMmessageGrammar* pGroup = Path[TopIndex - LevelsUp].pGrammar;
   VXMtypedMessageTree* pNode = Path[TopIndex - LevelsUp].pNode;
   for (unsigned Level = 0; Level < Address.depth(); ++Level)
   {
      unsigned k = Address.nodeIndex(Level);
      if (pGroup->isNode() || k >= pGroup->countOfSubGrammar())
         return false;
      if (k > 0 && !isUnordered(*pGroup) && !isPresentNode(pNode) &&
          !childrenBeforeAreSkippable(*pGroup, k))
         return false;
      VXMmessageGrammar* pSub = pGroup->subGrammar(k);
      VXMtypedMessageTree* pNext = nullptr;
      if (pNode != nullptr && k < pNode->countOfSubNode())
      {
         VXMtypedMessageTree& First = pNode->node(k, 0);
         unsigned r = Address.repeatIndex(Level);
         unsigned Count = First.countOfRepeat();
         if (r < Count)
            pNext = &First.repeatNode(r);
         else if (r == Count)
            pNext = &First.repeatNode(r - 1);
      }
      pGroup = pSub;
      pNode = pNext;
   }
   return true;
}

bool VXMmessageChecker3Private::unorderedEntryCheck(VXMmessageGrammar& G,
                                                    const VXMmessageNodeAddress& Address) const
{
   if (!isUnordered(G) || Address.depth() == 0)
      return true;
   VXMmessageGrammar* pGroup = &G;
   for (unsigned Level = 0; Level + 1 < Address.depth(); ++Level)
   {
      unsigned k = Address.nodeIndex(Level);
      if (k >= pGroup->countOfSubGrammar())
         return false;
      VXMmessageGrammar* pSub = pGroup->subGrammar(k);
      if (!pSub->isNode() && !isUnordered(*pGroup) && k > VXPgrammarBoundaryIndex(*pGroup))
         return false;
      pGroup = pSub;
   }
   return true;
}
