/*
 * Checks how SGCparse places the segments of a message into a grammar. Each table case builds a
 * grammar from notation, turns segment names into message text, runs SGPparser over it and hands
 * the segment list to SGCparse. The resulting tree and error list are then compared as text, so
 * one failed string shows the whole difference. A separate test sets a repeat limit by hand,
 * because the notation has no sign for one.
 */
#include "SGCtestSupport.h"

#include "../../src/SGC/SGCparseContext.h"
#include "../../src/SGC/SGCparsedError.h"

namespace
{
struct PlacementCase
{
   const char* Grammar;
   const char* Segments;
   bool IgnoreUnknown;
   const char* Tree;
   const char* Errors; // kind:segment index (kind 1) or kind:node (kinds 2 and 3), '!' when fatal
   bool Result;
};

std::ostream& operator<<(std::ostream& Out, const PlacementCase& Case)
{
   return Out << Case.Grammar << " / " << Case.Segments;
}

class SGCplacement : public testing::TestWithParam<PlacementCase>
{
};

// Joins the errors in list order, so an expected string fixes their order as well as their
// content. "1:2! 2:-NTE!" reads as segment 2 not placed, then required item NTE absent, both
// fatal.
std::string errorsText(const SGCparsedErrorList& Errors)
{
   std::string Out;
   for (int32_t i = 0; i < Errors.size(); ++i)
   {
      const SGCparsedError& Error = *Errors[i];
      if (!Out.empty())
         Out += ' ';
      Out += std::to_string(Error.kind()) + ":";
      Out += Error.kind() == SGCparsedError::SegmentNotPlaced
                ? std::to_string(Error.messageSegmentIndex())
                : SGCtestTree(Error.errorParsed());
      if (Error.isFatal())
         Out += '!';
   }
   return Out;
}
} // namespace

TEST_P(SGCplacement, PlacesTheSegments)
{
   const PlacementCase& Case = GetParam();
   SGCgrammarFixture Fixture;
   SGCgrammarBuilder(Fixture).build(Fixture.root(), Case.Grammar);
   // The flag decides whether an unplaced segment is fatal: the same surplus NTE gives "1:2!" and
   // false without it, "1:2" and true with it. The error is listed either way.
   Fixture.pMessage->setIgnoreUnknownSegments(Case.IgnoreUnknown);

   const std::string Text = SGCtestMessage(Case.Segments);
   SGMsegmentList List;
   SGMdelimiters Delimiters;
   SGPparser Parser;
   ASSERT_EQ(0u, Parser.parse(Text.data(), Text.size(), List, Delimiters, SGPparserOptions()));

   SGCparseContext Context;
   const bool Result = SGCparse(Context, Fixture.root(), List);
   EXPECT_EQ(Case.Tree, SGCtestTree(Context.root()));
   EXPECT_EQ(Case.Errors, errorsText(Context.errors()));
   EXPECT_EQ(Case.Result, Result);
   EXPECT_EQ(&Fixture.root(), Context.grammar());
}

// Children stand in grammar order while the number after '#' keeps the message position, so <A B
// C> fed with C A B gives A#2 B#3 C#1. In the ordered (A B C) the same input places C first, after
// which A and B come too late: two segments unplaced and two items missing. With {(A B)} {(A C)}
// the second A starts another G1 instead of G2, so G1 lacks B and G2 lacks A.
INSTANTIATE_TEST_SUITE_P(
   Grammars, SGCplacement,
   testing::Values(
      PlacementCase{"MSH {NTE} PID", "MSH NTE NTE NTE PID", false,
                    "Message(MSH#0 NTE[NTE#1 NTE#2 NTE#3] PID#4)", "", true},
      PlacementCase{"MSH {NTE} PID", "MSH PID NTE", false, "Message(MSH#0 -NTE PID#1)",
                    "1:2! 2:-NTE!", false},
      PlacementCase{"MSH [{NTE}] PID", "MSH PID NTE", false, "Message(MSH#0 -NTE PID#1)",
                    "1:2!", false},
      PlacementCase{"MSH [{NTE}] PID", "MSH PID NTE", true, "Message(MSH#0 -NTE PID#1)", "1:2",
                    true},
      PlacementCase{"MSH <A B C>", "MSH C A B", false, "Message(MSH#0 G1(A#2 B#3 C#1))", "",
                    true},
      PlacementCase{"MSH (A B C)", "MSH C A B", false, "Message(MSH#0 G1(-A -B C#1))",
                    "1:2! 1:3! 2:-A! 2:-B!", false},
      PlacementCase{"MSH <A <B C> D>", "MSH D C B A", false,
                    "Message(MSH#0 G1(A#4 G2(B#3 C#2) D#1))", "", true},
      PlacementCase{"MSH [(A B)] C", "MSH C", false, "Message(MSH#0 -G1 C#1)", "", true},
      PlacementCase{"A {B}", "MSH X", false, "Message(-A -B)", "1:0! 1:1! 2:-A! 2:-B!", false},
      PlacementCase{"MSH {(OBR {OBX})}", "MSH OBR OBX OBX OBR OBX", false,
                    "Message(MSH#0 G1[G1(OBR#1 OBX[OBX#2 OBX#3]) G1(OBR#4 OBX[OBX#5])])", "",
                    true},
      PlacementCase{"MSH {(ORC {(OBR [{NTE}] {OBX})})}", "MSH ORC OBR OBX ORC OBR NTE OBX OBR OBX",
                    false,
                    "Message(MSH#0 G1[G1(ORC#1 G2[G2(OBR#2 -NTE OBX[OBX#3])]) G1(ORC#4 "
                    "G2[G2(OBR#5 NTE[NTE#6] OBX[OBX#7]) G2(OBR#8 -NTE OBX[OBX#9])])])",
                    "", true},
      PlacementCase{"MSH {(A B)} {(A C)}", "MSH A B A C", false,
                    "Message(MSH#0 G1[G1(A#1 B#2) G1(A#3 -B)] G2[G2(-A C#4)])",
                    "2:-B! 2:-A!", false},
      PlacementCase{"MSH [ZZZ] PID", "MSH ZZZ ZZZ PID", false, "Message(MSH#0 ZZZ#1 PID#3)",
                    "1:2!", false},
      PlacementCase{"MSH [ZZZ] PID", "MSH ZZZ ZZZ PID", true, "Message(MSH#0 ZZZ#1 PID#3)", "1:2",
                    true}));

TEST(SGCparse, RepeatLimitAndRootPrecondition)
{
   SGCgrammarFixture Fixture;
   SGCgrammarBuilder(Fixture).build(Fixture.root(), "MSH {NTE}");
   // Item 0 is MSH and item 1 is NTE. Three NTE segments follow the header, yet one error is
   // expected for the whole run, and it points at the last of them, index 3.
   Fixture.root().subGrammar(1)->setMaximumRepeat(1);
   const std::string Text = SGCtestMessage("MSH NTE NTE NTE");
   SGMsegmentList List;
   SGMdelimiters Delimiters;
   SGPparser Parser;
   ASSERT_EQ(0u, Parser.parse(Text.data(), Text.size(), List, Delimiters, SGPparserOptions()));
   SGCparseContext Context;
   EXPECT_FALSE(SGCparse(Context, Fixture.root(), List));
   ASSERT_EQ(1, Context.errors().size());
   EXPECT_EQ(SGCparsedError::RepeatsExceeded, Context.errors()[0]->kind());
   EXPECT_EQ(3u, Context.errors()[0]->messageSegmentIndex());

   // Item 0 is a segment item with no children to build a tree from, so the call must be refused.
   SGC_EXPECT_ERROR(SGCparseBuildTree(*Fixture.root().subGrammar(0)),
                    "Failed precondition: !Rule.isNode()", 0x80000100);
}
