/*
 * Exercises a segment grammar: an ordered list of fields with settings, scripts and validation
 * rules, plus the identifiers whose patterns tell segments apart. Each rule knows its grammar and
 * its field's index, so inserting, moving, removing and copying must keep those links in step, and
 * much of the testing follows one rule pointer through such changes. Refused calls are checked by
 * the exact error text. Most field tests start from a fixture that binds the grammar to an engine
 * before adding fields.
 */
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/COL/COLsharedString.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMsegmentIdentifier.h"
#include "../../src/VXM/VXMsegmentSubField.h"
#include "../../src/VXM/VXMsegmentValidationRule.h"
#include "VXMsegmentTestSupport.h"

namespace
{
// An engine with composites SI and ST in its current configuration and a segment grammar ZZ1
// bound to it.
struct SegmentFixture : ::testing::Test
{
   // Declared before the grammar so that it is destroyed after it, because the grammar is given a
   // pointer to this engine.
   VXMengineInternal Engine;
   VXMsegmentGrammar Grammar;
   // Both pointers come from the engine's configuration and are not deleted here.
   VXMcompositeGrammar* pSI = nullptr;
   VXMcompositeGrammar* pST = nullptr;

   SegmentFixture()
   {
      pSI = Engine.composite(Engine.addComposite());
      pSI->setName("SI");
      pST = Engine.composite(Engine.addComposite());
      pST->setName("ST");
      Grammar.setRootEngine(&Engine);
      Grammar.setName("ZZ1");
   }

   // Appends one field per name. The new field is the last one, so its index is the count minus 1.
   // All get type ST, which lets a test recognise SI as a deliberate change.
   void addFields(std::initializer_list<const char*> Names)
   {
      for (const char* Name : Names)
      {
         Grammar.addField();
         Grammar.setFieldName(Grammar.countOfField() - 1, Name);
         Grammar.setFieldType(Grammar.countOfField() - 1, pST);
      }
   }

   // Joins the names in field order without separators, so with one-letter names a single string
   // such as "BCAD" shows the whole order.
   std::string fieldNames() const
   {
      std::string Names;
      for (unsigned i = 0; i < Grammar.countOfField(); ++i)
         Names += VXMtestText(Grammar.fieldName(i));
      return Names;
   }
};
} // namespace

TEST_F(SegmentFixture, NewGrammarAndFieldDefaults)
{
   VXMsegmentGrammar Fresh;
   EXPECT_EQ("", VXMtestText(Fresh.name()));
   EXPECT_TRUE(Fresh.hasDelimiters());
   EXPECT_EQ(nullptr, Fresh.rootEngine());
   EXPECT_EQ(0u, Fresh.countOfField());
   EXPECT_EQ(0u, Fresh.countOfIdentifier());

   Grammar.addField();
   EXPECT_EQ("", VXMtestText(Grammar.fieldName(0)));
   EXPECT_EQ(0u, Grammar.fieldMaxRepeats(0));
   EXPECT_FALSE(Grammar.fieldIsRequired(0));
   // An untouched width is the largest unsigned value, whereas untouched maximum repeats are 0.
   EXPECT_EQ(0xFFFFFFFFu, Grammar.fieldWidth(0));
   EXPECT_EQ(nullptr, Grammar.fieldType(0));
   EXPECT_EQ(0u, Grammar.countOfValidationRules(0));
   EXPECT_EQ("", VXMtestText(Grammar.fieldIncomingFunction(0).code()));
   // Both scripts already have the Python engine although no code was set, since the grammar had
   // its root engine when the field was added.
   EXPECT_EQ(Engine.pythonEngine(), Grammar.fieldIncomingFunction(0).engine());
   EXPECT_EQ(Engine.pythonEngine(), Grammar.fieldOutgoingFunction(0).engine());
}

TEST_F(SegmentFixture, FieldSettingsAndIndexChecks)
{
   addFields({"A"});
   Grammar.setFieldMaxRepeats(0, 5);
   Grammar.setFieldIsRequired(0, true);
   Grammar.setFieldWidth(0, 12);
   Grammar.setFieldType(0, pSI);
   EXPECT_EQ(5u, Grammar.fieldMaxRepeats(0));
   EXPECT_TRUE(Grammar.fieldIsRequired(0));
   EXPECT_EQ(12u, Grammar.fieldWidth(0));
   EXPECT_EQ(pSI, Grammar.fieldType(0));

   // With one field, index 1 is the first invalid one. Getters, setters and rule lookup are all
   // expected to stop at the same field check.
   const char* FieldCheck = "Failed precondition: FieldIndex < pMember->Field.size()";
   EXPECT_EQ(FieldCheck, VXMtestText(VXMtestCatch([&] { Grammar.fieldName(1); }).description()));
   EXPECT_EQ(FieldCheck,
             VXMtestText(VXMtestCatch([&] { Grammar.setFieldWidth(7, 1); }).description()));
   EXPECT_EQ(FieldCheck,
             VXMtestText(VXMtestCatch([&] { Grammar.validationRule(1, 0); }).description()));
   COLerror Error = VXMtestCatch([&] { Grammar.setFieldType(0, nullptr); });
   EXPECT_EQ("Failed precondition: pCompositeGrammar != NULL", VXMtestText(Error.description()));
   EXPECT_EQ("VXMsegmentGrammar", VXMtestText(Error.file()));
   // The refused call must leave the earlier type in place.
   EXPECT_EQ(pSI, Grammar.fieldType(0));
   // The null type is refused before the index is looked at.
   Error = VXMtestCatch([&] { Grammar.setFieldType(7, nullptr); });
   EXPECT_EQ("Failed precondition: pCompositeGrammar != NULL", VXMtestText(Error.description()));
   // Field 0 exists but has no rules, so the field check passes and the rule list's own bounds
   // check fails, hence the different text.
   Error = VXMtestCatch([&] { Grammar.validationRule(0, 0); });
   EXPECT_EQ("Failed precondition: n >= 0 && n < size_", VXMtestText(Error.description()));
}

TEST_F(SegmentFixture, InsertRemoveAndTypedInsert)
{
   addFields({"A", "B"});
   // An insertion index equal to the count is allowed and appends. Inserting at 0 afterwards
   // shifts the rest, giving Z, A, B, C.
   Grammar.addFieldAt(2);
   Grammar.setFieldName(2, "C");
   Grammar.addFieldAt(0);
   Grammar.setFieldName(0, "Z");
   EXPECT_EQ("ZABC", fieldNames());
   // There are four fields now, so 4 would still append and 5 is the first index refused.
   COLerror Error = VXMtestCatch([&] { Grammar.addFieldAt(5); });
   EXPECT_EQ("Failed precondition: FieldIndex <= countOfField()", VXMtestText(Error.description()));
   Grammar.removeField(1);
   EXPECT_EQ("ZBC", fieldNames());
   // Removal needs an existing field, so here the count itself, 3, is refused, unlike for
   // insertion.
   Error = VXMtestCatch([&] { Grammar.removeField(3); });
   EXPECT_EQ("Failed precondition: FieldIndex < countOfField()", VXMtestText(Error.description()));

   // This free function inserts the field and gives it a composite type in one call; the expected
   // type is SI, not ST.
   VXMsegmentGrammarAddFieldAt(Grammar, 1);
   EXPECT_EQ(pSI, Grammar.fieldType(1));
   EXPECT_EQ(4u, Grammar.countOfField());
}

// The segment's and each field's name, shared by every tree node labelled with it, is one object
// until a rename, and the new name afterwards: no tree made after a rename is labelled with the
// old one.
TEST_F(SegmentFixture, SharedNamesFollowRenames)
{
   addFields({"A", "B"});
   COLsharedString& Field = Grammar.sharedFieldName(1);
   // Addresses are compared, not text: equal text in two separate objects would not satisfy the
   // sharing rule.
   EXPECT_EQ(&Field, &Grammar.sharedFieldName(1));
   EXPECT_EQ("B", VXMtestText(Field.text()));
   COLsharedString& Segment = Grammar.sharedName();
   EXPECT_EQ(&Segment, &Grammar.sharedName());
   EXPECT_EQ("ZZ1", VXMtestText(Segment.text()));
   // The name is fetched again after the rename. The reference taken earlier is not read any more,
   // so the test promises nothing about what it then holds.
   Grammar.setFieldName(1, "Renamed");
   EXPECT_EQ("Renamed", VXMtestText(Grammar.sharedFieldName(1).text()));
   EXPECT_EQ("A", VXMtestText(Grammar.sharedFieldName(0).text()));
   Grammar.setName("ZZ2");
   EXPECT_EQ("ZZ2", VXMtestText(Grammar.sharedName().text()));
}

TEST(VXMsegmentGrammar, TypedInsertNeedsAComposite)
{
   VXMengineInternal Engine;
   VXMsegmentGrammar Grammar;
   Grammar.setRootEngine(&Engine);
   // The new engine has no composites. The call must fail before it inserts anything, or an
   // untyped field would be left behind; the count of 0 afterwards proves it.
   COLerror Error = VXMtestCatch([&] { VXMsegmentGrammarAddFieldAt(Grammar, 0); });
   EXPECT_EQ("Segment `' of configuration `default' cannot take a field: the configuration has "
             "no composite to type it.",
             VXMtestText(Error.description()));
   EXPECT_EQ(0u, Grammar.countOfField());
   Error = VXMtestCatch([&] { Grammar.setRootEngine(nullptr); });
   EXPECT_EQ("Failed precondition: pEngine != NULL", VXMtestText(Error.description()));
}

TEST_F(SegmentFixture, MovingFieldsKeepsTheirRulesBound)
{
   addFields({"A", "B", "C", "D"});
   VXMsegmentValidationRule* pRule = Grammar.addValidationRule(0, 1);
   pRule->setName("on A");
   Grammar.fieldIncomingFunction(0).setCode("value = value");

   // The target is the field's index after the move, not a slot in the old order. Taking A out of
   // ABCD leaves BCD, and putting it in at 2 gives BCAD; inserting before old index 2 would have
   // given BACD.
   Grammar.moveField(0, 2);
   EXPECT_EQ("BCAD", fieldNames());
   EXPECT_EQ(pRule, Grammar.validationRule(2, 0));
   EXPECT_EQ(2u, pRule->fieldIndex());
   EXPECT_EQ("on A", VXMtestText(pRule->name()));
   EXPECT_TRUE(Grammar.fieldIncomingFunction(2).isValidAndCompiled());

   // D moves from 3 to 1 and pushes A from 2 to 3. The rule on A must therefore be rebound
   // although its own field was not the one moved.
   Grammar.moveField(3, 1);
   EXPECT_EQ("BDCA", fieldNames());
   EXPECT_EQ(3u, pRule->fieldIndex());

   struct Case
   {
      unsigned From, To;
      const char* Text;
   };
   // With four fields, 4 is valid as a target but not as a source. Each refused move must also
   // leave the order untouched.
   const Case Refused[] = {
       {0, 5, "Failed precondition: ToIndex <= countOfField()"},
       {4, 0, "Failed precondition: FromIndex < countOfField()"},
   };
   for (const Case& C : Refused)
   {
      COLerror Error = VXMtestCatch([&] { Grammar.moveField(C.From, C.To); });
      EXPECT_EQ(C.Text, VXMtestText(Error.description()));
      EXPECT_EQ("BDCA", fieldNames());
   }
   // Onto its own place: nothing moves.
   Grammar.moveField(1, 1);
   EXPECT_EQ("BDCA", fieldNames());
   // The count as target appends; the rule follows its field.
   Grammar.moveField(3, 4);
   EXPECT_EQ("BDCA", fieldNames());
   // B goes to the end, so A slides from 3 to 2 and its rule's index drops with it.
   Grammar.moveField(0, 4);
   EXPECT_EQ("DCAB", fieldNames());
   EXPECT_EQ(2u, pRule->fieldIndex());
}

TEST_F(SegmentFixture, RemovingAFieldRebindsTheRulesAfterIt)
{
   addFields({"A", "B", "C"});
   // This rule sits on C, the last field, while the next one sits on A and goes away together with
   // that field.
   VXMsegmentValidationRule* pRule = Grammar.addValidationRule(2, 0);
   Grammar.addValidationRule(0, 0);
   Grammar.removeField(0);
   EXPECT_EQ(1u, pRule->fieldIndex());
   EXPECT_EQ("C", VXMtestText(pRule->failureError().parameter("FieldName")));
   // The error counts fields from 1, so the rule's field index of 1 is reported as "2".
   EXPECT_EQ("2", VXMtestText(pRule->failureError().parameter("FieldIndex")));
}

TEST_F(SegmentFixture, CopiesAndAssignmentsRebindRules)
{
   addFields({"A", "B"});
   Grammar.setDescription("Test segment");
   Grammar.setHasDelimiters(false);
   Grammar.addIdentifier();
   Grammar.identifier(0).setValue("X");
   // The address is changed in place through the returned reference, which also extends it to one
   // level.
   Grammar.identifier(0).nodeAddress().setNodeIndex(0, 1);
   VXMsegmentValidationRule* pRule = Grammar.addValidationRule(1, 1);
   pRule->setProperty("RegularExpression", "^B$");
   Grammar.fieldOutgoingFunction(1).setCode("value = 'x'");

   VXMsegmentGrammar Copy(Grammar);
   EXPECT_TRUE(Copy.hasSameIdentity(Grammar));
   EXPECT_EQ(&Engine, Copy.rootEngine());
   EXPECT_FALSE(Copy.hasDelimiters());
   EXPECT_EQ("AB", VXMtestText(Copy.fieldName(0)) + VXMtestText(Copy.fieldName(1)));
   // The copy needs rule objects of its own that point to itself. Sharing them, or keeping the old
   // grammar pointer, would tie the copy to the source's fields and lifetime.
   VXMsegmentValidationRule* pCopiedRule = Copy.validationRule(1, 0);
   EXPECT_NE(pRule, pCopiedRule);
   EXPECT_EQ(&Copy, pCopiedRule->segmentGrammar());
   EXPECT_EQ("^B$", VXMtestText(pCopiedRule->property("RegularExpression")));
   EXPECT_TRUE(Copy.fieldOutgoingFunction(1).isValidAndCompiled());
   EXPECT_TRUE(Copy.identifier(0).matches("aXb"));

   VXMengineInternal OtherEngine;
   VXMsegmentGrammar Target;
   Target.setRootEngine(&OtherEngine);
   // Copy construction takes over the source's engine, but assignment keeps the target's. The
   // scripts must then be compiled for the target's Python engine instead of staying bound to the
   // source's.
   Target = Grammar;
   EXPECT_EQ(&OtherEngine, Target.rootEngine());
   EXPECT_EQ(OtherEngine.pythonEngine(), Target.fieldOutgoingFunction(1).engine());
   EXPECT_TRUE(Target.fieldOutgoingFunction(1).isValidAndCompiled());
   EXPECT_EQ(&Target, Target.validationRule(1, 0)->segmentGrammar());
   // Rebinding must touch the target's rules alone; the source's rule still points to the source.
   EXPECT_EQ(&Grammar, pRule->segmentGrammar());
}

TEST(VXMsegmentIdentifier, DefaultAndAddedIdentifiers)
{
   // An identifier made on its own has no valid pattern yet and matches nothing, whereas one added
   // through a grammar, as below, starts with a valid pattern that accepts every text tried here.
   VXMsegmentIdentifier Alone;
   EXPECT_FALSE(Alone.validRegex());
   EXPECT_FALSE(Alone.matches("abc"));
   EXPECT_FALSE(Alone.matchesEmpty());
   EXPECT_EQ(0u, Alone.nodeAddress().depth());

   VXMsegmentGrammar Grammar;
   Grammar.addIdentifier();
   const VXMsegmentIdentifier& Added = Grammar.identifier(0);
   EXPECT_TRUE(Added.validRegex());
   EXPECT_TRUE(Added.matches("anything"));
   EXPECT_TRUE(Added.matches(""));
   EXPECT_TRUE(Added.matchesEmpty());
   EXPECT_EQ("", VXMtestText(Added.value()));
}

TEST(VXMsegmentIdentifier, PatternMatching)
{
   VXMsegmentIdentifier Identifier;
   Identifier.setValue("AB");
   // Matching searches anywhere in the text and respects case; a pattern needs ^ and $ to cover
   // the whole text.
   EXPECT_TRUE(Identifier.matches("XABY"));
   EXPECT_FALSE(Identifier.matches("ab"));
   EXPECT_FALSE(Identifier.matchesEmpty());
   // The length limits what is searched: 3 characters give "XAB", which contains AB, while 2 give
   // "XA", which does not.
   EXPECT_TRUE(Identifier.matchesBuffer("XABY", 3));
   EXPECT_FALSE(Identifier.matchesBuffer("XABY", 2));
   Identifier.setValue("^AB$");
   EXPECT_FALSE(Identifier.matches("XABY"));
   EXPECT_TRUE(Identifier.matches("AB"));
   Identifier.setValue("^$");
   EXPECT_TRUE(Identifier.matchesEmpty());
   // A null buffer of length 0 counts as empty text.
   EXPECT_TRUE(Identifier.matchesBuffer(nullptr, 0));
   // A pattern that does not compile raises no error. Its text stays readable, an error message is
   // available, and every kind of match returns false, even against the identical text.
   Identifier.setValue("(AB");
   EXPECT_FALSE(Identifier.validRegex());
   EXPECT_EQ("(AB", VXMtestText(Identifier.value()));
   EXPECT_NE("", VXMtestText(Identifier.errorMessage()));
   EXPECT_FALSE(Identifier.matches("(AB"));
   EXPECT_FALSE(Identifier.matchesEmpty());
   EXPECT_FALSE(Identifier.matchesBuffer("(AB", 3));
}

TEST(VXMsegmentGrammar, IdentifierListAndFullName)
{
   VXMsegmentGrammar Grammar;
   Grammar.setName("ZZ1");
   EXPECT_EQ("ZZ1", VXMtestText(Grammar.fullName()));
   // The brackets appear as soon as there is one identifier, and the values are joined by a hyphen
   // in list order.
   Grammar.addIdentifier();
   EXPECT_EQ("ZZ1[]", VXMtestText(Grammar.fullName()));
   Grammar.identifier(0).setValue("B");
   Grammar.addIdentifierAt(0);
   Grammar.identifier(0).setValue("A");
   EXPECT_EQ("ZZ1[A-B]", VXMtestText(Grammar.fullName()));
   COLerror Error = VXMtestCatch([&] { Grammar.addIdentifierAt(3); });
   EXPECT_EQ("Failed precondition: ItemIndex >= 0 && ItemIndex <= size_",
             VXMtestText(Error.description()));
   Error = VXMtestCatch([&] { Grammar.identifier(2); });
   EXPECT_EQ("Failed precondition: n >= 0 && n < size_", VXMtestText(Error.description()));
   Grammar.removeIdentifier(0);
   EXPECT_EQ("ZZ1[B]", VXMtestText(Grammar.fullName()));
   Error = VXMtestCatch([&] { Grammar.removeIdentifier(1); });
   EXPECT_EQ("Failed precondition: ItemIndex >= 0 && ItemIndex < size_",
             VXMtestText(Error.description()));
}

TEST(VXMsegmentGrammar, Identity)
{
   VXMsegmentGrammar Left;
   Left.setName("ZZ1");
   Left.addIdentifier();
   Left.identifier(0).setValue("A");
   Left.identifier(0).nodeAddress().setNodeAndRepeatIndex(0, 2, 0);
   VXMsegmentGrammar Right(Left);
   // Identity leaves fields out: Right has one more field than Left and still counts as the same
   // segment.
   Right.addField();
   EXPECT_TRUE(Left.hasSameIdentity(Right));

   // Just the repeat index differs here. Right is reset from Left before each later case, so every
   // inequality is caused by a single change.
   Right.identifier(0).nodeAddress().setRepeatIndex(0, 1);
   EXPECT_FALSE(Left.hasSameIdentity(Right));
   Right = Left;
   Right.setDescription("other");
   EXPECT_FALSE(Left.hasSameIdentity(Right));
   Right = Left;
   Right.identifier(0).setValue("B");
   EXPECT_FALSE(Left.hasSameIdentity(Right));
   Right = Left;
   Right.addIdentifier();
   EXPECT_FALSE(Left.hasSameIdentity(Right));
   Right = Left;
   Right.setName("ZZ2");
   EXPECT_FALSE(Left.hasSameIdentity(Right));
}

TEST_F(SegmentFixture, Dump)
{
   EXPECT_EQ("Segment: ZZ1\n", VXMtestPrint(Grammar));
   Grammar.addField();
   Grammar.setFieldName(0, "Set ID");
   Grammar.setFieldType(0, pSI);
   EXPECT_EQ("Segment: ZZ1\n  Field[1] Set ID (SI) Max Repeat = 0\n", VXMtestPrint(Grammar));

   addFields({"Name"});
   Grammar.setFieldMaxRepeats(1, 4294967295u);
   COLstring Text;
   {
      // The inner scope ends the stream's life before the text is read.
      COLostream Stream(Text);
      // The full dump puts the prefix on every line and ends each with a newline, while dumpField
      // writes no newline, so the last expected line has none. Field numbers in both start at 1.
      Grammar.dump(Stream, "> ");
      Grammar.dumpField(Stream, 1, "");
   }
   EXPECT_EQ("> Segment: ZZ1\n>   Field[1] Set ID (SI) Max Repeat = 0\n"
             ">   Field[2] Name (ST) Max Repeat = 4294967295\n"
             "Field[2] Name (ST) Max Repeat = 4294967295",
             VXMtestText(Text));

   // A field without a type yet shows an empty type name.
   Grammar.addField();
   COLstring Untyped;
   {
      COLostream Stream(Untyped);
      Grammar.dumpField(Stream, 2, "");
   }
   EXPECT_EQ("Field[3]  () Max Repeat = 0", VXMtestText(Untyped));
}
