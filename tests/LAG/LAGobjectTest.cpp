/*
 * Runs scripts against the objects and functions the bridge gives them: the field object of field
 * equations, the environment object, the functions that take the environment, and the typed
 * segment, field and error objects of validation rules. The fixtures build a small tree, compile a
 * script, run it through the matching LAGexecute call and read the global `out` back as text.
 * Script globals outlive a call, which lets tests keep an object and use it after its call has
 * ended. Error cases are wrapped by LAGcatch, so the error's text arrives in `out` instead of
 * ending the script.
 */
#include "LAGscriptFixture.h"

#include "../../src/LEG/LEGerror.h"
#include "../../src/VXM/VXMdateTimeInternal.h"
#include "../../src/VXP/VXPtypedMessageTree.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"

namespace
{
// Field is handed over by address, so what a script does to its field object can be checked on
// this tree afterwards.
class LAGfieldTest : public LAGscriptTest
{
protected:
   LAGfieldTest()
   {
      Field.setStringValue("ABC");
      Environment.setField(&Field);
   }

   // Runs Code as the field equation of Field and gives `out`.
   std::string equation(const std::string& Code)
   {
      // `out` is preset so that a script that never assigns it cannot pass with the value an
      // earlier one left in the same globals.
      LANfunction Function = compile("out = '<unset>'\n" + Code);
      LAGexecuteFieldEquation(Function, &Field, Environment);
      return global("out");
   }

   VXMuntypedMessageTree Field;
};
} // namespace

TEST_F(LAGfieldTest, FieldEquationWritesOnlyAChangedValue)
{
   EXPECT_EQ("ABC", equation("out = value\nfield.subfield(1).value = 'Z'\n"));
   // value unchanged: the change through the field object stands.
   EXPECT_EQ(2u, Field.countOfSubNode());
   // Writing component 1 gave the field two nodes, and its own value "ABC" is still the first
   // leaf. This differs from setsubfield, which drops the field's own value when it adds
   // components.
   EXPECT_STREQ("Z", Field.node(1, 0).getValue());
   EXPECT_STREQ("ABC", Field.firstLeafValue());
   // Here `value` differs from what the script was given, so it is written to the field when the
   // script ends.
   equation("value = 'new'\n");
   EXPECT_STREQ("new", Field.firstLeafValue());
   // The name `field` is bound for the run of the equation and is gone from the globals
   // afterwards.
   EXPECT_EQ("<unset>", global("field"));
}

TEST_F(LAGfieldTest, FieldObjectMethodsAndErrorTexts)
{
   // The field object grows the tree even when it only reads: after field.subfield(2).value the
   // field has 3 subfields, and count_of_subfield(3) asks about repeat 3 and so leaves 4 repeats.
   // The subfield function that takes the environment adds nothing on a read.
   struct Case
   {
      const char* Statement;
      const char* Expected;
   } Cases[] = {
       {"out = field.sub is field", "True"},
       {"out = field.count_of_repeat()", "1"},
       {"out = field.is_null()", "0"},
       {"out = field.subfield(0).value + '/' + str(field.count_of_subfield()) + '/' + "
        "str(field.is_null())",
        "ABC/1/0"},
       {"out = (field.subfield(2).value, field.count_of_subfield())", "('', 3)"},
       {"out = (field.count_of_subfield(3), field.count_of_repeat())", "(0, 4)"},
       {"field.set_count_of_repeat(3); out = field.count_of_repeat()", "3"},
       {"field.subfield = 5; out = 'ok'", "ok"},
       {"field.set_count_of_subfield(1); out = field.count_of_subfield()", "1"},
       {"field.clear(); out = (field.value, field.is_null())", "('', 1)"},
       {"out = field.subfield(0, 1).value == '' and field.subfield(0).count_of_subfield()", "2"},
       // Objects on nodes that the script cut loose stay usable and touch nothing freed.
       {"c = field.subfield(2); field.set_count_of_subfield(0); c.value = 'x'; "
        "out = (c.value, field.count_of_subfield())",
        "('x', 0)"},
       {"r = field.repeat_field(2); field.set_count_of_repeat(1); r.value = 'y'; "
        "out = (r.value, field.count_of_repeat())",
        "('y', 1)"},
   };
   for (const Case& Item : Cases)
   {
      // The cases change the tree, some by adding repeats or clearing it, so each starts again
      // from a plain "ABC".
      Field.clear();
      Field.setStringValue("ABC");
      EXPECT_EQ(Item.Expected, equation(std::string(Item.Statement) + "\n")) << Item.Statement;
   }

   // A negative index, a repeat count of 0, a wrong type, an unknown attribute and a deletion must
   // each be refused with its own text, and the loop below also requires the value "ABC" to
   // survive.
   Case Errors[] = {
       {"field.repeat_field(-1)",
        "RuntimeError: Range index error. Repeat Index (first argument) was -1 when it should have "
        "been greater or equal to 0 while calling repeat_field"},
       {"field.set_count_of_repeat(0)",
        "RuntimeError: Every field has a minimum on one repeat. while calling set_count_of_repeat"},
       {"field.subfield(-2)",
        "RuntimeError: Range index error. Subfield Index (first argument) was -2 when it should "
        "have been greater or equal to 0 while calling subfield"},
       {"field.subfield(0, -1)",
        "RuntimeError: Range index error. Subsubfield Index (second argument) was -1 when it "
        "should have been greater or equal to 0 while calling subfield"},
       {"field.other = 5", "RuntimeError: Field object does not support attribute other"},
       {"field.value = 7", "TypeError: expected string or Unicode object, int found"},
       {"del field.value", "RuntimeError: The value of a Field object cannot be deleted"},
       {"field.nothing", "AttributeError: 'Field' object has no attribute 'nothing'"},
       {"field.repeat_field('a')", "TypeError: 'str' object cannot be interpreted as an integer"},
   };
   for (const Case& Item : Errors)
   {
      Field.clear();
      Field.setStringValue("ABC");
      EXPECT_EQ(Item.Expected, equation(LAGcatch(Item.Statement))) << Item.Statement;
      EXPECT_STREQ("ABC", Field.firstLeafValue()) << Item.Statement;
   }
}

// The bound on indexes keeps one call from growing a field by a great many nodes; a node that
// exists is reached whatever its index, as count_of_subfield and count_of_repeat report it.
TEST_F(LAGfieldTest, EveryExistingNodeIsReachedPastTheGrowthBound)
{
   // Two more than the growth bound of 100000 that the error texts below show, so the last nodes
   // lie past that bound.
   const unsigned Many = 100002;
   // Gives the field 100002 subfields with "last" at index 100001, its subfield 0 100001 nodes of
   // its own with "deep" at 100000, and the field 100002 repeats with "again" at 100001. The
   // counts are set before the nodes are reached, since those indexes must exist first.
   const auto build = [&] {
      Field.clear();
      Field.setCountOfSubNode(Many);
      Field.node(Many - 1, 0).setStringValue("last");
      Field.node(0, 0).setCountOfSubNode(Many - 1);
      Field.node(0, 0).node(Many - 2, 0).setStringValue("deep");
      Field.setCountOfRepeat(Many);
      Field.repeatedNode(Many - 1).setStringValue("again");
   };
   // The limit is the larger of the bound and the number of nodes present. Subfield 100002 is
   // refused as not less than 100002, the existing count, while subfield(2, 100000) is refused as
   // not less than 100000, because component 2 has no nodes and the bound applies. Under component
   // 1, index 99999 is the last that may still be added, which makes 100000 nodes.
   struct Case
   {
      const char* Statement;
      const char* Expected;
   } Cases[] = {
       {"out = (field.count_of_subfield(), field.subfield(100001).value)", "(100002, 'last')"},
       {"out = (field.subfield(0).count_of_subfield(), field.subfield(0, 100000).value, "
        "field.subfield(0).subfield(100000).value)",
        "(100001, 'deep', 'deep')"},
       {"out = (field.count_of_repeat(), field.repeat_field(100001).value, "
        "field.count_of_subfield(100001))",
        "(100002, 'again', 0)"},
       // Past what exists a node may still grow up to the bound.
       {"field.subfield(1, 99999).value = 'new'; out = field.subfield(1).count_of_subfield()",
        "100000"},
       {"field.subfield(100002)",
        "RuntimeError: Range index error. Subfield Index (first argument) was 100002 when it "
        "should have been less than 100002 while calling subfield"},
       {"field.subfield(0, 100001)",
        "RuntimeError: Range index error. Subsubfield Index (second argument) was 100001 when it "
        "should have been less than 100001 while calling subfield"},
       {"field.subfield(2, 100000)",
        "RuntimeError: Range index error. Subsubfield Index (second argument) was 100000 when it "
        "should have been less than 100000 while calling subfield"},
       {"field.repeat_field(100002)",
        "RuntimeError: Range index error. Repeat Index (first argument) was 100002 when it "
        "should have been less than 100002 while calling repeat_field"},
   };
   for (const Case& Item : Cases)
   {
      // Built anew for each case, because the one that grows component 1 would change the tree for
      // those after it.
      build();
      // The expected text decides how the case runs: if it contains "Error", the statement is
      // wrapped by LAGcatch, otherwise it runs bare and sets `out` itself.
      const bool Refused = std::string(Item.Expected).find("Error") != std::string::npos;
      const std::string Statement(Item.Statement);
      std::string Result;
      try
      {
         Result = equation(Refused ? LAGcatch(Statement) : Statement + "\n");
      }
      catch (const COLerror& Error)
      {
         // A bare statement that fails unexpectedly throws out of equation(); its text becomes the
         // result, so the comparison shows it and the remaining cases still run.
         Result = Error.description().c_str();
      }
      EXPECT_EQ(Item.Expected, Result) << Item.Statement;
      // A refused index changes nothing.
      if (Refused)
      {
         EXPECT_EQ(Many, Field.countOfSubNode()) << Item.Statement;
      }
   }
}

TEST_F(LAGfieldTest, EveryByteSurvivesTextAttributes)
{
   std::string High;
   // Covers the 128 bytes from 0x80 to 0xFF. None of them is zero, so the string built from
   // c_str() below keeps its full length.
   for (int Byte = 0x80; Byte <= 0xFF; ++Byte)
      High += static_cast<char>(Byte);
   Field.setStringValue(COLstring(High.c_str()));
   // In the default 8-bit mode a byte becomes the character of the same number, so 0x80 has ord
   // 0x80 and the length stays 128. The script stores the text in subfield 1 first and reverses
   // `value` after that, so the two places must end up with opposite orders. A failed assert would
   // throw out of equation() and fail the test.
   equation("assert len(value) == 128 and ord(value[0]) == 0x80\n"
            "field.subfield(1).value = value\n"
            "value = value[::-1]\n");
   std::string Reversed(High.rbegin(), High.rend());
   EXPECT_EQ(Reversed, Field.firstLeafValue());
   EXPECT_EQ(High, Field.node(1, 0).getValue());
   // Reads the text back in a second equation, so that the way from the tree to the script is
   // checked by character numbers too; LAGcatch gives "no error" when the statement raises
   // nothing.
   EXPECT_EQ("no error", equation("v = field.subfield(1).value\n" +
                                  LAGcatch("assert [ord(c) for c in v] == list(range(128, 256))")));
}

TEST_F(LAGfieldTest, KeptObjectsExpireWithTheirCall)
{
   // Stores the objects under names of the script's own, which stay in the globals after the call.
   equation("kept = field\nkept_sub = field.subfield(0)\nkept_env = environment\n");
   EXPECT_EQ("RuntimeError: Field object is no longer valid: the script call that made it has "
             "ended while calling value",
             out(LAGcatch("kept.value")));
   // An object obtained from the field expires as well, not just the one the call bound to
   // `field`.
   EXPECT_EQ("RuntimeError: Field object is no longer valid: the script call that made it has "
             "ended while calling subfield",
             out(LAGcatch("kept_sub.subfield(1)")));
   // The environment object stays usable while its environment lives.
   EXPECT_EQ("no error", out(LAGcatch("kept_env.delimiter_char(1)")));
}

TEST_F(LAGscriptTest, EnvironmentObjectEndsWithItsEnvironment)
{
   {
      // Lives only in this block but shares the fixture's engine, so `saved` is still in the
      // globals when its environment is gone.
      LAGenvironment Short;
      Short.setEngine(&Engine);
      LANfunction Function = compile("saved = environment\n");
      LAGexecuteScript(Function, LAGglobalOutboundScript, Short);
   }
   // The environment object outlasts a script call, as the test above shows, but not its
   // environment; its methods then raise an error.
   EXPECT_EQ("RuntimeError: The environment object is no longer valid: the parse context it "
             "belonged to has ended while calling delimiter_char",
             out(LAGcatch("saved.delimiter_char(1)")));
}

TEST_F(LAGscriptTest, EnvironmentMethods)
{
   // Two cases follow a rule of their own. Setting a delimiter to the zero character returns 1 but
   // leaves '^' in place. A date is a count of days with the time as a fraction: 2.5 gives
   // 1900-01-01 12:00, so 0 is 1899-12-30 and the half is noon.
   struct Case
   {
      const char* Statement;
      const char* Expected;
   } Cases[] = {
       {"out = repr(environment.delimiter_char(1))", "'|'"},
       {"out = (environment.set_delimiter_char(2, '\\0'), environment.delimiter_char(2))",
        "(1, '^')"},
       {"out = environment.count_of_generated_segment()", "0"},
       {"out = environment.format_date_time(2.5, '%Y-%m-%d %H:%M')", "1900-01-01 12:00"},
       {"out = environment.input_identity(1, 2)", ""},
   };
   // With index -1 input_identity() answers None below; the start index of a new environment makes
   // it raise an error instead, as the end of this test checks.
   Environment.setMessageIndex(-1);
   for (const Case& Item : Cases)
   {
      if (*Item.Expected)
      {
         EXPECT_EQ(Item.Expected, out(std::string(Item.Statement) + "\n")) << Item.Statement;
      }
   }
   EXPECT_EQ("None", out("out = environment.input_identity()\n"));

   // The levels run from 0 to 3, so 4 is the first index out of range.
   Case Errors[] = {
       {"environment.delimiter_char(4)",
        "RuntimeError: Range index error. Index was 4 when it should have been less than 4 while "
        "calling delimiter_char"},
       {"environment.date_time_to_double('20200101', 'Nope')",
        "RuntimeError: No DateTime Grammar by name Nope while calling date_time_to_double"},
       {"environment.table_definition(1)",
        "TypeError: Varanex Environment.table_definition() takes no arguments (1 given)"},
       {"environment.nothing", "AttributeError: 'Varanex Environment' object has no attribute "
                               "'nothing'"},
       {"environment.set_delimiter_char(1, 'ab')",
        "TypeError: expected a string of one character, str found"},
   };
   for (const Case& Item : Errors)
      EXPECT_EQ(Item.Expected, out(LAGcatch(Item.Statement))) << Item.Statement;

   // Has an engine but no message index set, the state before any parse. The script is compiled
   // and run by hand because it needs this environment and not the fixture's.
   LAGenvironment Fresh;
   Fresh.setEngine(&Engine);
   LANfunction Function = compile(LAGcatch("environment.input_identity()"));
   LAGexecuteScript(Function, LAGglobalInboundScript, Fresh);
   EXPECT_EQ("RuntimeError: input_identity() cannot be used before a parse is performed, such as "
             "in the Global Inbound Script.",
             global("out"));
}

// The cases share one engine and depend on their order: the defaults are read first, then '#' is
// set, and the next case expects the zero character to leave that '#' in place. The component
// calls likewise share one field: after index 3 is written there are 4 components, and reading
// index 5 gives an empty text without adding any.
TEST_F(LAGscriptTest, VaranexFunctions)
{
   VXMuntypedMessageTree Field;
   Field.setStringValue("own");
   Environment.setField(&Field);
   // In the line end case, 'a\rb\nc\r\nd\n\r' shows the rule: a lone \r or \n becomes \r\n, an
   // existing \r\n stays as it is, and \n\r counts as two line ends and gives \r\n\r\n.
   struct Case
   {
      const char* Statement;
      const char* Expected;
   } Cases[] = {
       {"out = [separator_char(environment, i) for i in range(4)] + [repeat_char(environment), "
        "escape_char(environment)]",
        "['\\r', '|', '^', '&', '~', '\\\\']"},
       {"set_separator_char(environment, 2, b'#'); out = separator_char(environment, 2)", "#"},
       {"out = set_separator_char(environment, 2, '\\0'), separator_char(environment, 2)",
        "(1, '#')"},
       {"set_repeat_char(environment, 'R'); set_escape_char(environment, 'E'); out = "
        "repeat_char(environment) + escape_char(environment)",
        "RE"},
       {"out = strip_non_numeric_chars('12-34.5 x\\xe9')", "12345"},
       {"out = strip_leading_chars('0', '000')", ""},
       {"out = strip_trailing_chars(' ', ' a b  ')", " a b"},
       {"out = strip_chars('-', '1-2-3')", "123"},
       {"out = repr(convert_linefeeds('a\\rb\\nc\\r\\nd\\n\\r'))", "'a\\r\\nb\\r\\nc\\r\\nd\\r\\n\\r\\n'"},
       {"out = count_of_segment(environment)", "0"},
       {"out = log('line')", "None"},
   };
   for (const Case& Item : Cases)
      EXPECT_EQ(Item.Expected, out(std::string(Item.Statement) + "\n")) << Item.Statement;

   // Component functions work on the current field of a segment equation.
   EXPECT_EQ("(1, '', '', 'T', 4)",
             out("out = (setsubfield(environment, 3, 0, 'T'), subfield(environment, 1, 0), "
                 "subfield(environment, 5, 0), subfield(environment, 3, 0), "
                 "count_of_subfield(environment))\n",
                 LAGsegmentEquation));
   // Writes component 0 of repeat 1, which is allowed; for repeat 0 the same call is refused
   // further down.
   EXPECT_EQ("(1, 2, 'R1')",
             out("out = (setsubfield(environment, 0, 1, 'R1'), count_of_repeat(environment), "
                 "subfield(environment, 0, 1))\n",
                 LAGsegmentEquation));
   // Clearing drops the added repeat and the components, yet one repeat remains, since a field has
   // at least one.
   EXPECT_EQ("(1, 1, 0)", out("out = (clearfield(environment), count_of_repeat(environment), "
                              "count_of_subfield(environment))\n",
                              LAGsegmentEquation));

   Case Errors[] = {
       {"separator_char(environment, 4)",
        "RuntimeError: Range index error. CharIndex (2nd Argument) was 4 when it should have been "
        "less than 4 while calling separator_char"},
       {"separator_char(environment, -1)",
        "RuntimeError: Range index error. Char Index (2nd argument) was -1 when it should have "
        "been greater or equal to 0 while calling separator_char"},
       {"subfield(environment, 1, 0)",
        "RuntimeError: subfield can only be invoked in the context of a segment equation while "
        "calling subfield"},
       {"setsubfield(environment, 1, 0, 'x')",
        "RuntimeError: setsubfield can only be invoked in the context of a segment equation while "
        "calling setsubfield"},
       {"strip_chars(5, 'x')", "TypeError: expected a string of one character, int found"},
       {"convert_linefeeds(5)", "TypeError: expected string or Unicode object, int found"},
       {"separator_char(None, 1)", "RuntimeError: expected the environment object, NoneType "
                                   "found while calling separator_char"},
   };
   for (const Case& Item : Errors)
      EXPECT_EQ(Item.Expected, out(LAGcatch(Item.Statement))) << Item.Statement;
   // Needs the segment equation context, or the check of the context would answer first with
   // another text.
   EXPECT_EQ("RuntimeError: The setsubfield function cannot be used to set the first field of a "
             "segment.  Use the value variable instead. while calling setsubfield",
             out(LAGcatch("setsubfield(environment, 0, 0, 'x')"), LAGsegmentEquation));

   // The field functions outside a segment equation, and in one of parser version 2, whose
   // field is the equation's object: each says so, never with an internal check's text.
   const char* const FieldFunctions[][2] = {
       {"count_of_repeat(environment)", "count_of_repeat"},
       {"count_of_subfield(environment)", "count_of_subfield"},
       {"clearfield(environment)", "clearfield"},
       {"subfield(environment, 1, 0)", "subfield"},
       {"setsubfield(environment, 1, 0, 'x')", "setsubfield"}};
   // A field is set at this point, so the refusal rests on the context alone; the second loop
   // turns this round, with the right context and no field.
   for (const auto& Function : FieldFunctions)
      EXPECT_EQ(std::string("RuntimeError: ") + Function[1] +
                    " can only be invoked in the context of a segment equation while calling " +
                    Function[1],
                out(LAGcatch(Function[0])))
          << Function[0];
   // A field equation's field is the current one only while it runs: an equation of parser
   // version 2 after it, which has none, is not given that field of an earlier tree.
   VXMuntypedMessageTree Equation;
   Equation.setStringValue("eq");
   // Takes away the field set at the start, so that a value read in the equation below can come
   // only from Equation.
   Environment.setField(nullptr);
   LAGexecuteFieldEquation(compile("out = (count_of_repeat(environment), "
                                   "subfield(environment, 0, 0))\n"),
                           &Equation, Environment);
   EXPECT_EQ("(1, 'eq')", global("out"));
   // The field equation made its field current for the run and has put the earlier state, none,
   // back.
   EXPECT_EQ(nullptr, Environment.field());
   for (const auto& Function : FieldFunctions)
      EXPECT_EQ(std::string("RuntimeError: ") + Function[1] +
                    " works on the field of a segment equation of parser version 0 or 1; under "
                    "parser version 2 use the equation's field object while calling " +
                    Function[1],
                out(LAGcatch(Function[0]), LAGsegmentEquation))
          << Function[0];
}

namespace
{
// Holds a typed segment of three fields and runs rules over it. A rule that ends normally counts
// as passed; an exception that leaves the script arrives in C++ as an error, which rule() turns
// into text.
class LAGruleTest : public LAGscriptTest
{
protected:
   LAGruleTest()
   {
      Segment.makeNode(0, 0).setString("PID");
      Segment.makeNode(1, 0).setInteger(42);
      // Field 2 has no value of its own but two components, "C0" and a date and time; the second
      // is reached through node() because this line has already made the field.
      Segment.makeNode(2, 0).makeNode(0, 0).setString("C0");
      Segment.node(2, 0).makeNode(1, 0).setDateTime(VXMdateTimeInternal(2.5));
   }

   // Runs Code as a validation rule over Segment testing FieldIndex; the error it throws, as
   // "code | description | parameters", or "passed".
   std::string rule(const std::string& Code, unsigned FieldIndex = 1)
   {
      LANfunction Function = compile("out = '<unset>'\n" + Code);
      try
      {
         LAGexecuteValidationRule(Function, &Segment, FieldIndex, nullptr, nullptr, nullptr,
                                  Environment);
      }
      catch (const LEGerror& Error)
      {
         // The code is written in decimal, so 0x80002006 appears as 2147491846, and a parameter P
         // with the value Q adds " | P=Q".
         std::string Text = std::to_string(Error.code()) + " | " + Error.description().c_str();
         for (int32_t i = 0; i < Error.countOfParameter(); ++i)
            Text += std::string(" | ") + Error.key(i).c_str() + "=" +
                    const_cast<LEGerror&>(Error).parameter(Error.key(i)).c_str();
         return Text;
      }
      catch (const COLerror& Error)
      {
         // Errors caught here have no parameters to list; an ordinary Python exception ends up
         // here with code 0x80000100 and its traceback as the description.
         return std::to_string(Error.code()) + " | " + Error.description().c_str();
      }
      return "passed";
   }

   VXMtypedMessageTree Segment;
};
} // namespace

TEST_F(LAGruleTest, RaisedExceptionCarriesTheErrorObject)
{
   // The description and parameters come from the class's error object; the argument given to
   // vxmexception does not show up in the result.
   EXPECT_EQ(std::to_string(0x80002006u) + " | X | P=Q",
             rule("vxmexception.errorobject.description = 'X'\n"
                  "vxmexception.errorobject.set_parameter('P', 'Q')\n"
                  "raise vxmexception('ignored')\n"));
   // A fresh class and error object for every call.
   EXPECT_EQ(std::to_string(0x80002006u) + " | ", rule("raise vxmexception\n"));
   // An exception other than vxmexception gets the general code, and its traceback becomes the
   // description.
   std::string Other = rule("raise ValueError('v')\n");
   EXPECT_EQ(0u, Other.find(std::to_string(0x80000100u) + " | Traceback")) << Other;
   EXPECT_NE(std::string::npos, Other.find("ValueError: v"));
   // The class belongs to one rule call: its name is gone from the globals afterwards and was not
   // left in the module varanex either.
   EXPECT_EQ("<unset>", global("vxmexception"));
   EXPECT_EQ("False", out("import varanex\nout = hasattr(varanex, 'vxmexception')\n"));
}

// An error object is the bridge's only when it is of the bridge's type: an object of a script's
// class that has its name is none, and the rule fails as with any other exception.
TEST_F(LAGruleTest, AnErrorObjectOfTheScriptsOwnClassIsNoErrorObject)
{
   // The script attaches its fake under the attribute name errorobject, so neither that name nor
   // the class name may be enough. Had it been accepted, the result would not start with the
   // general code and a traceback.
   const std::string Error =
       rule("class varanex_errorCOLObject:\n"
            "   __slots__ = ('text',)\n"
            "fake = varanex_errorCOLObject()\n"
            "fake.text = 'not an error of the library'\n"
            "error = ValueError('v')\n"
            "error.errorobject = fake\n"
            "raise error\n");
   EXPECT_EQ(0u, Error.find(std::to_string(0x80000100u) + " | Traceback")) << Error;
   EXPECT_NE(std::string::npos, Error.find("ValueError: v")) << Error;
}

// The engine holds its own module varanex: a script that replaces or deletes it in sys.modules
// changes nothing for the rules that follow, and the module of one engine is its own.
TEST_F(LAGruleTest, ScriptsCannotReplaceTheEnginesModule)
{
   // Tries three states of the entry in turn: a value that is no module, no entry, and None, which
   // makes a Python import of that name fail. After each one a rule must still get its objects.
   run("import sys\nsys.modules['varanex'] = 42\n");
   EXPECT_EQ(std::to_string(0x80002006u) + " | X", rule("vxmexception.errorobject.description = "
                                                        "'X'\nraise vxmexception\n"));
   run("import sys\ndel sys.modules['varanex']\n");
   EXPECT_EQ("passed", rule("assert str(validation_field.value) == '42'\n"));
   run("import sys\nsys.modules['varanex'] = None\n");
   EXPECT_EQ("passed", rule("assert str(validation_field.value) == '42'\n"));

   // The __self__ of a built-in function of a module is that module, so this reaches the engine's
   // own module even though sys.modules now holds None, and leaves a mark on it.
   EXPECT_EQ("1", out("varanex_self = log.__self__\nvaranex_self.kept = environment\nout = 1\n"));
   // A second engine with an environment of its own; neither its module nor what it imports may
   // carry the mark `kept`, and the two must be the same object.
   VXMengineInternal Other;
   LAGenvironment OtherEnvironment;
   OtherEnvironment.setEngine(&Other);
   LANfunction Function(Other.pythonEngine());
   Function.setCode("import varanex\n"
                    "out = (hasattr(log.__self__, 'kept'), hasattr(varanex, 'kept'), "
                    "log.__self__ is varanex)\n");
   // A script that does not compile is reported with its error text here, before anything tries to
   // run it.
   ASSERT_TRUE(Function.isValidAndCompiled()) << Function.errorText().c_str();
   LAGexecuteScript(Function, LAGglobalOutboundScript, OtherEnvironment);
   // Reading the globals and making the text call the Python C API, which needs the lock. It is
   // declared before Text and therefore released after it, so Text is also destroyed under the
   // lock.
   LANengineLock Lock(*Other.pythonEngine());
   LANobjectPtr Text(PyObject_Str(PyDict_GetItemString(Other.pythonEngine()->globals(), "out")));
   EXPECT_STREQ("(False, False, True)", PyUnicode_AsUTF8(Text.get()));
}

TEST_F(LAGruleTest, ErrorObjectAttributes)
{
   // The asserts run inside the rule, so a wrong one would come back as an error text instead of
   // "passed". A missing parameter reads as an empty string, and characters above 0x7F survive in
   // the description.
   EXPECT_EQ("passed",
             rule("e = vxmexception.errorobject\n"
                  "assert vxmexception.__module__ == 'varanex' and vxmexception.__name__ == "
                  "'vxmexception'\n"
                  "assert issubclass(vxmexception, Exception)\n"
                  "assert e.parameter('missing') == ''\n"
                  "assert repr(e).startswith('0x')\n"
                  "e.description = '\\xff\\x80'\n"
                  "assert e.description == '\\xff\\x80'\n"));
   struct Case
   {
      const char* Statement;
      const char* Expected;
   } Errors[] = {
       {"vxmexception.errorobject.code = 1",
        "RuntimeError: Error object does not support attribute code"},
       {"vxmexception.errorobject.description = 5",
        "TypeError: expected string or Unicode object, int found"},
       {"del vxmexception.errorobject.description",
        "RuntimeError: The description of an error object cannot be deleted"},
       {"vxmexception.errorobject.parameter(1)",
        "TypeError: expected string or Unicode object, int found"},
   };
   for (const Case& Item : Errors)
   {
      // LAGcatch handles the exception within the script, so the rule itself passes and the
      // message is read from `out`.
      EXPECT_EQ("passed", rule(LAGcatch(Item.Statement)));
      EXPECT_EQ(Item.Expected, global("out")) << Item.Statement;
   }
}

TEST_F(LAGruleTest, TypedSegmentAndField)
{
   // The tuple given to field() leads into the components: (1,) under field 2 reaches the date and
   // time and gives 2.5, while field 2 itself, having only components, gives None.
   // validation_field is field 1 by default, hence 42.
   struct Case
   {
      const char* Statement;
      const char* Expected;
   } Cases[] = {
       {"out = validation_field.value", "42"},
       {"out = segment.field(2, (1,)).value", "2.5"},
       {"out = segment.field(2).value", "None"},
       {"out = segment.field(2, (0,)).value", "C0"},
       {"out = (segment.count_of_field(), validation_field.count_of_repeat(), "
        "validation_field.is_null())",
        "(3, 1, 0)"},
       {"out = validation_field.sub is validation_field", "True"},
   };
   for (const Case& Item : Cases)
   {
      EXPECT_EQ("passed", rule(std::string(Item.Statement) + "\n"));
      EXPECT_EQ(Item.Expected, global("out")) << Item.Statement;
   }
   // Typed objects do not grow on access as the untyped field object does: the limit is the number
   // of nodes present, 2 for field 2 and 0 below its component "C0". Their attributes cannot be
   // assigned.
   Case Errors[] = {
       {"segment.field(2).subfield(5)",
        "RuntimeError: Range index error. Subfield Index (first argument) was 5 when it should "
        "have been less than 2 while calling subfield"},
       {"segment.field(2).subfield(0, 3)",
        "RuntimeError: Range index error. Subsubfield Index (second argument) was 3 when it "
        "should have been less than 0 while calling subfield"},
       {"segment.field(3)", "RuntimeError: Range index error. Field Index (first argument) was 3 "
                            "when it should have been less than 3 while calling field"},
       {"validation_field.value = 1",
        "RuntimeError: TypedField object does not support attribute value"},
       {"segment.x = 1", "RuntimeError: TypedSegment object does not support attribute x"},
   };
   for (const Case& Item : Errors)
   {
      EXPECT_EQ("passed", rule(LAGcatch(Item.Statement)));
      EXPECT_EQ(Item.Expected, global("out")) << Item.Statement;
   }
   // Index 7 lies past the three fields; the rule still runs, and validation_field is None.
   EXPECT_EQ("passed", rule("out = repr(validation_field)\n", 7));
   EXPECT_EQ("None", global("out"));
}
