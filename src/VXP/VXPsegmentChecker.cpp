/*
 * Types untyped segments against a segment grammar and decides whether a grammar's identifiers fit
 * a segment. Untyped segments hold their name in node 0, so field 1 is untyped node 1 but typed
 * node 0, and the index shifts here follow from that. checkSegment drives checkField for every
 * field first and runs the validation rules afterwards, so a rule can read the whole typed
 * segment. Scripts and rules share the caller's environment, and an exception from a step ends the
 * segment at that point.
 */
#include "VXPsegmentChecker.h"

#include "../COL/COLerror.h"
#include "../COL/COLsharedString.h"
#include "../LAG/LAGenvironment.h"
#include "../LAG/LAGexecuteScript.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMcompositeNesting.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMnoDateTimeGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsegmentIdentifier.h"
#include "../VXM/VXMsegmentValidationRule.h"
#include "../VXM/VXMsegmentValidationRulePython.h"
#include "../VXM/VXMsegmentValidationRuleSituationalPython.h"
#include "VXPcompositeChecker.h"
#include "VXPmessageNode.h"
#include "VXPsegmentValidationRules.h"
#include "VXPtypedMessageTree.h"
#include "VXPuntypedMessageTree.h"

#include <cstring>

namespace
{
// The name held in field 0 of an untyped segment, or null.
const char* untypedSegmentName(VXMuntypedMessageTree& Segment)
{
   // An empty segment has no name node, so the count is tested before node 0 is read.
   if (Segment.countOfSubNode() == 0)
      return nullptr;
   VXMuntypedMessageTree& Name = Segment.node(0, 0);
   return Name.isNull() ? nullptr : Name.getValue();
}

bool sameName(const COLstring& Name, const char* pText)
{
   // A null text equals no name, not even an empty one, so a segment without a name fails the
   // callers' checks.
   return pText != nullptr && std::strcmp(Name.c_str(), pText) == 0;
}

// Whether a typed identifier walk that ends without a value accepts: the empty text test.
bool matchesEmptyText(const VXMsegmentIdentifier& Identifier)
{
   return Identifier.matchesEmpty();
}
} // namespace

bool VXMsegmentGrammarMatchSegment(const VXMsegmentGrammar& Grammar,
                                   VXMuntypedMessageTree& Segment)
{
   if (!sameName(Grammar.name(), untypedSegmentName(Segment)))
      COLcheckFailed(0, "Grammar.name().compare(Segment.node(0).getValue()) == 0", nullptr,
                     __LINE__, __FILE__);
   // All identifiers must match, and the first that does not ends the test. A grammar without
   // identifiers fits each segment of its name.
   for (unsigned k = 0; k < Grammar.countOfIdentifier(); ++k)
   {
      const VXMsegmentIdentifier& Identifier = Grammar.identifier(k);
      const VXMmessageNodeAddress& Address = Identifier.nodeAddress();
      // An address of depth 0 names no field, so there is no first index to read and the grammar
      // is rejected.
      if (Address.depth() == 0)
         return false;
      // Skips the name node: address index 2 means untyped node 3, so the segment needs at least 4
      // sub-nodes.
      unsigned FieldNumber = Address.nodeIndex(0) + 1;
      if (Segment.countOfSubNode() <= FieldNumber)
         return false;
      unsigned Repeat = Address.repeatIndex(0);
      VXMuntypedMessageTree& Field = Segment.node(FieldNumber, 0);
      if (Field.countOfRepeat() <= Repeat)
         return false;
      // The empty test answers only when the field and its repeat exist but no value is found in
      // them; a missing field or repeat has already returned false above.
      COLstring Value;
      bool Found = VXPuntypedValueAt(Address, Value, Field.repeatedNode(Repeat), 1);
      bool Matches = Found ? Identifier.matches(Value) : Identifier.matchesEmpty();
      if (!Matches)
         return false;
   }
   return true;
}

bool VXPtypedSegmentIdentifiersMatch(const VXMsegmentGrammar& Grammar,
                                     VXMtypedMessageTree& Segment)
{
   for (unsigned k = 0; k < Grammar.countOfIdentifier(); ++k)
   {
      const VXMsegmentIdentifier& Identifier = Grammar.identifier(k);
      const VXMmessageNodeAddress& Address = Identifier.nodeAddress();
      if (Address.depth() == 0)
         return false;
      bool Matches;
      // Typed segments have no name node, so the address index is used unshifted: index 2 needs at
      // least 3 sub-nodes. A shorter segment is judged by the empty test.
      if (Address.nodeIndex(0) >= Segment.countOfSubNode())
         Matches = matchesEmptyText(Identifier);
      else
      {
         VXMtypedMessageTree* pNode = &Segment.node(Address.nodeIndex(0), 0);
         pNode = pNode->countOfRepeat() > Address.repeatIndex(0)
                     ? &pNode->repeatNode(Address.repeatIndex(0))
                     : nullptr;
         // Set once the empty test has given the answer. It keeps the descent and the final read
         // away from pNode, which is null when the addressed repeat is missing.
         bool Decided = false;
         Matches = false;
         if (pNode == nullptr)
         {
            Matches = matchesEmptyText(Identifier);
            Decided = true;
         }
         // Level 0 was resolved above, so the walk starts at 1. The node index is tested before
         // the repeat count because the count is read from that very node.
         for (unsigned Level = 1; !Decided && Level < Address.depth(); ++Level)
         {
            unsigned NodeIndex = Address.nodeIndex(Level);
            unsigned RepeatIndex = Address.repeatIndex(Level);
            if (NodeIndex >= pNode->countOfSubNode() ||
                RepeatIndex >= pNode->node(NodeIndex, 0).countOfRepeat())
            {
               Matches = matchesEmptyText(Identifier);
               Decided = true;
               break;
            }
            pNode = &pNode->node(NodeIndex, RepeatIndex);
         }
         if (!Decided)
         {
            // An address may stop above the leaves. Following the first children then reaches a
            // value, so an address that names only a field with components tests the first leaf of
            // its first component.
            while (pNode->countOfSubNode() > 0)
               pNode = &pNode->node(0, 0);
            Matches = pNode->isNull() ? matchesEmptyText(Identifier)
                                      : Identifier.matches(pNode->valueAsString());
         }
      }
      if (!Matches)
         return false;
   }
   return true;
}

// Recurses over the grammar and the tree in step. Node has to arrive without sub-nodes, because
// sub-node k is taken to be the one just added for sub grammar k.
void VXPbuildTypedSkeleton(VXMmessageGrammar& Grammar, VXMtypedMessageTree& Node)
{
   Node.setLabel(Grammar.sharedGrammarName());
   // Only segment leaves receive a segment grammar. Group nodes get none here, and the
   // order-tolerant parser recognises a group by that null.
   if (Grammar.isNode())
   {
      Node.setSegmentGrammar(Grammar.segment());
      return;
   }
   for (unsigned k = 0; k < Grammar.countOfSubGrammar(); ++k)
   {
      Node.addSubNode();
      VXPbuildTypedSkeleton(*Grammar.subGrammar(k), Node.node(k, 0));
   }
}

void VXPsegmentChecker::checkSegment(LANengine* pPythonEngine, VXMuntypedMessageTree& Segment,
                                     VXMtypedMessageTree& TypedTree,
                                     VXMsegmentGrammar& SegmentGrammar, SCCescaper& Escaper,
                                     const VXPmessageBuffer* pBuffer, LAGenvironment& Environment)
{
   COL_PRE(pBuffer != NULL);
   if (!sameName(SegmentGrammar.name(), untypedSegmentName(Segment)))
      COLcheckFailed(0, "SegmentGrammar.name() == Segment.node(0,0).getValue()", nullptr,
                     __LINE__, __FILE__);

   // The current count is the next free index, so the new segment lands behind those already in
   // the tree.
   unsigned SegmentIndex = TypedTree.countOfSubNode();
   VXMtypedMessageTree& Typed = TypedTree.makeNode(SegmentIndex, 0);
   // Gives the segment a sub-node even if its grammar has no fields; the order-tolerant parser
   // takes a node without sub-nodes for an unfilled slot.
   Typed.addSubNode();
   // The labels share the definition's names: every segment of a message carries them.
   COLsharedString& SegmentName = SegmentGrammar.sharedName();
   Typed.setLabel(SegmentName);
   Typed.setSegmentGrammar(&SegmentGrammar);
   Segment.setLabel(SegmentName);

   // Counts from 1 to match the untyped nodes: i = 3 reads untyped node 3 and fills typed node 2.
   for (unsigned i = 1; i <= SegmentGrammar.countOfField(); ++i)
   {
      unsigned CountOfRepeat = Segment.node(i, 0).countOfRepeat();
      VXMtypedMessageTree& TypedField = Typed.makeNode(i - 1, 0);
      // Makes the last repeat up front, so 3 repeats ask for repeat index 2. This count dates from
      // before the incoming script; checkField counts again after it.
      if (CountOfRepeat > 1)
         Typed.makeNode(i - 1, CountOfRepeat - 1);
      checkField(Segment, TypedField, SegmentGrammar, Escaper, i, pBuffer, Environment);
   }

   // Needs the loop above to be complete, since a rule on one field may test another. The first
   // rule that throws leaves the later ones unrun, while the typed segment stays in TypedTree.
   for (unsigned FieldIndex = 0; FieldIndex < SegmentGrammar.countOfField(); ++FieldIndex)
   {
      for (unsigned r = 0; r < SegmentGrammar.countOfValidationRules(FieldIndex); ++r)
      {
         VXMsegmentValidationRule* pRule = SegmentGrammar.validationRule(FieldIndex, r);
         if (pRule->ruleId() == VXMsegmentValidationRule::ePython)
         {
            auto* pPython = static_cast<VXMsegmentValidationRulePython*>(pRule);
            // Binding compiles the script: only when the engine changes.
            if (pPython->pythonEngine() != pPythonEngine)
               pPython->setPythonEngine(pPythonEngine);
         }
         else if (pRule->ruleId() == VXMsegmentValidationRule::eSituationalPython)
         {
            auto* pSituational = static_cast<VXMsegmentValidationRuleSituationalPython*>(pRule);
            // The script of this rule is run with the checker state, so the state has to be set on
            // the rule before the segment is checked.
            if (pSituational->checkerState() == nullptr)
               throw COLerror("Situational Validation Rules must be used with 'Allow orderless "
                              "parsing in groups' enabled.",
                              0x80000500);
            if (pSituational->pythonEngine() != pPythonEngine)
               pSituational->setPythonEngine(pPythonEngine);
         }
         VXPdoSegmentValidationRule(*pRule, Typed, Environment);
      }
   }
}

void VXPsegmentChecker::checkField(VXMuntypedMessageTree& Segment, VXMtypedMessageTree& TypedField,
                                   VXMsegmentGrammar& SegmentGrammar, SCCescaper& Escaper,
                                   unsigned FieldNumber, const VXPmessageBuffer* pBuffer,
                                   LAGenvironment& Environment)
{
   unsigned FieldIndex = FieldNumber - 1;
   VXMuntypedMessageTree& Field = Segment.node(FieldNumber, 0);
   Field.setLabel(SegmentGrammar.sharedFieldName(FieldIndex));

   LANfunction& Incoming = SegmentGrammar.fieldIncomingFunction(FieldIndex);
   // The script works on the untyped field before it is typed, so the composite checks below see
   // the text the script left.
   if (LAGhasScript(Incoming))
   {
      try
      {
         LAGexecuteFieldEquation(Incoming, &Field, Environment);
      }
      catch (const COLerror& Error)
      {
         LAGthrowFieldScriptError("Incoming Script error: ", Error, SegmentGrammar, FieldIndex);
      }
   }

   const VXMcompositeGrammar* pType = SegmentGrammar.fieldType(FieldIndex);
   COL_CHECK_IMPL_(0, pType != NULL, "SegmentGrammar.fieldType(FieldIndex) != NULL", nullptr,
                   __FILE__);
   const VXMcompositeGrammar& Type = *pType;
   // Read after the script, which was given the field and may have changed its repeats.
   unsigned CountOfRepeat = Field.countOfRepeat();
   try
   {
      // Repeat r of the untyped field goes to repeat r of the typed one, all against the same
      // composite type.
      for (unsigned r = 0; r < CountOfRepeat; ++r)
         VXPcompositeChecker::checkComposite(Segment.node(FieldNumber, r),
                                             TypedField.makeRepeatNode(r), Type, Escaper, pBuffer,
                                             false);
   }
   catch (const VXMnoDateTimeGrammar& Error)
   {
      // The composite check is not told which field it works on, so segment grammar and field
      // index are added to the error here.
      Error.throwInField(SegmentGrammar, FieldIndex);
   }
   catch (const VXMcompositeTooDeep& Error)
   {
      Error.throwInField(SegmentGrammar, FieldIndex);
   }
}
