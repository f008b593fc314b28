#include "LAGscriptFixture.h"

#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"

namespace
{
class LAGsegmentIteratorTest : public LAGscriptTest
{
protected:
   LAGsegmentIteratorTest() : Context(&Engine)
   {
      Context.environment().setEngine(&Engine);
      LAGsetKey("message", "MSH|^~\\&|A|B\rPID|1|X\rNTE|1\rPID|2|Y^Z\r");
   }

   void LAGsetKey(const char* Key, const char* Value)
   {
      Engine.pythonEngine()->setKeyValuePair(Key, Value);
   }

   std::string iterate(const std::string& Code)
   {
      LANfunction Function = compile("out = '<unset>'\nit = environment.input_segment_iterator()\n"
                                     "it.reset(message)\n" +
                                     Code);
      LAGexecuteScript(Function, LAGglobalOutboundScript, Context.environment());
      return global("out");
   }

   VXPparseContext Context;
};
} // namespace

TEST_F(LAGsegmentIteratorTest, WalksTheParsedMessage)
{
   EXPECT_EQ("('MSH', 1, 'PID', 1, 'PID', 0, 'PID', 3, 'Y')",
             iterate("a = it.segment_id()\n"
                     "b = it.move_next('PID'); c = it.segment_id()\n"
                     "d = it.move_next('PID'); e = it.segment_id()\n"
                     "f = it.move_next('PID'); g = it.segment_id()\n"
                     "out = (a, b, c, d, e, f, g, it.count_of_field(), it.field(2).value)\n"));
   EXPECT_STREQ("MSH|^~\\&|A|B\rPID|1|X\rNTE|1\rPID|2|Y^Z\r", Context.message().c_str());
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
       {"it.output()", "RuntimeError: Writing a segment as message text is not available to "
                       "scripts in this build. while calling output"},
   };
   for (const Case& Item : Errors)
      EXPECT_EQ(Item.Expected, iterate(LAGcatch(Item.Statement))) << Item.Statement;
}

TEST_F(LAGsegmentIteratorTest, WithoutAParseContext)
{
   EXPECT_EQ("RuntimeError: Failed postcondition:SegmentIterator->pSegmentList != NULL while "
             "calling get_input_segment_iterator",
             out(LAGcatch("environment.input_segment_iterator()")));
}
