/*
 * Runs single validation rules against parsed segments and checks both the verdict and the exact
 * failure report. The fixture builds a grammar for ZZ1, rule() adds a rule to it, and run() parses
 * a message, applies the rule to its second segment and turns the outcome into one string. A
 * failure becomes description, code and parameters joined by '|', which the tests then search
 * piece by piece. The Python tests share one engine across several runs, so they also show that a
 * script leaves nothing behind for the next. Where the message itself must be inspected
 * afterwards, a test calls the rule directly instead of through run().
 */
#include "SGCtestSupport.h"

#include "../../src/SGC/SGCvalidationRule.h"
#include "../../src/SGM/SGMstringPool.h"
#include "../../src/VXM/VXMsegmentValidationRule.h"
#include "../../src/VXM/VXMsegmentValidationRuleConditionalField.h"
#include "../../src/VXM/VXMsegmentValidationRulePython.h"

namespace
{
// Segment ZZ1 with six fields NM0 .. NM5.
struct RuleFixture : testing::Test, SGCgrammarFixture
{
   RuleFixture()
   {
      pGrammar = segment("ZZ1");
      for (unsigned i = 0; i < 6; ++i)
      {
         // The field is added before it is named, so index i exists by then. Indexes and names
         // count from 0, while the failure parameters count from 1: NM3 is reported as field 4.
         pGrammar->addField();
         pGrammar->setFieldName(i, ("NM" + std::to_string(i)).c_str());
      }
   }

   VXMsegmentValidationRule*
   rule(unsigned Field, unsigned Kind,
        std::initializer_list<std::pair<const char*, const char*>> Properties)
   {
      // Rules pile up in the one grammar, and tests go on using references to earlier rules after
      // adding more, so adding a rule must not move those already there.
      VXMsegmentValidationRule* pRule = pGrammar->addValidationRule(Field, Kind);
      for (const auto& Property : Properties)
         pRule->setProperty(Property.first, Property.second);
      return pRule;
   }

   // A message of a header and Segment, parsed; the list holds the text its values point into.
   static COLref<SGMsegmentList> parse(const std::string& Segment)
   {
      COLref<SGMsegmentList> List(new SGMsegmentList);
      // The text goes into the list before parsing, and the parser reads that copy. Parsing the
      // temporary string instead would leave the values pointing at freed memory once this
      // returns.
      List->text() = ("MSH|^~\\&|x\r" + Segment).c_str();
      SGMdelimiters Delimiters;
      SGPparser Parser;
      // Code 0 means success. EXPECT is used because a fatal ASSERT cannot stand in a function
      // that returns a value.
      EXPECT_EQ(0u, Parser.parse(List->text().c_str(), static_cast<uint32_t>(List->text().size()),
                                 *List, Delimiters, SGPparserOptions()));
      return List;
   }

   // "pass", or the failure's description, code and parameters.
   std::string run(const VXMsegmentValidationRule& Rule, const std::string& Segment)
   {
      // List must stay alive until the rule has run, since Checked's values point into its text.
      // Index 1 skips the header that parse() puts in front.
      COLref<SGMsegmentList> List = parse(Segment);
      COLref<SGMsegment> Checked(&List->segment(1));
      try
      {
         SGCdoSegmentValidationRule(Rule, new SGMstringPool, Checked, Engine);
         return "pass";
      }
      catch (const LEGerror& Error)
      {
         return SGCtestText(Error.description()) + "|" + std::to_string(Error.code()) + "|" +
                SGCtestParameters(Error);
      }
   }

   VXMsegmentGrammar* pGrammar;
};

const std::string Base = "ValidationRuleClassId=";
} // namespace

TEST_F(RuleFixture, RequiredField)
{
   const VXMsegmentValidationRule& Rule =
       *rule(3, VXMsegmentValidationRule::eConditionalField, {{"FieldIndex", "5"}});
   // NM3 is empty and NM5 holds f, so nothing is demanded and nothing is absent.
   EXPECT_EQ("pass", run(Rule, "ZZ1|a|b|c||e|f"));
   EXPECT_EQ("pass", run(Rule, "ZZ1|a|b|c|d|e|f"));
   // NM3 holds d but the segment ends there, so NM5 lies beyond the last field and counts as
   // absent.
   const std::string Failed = run(Rule, "ZZ1|a|b|c|d");
   // The search starts at 90 to step over the first separator: the description takes 79
   // characters, its '|' sits at index 79, the ten-digit code fills 80 to 89, and the next '|' is
   // at 90. The part compared is therefore description and code without the parameters.
   EXPECT_EQ("A validation rule has failed. The field ZZ1.NM3 requires ZZ1.NM5 to be present.|" +
                 std::to_string(0x80002006),
             Failed.substr(0, Failed.find('|', 90)));
   EXPECT_NE(std::string::npos, Failed.find("RequiredFieldIndex=6;RequiredFieldName=NM5;"));
   EXPECT_NE(std::string::npos, Failed.find("FieldIndex=4;FieldName=NM3;"));
   // The last delimiter creates NM5 with no text, and a field that is there but empty does not
   // satisfy the requirement.
   EXPECT_NE("pass", run(Rule, "ZZ1|a|b|c|d|e|"));
}

TEST_F(RuleFixture, RegularExpressions)
{
   const VXMsegmentValidationRule& Digits =
       *rule(1, VXMsegmentValidationRule::eRegularExpression, {{"RegularExpression", "^[0-9]+$"}});
   EXPECT_EQ("pass", run(Digits, "ZZ1|a|123"));
   // The field is 12x^9, yet the reported value is 12x: the check looks at the first component.
   const std::string Failed = run(Digits, "ZZ1|a|12x^9");
   EXPECT_EQ(0u, Failed.find("A validation rule has failed. The field ZZ1.NM1 has failed the "
                             "regular expression ^[0-9]+$|"));
   EXPECT_NE(std::string::npos, Failed.find("OriginalValue=12x;RegularExpression=^[0-9]+$;"));
   // Beyond the last field the text is empty.
   const VXMsegmentValidationRule& Empty =
       *rule(5, VXMsegmentValidationRule::eRegularExpression, {{"RegularExpression", "^$"}});
   EXPECT_EQ("pass", run(Empty, "ZZ1|a"));
   // An expression that does not compile fails every value.
   const VXMsegmentValidationRule& Broken =
       *rule(0, VXMsegmentValidationRule::eRegularExpression, {{"RegularExpression", "(a"}});
   EXPECT_NE(std::string::npos, run(Broken, "ZZ1|a").find("does not compile"));

   // The rule sits on NM2 and depends on NM1. With N in NM1 the dependent expression does not
   // match, so x in NM2 goes unchecked; with Y it matches, and NM2 must then be digits, which 42
   // meets and x does not.
   const VXMsegmentValidationRule& Pair = *rule(2, VXMsegmentValidationRule::eRegExpPair,
                                                {{"DependentFieldIndex", "1"},
                                                 {"DependentFieldRegExp", "^Y$"},
                                                 {"FieldRegExp", "^[0-9]+$"}});
   EXPECT_EQ("pass", run(Pair, "ZZ1|a|N|x"));
   EXPECT_EQ("pass", run(Pair, "ZZ1|a|Y|42"));
   const std::string PairFailed = run(Pair, "ZZ1|a|Y|x");
   EXPECT_EQ(0u, PairFailed.find("A validation rule has failed. The field ZZ1.NM2 has failed the "
                                 "regular expression ^[0-9]+$ after dependent field ZZ1.NM1 "
                                 "passed regular expression ^Y$|"));
   EXPECT_NE(std::string::npos,
             PairFailed.find("DependentFieldOriginalValue=Y;DependentFieldRegularExpression=^Y$;"));
}

TEST_F(RuleFixture, ScriptsAndRefusals)
{
   // A Python rule without a Code property has nothing to run and passes.
   VXMsegmentValidationRule& Python = *rule(0, VXMsegmentValidationRule::ePython, {});
   EXPECT_EQ("pass", run(Python, "ZZ1|a"));
   // The script sees the segment and the checked field.
   Python.setProperty("Code", "if validation_field.value != 'a' or segment.name() != 'ZZ1':\n"
                              "    raise ValueError('wrong view')\n");
   // The script raises if either view is wrong, so a pass proves that both names were bound to the
   // right objects.
   EXPECT_EQ("pass", run(Python, "ZZ1|a"));
   // A rule exception arrives with the script's description and parameters.
   Python.setProperty("Code", "vxmexception.errorobject.description = 'Bad ' + "
                              "validation_field.value\n"
                              "vxmexception.errorobject.set_parameter('Seen', "
                              "validation_field.value)\n"
                              "raise vxmexception\n");
   // The script sets no code, so the rule's usual 0x80002006 stays. Expecting the code straight
   // after "Bad q|" also proves that nothing was added to the description.
   const std::string Failed = run(Python, "ZZ1|q");
   EXPECT_EQ(0u, Failed.find("Bad q|" + std::to_string(0x80002006) + "|")) << Failed;
   EXPECT_NE(std::string::npos, Failed.find("Seen=q;")) << Failed;
   // This parameter was not set by the script; it comes along with the one that was.
   EXPECT_NE(std::string::npos, Failed.find("ValidationRuleClassId=3;")) << Failed;
   // Any other exception fails the rule with its traceback.
   Python.setProperty("Code", "raise ValueError('plain')\n");
   const std::string Plain = run(Python, "ZZ1|q");
   EXPECT_EQ(0u, Plain.find("Traceback")) << Plain;
   EXPECT_NE(std::string::npos, Plain.find("ValueError: plain")) << Plain;
   // An exception other than vxmexception carries a different code, 0x80000100, which lets a
   // caller tell a script error from a deliberate rejection.
   EXPECT_NE(std::string::npos, Plain.find("|" + std::to_string(0x80000100) + "|")) << Plain;
   // Beyond the segment's fields there is no field object.
   VXMsegmentValidationRule& Beyond = *rule(5, VXMsegmentValidationRule::ePython, {});
   // The rule is on NM5 but the segment has one field. The script raises unless it is given None,
   // so passing shows the missing field is not replaced by an empty object.
   Beyond.setProperty("Code", "if validation_field is not None:\n    raise ValueError('x')\n");
   EXPECT_EQ("pass", run(Beyond, "ZZ1|a"));
   // The unclosed parenthesis is reported when the rule runs; setProperty is called outside
   // run()'s try block and must accept the text without throwing.
   Python.setProperty("Code", "x = (\n");
   EXPECT_NE(std::string::npos, run(Python, "ZZ1|a").find("does not compile"));

   // The refusal does not depend on the data, so an empty segment that was never parsed is enough
   // to provoke it.
   const VXMsegmentValidationRule& Situational =
       *rule(0, VXMsegmentValidationRule::eSituationalPython, {});
   COLref<SGMsegmentList> List(new SGMsegmentList);
   List->setCountOfSegment(1);
   SGC_EXPECT_ERROR(
       SGCdoSegmentValidationRule(Situational, new SGMstringPool, &List->segment(0), Engine),
       "Situational Python Validation Rules are not supported by this parser "
       "version.",
       0x80000500);
}

// The engine holds its own modules and qorv objects: a rule that replaces or deletes them in
// sys.modules or its globals changes nothing for the rules that follow.
TEST_F(RuleFixture, ScriptsCannotReplaceTheEnginesModules)
{
   VXMsegmentValidationRule& Python = *rule(0, VXMsegmentValidationRule::ePython, {});
   const char* const Replacements[] = {
       "import sys\nsys.modules['varanex'] = 42\n",
       "import sys\ndel sys.modules['varanex']\n",
       "qorv = 'a name the site uses'\nVaranexException = None\n",
       "import sys\nsys.modules['qorv.COLvaranexException'] = 1\nsys.modules['qorv'] = 2\n",
   };
   for (const char* Replacement : Replacements)
   {
      Python.setProperty("Code", Replacement);
      // The tampering script must itself pass. The second script then runs in the same engine and
      // needs vxmexception to be intact, so damage left by the first would change its description
      // or code.
      EXPECT_EQ("pass", run(Python, "ZZ1|a")) << Replacement;
      Python.setProperty("Code", "vxmexception.errorobject.description = 'Bad ' + "
                                 "validation_field.value\n"
                                 "raise vxmexception\n");
      const std::string Failed = run(Python, "ZZ1|q");
      EXPECT_EQ(0u, Failed.find("Bad q|" + std::to_string(0x80002006) + "|"))
          << Replacement << Failed;
   }
}

TEST_F(RuleFixture, ScriptsLookWithoutChanging)
{
   // Each way a rule could write into the message it checks is refused, and the message keeps
   // its value.
   const struct
   {
      // The first two scripts clear _read_only before assigning, which shows that the refusal does
      // not rest on that flag; the others call the davo functions directly. Refused is the
      // function name the error must give.
      const char* Code;
      const char* Refused;
   } Cases[] = {
       {"validation_field._read_only = 0\nvalidation_field.value = 'changed'\n",
        "SGMstringPoolSetValue"},
       {"f = validation_field._text()\nf._read_only = 0\nf.value = 'changed'\n",
        "SGMstringPoolSetValue"},
       {"import davo\ndavo.SGMfieldRepeatsSetCountOfFieldRepeat(int(validation_field._repeats), 0)\n",
        "SGMfieldRepeatsSetCountOfFieldRepeat"},
       {"import davo\ndavo.SGMfieldSetCountOfSubField(validation_field._field(), 0)\n",
        "SGMfieldSetCountOfSubField"},
       {"import davo\ndavo.SGMfieldSetCountOfSubSubField(validation_field._field(), 0, 0)\n",
        "SGMfieldSetCountOfSubSubField"},
       {"import davo\n"
        "davo.SGMsubFieldSetCountOfSubSubField(davo.SGMfieldGetSubField(validation_field._field(), 0), 0)\n",
        "SGMsubFieldSetCountOfSubSubField"},
       {"import davo\ndavo.SGMsegmentSetCountOfFieldRepeat(int(segment._segment), 0, 0)\n",
        "SGMsegmentSetCountOfFieldRepeat"},
   };
   VXMsegmentValidationRule& Python = *rule(0, VXMsegmentValidationRule::ePython, {});
   for (const auto& Case : Cases)
   {
      Python.setProperty("Code", Case.Code);
      // Each case parses a fresh message, so a change made by one script cannot be mistaken for
      // the work of another. The list is kept here because its values are read after the rule has
      // failed.
      COLref<SGMsegmentList> List = parse("ZZ1|a");
      COLref<SGMsegment> Checked(&List->segment(1));
      try
      {
         SGCdoSegmentValidationRule(Python, new SGMstringPool, Checked, Engine);
         // ADD_FAILURE does not leave the test, so the message is still examined below.
         ADD_FAILURE() << Case.Code << " changed the message";
      }
      catch (const LEGerror& Error)
      {
         const std::string Description = SGCtestText(Error.description());
         EXPECT_NE(std::string::npos,
                   Description.find(std::string(Case.Refused) +
                                    " cannot change the message in a validation rule"))
             << Description;
      }
      // This one is fatal because reading the value below needs a repeat to exist.
      ASSERT_EQ(1, Checked->fieldRepeats(0).countOfRepeat()) << Case.Code;
      const SGMvalue& Value = Checked->field(0).value(0, 0);
      EXPECT_EQ("a", std::string(Value.data(), Value.size())) << Case.Code;
   }
   // A rule still parses and reads a message of its own.
   Python.setProperty("Code", "import davo\n"
                              "l = davo.SGMsegmentListCreate(); davo.SGMparse(l, davo.test_message)\n"
                              "pool = davo.SGMstringPoolCreate()\n"
                              "seg = davo.SGMsegmentListGetSegment(l, 1)\n"
                              "davo.SGMsegmentGetCountOfField(seg)\n");
   EXPECT_EQ("pass", run(Python, "ZZ1|a"));
}
