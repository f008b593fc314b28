// The private part of VXMmessageChecker3: the check state, the grammar search and the
// situational grammar bookkeeping. Shared by the checker and its grammar search.
#pragma once

#include "../COL/COLstring.h"
#include "../LAG/LAGexecuteScript.h"
#include "VXPmessage.h"
#include "VXPtypedMessageTree.h"

#include <cstdint>
#include <vector>

class VXMmessageChecker3;
class VXMmessageNodeAddress;

// A grammar group and the mapping-tree node of its current occurrence (null while absent).
struct VXPgrammarPosition
{
   VXMmessageGrammar* pGrammar;
   VXMtypedMessageTree* pNode;
};

// One grammar node made required by a situational rule's script.
struct VXPmessageGrammarState
{
   VXMmessageGrammar* pGrammar;
   VXMsegmentValidationRule* pSourceValidationRule;
   bool WasRequired;
};

class VXMmessageChecker3Private : public LAGvaranexMessageGrammarObjectListener
{
public:
   VXMmessageChecker3Private(VXMmessageChecker3* pOwner, VXMtypedMessageTree* pSegmentList);
   ~VXMmessageChecker3Private() override;

   // Told by a script grammar object when its script calls set_situationally_required(); the
   // object carries the grammar node and the rule it was created for.
   void onSetSituationallyRequired(LAGmessageGrammarObject* pGrammarObject,
                                   bool WasRequired) override;

   bool check(bool RejectBadSegmentGrammar, LANengine* pPythonEngine,
              LAGenvironment& Environment, VXPparser& Parser, SCCescaper& Escaper,
              VXMmessageGrammar& MessageGrammar, VXMuntypedMessageTree& UntypedTree,
              VXMtypedMessageTree& MappingTree, bool IgnoreUnknownSegments,
              bool HeaderFieldFlag, bool DisableUntypedTreeInException,
              VXPsegmentTextFunction pSegmentTextFunction,
              VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction);

   // A script made pGrammar required (WasRequired: it was not optional before). A node that
   // already has a state throws "Cannot set situational grammar for a grammar that is already
   // situational." (0x80000500). The caller clears the node's optional flag afterwards.
   void onSituationallyRequired(VXMmessageGrammar* pGrammar,
                                VXMsegmentValidationRule* pSourceRule, bool WasRequired);
   // Puts every changed optional flag back and forgets the states.
   void restoreSituationalGrammars();
   // Takes the run-time context off every situational rule given one during this check.
   void clearRuleContexts();

   // The grammar search: finds where Segment goes below group G (mapping node pN) and writes
   // the address (relative to the group where the top-level search started) into Address.
   // Path holds the groups from the root down to G; WentUp and LevelsUp report a result that
   // opens a new occurrence of a repeating group above that start group.
   bool search(VXMmessageGrammar& G, VXMmessageNodeAddress& Address,
               VXMuntypedMessageTree& Segment, VXMtypedMessageTree* pN, unsigned s, bool c,
               bool Top, bool R, bool& WentUp, unsigned& LevelsUp,
               std::vector<VXPgrammarPosition>& Path);
   // Whether the first result found after moving up into an unordered group may be taken.
   bool unorderedEntryCheck(VXMmessageGrammar& G, const VXMmessageNodeAddress& Address) const;

   VXMuntypedMessageTree* pUntypedTree = nullptr;
   VXMmessageGrammar* pMessageGrammar = nullptr;
   bool IgnoreUnknownSegments = false;
   bool DisableUntypedTreeInException = false;
   uint64_t SegmentIndex = 0;
   VXMmessageChecker3* pOwner;
   VXMmessageGrammar* LastErredSubGrammar = nullptr;
   std::vector<VXPmessageGrammarState> SituationalStates;
   std::vector<VXMsegmentValidationRule*> SituationalRules;
   COLstring SavedHeaderField;
   bool HeaderFieldSaved = false;
   // One sub-node per converted segment, in placement order: the checker's own list, or the
   // list the caller keeps between checks so that its nodes are reused.
   VXMtypedMessageTree OwnConvertedSegments;
   VXMtypedMessageTree& ConvertedSegments;

private:
   bool leafTakes(VXMmessageGrammar& Leaf, VXMuntypedMessageTree& Segment) const;
   bool pathCheck(std::vector<VXPgrammarPosition>& Path, unsigned TopIndex, unsigned LevelsUp,
                  const VXMmessageNodeAddress& Address) const;
   bool newOccurrence(VXMmessageGrammar& G, unsigned i, VXMmessageNodeAddress& Address,
                      unsigned CurrentDepth, bool& WentUp, unsigned& LevelsUp,
                      std::vector<VXPgrammarPosition>& Path);
   void placementLoop(bool RejectBadSegmentGrammar, LANengine* pPythonEngine,
                      LAGenvironment& Environment, VXPparser& Parser, SCCescaper& Escaper,
                      VXMtypedMessageTree& MappingTree,
                      VXPsegmentTextFunction pSegmentTextFunction,
                      VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction);
   void convertSegment(bool RejectBadSegmentGrammar, LANengine* pPythonEngine,
                       LAGenvironment& Environment, VXPparser& Parser, SCCescaper& Escaper,
                       VXMmessageGrammar& Leaf, VXMuntypedMessageTree& Segment,
                       VXPsegmentTextFunction pSegmentTextFunction,
                       VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction);
   void finalRequiredCheck(VXMmessageGrammar& G, VXMtypedMessageTree* pNode, bool Required);
   bool grammarHasLeafFor(VXMmessageGrammar& G, VXMuntypedMessageTree& Segment) const;
   VXPmessageGrammarState* stateOf(const VXMmessageGrammar* pGrammar);
   void removeState(const VXMmessageGrammar* pGrammar);
   const char* segmentLabel(uint64_t Index) const;
};

// The boundary index of a group: the last child at which a segment may open a new occurrence.
unsigned VXPgrammarBoundaryIndex(const VXMmessageGrammar& G);
