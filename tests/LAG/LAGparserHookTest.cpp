// The hooks of the version 0 and 1 parsers run their scripts: field equations, incoming column
// equations and validation rules, reading and changing the message and the result tables.
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXM/VXMsegmentValidationRule.h"
#include "../../src/VXM/VXMsegmentValidationRulePython.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "../../src/VXP/VXPparser.h"
#include "../VXP/VXPdefinitionSupport.h"
#include "../VXP/VXPgrammarTestSupport.h"
#include "../VXP/VXPtestSupport.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXP/VXPmessage.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Field equations and rules below are indexed from zero, so index 1 is PID-2 (P100) and index 4 is
// PID-5 (Smith^John). The last PID field, 72.5, is what ends up in the Weight column.
const char AdtMessage[] = "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||ADT^A01|CTRL1|P|2.3\r"
                          "EVN|A01|202403011230\r"
                          "PID|1|P100|7^Smith&J|alt|Smith^John||198001021530|M|72.5\r"
                          "PV1|1|I\r";

class LAGparserHookTest : public ::testing::Test
{
protected:
   LAGparserHookTest() : Context(&Def.Engine) {}

   // Runs one full parse with the given parser version and returns the result tables as text. A
   // new table object on each call keeps the rows of an earlier parse out of the dump.
   std::string parse(unsigned Version)
   {
      Def.Engine.config().setParserVersion(Version);
      pTable = COLref<VXMtableInternal>(new VXMtableInternal);
      VXPparseMessage(Context, COLstring(AdtMessage), MessageIndex, *pTable, VXPtestSegmentText,
                      VXPtestCheckSegment);
      return VXMdumpText([&](COLostream& Stream) { Stream << *pTable; });
   }

   // Must stay declared before Context, whose constructor takes the address of Def.Engine; members
   // are built in declaration order.
   VXPtestDefinition Def;
   VXPparseContext Context;
   COLref<VXMtableInternal> pTable;
   uint64_t MessageIndex = 99;
};
} // namespace

TEST_F(LAGparserHookTest, EquationsChangeMessageAndTables)
{
   // PID-5 (patient name): upper-case family name through value, given name through the
   // component functions, and a field object that reads the segment count.
   Def.PID->fieldIncomingFunction(4).setCode(
       "value = value.upper()\n"
       "setsubfield(environment, 1, 0, subfield(environment, 1, 0) + '-' + "
       "str(count_of_segment(environment)))\n"
       "assert field.subfield(0).value == 'Smith'\n");
   // Weight doubled by its column equation.
   Def.Patient->incomingFunction(4).setCode("value = value * 2\n");
   // Both versions must give the same result from the same scripts. Each pass starts again from
   // the constant message, so the weight is 72.5 * 2 = 145 both times and does not double again.
   // The search for the given name stops at the dash, leaving the segment count that follows it
   // unchecked.
   for (unsigned Version : {0u, 1u})
   {
      std::string Dump = parse(Version);
      EXPECT_NE(std::string::npos, Dump.find("Family = 'SMITH'")) << Dump;
      EXPECT_NE(std::string::npos, Dump.find("Given = 'John-")) << Dump;
      EXPECT_NE(std::string::npos, Dump.find("Weight = 145.000000")) << Dump;
   }
}

TEST_F(LAGparserHookTest, ColumnEquationRemovesItsRow)
{
   // Column 1 is the family name, so the equation drops the only patient row while it is still
   // being filled. Finding the control id afterwards shows that the other tables survived, and
   // that the missing name is not just an empty dump.
   Def.Patient->incomingFunction(1).setCode("if value == 'Smith':\n    table.remove_current_row()\n");
   std::string Dump = parse(1);
   EXPECT_EQ(std::string::npos, Dump.find("Family = 'Smith'")) << Dump;
   EXPECT_NE(std::string::npos, Dump.find("ControlId = 'CTRL1'")) << Dump;
}

TEST_F(LAGparserHookTest, ScriptErrorsNameTheHook)
{
   // The exception must cross from Python into C++ as a COLerror that carries both the hook's
   // prefix and the Python type and text.
   Def.PID->fieldIncomingFunction(1).setCode("raise ValueError('no id')\n");
   try
   {
      parse(1);
      ADD_FAILURE() << "the script error was lost";
   }
   catch (const COLerror& Error)
   {
      std::string Text = Error.description().c_str();
      EXPECT_NE(std::string::npos, Text.find("Incoming Script error: ")) << Text;
      EXPECT_NE(std::string::npos, Text.find("ValueError: no id")) << Text;
   }
}

TEST_F(LAGparserHookTest, PythonRuleFailsTheParse)
{
   // The downcast relies on the ePython argument: that kind must yield a
   // VXMsegmentValidationRulePython.
   auto* pRule = static_cast<VXMsegmentValidationRulePython*>(
       Def.PID->addValidationRule(1, VXMsegmentValidationRule::ePython));
   // The script fills in the error object before raising vxmexception. The description and the
   // Reason parameter set here are then read back from the LEGerror caught below.
   pRule->setCode("if validation_field.value == 'P100':\n"
                  "    vxmexception.errorobject.description = 'blocked ' + validation_field.value\n"
                  "    vxmexception.errorobject.set_parameter('Reason', 'test')\n"
                  "    raise vxmexception\n");
   try
   {
      parse(1);
      ADD_FAILURE() << "the rule passed";
   }
   catch (const LEGerror& Error)
   {
      EXPECT_EQ(0x80002006u, Error.code());
      std::string Text = Error.description().c_str();
      EXPECT_NE(std::string::npos, Text.find("blocked P100")) << Text;
      EXPECT_STREQ("test", const_cast<LEGerror&>(Error).parameter("Reason").c_str());
   }
}
