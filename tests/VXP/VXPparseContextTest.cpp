/*
 * Checks two things: how a parse context ties engine, environment, parser, escaper and trees
 * together, and how the post processor turns a typed message tree into a flat list of segments. In
 * the post processor tests a node index is a position in the message grammar and a repeat index is
 * one occurrence of that position. Data goes into the typed tree first, markRequiredPresent then
 * adds what the grammar demands, and flatten writes the present nodes to a list in grammar order.
 * The order matters, because flatten leaves out nodes that are not marked present.
 */
#include "../../src/VXP/VXPparseContext.h"

#include "../../src/LAG/LAGenvironment.h"
#include "../../src/SCC/SCCescaper.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "../../src/VXP/VXPgen.h"
#include "../../src/VXP/VXPmessagePostProcessor2.h"
#include "../../src/VXP/VXPparser.h"
#include "../../src/VXP/VXPtypedMessageTree.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "VXPtestSupport.h"

TEST(VXPparseContext, ResetFollowsTheCurrentConfiguration)
{
   VXMengineInternal Engine;
   VXPparseContext Context(&Engine);
   EXPECT_EQ(&Engine, Context.engine());
   EXPECT_EQ(&Engine, Context.environment().engine());
   EXPECT_EQ(&Context, Context.environment().parseContext());
   EXPECT_EQ(&Context.untypedTree(), Context.environment().untypedTree());
   EXPECT_EQ(nullptr, Context.mappingTree());
   // -2 stands until an identification has run; a failed one leaves -1 instead.
   EXPECT_EQ(-2, Context.environment().MessageIndex);

   // The parser of a reset context reads the current configuration.
   Engine.addConfig("second");
   // From here Engine.config() is the second configuration, so the three changes below leave the
   // first one alone. The context's parser was set up under the first.
   Engine.setCurrentConfig(1);
   Engine.config().setCountOfHeaderFieldToSkip(0);
   Engine.config().setParseSeparatorChars(false);
   Engine.config().sepInfo(1).SepChar = '!';
   // The old configuration still applies: it reads the header.
   VXM_EXPECT_ERROR(VXPparseToUntypedTree("PID!x!y!z\r", Context.parser(), Context.escaper(),
                                          Context.untypedTree()),
                    "Header segment 'MSH' not present in message.", 0x80001200);
   // Only the reset makes the parser take up the new settings. The next text has 6 characters,
   // fewer than the 8 a header needs, and parses just because the second configuration does not
   // read a header.
   Context.reset();
   VXPparseToUntypedTree("PID!x\r", Context.parser(), Context.escaper(), Context.untypedTree());
   EXPECT_STREQ("x", Context.untypedTree().constNode(0, 0).constNode(1, 0).getValue());

   // A reset leaves the last identified message in the environment.
   Context.environment().MessageIndex = 3;
   Context.reset();
   EXPECT_EQ(3, Context.environment().MessageIndex);

   Context.setMessage("text");
   EXPECT_EQ(COLstring("text"), Context.message());
   // mappingTree() was null up to here. Each reset has to leave a tree in place, and after the
   // second one it must be empty.
   Context.resetMappingTree();
   VXMtypedMessageTree* pFirst = Context.mappingTree();
   ASSERT_NE(nullptr, pFirst);
   Context.resetMappingTree();
   EXPECT_NE(nullptr, Context.mappingTree());
   EXPECT_EQ(0u, Context.mappingTree()->countOfSubNode());
}

namespace
{
// A message grammar [A] B {C} with segment grammars A, B and C.
class VXPpostProcessor : public ::testing::Test
{
protected:
   VXPpostProcessor() : Root(Engine.message(Engine.addMessage())->messageGrammar())
   {
      for (const char* Name : {"A", "B", "C"})
         Engine.segment(Engine.addSegment())->setName(Name);
      // Each insert lands behind the earlier ones, so A, B and C take positions 0, 1 and 2. The
      // tests use these numbers as node indexes, and a group inserted later gets position 3.
      A = Root.insertSegmentNode(Engine.segment(0), 0xFFFFFFFF);
      B = Root.insertSegmentNode(Engine.segment(1), 0xFFFFFFFF);
      C = Root.insertSegmentNode(Engine.segment(2), 0xFFFFFFFF);
      A->setIsOptional(true);
      C->setIsRepeating(true);
      // C may be missing as well as repeat, which leaves B as the one segment the root grammar
      // requires.
      C->setIsOptional(true);
   }
   // Reads repeat 0 of each node only, because flatten gives every repeat a node of its own in the
   // list.
   std::vector<std::string> labels(VXMtypedMessageTree& List)
   {
      std::vector<std::string> Labels;
      for (unsigned i = 0; i < List.countOfSubNode(); ++i)
         Labels.push_back(List.node(i, 0).label().c_str());
      return Labels;
   }

   // Engine has to stay ahead of Root: members are initialised in the order of declaration, and
   // Root's initialiser already adds a message to Engine.
   VXMengineInternal Engine;
   VXMmessageGrammar& Root;
   VXMmessageGrammar* A;
   VXMmessageGrammar* B;
   VXMmessageGrammar* C;
};
} // namespace

TEST_F(VXPpostProcessor, RequiredSegmentsArePresentAndFlattenedInOrder)
{
   VXMtypedMessageTree Tree;
   for (unsigned k = 0; k < 3; ++k)
      Tree.makeNode(k, 0).setLabel(Root.subGrammar(k)->grammarName());
   // Asking for repeat 2 gives C three repeats. Just the first gets text, but all three are marked
   // present, so all three must reach the list.
   Tree.makeNode(2, 2);
   Tree.node(2, 0).makeNode(0, 0).setString("c0");
   Tree.node(2, 0).setPresentUpwards();
   Tree.node(2, 1).setPresentUpwards();
   Tree.node(2, 2).setPresentUpwards();
   VXPmessagePostProcessor2 Post;
   Post.markRequiredPresent(Root, Tree);
   // Neither A nor B was given data. A is optional and stays out, while B is required and becomes
   // present although it is empty.
   EXPECT_FALSE(Tree.node(0, 0).isPresent());
   EXPECT_TRUE(Tree.node(1, 0).isPresent());

   VXMtypedMessageTree List;
   Post.flatten(Root, Tree, List);
   EXPECT_EQ((std::vector<std::string>{"B", "C", "C", "C"}), labels(List));
   EXPECT_EQ(&Tree.node(2, 0), &List.node(1, 0)); // shared, not copied
   EXPECT_EQ(Engine.segment(2), List.node(3, 0).segmentGrammar());
}

TEST_F(VXPpostProcessor, RepeatsOfANonRepeatingSegmentFail)
{
   VXMtypedMessageTree Tree;
   // B now has two repeats but only repeat 0 is marked present, so the error below follows from
   // the number of repeats and not from the marks.
   Tree.makeNode(1, 1);
   Tree.node(1, 0).setPresentUpwards();
   // The error text contains the grammar as it streams itself, so the expected name is taken from
   // the same output.
   const std::string Name = VXMdumpText([&](COLostream& Stream) { Stream << *B; });
   VXMtypedMessageTree List;
   VXPmessagePostProcessor2 Post;
   VXM_EXPECT_ERROR(Post.flatten(Root, Tree, List),
                    "Error.  The segment grammar " + Name +
                       " for this message is not repeating.  You need to edit the segment "
                       "grammar for this message.",
                    0x80000100);
   // The first B was written before the error was thrown: a failing flatten leaves a partly filled
   // list behind.
   EXPECT_EQ(1u, List.countOfSubNode());
}

TEST_F(VXPpostProcessor, AnOptionalGroupWithDataGetsItsRequiredSegments)
{
   VXMmessageGrammar* pGroup = Root.insertGroup("G", 0xFFFFFFFF);
   pGroup->setIsOptional(true);
   pGroup->setIsRepeating(true);
   VXMmessageGrammar* pX = pGroup->insertSegmentNode(Engine.segment(0), 0xFFFFFFFF);
   pGroup->insertSegmentNode(Engine.segment(1), 0xFFFFFFFF);
   pX->setIsOptional(true);
   VXMtypedMessageTree Tree;
   VXMtypedMessageTree& Group = Tree.makeNode(3, 0);
   // This mark makes repeat 0 of the group count as holding data, which in turn makes the group's
   // B required there. Repeat 1 gets no mark.
   Group.makeNode(0, 0).setPresentUpwards();
   Tree.makeNode(3, 1);
   VXPmessagePostProcessor2 Post;
   Post.markRequiredPresent(Root, Tree);
   EXPECT_TRUE(Group.node(1, 0).isPresent());
   EXPECT_FALSE(Tree.node(3, 1).isPresent()); // the empty repeat stays out
   VXMtypedMessageTree List;
   Post.flatten(Root, Tree, List);
   EXPECT_EQ(3u, List.countOfSubNode()); // B, then the group's A and B
}

TEST_F(VXPpostProcessor, ARequiredGroupLeftEmptyInARepeatWithDataGetsItsRequiredSegments)
{
   // G: [{ A {H: B [C] {I: B}} }] with only A holding data: H and its inner group I are
   // required, so the repeat is written A B B, which parses again under the same grammar.
   VXMmessageGrammar* pGroup = Root.insertGroup("G", 0xFFFFFFFF);
   pGroup->setIsOptional(true);
   pGroup->setIsRepeating(true);
   pGroup->insertSegmentNode(Engine.segment(0), 0xFFFFFFFF);
   VXMmessageGrammar* pInner = pGroup->insertGroup("H", 0xFFFFFFFF);
   pInner->setIsRepeating(true);
   pInner->insertSegmentNode(Engine.segment(1), 0xFFFFFFFF);
   pInner->insertSegmentNode(Engine.segment(2), 0xFFFFFFFF)->setIsOptional(true);
   pInner->insertGroup("I", 0xFFFFFFFF)->insertSegmentNode(Engine.segment(1), 0xFFFFFFFF);
   VXMtypedMessageTree Tree;
   // Lays out nodes for the whole grammar, so that the group at position 3 and its A can be
   // addressed directly below.
   VXPbuildTreeSkeleton(Root, Tree);
   Tree.node(3, 0).node(0, 0).makeNode(0, 0).setString("a");
   Tree.node(3, 0).node(0, 0).setPresentUpwards();
   VXPmessagePostProcessor2 Post;
   Post.markRequiredPresent(Root, Tree);
   VXMtypedMessageTree List;
   Post.flatten(Root, Tree, List);
   // The first B is the root's own required segment; A, B and B come from G, H and I. The root's A
   // and C and the C in H are optional and empty, so they stay out.
   EXPECT_EQ((std::vector<std::string>{"B", "A", "B", "B"}), labels(List));
}
