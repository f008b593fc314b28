/*
 * Runs message checker 3 directly on a small grammar to see what happens when a grammar node
 * becomes situationally required in the middle of a check. The fixture publishes its checker,
 * grammar node and rule through file-level pointers, because the segment text callback is a plain
 * function with no argument for them. The checker calls that function while it converts a segment,
 * and the function reports back to the same checker. The last test instead drives the
 * order-tolerant parse through the harness.
 */
#include "../../src/LAG/LAGenvironment.h"
#include "../../src/LAG/LAGmessageGrammarObject.h"
#include "../../src/SCC/SCCescaper.h"
#include "../../src/VXM/VXMsegmentValidationRule.h"
#include "../../src/VXM/VXMsegmentValidationRuleSituationalPython.h"
#include "../../src/VXP/VXPmessageChecker3.h"
#include "../../src/VXP/VXPmessageChecker3Private.h"
#include "../../src/VXP/VXPparser.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "VXPgrammarTestSupport.h"
#include "VXPtestSupport.h"

#include <string>

namespace
{
// What the segment text callback does while checker 3 converts segment A: make grammar node B
// situationally required, as a situational rule's script does through its grammar object.
VXMmessageChecker3* pRunningChecker = nullptr;
VXMmessageGrammar* pSituationalNode = nullptr;
VXMsegmentValidationRule* pSourceRule = nullptr;
// Not set by the fixture, so a test that raises it has to put back 1, or later tests in the same
// process would require B twice.
int TimesToRequire = 1;

void requireOnSegmentA(COLstring& Text, VXPparser&, VXMuntypedMessageTree& Segment)
{
   Text = "text";
   if (Segment.label() != "A")
      return;
   for (int i = 0; i < TimesToRequire; ++i)
   {
      // What the script grammar object does: tell its listener, then clear the flag.
      LAGmessageGrammarObject Object{};
      Object.pMessageGrammar = pSituationalNode;
      Object.pRule = pSourceRule;
      Object.pListener = &pRunningChecker->privatePart();
      // The second argument is the node's required state before the change, so it has to be read
      // before the flag is cleared. In the first pass B is optional and false goes out; in a
      // second pass it is true.
      Object.pListener->onSetSituationallyRequired(&Object, !pSituationalNode->isOptional());
      pSituationalNode->setIsOptional(false);
   }
}

class VXPmessageChecker3Test : public ::testing::Test
{
protected:
   VXPmessageChecker3Test()
   {
      Harness.setGrammar("MSH A [B] [C]");
      // The root's items are MSH 0, A 1, B 2 and C 3: a square bracket around one item leaves the
      // flagged item, not a group.
      pSituationalNode = Harness.pMessage->messageGrammar().subGrammar(2);
      int A = Harness.Def.Engine.segmentByName("A");
      // The rule gets no script here, so its on-error entry has nothing that raises. That leads to
      // the "did not raise an exception" errors expected below.
      pSourceRule = Harness.Def.Engine.segment(static_cast<unsigned>(A))
                        ->addValidationRule(0, VXMsegmentValidationRule::eSituationalPython);
      pRunningChecker = &Checker;
   }

   // Splits the message into the untyped tree, then has the checker fill the mapping tree from it.
   // The resets come first, so a test can call this again after a failed check.
   void check(const std::string& Segments)
   {
      VXPparseContext& Context = Harness.Context;
      Context.reset();
      VXPparseToUntypedTree(COLstring(std::string_view(VXPgrammarHarness::message(Segments))),
                            Context.parser(), Context.escaper(), Context.untypedTree());
      Context.resetMappingTree();
      Checker.check(true, Harness.Def.Engine.pythonEngine(), Context.environment(),
                    Context.parser(), Context.escaper(), Harness.pMessage->messageGrammar(),
                    Context.untypedTree(), *Context.mappingTree(), false, true, false,
                    requireOnSegmentA, VXPtestCheckSegment);
   }

   VXPgrammarHarness Harness;
   VXMmessageChecker3 Checker;
};
} // namespace

TEST_F(VXPmessageChecker3Test, MissingSituationalGrammarRunsTheRulesOnErrorEntry)
{
   try
   {
      check("MSH A");
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(0x80000500u, Error.code());
      EXPECT_EQ("A situational validation rule python code did not raise an exception, even "
                "when the situational grammar was missing.",
                std::string(Error.description().c_str()));
   }
   // The definition is as it was: the node optional again, the rule without context.
   EXPECT_TRUE(pSituationalNode->isOptional());
   auto* pRule = static_cast<VXMsegmentValidationRuleSituationalPython*>(pSourceRule);
   // The rule belongs to the definition and outlives the check, so it must not keep pointers to
   // the grammar node or the checker's state.
   EXPECT_EQ(nullptr, pRule->messageGrammar());
   EXPECT_EQ(nullptr, pRule->checkerState());
}

TEST_F(VXPmessageChecker3Test, SituationalGrammarMetAndRestored)
{
   check("MSH A B");
   EXPECT_TRUE(pSituationalNode->isOptional());
   EXPECT_EQ("MSH:1 A:2 B:3",
             VXPgrammarHarness::render(Harness.pMessage->messageGrammar(),
                                       *Harness.Context.mappingTree(), true));
   // The header's encoding characters are typed as a plain string.
   EXPECT_EQ("^~\\&", std::string(Harness.Context.mappingTree()
                                        ->node(0, 0)
                                        .node(1, 0)
                                        .getString()
                                        .c_str()));
}

TEST_F(VXPmessageChecker3Test, FlagsComeBackOnEveryErrorPath)
{
   // A required-segment error at the now required node goes to the rule's on-error entry.
   VXM_EXPECT_ERROR(check("MSH A C"),
                    "A situational validation rule python code did not raise an exception, even "
                    "when the situational grammar was missing.",
                    0x80000500);
   EXPECT_TRUE(pSituationalNode->isOptional());

   // Requiring the same node twice in one check.
   TimesToRequire = 2;
   // B is in the message this time, so the error comes from the second request alone.
   VXM_EXPECT_ERROR(check("MSH A B"),
                    "Cannot set situational grammar for a grammar that is already situational.",
                    0x80000500);
   TimesToRequire = 1;
   EXPECT_TRUE(pSituationalNode->isOptional());
}

TEST_F(VXPmessageChecker3Test, DisabledUntypedTreeAndMissingCallback)
{
   VXPparseContext& Context = Harness.Context;
   Context.reset();
   VXPparseToUntypedTree(COLstring(std::string_view(VXPgrammarHarness::message("MSH A"))),
                         Context.parser(), Context.escaper(), Context.untypedTree());
   Context.resetMappingTree();
   VXM_EXPECT_PRE(Checker.check(false, nullptr, Context.environment(), Context.parser(),
                                Context.escaper(), Harness.pMessage->messageGrammar(),
                                Context.untypedTree(), *Context.mappingTree(), false, true, true,
                                nullptr, nullptr),
                  "pCheckUntypedTreeSegmentFunction != 0");
   // The text callback may be null here, the segment check callback may not. Without
   // requireOnSegmentA node B stays optional, so MSH A passes. The trees are the ones prepared
   // above, not reset after the failed precondition.
   Checker.check(false, Harness.Def.Engine.pythonEngine(), Context.environment(),
                 Context.parser(), Context.escaper(), Harness.pMessage->messageGrammar(),
                 Context.untypedTree(), *Context.mappingTree(), false, true, true, nullptr,
                 VXPtestCheckSegment);
   // The untyped segments were released once converted; the mapping tree keeps the values.
   EXPECT_EQ(0u, Context.untypedTree().node(1, 0).countOfSubNode());
   EXPECT_EQ("MSH:1 A:2", VXPgrammarHarness::render(Harness.pMessage->messageGrammar(),
                                                      *Context.mappingTree(), true));
}

TEST(VXPsegmentOrderTolerant, SegmentsGoToTheSlotOfTheirGrammar)
{
   VXPgrammarHarness Harness;
   Harness.setGrammar("MSH A B");
   Harness.pMessage->setIgnoreSegmentOrder(true);
   // The message carries MSH 1, B 2, A 3, B 4. The result follows the grammar's order, and both B
   // segments land as repeats of the one B node, in message order, although B is not marked
   // repeating.
   EXPECT_EQ("MSH:1 A:3 B:2 B:4", Harness.parse("MSH B A B", 0));
   // A missing required segment is no error here.
   EXPECT_EQ("MSH:1 B:2", Harness.parse("MSH B", 0));

   // Only segments can come in any order: a group contradicts the switch.
   Harness.setGrammar("MSH (A) B");
   // The switch is set on the message and still holds after the grammar is replaced. A round
   // bracket makes a group even around one item, and this is the harness's first, hence G1.
   VXM_EXPECT_ERROR(Harness.parse("MSH A B", 0),
                    "Message `T' ignores the segment order, but its grammar holds group `G1': "
                    "only segments can come in any order.",
                    0x80000500);
}
