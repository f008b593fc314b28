/*
 * Runs Python scripts against the segment iterator and checks how it walks, edits, writes and
 * transforms the segments of a parsed message. The fixture keeps the raw text in the Python global
 * `message`; iterate() puts iterator creation and reset(message) ahead of the test's lines, runs
 * them in the parse context's environment and returns the global `out`. Calls within one test
 * share the engine, so a changed message or setting stays in force for the calls after it.
 */
#include "LAGscriptFixture.h"

#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"

namespace
{
class LAGsegmentIteratorTest : public LAGscriptTest
{
protected:
   LAGsegmentIteratorTest() : Context(&Engine)
   {
      // The parse context has its own environment, separate from the inherited Environment. Both
      // need the same engine, because global() reads `out` from that engine's globals.
      Context.environment().setEngine(&Engine);
      LAGsetKey("message", "MSH|^~\\&|A|B\rPID|1|X\rNTE|1\rPID|2|Y^Z\r");
   }

   void LAGsetKey(const char* Key, const char* Value)
   {
      Engine.pythonEngine()->setKeyValuePair(Key, Value);
   }

   // Code starts on the first segment of a freshly parsed message, so edits made by an earlier
   // call are gone. An error the script leaves uncaught comes back as text, and the test's
   // comparison then fails with the reason shown.
   std::string iterate(const std::string& Code)
   {
      LANfunction Function = compile("out = '<unset>'\nit = environment.input_segment_iterator()\n"
                                     "it.reset(message)\n" +
                                     Code);
      try
      {
         LAGexecuteScript(Function, LAGglobalOutboundScript, Context.environment());
      }
      catch (const COLerror& Error)
      {
         return std::string("script failed: ") + Error.description().c_str();
      }
      return global("out");
   }

   VXPparseContext Context;
};
} // namespace

TEST_F(LAGsegmentIteratorTest, WalksTheParsedMessage)
{
   // The third move_next finds no further PID and returns 0, yet segment_id still says PID: a
   // failed move leaves the iterator where it was. The count of 3 includes the segment name at
   // index 0, and field(2) of `PID|2|Y^Z` gives Y, its first component.
   EXPECT_EQ("('MSH', 1, 'PID', 1, 'PID', 0, 'PID', 3, 'Y')",
             iterate("a = it.segment_id()\n"
                     "b = it.move_next('PID'); c = it.segment_id()\n"
                     "d = it.move_next('PID'); e = it.segment_id()\n"
                     "f = it.move_next('PID'); g = it.segment_id()\n"
                     "out = (a, b, c, d, e, f, g, it.count_of_field(), it.field(2).value)\n"));
   EXPECT_STREQ("MSH|^~\\&|A|B\rPID|1|X\rNTE|1\rPID|2|Y^Z\r", Context.message().c_str());
   // Four segments allow three moves: two reach NTE, the third the last PID, so b and c are 0. A
   // reset without argument starts over on the same message. Writing field 5 of `NTE|1` extends it
   // from 2 fields to 6.
   EXPECT_EQ("(1, 0, 0, 'NTE', 'NTE', 6)",
             iterate("it.move_one(); a = it.move_one()\n"
                     "it.move_one(); b = it.move_one(); c = it.move_one()\n"
                     "it.reset(); it.move_next('NTE'); n = it.segment_id()\n"
                     "it.field(5).value = 'x'\n"
                     "out = (a, b, c, it.field(0).value, n, it.count_of_field())\n"));
   struct Case
   {
      const char* Statement;
      const char* Expected;
   } Errors[] = {
       {"it.reset(1)", "TypeError: 'reset' expects at most one argument, the message to use "
                       "instead of the current one."},
       {"it.reset('a', 'b')", "TypeError: 'reset' expects at most one argument, the message to "
                              "use instead of the current one."},
       {"it.field(-1)", "RuntimeError: Range index error. Field Index was -1 when it should have "
                        "been greater or equal to 0 while calling field"},
   };
   for (const Case& Item : Errors)
      EXPECT_EQ(Item.Expected, iterate(LAGcatch(Item.Statement))) << Item.Statement;
}

// A field that exists is reached whatever its index, as count_of_field reports it; past the
// segment's end a field may be added up to the growth bound.
TEST_F(LAGsegmentIteratorTest, EveryExistingFieldIsReachedPastTheGrowthBound)
{
   LAGsetKey("message", ("MSH|^~\\&|A|B\rPID" + std::string(100001, '|') + "last\r").c_str());
   // With 100001 separators after PID, `last` sits at index 100001 and the count, name included,
   // is 100002. Index 100002 would be a new field and is refused.
   EXPECT_EQ("(100002, 'last')", iterate("it.move_next('PID')\n"
                                         "out = (it.count_of_field(), it.field(100001).value)\n"));
   EXPECT_EQ("RuntimeError: Range index error. Field Index was 100002 when it should have been "
             "less than 100002 while calling field",
             iterate("it.move_next('PID')\n" + LAGcatch("it.field(100002)")));
}

TEST_F(LAGsegmentIteratorTest, OutputWritesTheCurrentSegment)
{
   // The header gets the configured header block in place of its parsed separator fields;
   // the text form shows the fields as they stand, without the segment terminator.
   EXPECT_EQ("('MSH|^~\\\\&|A|B|\\r', 'MSH|||^~\\\\&|A|B|', 'PID|2|Y^Z|\\r', 'PID|2|Y^Z|')",
             iterate("a = it.output(); b = repr(it)\n"
                     "it.move_next('PID'); it.move_next('PID')\n"
                     "out = (a, b, it.output(), repr(it))\n"));
   Engine.config().setOutputTrailingSeparators(false);
   EXPECT_EQ("MSH|^~\\&|A|B\r", iterate("out = it.output()\n"));
   // A header whose parsed encoding field is longer than the configured block loses none of
   // its data fields.
   LAGsetKey("message", "MSH|^~\\&#|A|B\rPID|1\r");
   EXPECT_EQ("MSH|^~\\&|A|B\r", iterate("out = it.output()\n"));
   // A message that failed to parse leaves no segment to write.
   for (const char* Statement : {"repr(it)", "it.output()"})
      EXPECT_EQ(std::string("RuntimeError: Invalid iterator must be reset before being used while "
                            "calling ") +
                    (Statement[0] == 'r' ? "print" : "output"),
                iterate("try:\n    it.reset('')\nexcept RuntimeError:\n    pass\n" +
                        LAGcatch(Statement)));
}

TEST_F(LAGsegmentIteratorTest, ApplyTransformRunsTheOutgoingEquations)
{
   VXMsegmentGrammar* pPid = Engine.segment(Engine.addSegment());
   pPid->setName("PID");
   for (unsigned i = 0; i < 3; ++i)
      pPid->addField();
   // Field functions are indexed from 0, so 1 is the field that scripts and the traceback call
   // field 2.
   LANfunction& Equation = pPid->fieldOutgoingFunction(1);
   Equation.setEngine(Engine.pythonEngine());
   Equation.setCode("value = value.lower() + '!'");
   ASSERT_TRUE(Equation.isValidAndCompiled());
   // This test defines no NTE segment, and NTE comes out unchanged. The next PID after it is the
   // second one; its `Y^Z` becomes `y!^Z`, so the equation replaces the first component and leaves
   // the other.
   EXPECT_EQ("(1, 'PID|2|y!^Z|\\r', 'NTE|1|\\r')",
             iterate("it.move_next('NTE'); n = it.apply_transform(); t = it.output()\n"
                     "it.move_next('PID'); out = (it.apply_transform(), it.output(), t)\n"));
   // The segment changed in the message tree that later steps write.
   EXPECT_STREQ("y!", Context.untypedTree().node(3, 0).node(2, 0).firstLeafValue());

   Equation.setCode("raise ValueError('no way')");
   const std::string Error = iterate("it.move_next('PID')\n" + LAGcatch("it.apply_transform()"));
   EXPECT_EQ(0u, Error.find("RuntimeError: Traceback")) << Error;
   EXPECT_NE(std::string::npos, Error.find("ValueError: no way")) << Error;
   EXPECT_NE(std::string::npos, Error.find(" while calling apply_transform")) << Error;
   // The equation's traceback names the equation, not the script that called it.
   EXPECT_NE(std::string::npos, Error.find("File \"field 2 () of segment `PID'\", line 1, in "
                                           "<module>"))
       << Error;
}

TEST_F(LAGsegmentIteratorTest, WithoutAParseContext)
{
   // This goes through out() and so through the inherited Environment, which has no parse context
   // behind it. The call fails when the iterator is created, before any reset.
   EXPECT_EQ("RuntimeError: Failed postcondition:SegmentIterator->pSegmentList != NULL while "
             "calling input_segment_iterator",
             out(LAGcatch("environment.input_segment_iterator()")));
}
