// A script that calls back into its own engine: the host's query callback runs another script
// on the same engine and environment while the first one waits.
#include "LAGscriptFixture.h"

#include "../../src/VXP/VXPuntypedMessageTree.h"

namespace
{
struct Inner
{
   LAGscriptTest* pTest;
   LAGenvironment* pEnvironment;
   LANfunction* pFunction;
   std::string Answer;
};

const char* runInner(const char*, const char* pText, void* pContext)
{
   Inner& Call = *static_cast<Inner*>(pContext);
   COLstring Value(pText ? pText : "");
   bool IsNull = false;
   LAGexecuteStringScript(*Call.pFunction, Value, true, IsNull, LAGmessageEquation,
                          *Call.pEnvironment);
   Call.Answer = Value.c_str();
   return Call.Answer.c_str();
}
} // namespace

TEST_F(LAGscriptTest, RunnersReenter)
{
   LANfunction InnerScript = compile("value = value + '+inner'\n");
   Inner Call{this, &Environment, &InnerScript, ""};
   Engine.pythonEngine()->setQueryCallback(&runInner, &Call);
   VXMuntypedMessageTree Field;
   Field.setStringValue("outer");
   Environment.setField(&Field);
   LANfunction Outer = compile("import _qorv_tarsio\n"
                               "answer = _qorv_tarsio.query('run', 'x')\n"
                               "value = value + '|' + answer + '|' + field.value\n");
   LAGexecuteFieldEquation(Outer, &Field, Environment);
   EXPECT_STREQ("outer|x+inner|outer", Field.firstLeafValue());
   EXPECT_EQ(LAGsegmentEquation == Environment.context(), false);
   EXPECT_EQ("<unset>", global("value"));
   EXPECT_EQ("<unset>", global("field"));
}
