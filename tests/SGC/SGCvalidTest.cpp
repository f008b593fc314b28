/*
 * Tests the checks and conversions that turn field text into integers, doubles and date/times.
 * Most inputs sit at a boundary: empty text, lone signs, the limits of the number types, dates cut
 * short. Failed conversions are also checked for what they leave in the output, which differs by
 * type: numbers keep their old value, while a date/time is marked invalid.
 */
#include "SGCtestSupport.h"

#include "../../src/SGC/SGCvalid.h"
#include "../../src/VXM/VXMdateTimeGrammar.h"
#include "../../src/VXM/VXMdateTimeInternal.h"

#include <clocale>
#include <cstring>

namespace
{
// The length comes from strlen, so the text ends at its first zero byte; a test that needs a
// shorter size builds its SGMvalue directly.
SGMvalue value(const char* Text) { return SGMvalue(Text, static_cast<uint32_t>(std::strlen(Text))); }

// Builds a date/time format whose items are read in the order given. Each mask item has to be
// added before its code can be set.
VXMdateTimeGrammar grammar(std::initializer_list<uint32_t> Items, bool AllRequired)
{
   VXMdateTimeGrammar Grammar;
   Grammar.setName("TS");
   unsigned i = 0;
   for (uint32_t Code : Items)
   {
      Grammar.addMaskItem();
      Grammar.setMaskItem(i++, Code);
   }
   Grammar.setAllFieldsRequired(AllRequired);
   return Grammar;
}

typedef VXMdateTimeGrammar G;
} // namespace

TEST(SGCvalid, Integers)
{
   // Range is judged by value and not by length: 25 digits that amount to 1 pass, while the 19
   // digits of 9223372036854775808 fail. The negative limit reaches one further than the positive
   // one.
   for (const char* Valid : {"", "0", "-12", "+7", "-", "+", "00123", "9223372036854775807",
                             "-9223372036854775808", "0000000000000000000000001"})
      EXPECT_TRUE(SGCisValidInteger(value(Valid))) << Valid;
   // A number beyond 64 bits is not valid: it would be stored as another number.
   for (const char* Invalid : {"1a", "a1", "1-", " 1", "1.0", "1 ", "\xB9", "9223372036854775808",
                               "-9223372036854775809", "99999999999999999999999999"})
      EXPECT_FALSE(SGCisValidInteger(value(Invalid))) << Invalid;
   // The start value 99 makes it visible that a failed conversion does not touch the output.
   int64_t Number = 99;
   EXPECT_FALSE(SGCtoInteger(value("1a"), Number));
   EXPECT_EQ(99, Number);
   EXPECT_TRUE(SGCtoInteger(value(""), Number));
   EXPECT_EQ(0, Number);
   EXPECT_TRUE(SGCtoInteger(value("-42"), Number));
   EXPECT_EQ(-42, Number);
   // Beyond 32 bits the number is kept, not wrapped.
   EXPECT_TRUE(SGCtoInteger(value("9876543210"), Number));
   EXPECT_EQ(9876543210LL, Number);
   EXPECT_FALSE(SGCtoInteger(value("99999999999999999999999999"), Number));
   EXPECT_EQ(9876543210LL, Number);
   EXPECT_TRUE(SGCtoInteger(value("-9223372036854775808"), Number));
   EXPECT_EQ(INT64_MIN, Number);
   // The value's size bounds the read: the next byte is a digit.
   const char* Text = "12345";
   // Only the first two characters belong to the value, so the result is 12 and not 12345.
   EXPECT_TRUE(SGCtoInteger(SGMvalue(Text, 2), Number));
   EXPECT_EQ(12, Number);
}

TEST(SGCvalid, Doubles)
{
   // The syntax accepted is loose: a lone "." or "-" and an exponent with just a sign pass. Too
   // small is not out of range, so 1e-400 passes, whereas 1.8e308 lies above the largest double
   // and fails.
   for (const char* Valid : {"", ".", "-", "1.", "1e+", "-.5E7", "3.25", "1E5", ".5.", "+1e-3",
                             "1.7976931348623157e308", "1e-400"})
      EXPECT_TRUE(SGCisValidDouble(value(Valid))) << Valid;
   // Beyond the range of a double is no double: it would be stored as infinity.
   for (const char* Invalid : {"1.2.3", "1e", "1x", "e5", "1e5.", "1..", "1e+5x", "1e999",
                               "-1e400", "1.8e308"})
      EXPECT_FALSE(SGCisValidDouble(value(Invalid))) << Invalid;
   double Number = 7;
   EXPECT_FALSE(SGCtoDouble(value("1x"), Number));
   EXPECT_EQ(7, Number);
   EXPECT_FALSE(SGCtoDouble(value("1e999"), Number));
   EXPECT_EQ(7, Number);
   EXPECT_TRUE(SGCtoDouble(value("-.5E1"), Number));
   EXPECT_EQ(-5, Number);
   // A host locale with a decimal comma does not change how numbers read.
   const char* Before = std::setlocale(LC_NUMERIC, nullptr);
   // The name is copied because a later setlocale call may overwrite the string it returned.
   const std::string Saved = Before ? Before : "C";
   // Returns null where this locale is not installed; the check is then skipped instead of
   // failing.
   if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
   {
      EXPECT_TRUE(SGCtoDouble(value("2.5"), Number));
      EXPECT_EQ(2.5, Number);
   }
   // The locale is global to the process, so it is put back for the tests that follow.
   std::setlocale(LC_NUMERIC, Saved.c_str());
}

TEST(SGCvalid, DateTimes)
{
   const VXMdateTimeGrammar Day = grammar({G::Year, G::Month, G::Day}, false);
   VXMdateTimeInternal Out;
   EXPECT_TRUE(SGCtoDateTime(value("20240229"), Day, Out));
   EXPECT_EQ(2024, Out.year());
   // 29 February exists in 2024 but not in 2023, so the day is checked against the actual year.
   EXPECT_FALSE(SGCtoDateTime(value("20230229"), Day, Out));
   EXPECT_EQ(VXMdateTimeInternal::invalid, Out.status());
   // Items missing at the end are allowed by this format and default to 1, giving 1 January 2023.
   // Half an item is not: "2023011" has only one digit for the day.
   EXPECT_TRUE(SGCtoDateTime(value("2023"), Day, Out));
   EXPECT_EQ(1, Out.month());
   EXPECT_EQ(1, Out.day());
   EXPECT_FALSE(SGCisValidDateTime(value("2023011"), Day));
   EXPECT_TRUE(SGCisValidDateTime(value(""), Day));
   // Two quote characters are the HL7 null value, which is valid and sets the null state.
   EXPECT_TRUE(SGCtoDateTime(value("\"\""), Day, Out));
   EXPECT_TRUE(Out.isNull());
   // Text after a blank is ignored, unlike the 'x' directly after the seconds further down.
   EXPECT_TRUE(SGCtoDateTime(value("20230101 trailing"), Day, Out));

   const VXMdateTimeGrammar Required = grammar({G::Year, G::Month, G::Day}, true);
   // With all fields required, a value that is too short raises an error instead of returning
   // false.
   SGC_EXPECT_ERROR(SGCtoDateTime(value("2023"), Required, Out),
                    "Invalid date/time format '2023'. It might be an idea to change the "
                    "Date/Time format 'TS' to *not* require all the date/time fields.",
                    0x80000600);

   const VXMdateTimeGrammar Time = grammar({G::Hour, G::Minute, G::Second}, false);
   // Hour 24 is accepted and stored as hour 0.
   EXPECT_TRUE(SGCtoDateTime(value("240000"), Time, Out));
   EXPECT_EQ(0, Out.hour());
   EXPECT_EQ(VXMdateTimeInternal::valid, Out.status());
   EXPECT_FALSE(SGCtoDateTime(value("12ab"), Time, Out));

   const VXMdateTimeGrammar Full = grammar(
      {G::Year, G::Month, G::Day, G::Hour, G::Minute, G::Second, G::SecondFraction, G::ZoneOffset},
      false);
   EXPECT_TRUE(SGCtoDateTime(value("20240102030405.5+0130"), Full, Out));
   EXPECT_DOUBLE_EQ(0.5, Out.secondFraction());
   // The offset is kept in minutes: +0130 is 1 * 60 + 30 = 90, and -05 without minutes is -300.
   EXPECT_EQ(90, Out.offsetInMinutes());
   EXPECT_TRUE(Out.offsetIsDefined());
   EXPECT_TRUE(SGCtoDateTime(value("20240102030405-05"), Full, Out));
   EXPECT_EQ(-300, Out.offsetInMinutes());
   EXPECT_TRUE(SGCtoDateTime(value("20240102030405"), Full, Out));
   // Out still held -300 from the call before, so each conversion has to clear the offset when the
   // text has none.
   EXPECT_FALSE(Out.offsetIsDefined());
   EXPECT_FALSE(SGCtoDateTime(value("20240102030405x"), Full, Out));

   VXMdateTimeGrammar Odd = grammar({G::Year, 1}, false);
   // The year takes four digits and leaves "1" for the second item, whose code 1 ends in the
   // failed precondition.
   SGC_EXPECT_ERROR(SGCtoDateTime(value("20241"), Odd, Out), "Failed precondition: 1==0",
                    0x80000100);
}
