/*
 * Checks that date/time text is read and written according to a mask of fields, with fractions and
 * zone offsets handled along the way. The helper grammar() builds a mask from a list of items and
 * shown() renders a value through its stream operator, so the table-driven cases can compare plain
 * text. Parsing is checked on its result, the value it leaves behind and, for zone offsets, how
 * far it moved the text pointer. Formatting also depends on an environment variable, which is
 * state of the whole process, so that test clears it before its first use and again afterwards.
 */
#include "../../src/VXP/VXPdateTime.h"

#include "../../src/VXM/VXMdateTimeGrammar.h"
#include "../../src/VXM/VXMdateTimeInternal.h"
#include "VXPtestSupport.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace
{
using Item = VXMdateTimeGrammar::VXMdateTimeInternalMaskItem;

// The name TS matters to callers: the error raised for a strict grammar quotes it.
VXMdateTimeGrammar grammar(std::initializer_list<Item> Items, bool AllRequired = false)
{
   VXMdateTimeGrammar Grammar;
   Grammar.setName("TS");
   for (Item I : Items)
   {
      // The item must be added before it is set, because the new slot's index is the count after
      // adding, less one.
      Grammar.addMaskItem();
      Grammar.setMaskItem(Grammar.countOfMaskItem() - 1, I);
   }
   Grammar.setAllFieldsRequired(AllRequired);
   return Grammar;
}

// The lists are named objects at namespace scope, so the arrays behind them outlive the calls that
// receive copies of the list.
const std::initializer_list<Item> FullMask = {
   VXMdateTimeGrammar::Year,   VXMdateTimeGrammar::Month,          VXMdateTimeGrammar::Day,
   VXMdateTimeGrammar::Hour,   VXMdateTimeGrammar::Minute,         VXMdateTimeGrammar::Second,
   VXMdateTimeGrammar::SecondFraction, VXMdateTimeGrammar::ZoneOffset};
const std::initializer_list<Item> SecondsMask = {
   VXMdateTimeGrammar::Year, VXMdateTimeGrammar::Month,  VXMdateTimeGrammar::Day,
   VXMdateTimeGrammar::Hour, VXMdateTimeGrammar::Minute, VXMdateTimeGrammar::Second};

std::string shown(const VXMdateTimeInternal& Value)
{
   return VXMdumpText([&](COLostream& Stream) { Stream << Value; });
}
} // namespace

TEST(VXPdateTime, ParsingByMask)
{
   const VXMdateTimeGrammar Grammar = grammar(FullMask);
   struct Case
   {
      const char* Text;
      bool Result;
      const char* Shown;
      double Fraction;
      int Offset;
   } Cases[] = {
      {"20240301123000", true, "2024/03/01 12:30:00", 0, 0},
      {"20240301", true, "2024/03/01 00:00:00", 0, 0},
      {"2024033", false, "(invalid)", 0, 0},             // day one digit short
      {"20240301240000", true, "2024/03/01 00:00:00", 0, 0}, // hour 24: midnight, same day
      {"20240301123000.5", true, "2024/03/01 12:30:00", 0.5, 0},
      {"20240301123000.5000+0100", true, "2024/03/01 12:30:00 +0100", 0.5, 60},
      {"20240301123000+0100trailing", true, "2024/03/01 12:30:00 +0100", 0, 60},
      {"20241301", false, "(invalid)", 0, 0},
      {"2024x301", false, "(invalid)", 0, 0},
   };
   for (const Case& C : Cases)
   {
      VXMdateTimeInternal Value;
      EXPECT_EQ(C.Result, VXPparseDateTime(Grammar, C.Text, Value)) << C.Text;
      EXPECT_EQ(C.Shown, shown(Value)) << C.Text;
      // Fraction and offset are compared just for valid values, so the zeros in the rows that
      // expect "(invalid)" are not checked.
      if (Value.status() == VXMdateTimeInternal::valid)
      {
         EXPECT_EQ(C.Fraction, Value.secondFraction()) << C.Text;
         EXPECT_EQ(C.Offset, Value.offsetInMinutes()) << C.Text;
      }
   }
   // A fraction ended by a zone offset does not read.
   VXMdateTimeInternal Value;
   // The same offset reads after four fraction digits, as in ".5000+0100" above. After the failure
   // the fraction is still 0.
   EXPECT_FALSE(VXPparseDateTime(Grammar, "20240301123000.5+0100", Value));
   EXPECT_EQ(0.0, Value.secondFraction());
   // Empty text and the HL7 null make the value null.
   for (const char* Null : {"", "\"\""})
   {
      // Starting from a real date shows that parsing clears the value, rather than leaving a fresh
      // one untouched.
      VXMdateTimeInternal Set(2000, 1, 1, 0, 0, 0);
      EXPECT_TRUE(VXPparseDateTime(Grammar, Null, Set));
      EXPECT_TRUE(Set.isNull());
   }
}

TEST(VXPdateTime, TimeOnlyAndAllFieldsRequired)
{
   VXMdateTimeInternal Value;
   EXPECT_TRUE(VXPparseDateTime(grammar({VXMdateTimeGrammar::Hour, VXMdateTimeGrammar::Minute}),
                                "0930", Value));
   // 09:30 is 9.5 hours, or about 0.3958 of a day, and the missing date adds nothing. The
   // tolerance allows for floating-point rounding.
   EXPECT_NEAR(9.5 / 24, Value.asDATE(), 1e-12);

   const VXMdateTimeGrammar Strict = grammar(SecondsMask, true);
   EXPECT_TRUE(VXPparseDateTime(Strict, "20240301123000", Value));
   // Eight digits fill three of the six required fields, so parsing raises an error instead of
   // returning false. The same text reads under the lenient mask above.
   VXM_EXPECT_ERROR(VXPparseDateTime(Strict, "20240301", Value),
                    "Invalid date/time format '20240301'. It might be an idea to change the "
                    "Date/Time format 'TS' to *not* require all the date/time fields.",
                    0x80000600);
   VXMdateTimeGrammar Odd = grammar({VXMdateTimeGrammar::Year});
   // Overwrites Year with code 7, which the parser answers with a failed precondition rather than
   // a false result.
   Odd.setMaskItem(0, 7);
   VXM_EXPECT_PRE(VXPparseDateTime(Odd, "2024", Value), "1==0");
}

TEST(VXPdateTime, ZoneOffsets)
{
   struct Case
   {
      const char* Text;
      bool Result;
      int Offset;
      size_t Used;
   } Cases[] = {{"+1", true, 60, 2},     {"+05", true, 300, 3},  {"+530", true, 330, 4},
                {"-0130", true, -90, 5}, {"+01301", true, 90, 5}, {"+", false, 0, 1},
                {"x0100", false, 0, 0}};
   for (const Case& C : Cases)
   {
      // VXPparseZoneOffset moves this pointer, and Used is the distance it moved. "+530" gives 5 *
      // 60 + 30 = 330, "+01301" stops after five characters, and a lone "+" is consumed even
      // though it fails.
      const char* Position = C.Text;
      int Offset = 0;
      EXPECT_EQ(C.Result, VXPparseZoneOffset(Position, Offset)) << C.Text;
      EXPECT_EQ(C.Offset, Offset) << C.Text;
      EXPECT_EQ(C.Used, static_cast<size_t>(Position - C.Text)) << C.Text;
   }
}

TEST(VXPdateTime, Formatting)
{
   ::unsetenv("VXM_PRINT_UNDEFINED_TIMEZONE");
   VXMdateTimeInternal Value(2024, 3, 1, 12, 30, 0);
   // The old content shows that formatting replaces the text instead of appending to it.
   COLstring Text("old");
   VXPformatDateTime(grammar(FullMask), Value, Text);
   EXPECT_EQ(COLstring("20240301123000"), Text);
   // Requiring all fields writes a zero fraction although none was set, but the unset zone is
   // still left out until the variable is set.
   VXPformatDateTime(grammar(FullMask, true), Value, Text);
   EXPECT_EQ(COLstring("20240301123000.0000"), Text);
   ::setenv("VXM_PRINT_UNDEFINED_TIMEZONE", "yes", 1);
   VXPformatDateTime(grammar(FullMask, true), Value, Text);
   EXPECT_EQ(COLstring("20240301123000.0000+0000"), Text);
   ::unsetenv("VXM_PRINT_UNDEFINED_TIMEZONE");

   Value.setSecondFraction(0.12341);
   // -90 minutes is written as -0130, one hour and thirty minutes.
   Value.setOffsetInMinutes(-90, true);
   VXPformatDateTime(grammar(FullMask), Value, Text);
   EXPECT_EQ(COLstring("20240301123000.1234-0130"), Text);
   // The fraction is rounded to four digits, not cut: a fraction read from four digits comes
   // back as it was read, and a fraction that rounds up to a whole second stays below it. A
   // zone sent as -0000 keeps its sign.
   for (const auto& [Read, Written] : {std::pair<const char*, const char*>{
                                           "20070116174811.5539-0000", "20070116174811.5539-0000"},
                                       {"20070116174811.0001+0000", "20070116174811.0001+0000"},
                                       {"20070116174811.9999-0130", "20070116174811.9999-0130"}})
   {
      VXMdateTimeInternal Parsed;
      ASSERT_TRUE(VXPparseDateTime(grammar(FullMask), Read, Parsed)) << Read;
      VXPformatDateTime(grammar(FullMask), Parsed, Text);
      EXPECT_EQ(COLstring(Written), Text) << Read;
   }
   // Rounding 0.99996 to four digits would give 10000, which does not fit, so 9999 is written and
   // the seconds stay at 00.
   Value.setSecondFraction(0.99996);
   VXPformatDateTime(grammar(FullMask), Value, Text);
   EXPECT_EQ(COLstring("20240301123000.9999-0130"), Text);

   // A null value empties the text, even under the full mask.
   VXPformatDateTime(grammar(FullMask), VXMdateTimeInternal(), Text);
   EXPECT_EQ(COLstring(""), Text);
   // Midnight of a time-only value is written, not lost.
   VXMdateTimeInternal Midnight;
   Midnight.setTime(0, 0, 0);
   VXPformatDateTime(grammar({VXMdateTimeGrammar::Hour, VXMdateTimeGrammar::Minute}), Midnight,
                     Text);
   EXPECT_EQ(COLstring("0000"), Text);

   VXMdateTimeInternal Invalid(2024, 2, 31, 0, 0, 0);
   EXPECT_EQ(VXMdateTimeInternal::invalid, Invalid.status());
   // The value gets a usable number first and the invalid status last, so the throw is tied to the
   // status and not to a missing date.
   Invalid.setDATE(45000);
   Invalid.setStatus(VXMdateTimeInternal::invalid);
   EXPECT_THROW(VXPformatDateTime(grammar(FullMask), Invalid, Text), COLerror);
}
