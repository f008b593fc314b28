/*
 * Checks an ordered list of text values that may hold empty and repeated entries. The tests build
 * a list with fill, change it by index, and compare the whole content through dump, so a wrong
 * shift of the neighbours shows up as well as a wrong value.
 */
#include "../../src/VXM/VXMenumerationGrammar.h"

#include "VXMtestSupport.h"

#include <initializer_list>

namespace
{
void fill(VXMenumerationGrammar& Grammar, std::initializer_list<const char*> Values)
{
   for (const char* Value : Values)
   {
      // addValue appends an empty value, so the text has to be set at the last index afterwards.
      Grammar.addValue();
      Grammar.setValueAt(Grammar.countOfEnumItem() - 1, Value);
   }
}

std::string dump(const VXMenumerationGrammar& Grammar)
{
   return VXMdumpText([&](COLostream& S) { VXMenumerationGrammarDump(S, Grammar); });
}
} // namespace

TEST(VXMenumerationGrammar, ValuesInsertAndDump)
{
   VXMenumerationGrammar Grammar;
   EXPECT_EQ("[]", dump(Grammar));
   fill(Grammar, {"A", "B"});
   Grammar.insertValueAt(0);
   EXPECT_EQ("[,A,B]", dump(Grammar));
   // An index equal to the count appends; with four values afterwards, 5 is the first index
   // refused.
   Grammar.insertValueAt(3);
   EXPECT_EQ("[,A,B,]", dump(Grammar));
   VXM_EXPECT_PRE(Grammar.insertValueAt(5), "ItemIndex <= pMember->Enum.size()");
   VXM_EXPECT_PRE(Grammar.valueAt(4), "ItemIndex < pMember->Enum.size()");
   VXM_EXPECT_PRE(Grammar.setValueAt(4, "X"), "ItemIndex < pMember->Enum.size()");
   VXM_EXPECT_PRE(Grammar.removeValueAt(4), "ItemIndex < pMember->Enum.size()");
   Grammar.removeValueAt(3);
   Grammar.removeValueAt(0);
   Grammar.addValue();
   Grammar.setValueAt(2, "A");
   EXPECT_EQ("[A,B,A]", dump(Grammar));
}

TEST(VXMenumerationGrammar, MoveValue)
{
   VXMenumerationGrammar Grammar;
   fill(Grammar, {"A", "B", "C"});
   Grammar.moveValue(2, 0);
   EXPECT_EQ("[C,A,B]", dump(Grammar));
   // The target is the index the value has after the move: C goes from 0 to 2 and ends up last.
   // That is why 3, the count, is refused although an insertion would accept it.
   Grammar.moveValue(0, 2);
   EXPECT_EQ("[A,B,C]", dump(Grammar));
   VXM_EXPECT_PRE(Grammar.moveValue(0, 3), "ToIndex < this->countOfEnumItem()");
   VXM_EXPECT_PRE(Grammar.moveValue(1, 1), "FromIndex != ToIndex");
   VXM_EXPECT_PRE(Grammar.moveValue(3, 0), "FromIndex < this->countOfEnumItem()");
   EXPECT_EQ("[A,B,C]", dump(Grammar));
}

TEST(VXMenumerationGrammar, HasValueIsExact)
{
   VXMenumerationGrammar Grammar;
   EXPECT_FALSE(Grammar.hasValue(""));
   fill(Grammar, {"Male", "Female"});
   EXPECT_TRUE(Grammar.hasValue("Male"));
   EXPECT_FALSE(Grammar.hasValue("male"));
   EXPECT_FALSE(Grammar.hasValue("Mal"));
   EXPECT_FALSE(Grammar.hasValue(""));
   Grammar.addValue();
   // The empty text is a value like the others: it is found once an entry holds it, not in an
   // empty list.
   EXPECT_TRUE(Grammar.hasValue(""));
}

TEST(VXMenumerationGrammar, CopyIsIndependent)
{
   VXMenumerationGrammar Source;
   Source.setName("Sex");
   Source.setDescription("administrative sex");
   fill(Source, {"M", "F"});
   VXMenumerationGrammar Copy(Source);
   VXMenumerationGrammar Assigned;
   Assigned = Source;
   // Changing the source after both copies were made would show in them if they shared its values.
   Source.setValueAt(0, "U");
   for (const VXMenumerationGrammar* p : {&Copy, &Assigned})
   {
      EXPECT_EQ(COLstring("Sex"), p->name());
      EXPECT_EQ(COLstring("administrative sex"), p->description());
      EXPECT_EQ("[M,F]", dump(*p));
   }
}
