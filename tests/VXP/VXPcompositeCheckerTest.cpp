/*
 * Checks how an untyped field becomes a typed value or composite under a grammar, and how the
 * generating side reports fields that are missing or in excess. Most tests go through check(),
 * which parses a small message into Tree and types one field of it into pTyped. The value state
 * tells the outcome apart from the value: the leaf cases show 0 for an empty field, 1 for a
 * converted one, 2 for text that could not be converted and 3 for the explicit null "".
 */
#include "../../src/VXP/VXPcompositeChecker.h"
#include "../../src/VXP/VXPcompositeGenerator.h"

#include "../../src/SCC/SCCescaper.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdateTimeInternal.h"
#include "../../src/VXP/VXPparser.h"
#include "../../src/VXP/VXPtypedMessageTree.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "VXPdefinitionSupport.h"
#include "VXPtestSupport.h"

#include <climits>
#include <clocale>
#include <string>

namespace
{
class VXPcompositeCheckerTest : public ::testing::Test
{
protected:
   // Reads the configuration of Def, which is therefore declared before Escaper.
   VXPcompositeCheckerTest() : Escaper(Def.Engine.config()) {}

   // Types field 1 of a "ZZZ|<Field>" segment through Grammar into a fresh typed node.
   VXMtypedMessageTree& check(const std::string& Field, const VXMcompositeGrammar& Grammar)
   {
      // The MSH segment in front tells the parser the separators, so the field stands in segment 1
      // of the tree, as child 1 behind the segment name.
      VXPparser Parser(Def.Engine.config());
      std::string Message = "MSH|^~\\&|A\rZZZ|" + Field + "\r";
      VXPparseToUntypedTree(COLstring(std::string_view(Message)), Parser, Escaper, Tree);
      pTyped = COLref<VXMtypedMessageTree>(new VXMtypedMessageTree);
      VXPcompositeChecker::checkComposite(Tree.node(1, 0).node(1, 0), *pTyped, Grammar, Escaper,
                                          Tree.buffer(), false);
      // The node belongs to pTyped, which the next call replaces. A returned reference may be used
      // only until then.
      return *pTyped;
   }

   VXPtestDefinition Def;
   SCCescaper Escaper;
   VXMuntypedMessageTree Tree;
   COLref<VXMtypedMessageTree> pTyped;
};
} // namespace

TEST_F(VXPcompositeCheckerTest, LeavesByDataType)
{
   struct Case
   {
      const char* Field;
      // A pointer to a member, because the table names the grammar only by its place in the
      // definition; Def.*C.Grammar looks it up in the fixture.
      VXMcompositeGrammar* VXPtestDefinition::*Grammar;
      int32_t State;
      std::string Text;
   };
   // Numbers are read up to the first character that does not fit: 12abc gives 12, and abc gives 0
   // and still counts as converted. Only digits too large for 64 bits leave state 2.
   const Case Cases[] = {
       {"abc", &VXPtestDefinition::ST, 1, "abc"},
       {"a\\F\\b\\T\\c", &VXPtestDefinition::ST, 1, "a|b&c"},
       // Malformed sequences are copied leniently on the parse road.
       {"a\\Qb", &VXPtestDefinition::ST, 1, "a\\Qb"},
       {"\"\"", &VXPtestDefinition::ST, 3, "\"\""},
       {"12abc", &VXPtestDefinition::NM, 1, "12"},
       {"1a", &VXPtestDefinition::NM, 1, "1"},
       {" -7", &VXPtestDefinition::NM, 1, "-7"},
       // Digits beyond 64 bits stand for no number: the text is kept, marked not converted.
       {"99999999999999999999999x", &VXPtestDefinition::NM, 2, "99999999999999999999999x"},
       {"abc", &VXPtestDefinition::NM, 1, "0"},
       {"\"\"", &VXPtestDefinition::NM, 3, "0"},
       {"3.25kg", &VXPtestDefinition::DB, 1, "3.250000"},
       {"", &VXPtestDefinition::ST, 0, "0"},
   };
   for (const Case& C : Cases)
   {
      VXMtypedMessageTree& Typed = check(C.Field, *(Def.*C.Grammar));
      EXPECT_EQ(0u, Typed.countOfSubNode()) << C.Field;
      EXPECT_EQ(C.State, Typed.valueState()) << C.Field;
      EXPECT_EQ(C.Text, std::string(Typed.valueAsString().c_str())) << C.Field;
   }
}

TEST_F(VXPcompositeCheckerTest, NumbersDoNotOverflowOrFollowTheLocale)
{
   struct Case
   {
      const char* Text;
      bool Fits;
      long long Number;
   };
   // The limits are tested one step to either side. The lowest value fits although its positive
   // counterpart does not, so the sign has to be part of the range check. Leading zeros do not
   // count: 27 digits that amount to 12 still fit.
   const Case Cases[] = {
       {"99999999999999999999999", false, 5},   {"-99999999999999999999999", false, 5},
       {"9223372036854775808", false, 5},       {"-9223372036854775809", false, 5},
       {"-9223372036854775808", true, LLONG_MIN}, {"9223372036854775807x", true, LLONG_MAX},
       {"+", true, 0},                          {"000000000000000000000000012", true, 12},
   };
   for (const Case& C : Cases)
   {
      // Starts at 5 to show that a number that does not fit leaves the variable untouched.
      long long Number = 5;
      EXPECT_EQ(C.Fits, VXPreadLenientInteger(C.Text, Number)) << C.Text;
      EXPECT_EQ(C.Number, Number) << C.Text;
   }
   // A locale with a decimal comma does not change how 2.5 reads.
   if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr)
   {
      EXPECT_EQ(2.5, VXPreadLenientDouble("2.5"));
      // The locale belongs to the whole process, so it is put back for the tests that run after
      // this one. On a system without the German locale this part is skipped.
      std::setlocale(LC_NUMERIC, "C");
   }
   // A leading blank is skipped, the exponent is read, and the x ends the number.
   EXPECT_EQ(2.5, VXPreadLenientDouble(" 2.5e0x"));
   EXPECT_EQ(0.0, VXPreadLenientDouble("x"));
}

TEST_F(VXPcompositeCheckerTest, CompositesTakeComponentsUpToTheGrammar)
{
   // XPN has two fields, so the third component is dropped without an error. Typed components
   // count from 0, unlike the fields of an untyped segment.
   VXMtypedMessageTree& Full = check("Smith^John^Extra", *Def.XPN);
   ASSERT_EQ(2u, Full.countOfSubNode());
   EXPECT_EQ("Smith", std::string(Full.node(0, 0).getString().c_str()));
   EXPECT_EQ("John", std::string(Full.node(1, 0).getString().c_str()));

   // A plain value where components were expected is the first component.
   VXMtypedMessageTree& Plain = check("Smith", *Def.XPN);
   ASSERT_EQ(1u, Plain.countOfSubNode());
   EXPECT_EQ("Smith", std::string(Plain.node(0, 0).getString().c_str()));

   // An absent composite is marked null and keeps the untouched state.
   VXMtypedMessageTree& Absent = check("", *Def.XPN);
   EXPECT_EQ(0u, Absent.countOfSubNode());
   EXPECT_TRUE(Absent.isNull());
   EXPECT_EQ(2, Absent.valueState());

   // A nested composite types its sub-components.
   VXMtypedMessageTree& Nested = check("12^Smith&John", *Def.CX);
   // CX types its first component as a number and its second as an XPN, whose parts arrive
   // separated by &.
   ASSERT_EQ(2u, Nested.countOfSubNode());
   EXPECT_EQ(12, Nested.node(0, 0).getInteger());
   ASSERT_EQ(2u, Nested.node(1, 0).countOfSubNode());
   EXPECT_EQ("John", std::string(Nested.node(1, 0).node(1, 0).getString().c_str()));

   // A leaf that arrives with components takes the first.
   VXMtypedMessageTree& Leaf = check("7^8", *Def.NM);
   EXPECT_EQ(7, Leaf.getInteger());
}

TEST_F(VXPcompositeCheckerTest, DateTimes)
{
   VXMtypedMessageTree& Valid = check("202403011230", *Def.TS);
   EXPECT_EQ(1, Valid.valueState());
   EXPECT_EQ(2024, Valid.getDateTime().year());
   EXPECT_EQ(30, Valid.getDateTime().minute());

   // A date that does not exist keeps state 2 and the value the parser left.
   VXMtypedMessageTree& Invalid = check("20240231", *Def.TS);
   EXPECT_EQ(2, Invalid.valueState());
   EXPECT_EQ(VXMdateTimeType, Invalid.type());

   // Four digits would be a year, but the letter behind them makes the whole text unconvertible,
   // unlike in a number.
   VXMtypedMessageTree& Letters = check("2024x", *Def.TS);
   EXPECT_EQ(2, Letters.valueState());

   // A grammar that requires all fields rejects a text that ends early.
   VXM_EXPECT_ERROR(check("20240301", *Def.TSALL),
                    "Invalid date/time format '20240301'. It might be an idea to change the "
                    "Date/Time format 'TSALL' to *not* require all the date/time fields.",
                    0x80000600);
}

TEST_F(VXPcompositeCheckerTest, ContractFailures)
{
   VXMuntypedMessageTree Node;
   VXMtypedMessageTree Typed;
   // The macro compares the text of the condition that failed. The buffer is required even for an
   // empty node.
   VXM_EXPECT_PRE(VXPcompositeChecker::checkComposite(Node, Typed, *Def.ST, Escaper, nullptr, false),
                  "pBuffer != NULL");
   VXMcompositeGrammar* pBroken = Def.composite("BROKEN", {VXMstringType, VXMstringType});
   // Makes the second field a composite without saying which one, a state the checker has to
   // refuse.
   pBroken->field(1)->setDataType(VXMcompositeType);
   // Called only to fill Tree: the value needs two components, or the checker would not get as far
   // as the broken second field.
   check("a^b", *Def.XPN);
   VXMuntypedMessageTree& Field = Tree.node(1, 0).node(1, 0);
   VXM_EXPECT_PRE(VXPcompositeChecker::checkComposite(Field, Typed, *pBroken, Escaper,
                                                      Tree.buffer(), false),
                  "Grammar.fieldCompositeType(FieldIndex) != NULL");
}

TEST_F(VXPcompositeCheckerTest, GenerationSideFieldCheck)
{
   VXMcompositeGrammar* pFive = Def.composite(
       "FIVE", {VXMstringType, VXMstringType, VXMstringType, VXMstringType, VXMstringType});
   // Field indexes count from 0, so 3 and 4 appear in the message as Field[4] and Field[5].
   pFive->setFieldIsRequired(3, true);
   pFive->setFieldIsRequired(4, true);
   VXMtypedMessageTree Typed;
   // Creates the node at index 1, which leaves both required fields without one. They are reported
   // together in a single error on the composite itself.
   Typed.makeNode(1, 0);
   VXMuntypedMessageTree Untyped;
   bool AllWell = true;
   VXPcompositeGenerator::checkFields(Typed, Untyped, *pFive, AllWell);
   EXPECT_FALSE(AllWell);
   ASSERT_EQ(1u, Untyped.countOfError());
   EXPECT_EQ(0u, Untyped.errorCode(0));
   EXPECT_EQ("Required fields missing:  Field[4] C4(String) Field[5] C5(String)",
             std::string(Untyped.errorDescription(0).c_str()));

   // Extra information is a warning on the untyped sub-node; the flag stays.
   VXMtypedMessageTree Wide;
   // A node at index 3 makes four children where XPN has two fields, so the children 2 and 3 each
   // get a warning.
   Wide.makeNode(3, 0);
   VXMuntypedMessageTree Written;
   // Set again because the call above cleared it; otherwise the check could not show that a
   // warning leaves it alone.
   AllWell = true;
   VXPcompositeGenerator::checkFields(Wide, Written, *Def.XPN, AllWell);
   EXPECT_TRUE(AllWell);
   EXPECT_EQ(0u, Written.countOfError());
   EXPECT_EQ("Warning extra field information ignored.",
             std::string(Written.node(2, 0).errorDescription(0).c_str()));
   EXPECT_EQ(2u, Written.node(3, 0).errorCode(0));
}
