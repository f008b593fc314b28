/*
 * Checks the mask of a date time grammar, an ordered list of codes for parts such as year or
 * month, and the text form made from it. The tests fill a mask, change its order and read it back
 * as a vector, or compare its dump, where brackets mark the optional parts. Copying and assignment
 * are checked for what they do with the root engine.
 */
#include "../../src/VXM/VXMdateTimeGrammar.h"

#include "VXMtestSupport.h"

#include <initializer_list>
#include <vector>

namespace
{
using G = VXMdateTimeGrammar;

// Appends to the existing items. A new item starts with code 0, so each one is added first and
// then given its code.
void setMask(VXMdateTimeGrammar& Grammar, std::initializer_list<uint32_t> Codes)
{
   for (uint32_t Code : Codes)
   {
      Grammar.addMaskItem();
      Grammar.setMaskItem(Grammar.countOfMaskItem() - 1, Code);
   }
}

std::vector<uint32_t> mask(const VXMdateTimeGrammar& Grammar)
{
   std::vector<uint32_t> Codes;
   for (unsigned i = 0; i < Grammar.countOfMaskItem(); ++i)
      Codes.push_back(Grammar.maskItem(i));
   return Codes;
}

std::string dump(const VXMdateTimeGrammar& Grammar)
{
   return VXMdumpText([&](COLostream& S) { VXMdateTimeGrammarDump(S, Grammar); });
}
} // namespace

TEST(VXMdateTimeGrammar, NewGrammarAndAddedItems)
{
   VXMdateTimeGrammar Grammar;
   EXPECT_EQ(0u, Grammar.countOfMaskItem());
   EXPECT_FALSE(Grammar.allFieldsRequired());
   EXPECT_EQ(nullptr, Grammar.rootEngine());
   Grammar.addMaskItem();
   Grammar.addMaskItem();
   // Code 0 is the year, so two fresh items print as two years; duplicates are accepted.
   EXPECT_EQ((std::vector<uint32_t>{0, 0}), mask(Grammar));
   EXPECT_EQ("YYYY[YYYY]", dump(Grammar));
   Grammar.setMaskItem(1, G::Month);
   // Index 2 is the count here and appends, then index 0 inserts in front: {0, 2} becomes {0, 2,
   // 0} and then {0, 0, 2, 0}.
   Grammar.addMaskItemAt(2);
   Grammar.addMaskItemAt(0);
   EXPECT_EQ((std::vector<uint32_t>{0, 0, 2, 0}), mask(Grammar));
   VXM_EXPECT_PRE(Grammar.addMaskItemAt(5), "ItemIndex >= 0 && ItemIndex <= size_");
   Grammar.removeMaskItem(0);
   EXPECT_EQ((std::vector<uint32_t>{0, 2, 0}), mask(Grammar));
   VXM_EXPECT_PRE(Grammar.removeMaskItem(3), "ItemIndex < pMember->MaskVector.size()");
   VXM_EXPECT_PRE(Grammar.maskItem(3), "ItemIndex < pMember->MaskVector.size()");
   VXM_EXPECT_PRE(Grammar.setMaskItem(3, 0), "ItemIndex < pMember->MaskVector.size()");
}

TEST(VXMdateTimeGrammar, MoveMaskItem)
{
   VXMdateTimeGrammar Grammar;
   setMask(Grammar, {G::Year, G::Month, G::Day, G::Hour});
   // The target is the final index, so the year moves to the end. The count itself is not a valid
   // target here, as the refused move to 4 shows.
   Grammar.moveMaskItem(0, 3);
   EXPECT_EQ((std::vector<uint32_t>{2, 3, 16, 0}), mask(Grammar));
   Grammar.moveMaskItem(2, 0);
   EXPECT_EQ((std::vector<uint32_t>{16, 2, 3, 0}), mask(Grammar));
   VXM_EXPECT_PRE(Grammar.moveMaskItem(0, 4), "ToIndex < countOfMaskItem()");
   Grammar.moveMaskItem(1, 1);
   VXM_EXPECT_PRE(Grammar.moveMaskItem(4, 1), "FromIndex < countOfMaskItem()");
   EXPECT_EQ((std::vector<uint32_t>{16, 2, 3, 0}), mask(Grammar));
}

TEST(VXMdateTimeGrammar, DumpForms)
{
   struct Case
   {
      std::initializer_list<uint32_t> Codes;
      bool AllRequired;
      const char* Expected;
   };
   // Unless all parts are required, each item after the first opens a bracket, and these close
   // together. A zone, code 48, in last place gets a bracket of its own outside that nest, even as
   // the only item; in front of another item it is printed plainly. Code 1 has no text and prints
   // as unknown.
   const Case Cases[] = {
       {{0, 2, 3, 16, 18, 32, 33, 48}, false, "YYYY[MM[DD[HH[mm[SS[.SSSS]]]]]][+/-ZZZZ]"},
       {{0, 2, 3, 16, 18, 32}, true, "YYYYMMDDHHmmSS"},
       {{16, 18}, true, "HHmm"},
       {{16, 18}, false, "HH[mm]"},
       {{48}, false, "[+/-ZZZZ]"},
       {{48}, true, "+/-ZZZZ"},
       {{}, false, ""},
       {{}, true, ""},
       {{1, 0}, false, "!Unknown![YYYY]"},
       {{48, 0}, false, "+/-ZZZZ[YYYY]"},
   };
   for (const Case& C : Cases)
   {
      VXMdateTimeGrammar Grammar;
      setMask(Grammar, C.Codes);
      Grammar.setAllFieldsRequired(C.AllRequired);
      EXPECT_EQ(C.Expected, dump(Grammar));
   }
}

TEST(VXMdateTimeGrammar, CopyKeepsTheRootEngineAssignmentDoesNot)
{
   auto* pEngineA = reinterpret_cast<VXMengineInternal*>(0x1000);
   auto* pEngineB = reinterpret_cast<VXMengineInternal*>(0x2000);
   VXMdateTimeGrammar Source;
   Source.setRootEngine(pEngineA);
   Source.setName("TS");
   Source.setDescription("time stamp");
   Source.setAllFieldsRequired(true);
   setMask(Source, {G::Year, G::Month});

   VXMdateTimeGrammar Copy(Source);
   EXPECT_EQ(pEngineA, Copy.rootEngine());
   EXPECT_EQ(mask(Source), mask(Copy));

   VXMdateTimeGrammar Target;
   Target.setRootEngine(pEngineB);
   Target = Source;
   EXPECT_EQ(pEngineB, Target.rootEngine());
   EXPECT_EQ(COLstring("TS"), Target.name());
   EXPECT_EQ(COLstring("time stamp"), Target.description());
   EXPECT_TRUE(Target.allFieldsRequired());
   EXPECT_EQ(mask(Source), mask(Target));
   // Changing the source afterwards shows that the target has a mask of its own: its first item is
   // still 0, the year.
   Source.setMaskItem(0, G::Day);
   EXPECT_EQ(0u, Target.maskItem(0));
}
