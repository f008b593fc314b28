/*
 * Checks the five kinds of validation rule through a grammar that creates them by number: their
 * string-keyed properties, descriptions, failure errors, and copying. Setting a property stores
 * even unusable patterns, indexes or scripts, and the fault shows later in a validity flag or the
 * description, while an unknown key throws at once. Rules can exist without an engine; Python
 * rules keep their scripts and compile them once given one. The final test uses a rule class
 * foreign to the model to see how copying fails.
 */
#include "../../src/LAN/LANfunction.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMsegmentSubField.h"
#include "../../src/VXM/VXMsegmentValidationRuleConditionalField.h"
#include "../../src/VXM/VXMsegmentValidationRulePython.h"
#include "../../src/VXM/VXMsegmentValidationRuleRegExpPair.h"
#include "../../src/VXM/VXMsegmentValidationRuleRegularExpression.h"
#include "../../src/VXM/VXMsegmentValidationRuleSituationalPython.h"
#include "VXMsegmentTestSupport.h"

#include <memory>

namespace
{
// A grammar ZZ1 with fields NM0, NM1, NM2 (no engine needed for rules).
struct RuleGrammar
{
   VXMsegmentGrammar Grammar;
   RuleGrammar()
   {
      Grammar.setName("ZZ1");
      // Each name ends in the field's index, so a description that mentions NM1 shows that index 1
      // was resolved.
      for (const char* Name : {"NM0", "NM1", "NM2"})
      {
         Grammar.addField();
         Grammar.setFieldName(Grammar.countOfField() - 1, Name);
      }
   }
};

std::string parameter(LEGerror& Error, const char* Key)
{
   return VXMtestText(Error.parameter(Key));
}
} // namespace

TEST(VXMsegmentValidationRule, KindsAndTheirNames)
{
   // The position in this array is the rule's number, so the loop below checks numbers and names
   // against each other.
   const char* Names[] = {"Required Field", "Regular Expression", "Regular Expression Pair",
                          "Python Validation Rule", "Situational Python Validation Rule"};
   RuleGrammar G;
   for (unsigned Kind = 0; Kind < 5; ++Kind)
   {
      // All five rules go on the same field, and each is appended, so the rule of kind 4 is later
      // found at index 4.
      VXMsegmentValidationRule* pRule = G.Grammar.addValidationRule(1, Kind);
      EXPECT_EQ(Kind, pRule->ruleId());
      EXPECT_STREQ(Names[Kind], pRule->className());
      EXPECT_EQ(&G.Grammar, pRule->segmentGrammar());
      EXPECT_EQ(1u, pRule->fieldIndex());
      EXPECT_EQ("", VXMtestText(pRule->name()));
   }
   EXPECT_EQ(5u, G.Grammar.countOfValidationRules(1));
   EXPECT_EQ(VXMsegmentValidationRule::eSituationalPython,
             static_cast<int>(G.Grammar.validationRule(1, 4)->ruleId()));

   // Kinds run from 0 to 4. An unknown one must be refused without leaving an entry in the rule
   // list, hence the count of 5 again.
   COLerror Error = VXMtestCatch([&] { G.Grammar.addValidationRule(1, 5); });
   EXPECT_EQ("Unknown validation rule type.", VXMtestText(Error.description()));
   EXPECT_EQ(0x80000100u, Error.code());
   EXPECT_EQ(5u, G.Grammar.countOfValidationRules(1));
   Error = VXMtestCatch([&] { G.Grammar.addValidationRule(3, 0); });
   EXPECT_EQ("Failed precondition: FieldIndex < countOfField()", VXMtestText(Error.description()));
}

TEST(VXMsegmentValidationRule, RequiredFieldDescriptionAndIndexProperty)
{
   RuleGrammar G;
   // The cast is unchecked, so the class named here must match the kind passed to
   // addValidationRule. The same holds for the other casts in these tests.
   auto* pRule = static_cast<VXMsegmentValidationRuleConditionalField*>(
       G.Grammar.addValidationRule(2, VXMsegmentValidationRule::eConditionalField));
   // The required field index starts at 0, and the description is simply the name of the field it
   // points to.
   EXPECT_STREQ("NM0", pRule->ruleDescription());
   pRule->setProperty("FieldIndex", "3");
   // Index 3 is stored although the grammar has just fields 0 to 2. The setter does not check the
   // range; the description reports "Undefined" instead.
   EXPECT_EQ(3u, pRule->requiredFieldIndex());
   EXPECT_STREQ("Undefined", pRule->ruleDescription());
   pRule->setRequiredFieldIndex(12);
   EXPECT_EQ("12", VXMtestText(pRule->property("FieldIndex")));
   // Leading digits are used and the rest is ignored, so "1abc" gives 1, which is NM1.
   pRule->setProperty("FieldIndex", "1abc");
   EXPECT_STREQ("NM1", pRule->ruleDescription());
   pRule->setProperty("Name", "Needs NM1");
   EXPECT_EQ("Needs NM1", VXMtestText(pRule->property("Name")));
}

TEST(VXMsegmentValidationRule, UnknownKeysAreRefusedByEveryKind)
{
   struct Case
   {
      unsigned Kind;
      const char* Key;
      const char* File;
   };
   // Four of these keys are valid for some other kind, and "name" differs just in case from the
   // "Name" that the required field rule accepts. Keys are therefore matched per kind and
   // case-sensitively.
   const Case Cases[] = {
       {0, "RegularExpression", "VXMsegmentValidationRuleConditionalField"},
       {1, "Description", "VXMsegmentValidationRuleRegularExpression"},
       {2, "name", "VXMsegmentValidationRuleRegExpPair"},
       {3, "CodeOnError", "VXMsegmentValidationRulePython"},
       {4, "FieldIndex", "VXMsegmentValidationRuleSituationalPython"},
   };
   RuleGrammar G;
   for (const Case& C : Cases)
   {
      VXMsegmentValidationRule* pRule = G.Grammar.addValidationRule(0, C.Kind);
      const std::string Expected =
          std::string(C.Key) + " is not a recognized key for this validation rule.";
      COLerror Error = VXMtestCatch([&] { pRule->setProperty(C.Key, "x"); });
      EXPECT_EQ(Expected, VXMtestText(Error.description()));
      EXPECT_EQ(0x80000100u, Error.code());
      EXPECT_EQ(C.File, VXMtestText(Error.file()));
      // Reading an unknown key fails with the same text as writing it, instead of returning an
      // empty value.
      Error = VXMtestCatch([&] { pRule->property(C.Key); });
      EXPECT_EQ(Expected, VXMtestText(Error.description()));
      EXPECT_EQ("", VXMtestText(pRule->name()));
   }
}

TEST(VXMsegmentValidationRule, RegularExpressionProperties)
{
   RuleGrammar G;
   auto* pRule = static_cast<VXMsegmentValidationRuleRegularExpression*>(
       G.Grammar.addValidationRule(0, VXMsegmentValidationRule::eRegularExpression));
   EXPECT_FALSE(pRule->regExp().isValid());
   pRule->setProperty("RegularExpression", "^[0-9]+$");
   EXPECT_TRUE(pRule->regExp().isValid());
   EXPECT_TRUE(pRule->regExp().match("123"));
   EXPECT_FALSE(pRule->regExp().match("12a"));
   EXPECT_STREQ("^[0-9]+$", pRule->ruleDescription());
   // A pattern that does not compile is kept as text and can be read back, but the expression is
   // marked invalid; no error is thrown.
   pRule->setProperty("RegularExpression", "(unbalanced");
   EXPECT_FALSE(pRule->regExp().isValid());
   EXPECT_EQ("(unbalanced", VXMtestText(pRule->property("RegularExpression")));
}

TEST(VXMsegmentValidationRule, PairDescription)
{
   RuleGrammar G;
   auto* pRule = static_cast<VXMsegmentValidationRuleRegExpPair*>(
       G.Grammar.addValidationRule(2, VXMsegmentValidationRule::eRegExpPair));
   // The description is a sentence only when both patterns are valid and the dependent index names
   // an existing field. Until then it is "Invalid rule", as after the next two calls, where this
   // field's own pattern is still unset.
   EXPECT_STREQ("Invalid rule", pRule->ruleDescription());
   pRule->setProperty("DependentFieldIndex", "1");
   pRule->setProperty("DependentFieldRegExp", "Y");
   EXPECT_STREQ("Invalid rule", pRule->ruleDescription());
   pRule->setProperty("FieldRegExp", "[0-9]+");
   EXPECT_STREQ("If NM1 matches Y this field (NM2) must match [0-9]+", pRule->ruleDescription());
   EXPECT_EQ("Y", VXMtestText(pRule->property("DependentFieldRegExp")));
   EXPECT_EQ("[0-9]+", VXMtestText(pRule->property("FieldRegExp")));

   // "7x" is read as 7 and reads back as "7", so the original text is not kept. With three fields,
   // 7 names none and the description turns invalid.
   pRule->setProperty("DependentFieldIndex", "7x");
   EXPECT_EQ(7u, pRule->dependentFieldIndex());
   EXPECT_EQ("7", VXMtestText(pRule->property("DependentFieldIndex")));
   EXPECT_STREQ("Invalid rule", pRule->ruleDescription());
   // Text without leading digits becomes 0, which is a real field, so the rule is valid again and
   // now depends on NM0.
   pRule->setProperty("DependentFieldIndex", "x");
   EXPECT_EQ(0u, pRule->dependentFieldIndex());
   EXPECT_STREQ("If NM0 matches Y this field (NM2) must match [0-9]+", pRule->ruleDescription());
   // The pattern is changed through the reference, bypassing setProperty. The description still
   // notices, so it must depend on the current state and not on a sentence stored earlier.
   pRule->fieldRegExpRef().compile("[", 0);
   EXPECT_STREQ("Invalid rule", pRule->ruleDescription());
}

TEST(VXMsegmentValidationRule, FailureErrorNamesTheField)
{
   RuleGrammar G;
   VXMsegmentValidationRule* pRule =
       G.Grammar.addValidationRule(2, VXMsegmentValidationRule::eRegularExpression);
   pRule->setProperty("RegularExpression", "A+");
   LEGerror Error = pRule->failureError();
   EXPECT_EQ("A validation rule has failed. ", VXMtestText(Error.description()));
   EXPECT_EQ(0x80002006u, Error.code());
   EXPECT_EQ(6, Error.countOfParameter());
   EXPECT_EQ("1", parameter(Error, "ValidationRuleClassId"));
   EXPECT_EQ("Regular Expression", parameter(Error, "ValidationRuleClassName"));
   // No name was given to this rule; the name parameter carries its pattern, the same text that
   // this kind uses as its description.
   EXPECT_EQ("A+", parameter(Error, "ValidationRuleName"));
   // The rule sits on field index 2, and the error reports it counted from 1.
   EXPECT_EQ("3", parameter(Error, "FieldIndex"));
   EXPECT_EQ("NM2", parameter(Error, "FieldName"));
   EXPECT_EQ("ZZ1", parameter(Error, "MessageSegmentName"));
}

TEST(VXMsegmentValidationRule, PythonKindsKeepTheirScripts)
{
   // Declared before the grammar so that it is destroyed last: the rules keep a pointer to its
   // Python engine.
   VXMengineInternal Engine;
   RuleGrammar G;
   auto* pPython = static_cast<VXMsegmentValidationRulePython*>(
       G.Grammar.addValidationRule(0, VXMsegmentValidationRule::ePython));
   pPython->setProperty("Description", "Checks the value");
   pPython->setProperty("Code", "x = 1");
   // Without an engine the code is stored but not compiled. Setting the engine afterwards compiles
   // it, so the order of the two calls does not matter.
   EXPECT_EQ(nullptr, pPython->pythonEngine());
   EXPECT_FALSE(pPython->function().isValidAndCompiled());
   pPython->setPythonEngine(Engine.pythonEngine());
   EXPECT_EQ(Engine.pythonEngine(), pPython->pythonEngine());
   EXPECT_TRUE(pPython->function().isValidAndCompiled());
   EXPECT_STREQ("Checks the value", pPython->ruleDescription());
   // Stored code comes back with a line end of \r\n added, so it does not equal the text that was
   // set.
   EXPECT_EQ("x = 1\r\n", VXMtestText(pPython->property("Code")));
   EXPECT_EQ("Checks the value", VXMtestText(pPython->property("Description")));

   auto* pSituational = static_cast<VXMsegmentValidationRuleSituationalPython*>(
       G.Grammar.addValidationRule(0, VXMsegmentValidationRule::eSituationalPython));
   pSituational->setProperty("Code", "y = 2");
   // This script is broken on purpose. Each of the two scripts has its own validity, so the main
   // one still compiles, and setting the engine does not throw.
   pSituational->setProperty("CodeOnError", "z = (");
   pSituational->setProperty("Description", "Situational");
   pSituational->setPythonEngine(Engine.pythonEngine());
   EXPECT_TRUE(pSituational->function().isValidAndCompiled());
   EXPECT_FALSE(pSituational->functionOnError().isValidAndCompiled());
   EXPECT_EQ("z = (\r\n", VXMtestText(pSituational->property("CodeOnError")));
   EXPECT_STREQ("Situational", pSituational->ruleDescription());
   // These three stay null because nothing in the test has supplied a message context.
   EXPECT_EQ(nullptr, pSituational->messageGrammar());
   EXPECT_EQ(nullptr, pSituational->checkerState());
   EXPECT_EQ(nullptr, pSituational->lastSegment());
}

TEST(VXMsegmentValidationRule, CopiesAreIndependent)
{
   VXMengineInternal Engine;
   RuleGrammar G;
   auto* pSource = static_cast<VXMsegmentValidationRulePython*>(
       G.Grammar.addValidationRule(1, VXMsegmentValidationRule::ePython));
   pSource->setName("Original");
   pSource->setCode("a = 1");
   pSource->setPythonEngine(Engine.pythonEngine());

   // The caller owns the returned rule. It keeps the source's field index and grammar pointer
   // although it is not in the grammar's rule list, so the grammar must outlive it wherever that
   // pointer is used.
   std::unique_ptr<VXMsegmentValidationRule> pCopy(VXMcopyValidationRule(*pSource));
   auto* pPythonCopy = static_cast<VXMsegmentValidationRulePython*>(pCopy.get());
   EXPECT_EQ("Original", VXMtestText(pCopy->name()));
   EXPECT_EQ(1u, pCopy->fieldIndex());
   EXPECT_EQ(&G.Grammar, pCopy->segmentGrammar());
   EXPECT_TRUE(pPythonCopy->function().isValidAndCompiled());
   EXPECT_EQ("a = 1\r\n", VXMtestText(pPythonCopy->code()));
   pCopy->setName("Copy");
   EXPECT_EQ("Original", VXMtestText(pSource->name()));

   // Destroying the source leaves the copy working.
   G.Grammar.removeValidationRule(1, 0);
   // From here on pSource must not be used, because the grammar has destroyed that rule. The copy
   // has to work with its own script and name.
   EXPECT_EQ(0u, G.Grammar.countOfValidationRules(1));
   EXPECT_EQ("Copy", VXMtestText(pCopy->name()));
   EXPECT_TRUE(pPythonCopy->function().isValidAndCompiled());

   // Assignment takes the kind's members and keeps the target's name and field.
   auto* pTarget = static_cast<VXMsegmentValidationRulePython*>(
       G.Grammar.addValidationRule(2, VXMsegmentValidationRule::ePython));
   pTarget->setName("Target");
   *pTarget = *pPythonCopy;
   // The assigned rule is named "Copy" and belongs to field 1, yet the target stays "Target" on
   // field 2; taking over the index would bind it to the wrong field.
   EXPECT_EQ("Target", VXMtestText(pTarget->name()));
   EXPECT_EQ(2u, pTarget->fieldIndex());
   EXPECT_EQ("a = 1\r\n", VXMtestText(pTarget->code()));
   EXPECT_TRUE(pTarget->function().isValidAndCompiled());

   // A pattern copy is compiled again.
   auto* pPair = static_cast<VXMsegmentValidationRuleRegExpPair*>(
       G.Grammar.addValidationRule(0, VXMsegmentValidationRule::eRegExpPair));
   pPair->setProperty("FieldRegExp", "B");
   pPair->setProperty("DependentFieldIndex", "2");
   std::unique_ptr<VXMsegmentValidationRule> pPairCopy(VXMcopyValidationRule(*pPair));
   auto& PairCopy = static_cast<VXMsegmentValidationRuleRegExpPair&>(*pPairCopy);
   EXPECT_TRUE(PairCopy.fieldRegExp().isValid());
   // Matching proves that the copied pattern is usable, not merely that its text was carried over.
   EXPECT_TRUE(PairCopy.fieldRegExp().match("ABC"));
   EXPECT_EQ(2u, PairCopy.dependentFieldIndex());
}

namespace
{
// A kind the model does not know.
class StrangeRule : public VXMsegmentValidationRule
{
public:
   // The known kinds are 0 to 4, so 9 matches none of them.
   unsigned ruleId() const override { return 9; }
   const char* className() const override { return "Strange"; }
   const char* ruleDescription() const override { return ""; }
   void setProperty(const COLstring&, const COLstring&) override {}
   COLstring property(const COLstring&) const override { return COLstring(); }
};
} // namespace

TEST(VXMsegmentValidationRule, CopyingAnUnknownKindFails)
{
   VXMsegmentSubField Field;
   Field.appendValidationRule(new StrangeRule);
   // Copying a field has to clone its rules, and a class the model does not know cannot be cloned.
   // It throws instead of silently dropping the rule.
   COLerror Error = VXMtestCatch([&] { VXMsegmentSubField Copy(Field); });
   EXPECT_EQ("Unknown validation rule", VXMtestText(Error.description()));
   EXPECT_EQ("VXMsegmentSubField", VXMtestText(Error.file()));
   EXPECT_EQ(0x80000100u, Error.code());

   VXMsegmentSubField Target;
   Target.appendValidationRule(new VXMsegmentValidationRuleConditionalField);
   // The returned error is ignored, but the helper still fails the test if nothing is thrown. The
   // failed assignment must leave the target as it was, with its one rule of kind 0, so its rules
   // may not be released before the new ones have been cloned.
   VXMtestCatch([&] { Target = Field; });
   EXPECT_EQ(1u, Target.countOfValidationRules());
   EXPECT_EQ(0u, Target.validationRule(0)->ruleId());
}
