/*
 * Runs single segments through the segment checker against the grammar of a test definition and
 * compares the outcome: labels and typed values, or the text, code and parameters of the error.
 * The fixture tokenizes a small message, checks its second segment and turns a thrown COLerror
 * into one string. Tests attach rules to the PID grammar by field index from 0, while the errors
 * count fields from 1. A rule stays attached until it is removed, so tests that try several kinds
 * in turn take one off before adding the next. Some rule functions are also called directly, to
 * reach states the checker does not lead to.
 */
#include "../../src/VXP/VXPsegmentValidationRules.h"

#include "../../src/LAG/LAGenvironment.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/SCC/SCCescaper.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMsegmentValidationRule.h"
#include "../../src/VXM/VXMsegmentValidationRuleConditionalField.h"
#include "../../src/VXM/VXMsegmentValidationRulePython.h"
#include "../../src/VXM/VXMsegmentValidationRuleRegExpPair.h"
#include "../../src/VXM/VXMsegmentValidationRuleRegularExpression.h"
#include "../../src/VXM/VXMsegmentValidationRuleSituationalPython.h"
#include "../../src/VXP/VXPparser.h"
#include "../../src/VXP/VXPsegmentChecker.h"
#include "../../src/VXP/VXPtypedMessageTree.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "VXPdefinitionSupport.h"
#include "VXPgrammarTestSupport.h"
#include "VXPtestSupport.h"

#include <functional>
#include <string>

namespace
{
// Every test gets a new fixture and with it a new Def, so rules added to Def.PID in one test do
// not reach another. Environment must know the engine before the first check, since it is handed
// to the checker and to the rule functions.
class VXPsegmentRuleTest : public ::testing::Test
{
protected:
   VXPsegmentRuleTest() : Escaper(Def.Engine.config()) { Environment.setEngine(&Def.Engine); }

   // Checks the second segment of "MSH|^~\&|A\r<Segment>\r" against Grammar.
   void check(const std::string& Segment, VXMsegmentGrammar& Grammar)
   {
      VXPparser Parser(Def.Engine.config());
      // The MSH line is needed to declare the separators. It becomes node 0 of the tree and the
      // segment under test node 1.
      std::string Message = "MSH|^~\\&|A\r" + Segment + "\r";
      VXPparseToUntypedTree(COLstring(std::string_view(Message)), Parser, Escaper, Tree);
      // Typed outlives the call, so the result of an earlier check is emptied first; the tests
      // then find the checked segment at node 0.
      Typed.clear();
      VXPsegmentChecker Checker;
      Checker.checkSegment(Def.Engine.pythonEngine(), Tree.node(1, 0), Typed, Grammar, Escaper,
                           Tree.buffer(), Environment);
   }

   // The error of check, as description | code | parameters; "passed" when none.
   std::string outcome(const std::string& Segment, VXMsegmentGrammar& Grammar)
   {
      // Only a COLerror becomes text. Another kind of exception leaves this method and fails the
      // test.
      try
      {
         check(Segment, Grammar);
      }
      catch (const COLerror& Error)
      {
         // Eight hex digits and the terminator fit easily; 0x80002006 is written as 80002006.
         char Code[16];
         std::snprintf(Code, sizeof(Code), "%08X", Error.code());
         return std::string(Error.description().c_str()) + " | " + Code + " | " +
                VXPtestParameters(Error);
      }
      return "passed";
   }

   // Def comes first because Escaper is built from its configuration and Environment points to its
   // engine, so it must be built before them and destroyed after them.
   VXPtestDefinition Def;
   SCCescaper Escaper;
   LAGenvironment Environment;
   VXMuntypedMessageTree Tree;
   VXMtypedMessageTree Typed;
};

// A rule kind the runner does not know.
class UnknownRule : public VXMsegmentValidationRule
{
public:
   // An id the runner has no case for, so the call ends in its error for unknown types.
   unsigned ruleId() const override { return 7; }
   const char* className() const override { return "Unknown"; }
   const char* ruleDescription() const override { return ""; }
   void setProperty(const COLstring&, const COLstring&) override {}
   COLstring property(const COLstring&) const override { return COLstring(); }
};
} // namespace

TEST_F(VXPsegmentRuleTest, SegmentCheckLabelsAndTypesEveryGrammarField)
{
   // The text has PID fields 1 to 5: 7, the two repeats P1 and P2, an empty one, alt and
   // Smith^John. The grammar has nine fields, so the last four are missing from the message.
   check("PID|7|P1~P2||alt|Smith^John", *Def.PID);
   VXMuntypedMessageTree& Segment = Tree.node(1, 0);
   EXPECT_EQ("PID", std::string(Segment.label().c_str()));
   // Fields missing from the message get labelled untyped nodes too.
   EXPECT_EQ(10u, Segment.countOfSubNode());
   // The untyped segment keeps its name in node 0, so the ninth field is node 9 and the count is
   // 10. The typed segment has no node for the name: its nine fields start at 0, and each index
   // below is one lower than in the text.
   EXPECT_EQ("Weight", std::string(Segment.node(9, 0).label().c_str()));
   ASSERT_EQ(1u, Typed.countOfSubNode());
   VXMtypedMessageTree& Pid = Typed.node(0, 0);
   EXPECT_EQ("PID", std::string(Pid.label().c_str()));
   EXPECT_EQ(Def.PID, Pid.segmentGrammar());
   EXPECT_EQ(9u, Pid.countOfSubNode());
   EXPECT_EQ(7, Pid.node(0, 0).getInteger());
   // A field that repeats twice gives one extra repeat; an absent field none.
   EXPECT_EQ(2u, Pid.node(1, 0).countOfRepeat());
   EXPECT_EQ("P2", std::string(Pid.node(1, 1).getString().c_str()));
   // The count includes the node itself, so an absent field still reports 1.
   EXPECT_EQ(1u, Pid.node(2, 0).countOfRepeat());
   EXPECT_EQ("John", std::string(Pid.node(4, 0).node(1, 0).getString().c_str()));

   // A segment whose name differs from the grammar's breaks a precondition; it is not reported as
   // a failed validation rule.
   VXM_EXPECT_PRE(check("EVN|x", *Def.PID),
                  "SegmentGrammar.name() == Segment.node(0,0).getValue()");
}

TEST_F(VXPsegmentRuleTest, RulesOfEachKind)
{
   // The static_cast is unchecked, so the class named here must belong to the kind passed to
   // addValidationRule. The same holds for the other rules added below.
   auto* pRequired = static_cast<VXMsegmentValidationRuleConditionalField*>(
       Def.PID->addValidationRule(1, VXMsegmentValidationRule::eConditionalField));
   // Both indexes count from 0: the rule sits on field 1, PatientId, and requires field 3,
   // AlternateId. The error reports them as 2 and 4.
   pRequired->setRequiredFieldIndex(3);
   EXPECT_EQ("passed", outcome("PID|1|X||alt", *Def.PID));
   // With PatientId absent the rule asks for nothing, so the missing AlternateId does not matter.
   EXPECT_EQ("passed", outcome("PID|1", *Def.PID));
   EXPECT_EQ("A validation rule has failed. The field PID.PatientId requires PID.AlternateId to "
             "be present. | 80002006 | FieldIndex=2;FieldName=PatientId;MessageSegmentName=PID;"
             "RequiredFieldIndex=4;RequiredFieldName=AlternateId;ValidationRuleClassId=0;"
             "ValidationRuleClassName=Required Field;ValidationRuleName=AlternateId",
             outcome("PID|1|X", *Def.PID));
   // The second argument is the rule's place among the rules of the field. Left in place, this
   // rule would also act on the segments below.
   Def.PID->removeValidationRule(1, 0);

   auto* pRegExp = static_cast<VXMsegmentValidationRuleRegularExpression*>(
       Def.PID->addValidationRule(7, VXMsegmentValidationRule::eRegularExpression));
   pRegExp->setProperty("RegularExpression", "^[MF]$");
   // Seven separators after the 1 put F into field 8, which is index 7, Sex.
   EXPECT_EQ("passed", outcome("PID|1|||||||F", *Def.PID));
   EXPECT_EQ("A validation rule has failed. The field PID.Sex has failed the regular expression "
             "^[MF]$ | 80002006 | FieldIndex=8;FieldName=Sex;MessageSegmentName=PID;"
             "OriginalValue=X;RegularExpression=^[MF]$;ValidationRuleClassId=1;"
             "ValidationRuleClassName=Regular Expression;ValidationRuleName=^[MF]$",
             outcome("PID|1|||||||X", *Def.PID));
   // An absent field tests the empty text.
   EXPECT_EQ("A validation rule has failed. The field PID.Sex has failed the regular expression "
             "^[MF]$ | 80002006 | FieldIndex=8;FieldName=Sex;MessageSegmentName=PID;"
             "OriginalValue=;RegularExpression=^[MF]$;ValidationRuleClassId=1;"
             "ValidationRuleClassName=Regular Expression;ValidationRuleName=^[MF]$",
             outcome("PID|1", *Def.PID));
   Def.PID->removeValidationRule(7, 0);

   auto* pPair = static_cast<VXMsegmentValidationRuleRegExpPair*>(
       Def.PID->addValidationRule(1, VXMsegmentValidationRule::eRegExpPair));
   // Properties are set as text, and this index counts from 0 as well, so "7" is Sex.
   pPair->setProperty("DependentFieldIndex", "7");
   pPair->setProperty("DependentFieldRegExp", "M");
   pPair->setProperty("FieldRegExp", "^P");
   // PatientId is tested against ^P only when Sex matches M. Here Sex is F, so Q passes; P1 with M
   // passes both expressions; Q with M fails.
   EXPECT_EQ("passed", outcome("PID|1|Q||||||F", *Def.PID));
   EXPECT_EQ("passed", outcome("PID|1|P1||||||M", *Def.PID));
   std::string PairFailure = outcome("PID|1|Q||||||M", *Def.PID);
   // Only the start of the text is compared, up to the class id; the parameters after it are left
   // open.
   EXPECT_EQ(0u, PairFailure.find("A validation rule has failed. The field PID.PatientId has "
                                  "failed the regular expression ^P after dependent field PID.Sex "
                                  "passed regular expression M | 80002006 | "
                                  "DependentFieldOriginalValue=M;DependentFieldRegularExpression=M;"
                                  "FieldIndex=2;FieldName=PatientId;FieldOriginalValue=Q;"
                                  "FieldRegularExpression=^P;MessageSegmentName=PID;"
                                  "ValidationRuleClassId=2;"))
       << PairFailure;
}

TEST_F(VXPsegmentRuleTest, RulesThatCannotCheckFailEveryValue)
{
   auto* pBroken = static_cast<VXMsegmentValidationRuleRegularExpression*>(
       Def.PID->addValidationRule(7, VXMsegmentValidationRule::eRegularExpression));
   pBroken->setProperty("RegularExpression", "([MF]");
   // M would satisfy the intended set, but a pattern that does not compile fails any value. The
   // offset 5 is the end of the five characters ([MF].
   std::string Broken = outcome("PID|1|||||||M", *Def.PID);
   EXPECT_EQ(0u, Broken.find("A validation rule has failed. The field PID.Sex has failed the "
                             "regular expression ([MF] (the regular expression '([MF]' does not "
                             "compile: missing ) at offset 5) | 80002006 |"))
       << Broken;

   // A catastrophic pattern stops at PCRE's limits instead of hanging.
   pBroken->setProperty("RegularExpression", "^(a+)+$");
   // The b at the end rules out a match, but the nested + lets the 40 letters be split into groups
   // in 2^39 ways, and a backtracking search would try them before giving up.
   std::string Long = "PID|1|||||||" + std::string(40, 'a') + "b";
   std::string Limited = outcome(Long, *Def.PID);
   EXPECT_EQ(0u, Limited.find("A validation rule has failed. The field PID.Sex could not be "
                              "checked with the regular expression ^(a+)+$: the search stopped "
                              "at PCRE's limits (error -8). | 80002006 |"))
       << Limited;
   Def.PID->removeValidationRule(7, 0);

   auto* pPython = static_cast<VXMsegmentValidationRulePython*>(
       Def.PID->addValidationRule(1, VXMsegmentValidationRule::ePython));
   // No script: nothing to check.
   EXPECT_EQ("passed", outcome("PID|1|X", *Def.PID));
   // Setting the code does not report the syntax error; it shows up when a segment is checked, as
   // a failed rule with the usual code and field parameters.
   pPython->setCode("def (");
   std::string NotCompiled = outcome("PID|1|X", *Def.PID);
   EXPECT_EQ(0u, NotCompiled.find("A validation rule has failed. The script of the rule on field "
                                  "PID.PatientId does not compile"))
       << NotCompiled;
   EXPECT_NE(std::string::npos, NotCompiled.find("| 80002006 | FieldIndex=2;"));
   // A compiled script runs: one that ends normally passes, one that raises the rule's
   // exception fails with the description and parameters it put into the error object.
   pPython->setCode("x = validation_field.value");
   // The script only reads the value, which shows that validation_field is available and that a
   // run without an exception counts as a pass.
   EXPECT_EQ("passed", outcome("PID|1|X", *Def.PID));
   pPython->setCode("if validation_field.value == 'BAD':\n"
                    "    vxmexception.errorobject.description = 'bad id ' + validation_field.value + ' of ' + str(segment.count_of_field())\n"
                    "    vxmexception.errorobject.set_parameter('Why', 'listed')\n"
                    "    raise vxmexception('not used')\n");
   EXPECT_EQ("passed", outcome("PID|1|GOOD", *Def.PID));
   // BAD enters the branch, so the description set on the error object becomes the error text and
   // Why joins the parameters, while the code is the one other failed rules have. The field count
   // at the end of the description is not compared.
   std::string Raised = outcome("PID|1|BAD", *Def.PID);
   EXPECT_EQ(0u, Raised.find("bad id BAD of ")) << Raised;
   EXPECT_NE(std::string::npos, Raised.find(" | 80002006 |")) << Raised;
   EXPECT_NE(std::string::npos, Raised.find("Why=listed")) << Raised;
}

TEST_F(VXPsegmentRuleTest, SituationalRules)
{
   // Index 2 is PatientIdList, reported as field 3 by the direct call further down.
   auto* pSituational = static_cast<VXMsegmentValidationRuleSituationalPython*>(
       Def.PID->addValidationRule(2, VXMsegmentValidationRule::eSituationalPython));
   // Without checker 3 the rule has no context.
   EXPECT_EQ("Situational Validation Rules must be used with 'Allow orderless parsing in "
             "groups' enabled. | 80000500 | ",
             outcome("PID|1", *Def.PID));

   // The on-error script works on the last segment, so calling it before setLastSegment is a
   // failed precondition.
   VXM_EXPECT_PRE(VXPdoSituationalPythonRuleOnError(*pSituational, Environment),
                  "Rule.lastSegment() != NULL");
   pSituational->setLastSegment(&Typed);
   try
   {
      // No script has been set, so nothing raises. For an on-error script that is itself an error,
      // as its job is to raise the message for the missing grammar.
      VXPdoSituationalPythonRuleOnError(*pSituational, Environment);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(0x80000500u, Error.code());
      EXPECT_EQ("A situational validation rule python code did not raise an exception, even "
                "when the situational grammar was missing.",
                std::string(Error.description().c_str()));
      EXPECT_EQ("FieldIndex=3;FieldName=PatientIdList;MessageSegmentName=PID;"
                "ValidationRuleClassId=4;ValidationRuleClassName=Situational Python Validation "
                "Rule;ValidationRuleName=",
                VXPtestParameters(Error));
   }
}

// A rule's scripts name the rule in their syntax errors and tracebacks: its number among the
// rules of its field, the field and the segment; a situational rule's on-error script as such.
TEST_F(VXPsegmentRuleTest, RuleScriptsNameTheRule)
{
   // The check runs before the rules are added, so it executes none of them and just fills Typed
   // with a PID segment for the direct calls below.
   check("PID|1|X", *Def.PID);
   VXMtypedMessageTree& Segment = Typed.node(0, 0);
   auto* pPython = static_cast<VXMsegmentValidationRulePython*>(
       Def.PID->addValidationRule(1, VXMsegmentValidationRule::ePython));
   // Both rules sit on the same field, so that the number in the name is tested: this one is the
   // second and is called rule 2.
   auto* pSituational = static_cast<VXMsegmentValidationRuleSituationalPython*>(
       Def.PID->addValidationRule(1, VXMsegmentValidationRule::eSituationalPython));
   // Needed for the third case, whose runner refuses a rule without a last segment.
   pSituational->setLastSegment(&Segment);
   const struct
   {
      // A reference, so that setCode in the loop changes the rule's own function, the one Run then
      // executes.
      LANfunction& Function;
      std::string Name;
      std::function<void()> Run;
   } Cases[] = {
       {pPython->function(), "validation rule 1 of field 2 (PatientId) of segment `PID'",
        [&] { VXPdoPythonRule(*pPython, Segment, Environment); }},
       {pSituational->function(), "validation rule 2 of field 2 (PatientId) of segment `PID'",
        [&] { VXPdoSituationalPythonRule(*pSituational, Segment, Environment); }},
       {pSituational->functionOnError(),
        "on-error script of validation rule 2 of field 2 (PatientId) of segment `PID'",
        [&] { VXPdoSituationalPythonRuleOnError(*pSituational, Environment); }},
   };
   // Three functions times two scripts gives six runs, each of which must throw; SCOPED_TRACE
   // tells which one failed.
   for (const auto& Case : Cases)
      for (const VXPfailingScript& Script : VXPfailingScripts)
      {
         SCOPED_TRACE(Case.Name + ": " + Script.Code);
         // The rule functions are called directly and not through checkSegment, which is given the
         // Python engine, so the function receives it here before its code is set.
         Case.Function.setEngine(Def.Engine.pythonEngine());
         Case.Function.setCode(Script.Code);
         try
         {
            Case.Run();
            ADD_FAILURE() << "no error";
         }
         catch (const COLerror& Error)
         {
            VXPexpectScriptNamed(Error.description().c_str(), Script, Case.Name);
         }
         // Takes the failing script out again, so that it does not stay in the rule while the next
         // case runs.
         Case.Function.setCode("");
      }
}

TEST_F(VXPsegmentRuleTest, UnknownRuleKind)
{
   // Attached to no grammar and passed straight to the runner, since addValidationRule builds
   // rules by kind.
   UnknownRule Rule;
   VXM_EXPECT_ERROR(VXPdoSegmentValidationRule(Rule, Typed, Environment),
                    "Unknown validation rule type", 0x80000100);
}
