#include "VXPgrammarTestSupport.h"
#include "VXPtestSupport.h"

#include <string>

namespace
{
const unsigned V0 = 1, V1 = 2, Both = 3;

struct GrammarCase
{
   const char* Grammar;
   const char* Segments;
   bool IgnoreUnknown;
   unsigned Versions;
   // The rendered structured tree, or empty when the parse fails with Code, Text and Params.
   const char* Placed;
   uint32_t Code;
   const char* Text;
   const char* Params;
};

const GrammarCase Cases[] = {
    // Optional and repeating segments.
    {"MSH A [B] C", "MSH A B C", false, Both, "MSH:1 A:2 B:3 C:4", 0, "", ""},
    {"MSH A [B] C", "MSH A C", false, Both, "MSH:1 A:2 C:3", 0, "", ""},
    {"MSH A {B} C", "MSH A B B B C", false, Both, "MSH:1 A:2 B:3 B:4 B:5 C:6", 0, "", ""},
    // Nested repeats: one occurrence of the group per A.
    {"MSH {A {B}}", "MSH A B B A B", false, Both, "MSH:1 (A:2 B:3 B:4) (A:5 B:6)", 0, "", ""},
    {"MSH {A [B]} C", "MSH A B A C", false, Both, "MSH:1 (A:2 B:3) (A:4) C:5", 0, "", ""},
    // A repeating group that begins with a repeating segment: a segment for that leaf after a
    // later member opens the next occurrence, whether unknown segments are ignored or not.
    {"MSH {{A} [B]}", "MSH A B A B", false, Both, "MSH:1 (A:2 B:3) (A:4 B:5)", 0, "", ""},
    {"MSH {{A} [B]}", "MSH A B A B", true, Both, "MSH:1 (A:2 B:3) (A:4 B:5)", 0, "", ""},
    {"MSH {{A} [B]}", "MSH A A B A B A", true, Both, "MSH:1 (A:2 A:3 B:4) (A:5 B:6) (A:7)", 0,
     "", ""},
    {"MSH {{A} [B] C}", "MSH A C A B C", false, Both, "MSH:1 (A:2 C:3) (A:4 B:5 C:6)", 0, "", ""},
    // The same one group down: the occurrence of the inner group that was left is not taken
    // up again.
    {"MSH {({A} [B]) [C]}", "MSH A B A B", true, Both, "MSH:1 ((A:2 B:3)) ((A:4 B:5))", 0, "",
     ""},
    // Checker 3 searches a repeating group from its first member again.
    {"MSH {[B] A}", "MSH A B", false, V1, "MSH:1 (B:3 A:2)", 0, "", ""},
    {"MSH {[B] A}", "MSH A B", false, V0, "", 0x80002004,
     "Message is missing non-optional grammar A A at the end of the message in the overall "
     "grammar of MSH {[B] A}  ",
     ""},
    // An incomplete second occurrence: checker 2's in-repeat flag passes it, checker 3 wants B.
    {"MSH {A B} C", "MSH A B A C", false, V0, "MSH:1 (A:2 B:3) (A:4) C:5", 0, "", ""},
    {"MSH {A B} C", "MSH A B A C", false, V1, "", 0x80002007,
     "Required segment Message.G1.B was expected at message position 5 where the segment C was "
     "discovered instead in the message grammar MSH {A B}  C ",
     "GrammarSegmentName=B;MessageSegmentIndex=5;MessageSegmentName=C;SegmentRepeatIndex=0"},
    // Optional groups: a missing group is fine, a group cut off by the end of the message not
    // for checker 2.
    {"MSH [A B] C", "MSH C", false, Both, "MSH:1 C:2", 0, "", ""},
    {"MSH [A B] C", "MSH A", false, V0, "", 0x80002004,
     "Message is missing non-optional grammar B B at the end of the message in the overall "
     "grammar of MSH [A B]  C ",
     ""},
    {"MSH [A B] C", "MSH A", false, V1, "", 0x80002008,
     "Required segment Message.C was expected but not found at the position specified in the "
     "message grammar MSH [A B]  C ",
     "GrammarSegmentName=C;MessageSegmentIndex=3;SegmentRepeatIndex=0"},
    // Missing required segments.
    {"MSH A B", "MSH B", false, V0, "", 0x80002004,
     "Required segment A was expected at position 2 where the segment B was discovered instead "
     "in the message grammar MSH A B ",
     ""},
    {"MSH A B", "MSH B", false, V1, "", 0x80002007,
     "Required segment Message.A was expected at message position 2 where the segment B was "
     "discovered instead in the message grammar MSH A B ",
     "GrammarSegmentName=A;MessageSegmentIndex=2;MessageSegmentName=B;SegmentRepeatIndex=0"},
    {"MSH A B", "MSH A", true, V1, "", 0x80002008,
     "Required segment Message.B was expected but not found at the position specified in the "
     "message grammar MSH A B ",
     "GrammarSegmentName=B;MessageSegmentIndex=3;SegmentRepeatIndex=0"},
    {"MSH A B", "MSH A", true, V0, "", 0x80002004,
     "Message is missing non-optional grammar B B at the end of the message in the overall "
     "grammar of MSH A B ",
     ""},
    // Unknown segments, ignored: checker 2 drops B with ZZZ while it skips forward to C.
    {"MSH [B] C", "MSH ZZZ B C", true, V0, "MSH:1 C:4", 0, "", ""},
    {"MSH [B] C", "MSH ZZZ B C", true, V1, "MSH:1 B:3 C:4", 0, "", ""},
    // Unknown segments, not ignored.
    {"MSH [A]", "MSH ZZZ", false, V0, "", 0x80002002,
     "Segment 1: ZZZ is not defined.  A new segment grammar needs to be defined for it.",
     "MessageSegmentIndex=2;MessageSegmentName=ZZZ;SegmentRepeatIndex=0"},
    {"MSH [A]", "MSH ZZZ", false, V1, "", 0x80002002,
     "Undefined segment ZZZ was found at position 2 in the message grammar MSH [A] ",
     "MessageSegmentIndex=2;MessageSegmentName=ZZZ;SegmentRepeatIndex=0"},
    {"MSH A B", "MSH A B A", false, V1, "", 0x80002002,
     "Segment A appears at position 4 but could not be placed into the message grammar MSH A B ",
     "GrammarSegmentName=Message;MessageSegmentIndex=4;MessageSegmentName=A;SegmentRepeatIndex=0"},
    {"MSH A B", "MSH A B A", false, V0, "", 0x80002004,
     "Unknown trailing segments were encountered.  From segment 4 which was A, none of segments "
     "could be correctly integrated into the segment grammar:MSH A B ",
     ""},
    {"MSH A B", "MSH A B A", true, V0, "MSH:1 A:2 B:3", 0, "", ""},
    // Repeat limits: checker 3 only; a maximum of m admits m + 1 occurrences.
    {"MSH {A}#2", "MSH A A A", false, V1, "MSH:1 A:2 A:3 A:4", 0, "", ""},
    {"MSH {A}#2", "MSH A A A A", false, V1, "", 0x80002009,
     "Segment Message.A exceeds maximum repeat count",
     "GrammarSegmentName=A;MaximumRepeat=2;MessageSegmentIndex=5;MessageSegmentName=A;"
     "SegmentRepeatIndex=3"},
    {"MSH {A}#2", "MSH A A A A", false, V0, "MSH:1 A:2 A:3 A:4 A:5", 0, "", ""},
    {"MSH {A B}#1", "MSH A B A B A B", false, V1, "", 0x80002010,
     "Segment group Message.G1 exceeds maximum repeat count.",
     "GrammarSegmentName=G1;MaximumRepeat=1;MessageSegmentIndex=6;MessageSegmentName=A;"
     "SegmentRepeatIndex=2"},
    // Unordered groups.
    {"MSH <A B C>", "MSH C A B", false, V1, "MSH:1 (A:3 B:4 C:2)", 0, "", ""},
    {"MSH <A B C>", "MSH C B A", true, V1, "MSH:1 (A:4 B:3 C:2)", 0, "", ""},
    {"MSH <A B C>", "MSH C B A", false, V1, "", 0x80002007,
     "Required segment Message.G1.A was expected at message position 3 where the segment B was "
     "discovered instead in the message grammar MSH A B C  ",
     "GrammarSegmentName=A;MessageSegmentIndex=3;MessageSegmentName=B;SegmentRepeatIndex=0"},
    {"MSH <A B>", "MSH B ZZZ A", true, V1, "MSH:1 (A:4 B:2)", 0, "", ""},
    {"MSH <A B>", "MSH B ZZZ A", false, V1, "", 0x80002007,
     "Required segment Message.G1.A was expected at message position 3 where the segment ZZZ "
     "was discovered instead in the message grammar MSH A B  ",
     "GrammarSegmentName=A;MessageSegmentIndex=3;MessageSegmentName=ZZZ;SegmentRepeatIndex=0"},
    {"MSH <A B> C", "MSH B A C", false, V1, "MSH:1 (A:3 B:2) C:4", 0, "", ""},
    {"MSH {<A B>}", "MSH A", false, V1, "", 0x80000500,
     "The Segment Group G2 cannot be both unordered and repeating.", ""},
    // A segment goes back into an earlier group (B), then one comes for a filled leaf of a
    // repeating group two levels below the group the search climbed to: checker 3 opens the
    // group's next occurrence inside the occurrence it came down through.
    {"MSH {[A [B]] {C {D [E]}}}", "MSH A C D B D", false, V1,
     "MSH:1 ((A:2 B:5) (C:3 (D:4) (D:6)))", 0, "", ""},
    {"MSH {[A [B]] {C {D [E]}}}", "MSH A C D B D", true, V1,
     "MSH:1 ((A:2 B:5) (C:3 (D:4) (D:6)))", 0, "", ""},
    {"MSH {[A [B]] {C {D [E]}}}", "MSH A C D B D", false, V0,
     "MSH:1 ((A:2) (C:3 (D:4))) ((B:5) ((D:6)))", 0, "", ""},
    // The same one level up: the next occurrence of the climbed-to group's own child.
    {"MSH {[A [B]] {C {D [E]}}}", "MSH A C D B C D", false, V1,
     "MSH:1 ((A:2 B:5) (C:3 (D:4)) (C:6 (D:7)))", 0, "", ""},
    // The new occurrence lacks its required member: the error names it and the position.
    {"MSH {[A [B]] {C {[E] D}}}", "MSH A C E D B E", false, V1, "", 0x80002008,
     "Required segment Message.G1.G4.G5.D was expected but not found at the position specified "
     "in the message grammar MSH {[A [B]]  {C {[E] D} } }  ",
     "GrammarSegmentName=D;MessageSegmentIndex=8;SegmentRepeatIndex=0"},
    {"MSH {[A [B]] {C {[E] D}}}", "MSH A C E D B E", false, V0, "", 0x80002004,
     "Message is missing non-optional grammar D D at the end of the message in the overall "
     "grammar of MSH {[A [B]]  {C {[E] D} } }  ",
     ""},
};
} // namespace

TEST(VXPgrammarCheck, OutcomesOfGrammarAndSegmentList)
{
   for (const GrammarCase& C : Cases)
      for (unsigned Version : {0u, 1u})
      {
         if ((C.Versions & (1u << Version)) == 0)
            continue;
         VXPgrammarHarness Harness;
         Harness.setGrammar(C.Grammar);
         Harness.pMessage->setIgnoreUnknownSegments(C.IgnoreUnknown);
         std::string Where = std::string(C.Grammar) + " / " + C.Segments + " / v" +
                             std::to_string(Version) + (C.IgnoreUnknown ? " / ignore" : "");
         try
         {
            std::string Placed = Harness.parse(C.Segments, Version);
            EXPECT_EQ(std::string(C.Placed), Placed) << Where;
            EXPECT_EQ(0u, C.Code) << Where;
         }
         catch (const COLerror& Error)
         {
            EXPECT_EQ(C.Code, Error.code()) << Where;
            EXPECT_EQ(std::string(C.Text), std::string(Error.description().c_str())) << Where;
            EXPECT_EQ(std::string(C.Params), VXPtestParameters(Error)) << Where;
         }
      }
}
