/*
 * Runs validation rules that walk a message grammar and mark a grammar as situationally required.
 * The fixture builds the grammar in the engine and starts the rules at the group ORDER, so the
 * script's iterator begins there and not at the message's root. A rule leaves its result in the
 * global `out`, while a listener records what the C++ side is told; the tests compare both with
 * the optional flag in the model.
 */
#include "LAGscriptFixture.h"

#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/LAG/LAGmessageGrammarObject.h"
#include "../../src/VXP/VXPtypedMessageTree.h"

namespace
{
// Passed as the insert position, it keeps nodes in the order of the calls: A, inserted first, is
// found at index 0 of ORDER.
const unsigned End = 0xFFFFFFFF;

// Only notes the calls and leaves the grammar alone, so a changed optional flag cannot be the
// listener's doing.
struct RecordingListener : LAGvaranexMessageGrammarObjectListener
{
   void onSetSituationallyRequired(LAGmessageGrammarObject* pObject, bool WasRequired) override
   {
      Calls.push_back({pObject->pMessageGrammar, WasRequired});
   }
   std::vector<std::pair<VXMmessageGrammar*, bool>> Calls;
};

// Message: MSH, optional group ORDER (A B C), a segment D.
class LAGgrammarObjectTest : public LAGscriptTest
{
protected:
   LAGgrammarObjectTest()
   {
      VXMsegmentGrammar* Segments[5];
      const char* Names[] = {"MSH", "A", "B", "C", "D"};
      for (int i = 0; i < 5; ++i)
      {
         Segments[i] = Engine.segment(Engine.addSegment());
         Segments[i]->setName(Names[i]);
      }
      VXMmessageGrammar& Root = Engine.message(Engine.addMessage())->messageGrammar();
      Root.insertSegmentNode(Segments[0], End);
      pOrder = Root.insertGroup("ORDER", End);
      // Starts optional so that a change to required can be seen.
      pOrder->setIsOptional(true);
      for (int i = 1; i < 4; ++i)
         pOrder->insertSegmentNode(Segments[i], End);
      Root.insertSegmentNode(Segments[4], End);
   }

   std::string rule(const std::string& Code, LAGvaranexMessageGrammarObjectListener* pListener)
   {
      // Presetting `out` keeps a result of an earlier rule from passing for this one's.
      LANfunction Function = compile("out = '<unset>'\nit = message_grammar_iterator\n" + Code);
      LAGexecuteValidationRule(Function, &Segment, 0, pOrder, pListener, nullptr, Environment);
      return global("out");
   }

   VXMmessageGrammar* pOrder = nullptr;
   VXMtypedMessageTree Segment;
};
} // namespace

TEST_F(LAGgrammarObjectTest, IteratorWalksAndGrammarsBecomeRequired)
{
   RecordingListener Listener;
   // From ORDER the walk goes to B, a leaf, then after a reset to A. The first move up returns 1
   // and lands on ORDER, the second reaches the root, and the third returns 0 because nothing lies
   // above. The last reset returns to ORDER, which is then set required.
   EXPECT_EQ("(3, 0, 'B', 1, 'A', 1, 0, 'ORDER', 1)",
             rule("n = it.count_of_subgrammar(); node = it.is_node()\n"
                  "it.move_to_subgrammar('B'); b = it.message_grammar().name\n"
                  "leaf = it.is_node(); it.reset(); it.move_to_subgrammar(0)\n"
                  "a = it.message_grammar().name\n"
                  "up = it.move_to_parentgrammar(); it.move_to_parentgrammar()\n"
                  "top = it.move_to_parentgrammar(); it.reset()\n"
                  "g = it.message_grammar()\n"
                  "out = (n, node, b, leaf, a, up, top, g.name, g.set_situationally_required())\n",
                  &Listener));
   ASSERT_EQ(1u, Listener.Calls.size());
   EXPECT_EQ(pOrder, Listener.Calls[0].first);
   // The flag passed is the state before the call: the group was still optional.
   EXPECT_FALSE(Listener.Calls[0].second);
   EXPECT_FALSE(pOrder->isOptional());
   // The change outlives the rule that made it, so the flag is put back by hand.
   pOrder->setIsOptional(true);

   struct Case
   {
      const char* Statement;
      const char* Expected;
   } Errors[] = {
       {"it.move_to_subgrammar(3)", "RuntimeError: Argument (3) to move_to_subgrammar is out of "
                                    "range while calling move_to_subgrammar"},
       {"it.move_to_subgrammar(None)",
        "TypeError: move_to_subgrammar() expects a string or an integer."},
       {"it.move_to_subgrammar('X')", "RuntimeError: Sub Grammar name (X) is not in the current "
                                      "message grammar ORDER while calling move_to_subgrammar"},
       {"it.message_grammar().name()", "TypeError: 'str' object is not callable"},
   };
   for (const Case& Item : Errors)
      EXPECT_EQ(Item.Expected, rule(LAGcatch(Item.Statement), &Listener)) << Item.Statement;
   std::string Leaf = rule(LAGcatch("it.move_to_subgrammar(0); it.move_to_subgrammar(0)"),
                           &Listener);
   // The name between the parentheses is left open; just the start and the end of the text are
   // checked.
   EXPECT_EQ(0u, Leaf.find("RuntimeError: Current grammar (")) << Leaf;
   EXPECT_NE(std::string::npos, Leaf.find(") is a node. while calling move_to_subgrammar"));
}

TEST_F(LAGgrammarObjectTest, WithoutAListenerTheModelStaysUnchanged)
{
   EXPECT_EQ("RuntimeError: A grammar can only be set situationally required while a message is "
             "checked. while calling set_situationally_required",
             rule(LAGcatch("it.message_grammar().set_situationally_required()"), nullptr));
   // The refused call must leave the flag as it was.
   EXPECT_TRUE(pOrder->isOptional());
}
