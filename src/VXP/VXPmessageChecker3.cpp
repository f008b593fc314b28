/*
 * Places the segments of an untyped message into the message grammar one after the other and fills
 * the mapping tree with their typed form. check prepares and labels the segments, then hands over
 * to placementLoop, which repeats search, the walk down the found address and convertSegment until
 * the segments run out and ends with finalRequiredCheck. SegmentIndex, LastErredSubGrammar and the
 * two situational lists are shared by these steps. The lists record changes made to the grammar
 * itself, so restoreSituationalGrammars and clearRuleContexts have to run before the grammar is
 * used for another message.
 */
#include "VXPmessageChecker3.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAG/LAGmessageGrammarObject.h"
#include "../LEG/LEGerror.h"
#include "../SCC/SCCescaper.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsegmentValidationRule.h"
#include "../VXM/VXMsegmentValidationRuleSituationalPython.h"
#include "VXPmessageChecker3Private.h"
#include "VXPsegmentChecker.h"
#include "VXPsegmentValidationRules.h"
#include "VXPuntypedMessageTree.h"

#include <cstring>

VXMmessageChecker3::VXMmessageChecker3() : pMember(new VXMmessageChecker3Private(this, nullptr))
{
}

VXMmessageChecker3::VXMmessageChecker3(VXMtypedMessageTree& SegmentList)
    : pMember(new VXMmessageChecker3Private(this, &SegmentList))
{
}

VXMmessageChecker3::~VXMmessageChecker3()
{
   delete pMember;
}

bool VXMmessageChecker3::check(bool RejectBadSegmentGrammar, LANengine* pPythonEngine,
                               LAGenvironment& Environment, VXPparser& Parser,
                               SCCescaper& Escaper, VXMmessageGrammar& MessageGrammar,
                               VXMuntypedMessageTree& UntypedTree,
                               VXMtypedMessageTree& MappingTree, bool IgnoreUnknownSegments,
                               bool HeaderFieldFlag, bool DisableUntypedTreeInException,
                               VXPsegmentTextFunction pSegmentTextFunction,
                               VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction)
{
   return pMember->check(RejectBadSegmentGrammar, pPythonEngine, Environment, Parser, Escaper,
                         MessageGrammar, UntypedTree, MappingTree, IgnoreUnknownSegments,
                         HeaderFieldFlag, DisableUntypedTreeInException, pSegmentTextFunction,
                         pCheckUntypedTreeSegmentFunction);
}

// A reference cannot be rebound, so the choice of list is final and a caller's list has to outlive
// the checker. OwnConvertedSegments is declared before ConvertedSegments and is therefore already
// built when the reference binds to it.
VXMmessageChecker3Private::VXMmessageChecker3Private(VXMmessageChecker3* pOwner,
                                                     VXMtypedMessageTree* pSegmentList)
    : pOwner(pOwner), ConvertedSegments(pSegmentList ? *pSegmentList : OwnConvertedSegments)
{
}

VXMmessageChecker3Private::~VXMmessageChecker3Private()
{
   // Both lists are normally empty by now. These calls matter when check was left by an exception
   // other than a COLerror, and then the grammar must still be alive.
   restoreSituationalGrammars();
   clearRuleContexts();
}

// The result points into SituationalStates, so it is good only until a state is added or removed.
VXPmessageGrammarState* VXMmessageChecker3Private::stateOf(const VXMmessageGrammar* pGrammar)
{
   for (VXPmessageGrammarState& State : SituationalStates)
      if (State.pGrammar == pGrammar)
         return &State;
   return nullptr;
}

void VXMmessageChecker3Private::removeState(const VXMmessageGrammar* pGrammar)
{
   for (size_t i = 0; i < SituationalStates.size(); ++i)
      if (SituationalStates[i].pGrammar == pGrammar)
      {
         SituationalStates.erase(SituationalStates.begin() + static_cast<long>(i));
         return;
      }
}

// A second request for the same node is refused before anything is stored. Its state would have
// WasRequired true, and restoring the two in order would set the flag to optional and then to
// required, losing the original value.
void VXMmessageChecker3Private::onSituationallyRequired(VXMmessageGrammar* pGrammar,
                                                        VXMsegmentValidationRule* pSourceRule,
                                                        bool WasRequired)
{
   VXPmessageGrammarState State{pGrammar, pSourceRule, WasRequired};
   VXPmessageGrammarState* pCurrentState = &State;
   COL_PRE(pCurrentState->pGrammar != NULL);
   COL_PRE(pCurrentState->pSourceValidationRule != NULL);
   if (stateOf(pGrammar) != nullptr)
      throw COLerror("Cannot set situational grammar for a grammar that is already situational.",
                     0x80000500);
   SituationalStates.push_back(State);
}

void VXMmessageChecker3Private::onSetSituationallyRequired(LAGmessageGrammarObject* pGrammarObject,
                                                           bool WasRequired)
{
   COL_PRE(pGrammarObject != NULL);
   onSituationallyRequired(pGrammarObject->pMessageGrammar,
                           const_cast<VXMsegmentValidationRule*>(pGrammarObject->pRule),
                           WasRequired);
}

// WasRequired is the inverse of the optional flag: a node that was optional has WasRequired false
// and gets setIsOptional(true). Clearing the list makes a second call do nothing.
void VXMmessageChecker3Private::restoreSituationalGrammars()
{
   for (VXPmessageGrammarState& State : SituationalStates)
      State.pGrammar->setIsOptional(!State.WasRequired);
   SituationalStates.clear();
}

// The rules are reached through the grammar and can outlive this checker, so no pointer to it may
// stay in them. The cast holds because placementLoop lists only rules whose id is
// eSituationalPython.
void VXMmessageChecker3Private::clearRuleContexts()
{
   for (VXMsegmentValidationRule* pRule : SituationalRules)
   {
      auto* pSituational = static_cast<VXMsegmentValidationRuleSituationalPython*>(pRule);
      pSituational->setMessageGrammar(nullptr);
      pSituational->setCheckerState(nullptr);
   }
   SituationalRules.clear();
}

// Searches the whole grammar below G without regard to the current position. It only helps
// placementLoop choose an error text, so true does not mean that the segment can be placed now.
bool VXMmessageChecker3Private::grammarHasLeafFor(VXMmessageGrammar& G,
                                                  VXMuntypedMessageTree& Segment) const
{
   if (G.isNode())
      return leafTakes(G, Segment);
   for (unsigned i = 0; i < G.countOfSubGrammar(); ++i)
      if (grammarHasLeafFor(*G.subGrammar(i), Segment))
         return true;
   return false;
}

bool VXMmessageChecker3Private::check(
    bool RejectBadSegmentGrammar, LANengine* pPythonEngine, LAGenvironment& Environment,
    VXPparser& Parser, SCCescaper& Escaper, VXMmessageGrammar& MessageGrammar,
    VXMuntypedMessageTree& UntypedTree, VXMtypedMessageTree& MappingTree,
    bool IgnoreUnknown, bool HeaderFieldFlag, bool DisableUntypedTree,
    VXPsegmentTextFunction pSegmentTextFunction,
    VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction)
{
   COL_PRE(pCheckUntypedTreeSegmentFunction != 0);
   DisableUntypedTreeInException = DisableUntypedTree;
   pUntypedTree = &UntypedTree;
   pMessageGrammar = &MessageGrammar;
   SegmentIndex = 0;

   // The encoding characters of the header are not data: keep them out of the field checks.
   HeaderFieldSaved = false;
   SavedHeaderField.clear();
   if (HeaderFieldFlag)
   {
      HeaderFieldSaved = true;
      if (UntypedTree.countOfSubNode() > 0)
      {
         VXMuntypedMessageTree& Field = UntypedTree.node(0, 0).node(2, 0);
         if (!Field.isNull())
            SavedHeaderField = COLstring(Field.getValue());
         Field.setStringValue(COLstring());
      }
   }
   ConvertedSegments.clear();

   for (unsigned i = 0; i < UntypedTree.countOfSubNode(); ++i)
   {
      VXMuntypedMessageTree& Segment = UntypedTree.node(i, 0);
      if (Segment.countOfSubNode() == 0)
      {
         if (Segment.isNull())
            break;
         // A segment without separators has its text as its own value and no fields. Copying the
         // text to field 0 lets the code below find the name in the same place as for other
         // segments.
         Segment.node(0, 0).setValue(Segment.getValue());
      }
      VXMuntypedMessageTree& Field0 = Segment.node(0, 0);
      if (Field0.isNull())
      {
         UntypedTree.addError(9, "Segment has no identifier.");
         LEGerror Error("Segment has no identifier.", 0x80002005);
         SCCsetSegmentErrorParameters(Error, &MessageGrammar, Segment.label().c_str(), i, 0);
         throw Error;
      }
      Segment.setLabel(COLstring(Field0.getValue()));
   }

   IgnoreUnknownSegments = IgnoreUnknown;
   try
   {
      placementLoop(RejectBadSegmentGrammar, pPythonEngine, Environment, Parser, Escaper,
                    MappingTree, pSegmentTextFunction, pCheckUntypedTreeSegmentFunction);
   }
   catch (const COLerror& Error)
   {
      // Both codes need a grammar node in LastErredSubGrammar; finalRequiredCheck notes it just
      // before it throws 0x80002008. If a rule made that node required, the rule gets its error
      // step below.
      if (Error.code() == 0x80002007 || Error.code() == 0x80002008)
      {
         COL_PRE(LastErredSubGrammar != NULL);
         VXPmessageGrammarState* pState = stateOf(LastErredSubGrammar);
         if (pState != nullptr)
         {
            // Copied because restoreSituationalGrammars clears the list pState points into, while
            // the source rule is still needed.
            VXPmessageGrammarState Previous = *pState;
            VXPmessageGrammarState* pPreviousState = &Previous;
            // The reset comes first, so the error step runs with the original optional flags and a
            // rule that no longer refers to this checker. If the step throws, its exception
            // replaces the first one, with the grammar already reset.
            restoreSituationalGrammars();
            clearRuleContexts();
            COL_PRE(pPreviousState->pSourceValidationRule->ruleId() ==
                    VXMsegmentValidationRule::eSituationalPython);
            VXPdoSituationalPythonRuleOnError(
                *static_cast<VXMsegmentValidationRuleSituationalPython*>(
                    pPreviousState->pSourceValidationRule),
                Environment);
         }
      }
      restoreSituationalGrammars();
      clearRuleContexts();
      // A bare throw passes on the original object, so a LEGerror caught here as a COLerror keeps
      // its parameters.
      throw;
   }
   return true;
}

// Position is the chain of groups from the root to the one filled last, and each search starts in
// its last group. If the segment is not found there, one group is popped and the same segment is
// tried again, so SegmentIndex moves on only when a segment is placed or skipped. The retries end
// at the root at the latest.
void VXMmessageChecker3Private::placementLoop(
    bool RejectBadSegmentGrammar, LANengine* pPythonEngine, LAGenvironment& Environment,
    VXPparser& Parser, SCCescaper& Escaper, VXMtypedMessageTree& MappingTree,
    VXPsegmentTextFunction pSegmentTextFunction,
    VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction)
{
   VXMuntypedMessageTree& Tree = *pUntypedTree;
   SegmentIndex = 0;
   LastErredSubGrammar = nullptr;
   MappingTree.setPresent();

   std::vector<VXPgrammarPosition> Position{VXPgrammarPosition{pMessageGrammar, &MappingTree}};
   unsigned StartIndex = 0;
   bool Continuing = false;
   bool CheckUnorderedEntry = false;
   // The state after the last placement. When a segment turns out to be unknown, Position has
   // shrunk to the root; without this copy the next segment could not go on in the group that was
   // open.
   std::vector<VXPgrammarPosition> RestartPosition = Position;
   unsigned RestartIndex = 0;
   bool RestartContinuing = false;

   // One level up: the group left is where the next search continues from.
   auto moveUp = [&]()
   {
      StartIndex = Position.back().pGrammar->indexInParent();
      Continuing = true;
      Position.pop_back();
      // Read after the pop, so it is the parent's setting. If the parent is unordered, the first
      // result found from there must pass unorderedEntryCheck.
      CheckUnorderedEntry = Position.back().pGrammar->ignoreSegmentOrder();
   };

   VXMmessageNodeAddress SegmentAddress;
   while (SegmentIndex < Tree.countOfSubNode())
   {
      VXMuntypedMessageTree& Segment = Tree.node(static_cast<unsigned>(SegmentIndex), 0);
      SegmentAddress.clear();
      bool WentUp = false;
      unsigned LevelsUp = 0;
      // A working copy, since search takes the path by reference and Position must stay as it is
      // if nothing is found.
      std::vector<VXPgrammarPosition> Path = Position;
      bool Found = search(*Position.back().pGrammar, SegmentAddress, Segment,
                          Position.back().pNode, StartIndex, Continuing, true, true, WentUp,
                          LevelsUp, Path);
      // The result opens a new occurrence further up, so the groups below that point are closed
      // first. With root, group and subgroup in Position and LevelsUp 2, only the root remains,
      // and the address is read from there.
      if (Found && WentUp)
      {
         COL_PRE(LevelsUp < Position.size());
         Position.resize(Position.size() - LevelsUp);
      }
      if (Found && CheckUnorderedEntry &&
          !unorderedEntryCheck(*Position.back().pGrammar, SegmentAddress))
      {
         if (Position.size() > 1)
         {
            moveUp();
            continue;
         }
         // Nothing above the root to try: the segment is not placeable from here.
         Found = false;
      }
      if (!Found)
      {
         if (Position.size() > 1)
         {
            moveUp();
            continue;
         }
         // The skipped segment is not converted, and the next one is searched as if it had not
         // been there.
         if (IgnoreUnknownSegments)
         {
            ++SegmentIndex;
            Position = RestartPosition;
            StartIndex = RestartIndex;
            Continuing = RestartContinuing;
            CheckUnorderedEntry = false;
            continue;
         }
         COLstring Text;
         // Tells a known segment in the wrong place from one that no leaf takes. In the second
         // case the error is given no grammar.
         bool Placeable = grammarHasLeafFor(*pMessageGrammar, Segment);
         {
            COLostream Stream(Text);
            if (Placeable)
               Stream << "Segment " << Segment.label() << " appears at position "
                      << static_cast<uint64_t>(SegmentIndex + 1)
                      << " but could not be placed into the message grammar "
                      << *pMessageGrammar;
            else
               Stream << "Undefined segment " << Segment.label() << " was found at position "
                      << static_cast<uint64_t>(SegmentIndex + 1) << " in the message grammar "
                      << *pMessageGrammar;
         }
         // The text counts positions from 1, the error parameter from 0: for the third segment the
         // text says 3 and the parameter is 2.
         LEGerror Error(Text, 0x80002002);
         SCCsetSegmentErrorParameters(Error, Placeable ? pMessageGrammar : nullptr,
                                      Segment.label().c_str(),
                                      static_cast<unsigned>(SegmentIndex), 0);
         throw Error;
      }
      CheckUnorderedEntry = false;

      // Walk the address, making and marking the nodes on the way.
      COL_PRE(SegmentAddress.depth() > 0);
      VXMmessageGrammar* pLeaf = nullptr;
      VXMtypedMessageTree* pLeafNode = nullptr;
      // Each level but the last adds a group to Position. The address (2,0), (0,1) makes child 2
      // of the current group, pushes it and ends at the second occurrence of its child 0, the
      // leaf.
      for (unsigned Level = 0; Level < SegmentAddress.depth(); ++Level)
      {
         VXMmessageGrammar* pGroup = Position.back().pGrammar;
         VXMtypedMessageTree* pNode = Position.back().pNode;
         unsigned k = SegmentAddress.nodeIndex(Level);
         unsigned r = SegmentAddress.repeatIndex(Level);
         COL_PRE(pNode != NULL);
         pNode->makeNode(k, r);
         VXMtypedMessageTree& Child = pNode->node(k, r);
         Child.setPresent();
         VXMmessageGrammar* pSub = pGroup->subGrammar(k);
         if (VXPmessageGrammarState* pState = stateOf(pSub))
         {
            // The situational requirement is met.
            pSub->setIsOptional(!pState->WasRequired);
            // Has to follow the flag change, because it erases the entry pState points to. With
            // the state gone, a rule may make this node required again.
            removeState(pSub);
         }
         if (Level + 1 < SegmentAddress.depth())
            Position.push_back(VXPgrammarPosition{pSub, &Child});
         else
         {
            pLeaf = pSub;
            pLeafNode = &Child;
         }
      }
      COL_PRE(pLeaf != NULL && pLeaf->isNode());

      VXMsegmentGrammar* pSegmentGrammar = pLeaf->segment();
      COL_PRE(pSegmentGrammar != NULL);
      for (unsigned f = 0; f < pSegmentGrammar->countOfField(); ++f)
         for (unsigned r = 0; r < pSegmentGrammar->countOfValidationRules(f); ++r)
         {
            VXMsegmentValidationRule* pRule = pSegmentGrammar->validationRule(f, r);
            if (pRule->ruleId() != VXMsegmentValidationRule::eSituationalPython)
               continue;
            bool Known = false;
            for (VXMsegmentValidationRule* pKnown : SituationalRules)
               Known = Known || pKnown == pRule;
            if (Known)
               continue;
            auto* pSituational = static_cast<VXMsegmentValidationRuleSituationalPython*>(pRule);
            // Set before convertSegment runs the segment checks, because a script called there may
            // make a grammar node required.
            pSituational->setMessageGrammar(pLeaf);
            pSituational->setCheckerState(pOwner);
            SituationalRules.push_back(pRule);
         }

      convertSegment(RejectBadSegmentGrammar, pPythonEngine, Environment, Parser, Escaper,
                     *pLeaf, Segment, pSegmentTextFunction, pCheckUntypedTreeSegmentFunction);

      VXMtypedMessageTree& Typed = ConvertedSegments.node(ConvertedSegments.countOfSubNode() - 1, 0);
      // Puts the hidden encoding characters back. The typed segment does not count the name as a
      // field, so untyped index 2 becomes typed index 1.
      if (HeaderFieldSaved && Typed.label() == "MSH")
         Typed.makeNode(1, 0).setString(SavedHeaderField);
      pLeafNode->share(Typed);
      pLeafNode->setPresent();
      // Forgets a node noted before this placement, so that the handler in check acts only on one
      // noted later.
      LastErredSubGrammar = nullptr;

      // Only possible after the conversion, which still reads the untyped fields and the label.
      if (DisableUntypedTreeInException)
         Segment.clearAndFree();
      ++SegmentIndex;

      StartIndex = SegmentAddress.nodeIndex(SegmentAddress.depth() - 1);
      Continuing = true;
      RestartPosition = Position;
      RestartIndex = StartIndex;
      RestartContinuing = true;
   }

   // Must run before the flags are put back, or a node made required by a rule would pass as
   // optional.
   finalRequiredCheck(*pMessageGrammar, &MappingTree, true);
   SegmentIndex = 0;
   restoreSituationalGrammars();
   clearRuleContexts();
}

void VXMmessageChecker3Private::convertSegment(
    bool RejectBadSegmentGrammar, LANengine* pPythonEngine, LAGenvironment& Environment,
    VXPparser& Parser, SCCescaper& Escaper, VXMmessageGrammar& Leaf,
    VXMuntypedMessageTree& UntypedSegment, VXPsegmentTextFunction pSegmentTextFunction,
    VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction)
{
   VXMsegmentGrammar* SegmentDefinition = Leaf.segment();
   if (!VXMsegmentGrammarMatchSegment(*SegmentDefinition, UntypedSegment))
      COLcheckFailed(0, "VXMsegmentGrammarMatchSegment(*SegmentDefinition, UntypedSegment)",
                     nullptr, __LINE__, __FILE__);
   auto addParameters = [&](LEGerror& Error)
   {
      SCCsetSegmentErrorParameters(Error, &Leaf, UntypedSegment.label().c_str(),
                                   static_cast<unsigned>(SegmentIndex), 0);
   };
   try
   {
      COLstring Text;
      if (RejectBadSegmentGrammar)
      {
         // The text function is needed only in this mode. The text is taken before the checks, so
         // the callback below gets the segment as it was before them.
         COL_PRE(pSegmentTextFunction != 0);
         pSegmentTextFunction(Text, Parser, UntypedSegment);
      }
      VXPsegmentChecker Checker;
      Checker.checkSegment(pPythonEngine, UntypedSegment, ConvertedSegments, *SegmentDefinition,
                           Escaper, pUntypedTree->buffer(), Environment);
      if (RejectBadSegmentGrammar)
         pCheckUntypedTreeSegmentFunction(Parser, UntypedSegment, *SegmentDefinition, Text);
   }
   catch (const LEGerror& Error)
   {
      LEGerror Copy(Error);
      addParameters(Copy);
      throw Copy;
   }
   catch (const COLerror& Error)
   {
      // This clause has to come second, since it would also catch a LEGerror. The error is turned
      // into a LEGerror because the parameters are attached to that type.
      LEGerror Copy(Error);
      addParameters(Copy);
      throw Copy;
   }
}

// Walks the grammar depth first, so the first missing leaf in grammar order is the one reported.
// Required stays true only while no group on the way down is optional; a leaf below an optional
// group raises no error here. pNode is null for an absent group.
void VXMmessageChecker3Private::finalRequiredCheck(VXMmessageGrammar& G,
                                                   VXMtypedMessageTree* pNode, bool Required)
{
   for (unsigned i = 0; i < G.countOfSubGrammar(); ++i)
   {
      VXMmessageGrammar& Sub = *G.subGrammar(i);
      VXMtypedMessageTree* pFirst =
          pNode != nullptr && pNode->countOfSubNode() > i ? &pNode->node(i, 0) : nullptr;
      if (Sub.isNode())
      {
         if (pFirst != nullptr && pFirst->isPresent())
            continue;
         if (Sub.isOptional() || !Required)
            continue;
         LastErredSubGrammar = &Sub;
         COLstring Text;
         {
            COLostream Stream(Text);
            Stream << "Required segment " << Sub.qualifiedName()
                   << " was expected but not found at the position specified in the message "
                      "grammar "
                   << *pMessageGrammar;
         }
         LEGerror Error(Text, 0x80002008);
         // At the end of placementLoop SegmentIndex equals the number of segments, so after five
         // segments the reported index is 5, one past the last.
         SCCsetSegmentErrorParameters(Error, &Sub, segmentLabel(SegmentIndex),
                                      static_cast<unsigned>(SegmentIndex), 0);
         throw Error;
      }
      // An absent group is still visited once, with a null node, so that its required leaves are
      // found missing. A group with three occurrences is visited three times, and each occurrence
      // has to be complete by itself.
      unsigned Occurrences = pFirst != nullptr ? pFirst->countOfRepeat() : 1;
      for (unsigned r = 0; r < Occurrences; ++r)
         finalRequiredCheck(Sub, pFirst != nullptr ? &pFirst->repeatNode(r) : nullptr,
                            Required && !Sub.isOptional());
   }
}
