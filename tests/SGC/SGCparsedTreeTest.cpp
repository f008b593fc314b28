/*
 * Tests the parsed tree without running the parser. The fixture makes a small grammar and builds
 * matching trees by hand, so each test controls which items are present and how often they repeat.
 * The tests walk and rearrange these trees, run the required and repeat checks over them, and turn
 * the resulting errors into text, parameters and codes. Grammar flags are changed within some
 * tests, which affects the trees already built, since their nodes refer to the same grammar items.
 */
#include "SGCtestSupport.h"

#include "../../src/SGC/SGCparsed.h"
#include "../../src/SGC/SGCparsedError.h"
#include "../../src/SGM/SGMsegment.h"

namespace
{
struct TreeFixture : testing::Test, SGCgrammarFixture
{
   // Message: MSH [G: A B] {R: C}  (R repeating, max 2)
   TreeFixture()
   {
      pMSH = root().insertSegmentNode(segment("MSH"), 0xFFFFFFFFu);
      pG = root().insertGroup("G", 0xFFFFFFFFu);
      pG->setIsOptional(true);
      pA = pG->insertSegmentNode(segment("A"), 0xFFFFFFFFu);
      pB = pG->insertSegmentNode(segment("B"), 0xFFFFFFFFu);
      pR = root().insertGroup("R", 0xFFFFFFFFu);
      pR->setIsRepeating(true);
      pR->setMaximumRepeat(2);
      pC = pR->insertSegmentNode(segment("C"), 0xFFFFFFFFu);
   }

   // Makes a node for the segment at Index and sizes the list to end there, so calls within one
   // tree go in ascending order; a lower index would shorten the list again. The segment is named
   // "X" rather than after its grammar item, which lets the error texts show which of the two
   // names they print.
   COLref<SGCparsed> segmentNode(const VXMmessageGrammar* pItem, uint32_t Index)
   {
      List.setCountOfSegment(static_cast<int32_t>(Index) + 1);
      List.segment(static_cast<int32_t>(Index)).name().assign(pItem->segment() ? "X" : "");
      return new SGCparsedSegment(pItem, Index, &List.segment(static_cast<int32_t>(Index)));
   }

   // Root with MSH, the group G (A present or not, B not present) and R with Count repeats.
   COLref<SGCparsedGroup> build(bool WithA, int Count)
   {
      COLref<SGCparsedGroup> Root(new SGCparsedGroup(&root()));
      Root->addChild(segmentNode(pMSH, 0));
      COLref<SGCparsedGroup> Group(new SGCparsedGroup(pG));
      // An absent item still takes its place as a not-present node, so child indexes in the tree
      // match those in the grammar: B is child 1 of G whether or not A was placed.
      Group->addChild(WithA ? segmentNode(pA, 1) : COLref<SGCparsed>(new SGCparsedNotPresent(pA)));
      Group->addChild(new SGCparsedNotPresent(pB));
      Root->addChild(Group.get());
      // With a Count of 0 this node stays in the tree without children, which is how the tests
      // represent a required repeating group that never occurred.
      COLref<SGCparsedRepeats> Repeats(new SGCparsedRepeats(pR));
      for (int i = 0; i < Count; ++i)
      {
         // The repeats node and each repetition below it share the rule pR; only the node type
         // tells them apart.
         COLref<SGCparsedGroup> One(new SGCparsedGroup(pR));
         // Index 0 is MSH and 1 is kept for A even when A is absent, so the C segments start at 2
         // in each tree.
         One->addChild(segmentNode(pC, static_cast<uint32_t>(2 + i)));
         Repeats->addChild(One.get());
      }
      Root->addChild(Repeats.get());
      return Root;
   }

   std::string format(const SGCparsedError& Error)
   {
      LEGerror Out("old", 1);
      // The error starts with an old text, code and parameter. The expected strings contain none
      // of them, so the formatter has to replace the whole content and not just add to it.
      Out.setParameter("Stale", "x");
      SGCformatParsedError("ABC", Error, Out);
      return SGCtestText(Out.description()) + "|" + SGCtestParameters(Out) + "|" +
             std::to_string(Out.code());
   }

   SGMsegmentList List;
   VXMmessageGrammar *pMSH, *pG, *pA, *pB, *pR, *pC;
};
} // namespace

TEST_F(TreeFixture, NavigationAndPaths)
{
   COLref<SGCparsedGroup> Root = build(true, 2);
   std::string Order;
   int Count = 0;
   for (SGCparsed* p = Root.get(); p; p = SGCparsedNext(p), ++Count)
      Order += std::to_string(p->level());
   // One digit per node in pre-order: root 0, MSH 1, G 1 with A and B at 2, the repeats node 1,
   // then twice a repetition at 2 with its C at 3.
   EXPECT_EQ("0112212323", Order);
   SGCparsed* pLastC = Root->child(2)->collection()->child(1)->collection()->child(0);
   EXPECT_EQ(nullptr, SGCparsedNext(pLastC));
   // The last child of G goes on to G's next sibling.
   SGCparsed* pB = Root->child(1)->collection()->child(1);
   EXPECT_EQ(Root->child(2), SGCparsedNext(pB));
   // A path holds the child indexes from the root down to the node, here G as child 1 and B as
   // child 1 within it. The root itself has an empty path.
   LEGvector<uint64_t> Path;
   SGCparsedPath(Root->child(1)->collection()->child(1), Path);
   ASSERT_EQ(2, Path.size());
   EXPECT_EQ(1u, Path[0]);
   EXPECT_EQ(1u, Path[1]);
   Path.clear();
   SGCparsedPath(Root.get(), Path);
   EXPECT_EQ(0, Path.size());
}

TEST_F(TreeFixture, RemovingAndMovingChildren)
{
   COLref<SGCparsedGroup> Root = build(true, 3);
   SGCparsedCollection* pRepeats = Root->child(2)->collection();
   // These references keep the nodes alive once the parent lets go of them; plain pointers could
   // dangle after removeChild.
   COLref<SGCparsed> Removed = pRepeats->child(1);
   COLref<SGCparsed> Third = pRepeats->child(2);
   pRepeats->removeChild(1);
   EXPECT_EQ(2, pRepeats->countOfChild());
   EXPECT_EQ(1, Third->indexInParent());
   EXPECT_EQ(nullptr, Removed->parent());
   // A removed node becomes the root of its own tree, so its level drops to 0 and its C goes from
   // 3 to 1.
   EXPECT_EQ(0u, Removed->level());
   EXPECT_EQ(0u, Removed->collection()->child(0)->level() - 1);

   // Moving a group one level down relevels everything inside it.
   COLref<SGCparsed> Group = Root->child(1);
   Root->setChild(1, new SGCparsedNotPresent(pG));
   EXPECT_EQ(nullptr, Group->parent());
   // The first repetition is at level 2, so G lands at 3 and its child A at 4.
   pRepeats->child(0)->collection()->addChild(Group);
   EXPECT_EQ(3u, Group->level());
   EXPECT_EQ(4u, Group->collection()->child(0)->level());
   SGC_EXPECT_ERROR(pRepeats->removeChild(5), "Failed precondition: ItemIndex >= 0 && ItemIndex < size_",
                    0x80000100);
}

TEST_F(TreeFixture, EmptinessAndRequiredItems)
{
   EXPECT_TRUE(SGCparsedIsEmpty(nullptr));
   EXPECT_TRUE(SGCparsedIsEmpty(COLref<SGCparsed>(new SGCparsedRepeats(pR)).get()));
   // The placed MSH is enough to make the tree non-empty, although both items of G are absent.
   EXPECT_FALSE(SGCparsedIsEmpty(build(false, 1).get()));
   EXPECT_TRUE(SGCgrammarIsRequired(pMSH));
   EXPECT_FALSE(SGCgrammarIsRequired(pG));  // optional
   EXPECT_TRUE(SGCgrammarIsRequired(pR));
   // C is the only item in R. Once it is optional, R can be satisfied without a segment and stops
   // being required, though its own flag has not changed.
   pC->setIsOptional(true);
   EXPECT_FALSE(SGCgrammarIsRequired(pR));  // no required item inside
}

TEST_F(TreeFixture, RequiredCheck)
{
   // The optional group G is present (A placed) and misses its required B.
   SGCparsedErrorList Errors;
   // A is what makes G count as present. Being optional excuses G as a whole, but not a B missing
   // beside a placed A.
   COLref<SGCparsedGroup> Root = build(true, 1);
   SGCparsedValidate(Root.get(), Errors);
   ASSERT_EQ(1, Errors.size());
   EXPECT_EQ(SGCparsedError::RequiredMissing, Errors[0]->kind());
   EXPECT_EQ(Root->child(1)->collection()->child(1), Errors[0]->errorParsed());
   EXPECT_TRUE(Errors[0]->isFatal());
   EXPECT_STREQ("this required item is missing from the group", Errors[0]->description());
   EXPECT_EQ("The segment/group 'Message.G.B' was required but not present in the message "
             "'ABC'.|GrammarSegmentName=B;MessageSegmentIndex=1;SegmentRepeatIndex=0;|" +
                std::to_string(0x80002008),
             format(*Errors[0]));

   // G entirely absent: no error. The required repeating group R absent: one error for it.
   Errors.clear();
   Root = build(false, 0);
   SGCparsedValidate(Root.get(), Errors);
   ASSERT_EQ(1, Errors.size());
   // The error refers to the repeats node itself, since without a repetition there is no node for
   // C.
   EXPECT_EQ(Root->child(2), Errors[0]->errorParsed());
   // A missing group is named by its first required segment, as version 1 names it.
   EXPECT_EQ("The segment/group 'Message.R' was required but not present in the message "
             "'ABC'.|GrammarSegmentName=C;MessageSegmentIndex=1;SegmentRepeatIndex=0;|" +
                std::to_string(0x80002008),
             format(*Errors[0]));

   SGC_EXPECT_ERROR(SGCparsedValidate(nullptr, Errors), "Failed precondition: pTree != 0",
                    0x80000100);
}

TEST_F(TreeFixture, RepeatCheck)
{
   SGCparsedErrorList Errors;
   SGCparsedValidateRepeats(build(true, 3).get(), Errors);
   EXPECT_EQ(0, Errors.size());
   COLref<SGCparsedGroup> Root = build(true, 4);
   SGCparsedValidateRepeats(Root.get(), Errors);
   ASSERT_EQ(1, Errors.size());
   EXPECT_EQ(SGCparsedError::RepeatsExceeded, Errors[0]->kind());
   // The last repetition is the one reported, once for the whole run. Repetitions are numbered
   // from 0: with a maximum of 2, three pass, and the fourth has index 3, the number that appears
   // in the text and in SegmentRepeatIndex.
   EXPECT_EQ(Root->child(2)->collection()->child(3), Errors[0]->errorParsed());
   // A repetition of a group is no single segment, so the error carries none and the text has no
   // MessageSegmentName parameter. Groups and segment items also get different codes.
   EXPECT_EQ(nullptr, Errors[0]->messageSegment());
   EXPECT_EQ("The segment/group 'Message.R' exceeded the specified repeats in message 'ABC'. 2 "
             "repeats were specified but 3 repeats were found.|MessageSegmentIndex=1;"
             "SegmentRepeatIndex=3;|" + std::to_string(0x80002010),
             format(*Errors[0]));

   // A repeating segment item names its segment; no maximum means no limit.
   COLref<SGCparsedRepeats> Segments(new SGCparsedRepeats(pC));
   pC->setIsRepeating(true);
   pC->setMaximumRepeat(1);
   for (uint32_t i = 0; i < 3; ++i)
      Segments->addChild(segmentNode(pC, 4 + i));
   // Holder has no parent, yet the expected path begins with "Message". The name is therefore
   // taken from the parents of the grammar item, not from those of the tree node.
   COLref<SGCparsedGroup> Holder(new SGCparsedGroup(pR));
   Holder->addChild(Segments.get());
   Errors.clear();
   SGCparsedValidateRepeats(Holder.get(), Errors);
   ASSERT_EQ(1, Errors.size());
   // The three segments have indexes 4, 5 and 6. The error keeps the zero-based 6, while the
   // formatted parameter counts from 1 and shows 7.
   EXPECT_EQ(6u, Errors[0]->messageSegmentIndex());
   EXPECT_EQ("The segment/group 'Message.R.C' exceeded the specified repeats in message 'ABC'. 1 "
             "repeats were specified but 2 repeats were found.|GrammarSegmentName=C;"
             "MessageSegmentIndex=7;MessageSegmentName=X;SegmentRepeatIndex=2;|" +
                std::to_string(0x80002009),
             format(*Errors[0]));
   pC->setMaximumRepeat(0);
   Errors.clear();
   SGCparsedValidateRepeats(Holder.get(), Errors);
   EXPECT_EQ(0, Errors.size());
}

TEST_F(TreeFixture, SegmentNotPlacedAndUnknownKinds)
{
   List.setCountOfSegment(5);
   List.segment(4).name().assign("ZPX");
   COLref<SGCparsedGroup> Root(new SGCparsedGroup(&root()));
   SGCparsedError Error(Root.get(), 4, &List.segment(4), SGCparsedError::SegmentNotPlaced, true);
   EXPECT_STREQ("segment not in grammar", Error.description());
   EXPECT_EQ("The segment 'ZPX' at position 5 could not be parsed into the message 'ABC'. The "
             "segment may be invalid, out of sequence, or it should be ignored by enabling "
             "'Ignore segments not in grammar'.|MessageSegmentIndex=5;MessageSegmentName=ZPX;"
             "SegmentRepeatIndex=0;|" + std::to_string(0x80002007),
             format(Error));
   // Kind 7 is not a known one: the description is null instead of a text, and formatting raises
   // an error that names the number.
   SGCparsedError Odd(Root.get(), 0, nullptr, 7, true);
   EXPECT_EQ(nullptr, Odd.description());
   LEGerror Out("x", 1);
   SGC_EXPECT_ERROR(SGCformatParsedError("ABC", Odd, Out), "Unknown SGCparsedError Error Code 7",
                    0x80000100);
   // The text for an unplaced segment quotes the segment's name, so an error of this kind without
   // a segment cannot be formatted.
   SGCparsedError NoSegment(Root.get(), 0, nullptr, SGCparsedError::SegmentNotPlaced, true);
   SGC_EXPECT_ERROR(SGCformatParsedError("ABC", NoSegment, Out),
                    "Failed precondition: pErrorSegment", 0x80000100);
}
