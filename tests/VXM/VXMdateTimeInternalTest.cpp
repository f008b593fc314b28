/*
 * Checks a date time value kept as a DATE, the number of days from 1899-12-30 with the time of day
 * as the fraction, along with a status, a fraction of a second and a zone offset. Status 0 means
 * valid, 1 invalid and 2 null. Setting impossible parts or leaving the range in a calculation is
 * reported through the status, while reading parts from a value that is not valid raises an error.
 * The tests convert in both directions, do arithmetic with spans, and check the text output.
 */
#include "../../src/VXM/VXMdateTimeInternal.h"
#include "VXMsegmentTestSupport.h"

#include <cmath>

namespace
{
std::string dumpOf(const VXMdateTimeInternal& Value)
{
   return VXMtestPrint(Value);
}

const uint32_t DateTimeError = 0x80000600;
} // namespace

TEST(VXMdateTimeInternal, NewValueIsNull)
{
   VXMdateTimeInternal Value;
   EXPECT_TRUE(Value.isNull());
   EXPECT_EQ(2u, Value.status());
   // A null value still holds DATE 0.0, which is also midnight on 1899-12-30, so only the status
   // tells the two apart.
   EXPECT_EQ(0.0, Value.asDATE());
   EXPECT_EQ(0.0, Value.secondFraction());
   EXPECT_FALSE(Value.offsetIsDefined());
   EXPECT_EQ("<null>", dumpOf(Value));
   // Formatting a null value gives empty text, whereas an invalid one gives "Invalid Date".
   EXPECT_EQ("", VXMtestText(Value.format("%Y")));
}

TEST(VXMdateTimeInternal, DatesToParts)
{
   struct Case
   {
      double Date;
      const char* Text;
      int DayOfWeek;
   };
   // The time of day counts forwards even for negative numbers: -1.25 is one day before the start,
   // at 06:00. 0.99999999 is less than a millisecond short of midnight and rounds up into the next
   // day. Weekdays run from 1 for Sunday to 7 for Saturday.
   const Case Cases[] = {
       {0.0, "1899/12/30 00:00:00", 7},       {1.5, "1899/12/31 12:00:00", 1},
       {-1.25, "1899/12/29 06:00:00", 6},     {0.99999999, "1899/12/31 00:00:00", 1},
       {2958465.0, "9999/12/31 00:00:00", 6}, {-657434.0, "100/01/01 00:00:00", 6},
       {45351.0, "2024/02/29 00:00:00", 5},   {36585.75, "2000/02/29 18:00:00", 3},
   };
   for (const Case& C : Cases)
   {
      VXMdateTimeInternal Value(C.Date);
      EXPECT_EQ(C.Text, dumpOf(Value)) << C.Date;
      EXPECT_EQ(C.DayOfWeek, Value.dayOfWeek()) << C.Date;
   }
   // 2000 is divisible by 400 and so a leap year, which makes its last day number 366.
   VXMdateTimeInternal Leap(2000, 12, 31, 0, 0, 0);
   EXPECT_EQ(366, Leap.dayOfYear());
}

TEST(VXMdateTimeInternal, PartsToDates)
{
   struct Case
   {
      int Year, Month, Day, Hour, Minute, Second;
      bool Converts;
   };
   // Centuries are leap years only when divisible by 400, so 29 February exists in 1600 and 2000
   // but not in 1900. The other refused rows go just past one limit each, such as hour 24 or
   // second 60. No error is raised; the status becomes 1.
   const Case Cases[] = {
       {2000, 2, 29, 0, 0, 0, true},   {1900, 2, 29, 0, 0, 0, false},
       {2023, 2, 29, 0, 0, 0, false},  {1600, 2, 29, 0, 0, 0, true},
       {2024, 4, 31, 0, 0, 0, false},  {2024, 13, 1, 0, 0, 0, false},
       {2024, 1, 0, 0, 0, 0, false},   {2024, 1, 1, 24, 0, 0, false},
       {2024, 1, 1, 23, 60, 0, false}, {2024, 1, 1, 23, 59, 60, false},
       {10000, 1, 1, 0, 0, 0, false},  {9999, 12, 31, 0, 0, 0, true},
       {2024, 1, 1, -1, 0, 0, false},
   };
   for (const Case& C : Cases)
   {
      VXMdateTimeInternal Value(C.Year, C.Month, C.Day, C.Hour, C.Minute, C.Second);
      EXPECT_EQ(C.Converts ? 0u : 1u, Value.status()) << C.Year << "-" << C.Month << "-" << C.Day;
      if (C.Converts)
      {
         EXPECT_EQ(C.Year, Value.year());
         EXPECT_EQ(C.Month, Value.month());
         EXPECT_EQ(C.Day, Value.day());
         EXPECT_EQ(C.Hour, Value.hour());
         EXPECT_EQ(C.Minute, Value.minute());
         EXPECT_EQ(C.Second, Value.second());
      }
   }
   // Before 1899-12-30 the time of day counts forwards from the (negative) day.
   VXMdateTimeInternal Early(1899, 12, 29, 6, 0, 0);
   EXPECT_DOUBLE_EQ(-1.25, Early.asDATE());
}

TEST(VXMdateTimeInternal, RangeLimitsOfExtraction)
{
   struct Case
   {
      double Date;
      bool Converts;
   };
   // The raw number is compared with the limits, so noon on either border day, 2958465.5 or
   // -657434.5, is already outside. NaN is refused too.
   const Case Cases[] = {
       {2958465.0, true}, {2958465.5, false}, {-657434.0, true}, {-657434.5, false}, {NAN, false}};
   for (const Case& C : Cases)
   {
      // Making the value from such a number does not raise an error; that happens when a part is
      // read.
      VXMdateTimeInternal Value(C.Date);
      if (C.Converts)
         EXPECT_NO_THROW(Value.year());
      else
      {
         COLerror Error = VXMtestCatch([&] { Value.year(); });
         EXPECT_EQ("Date time error while extracting year.", VXMtestText(Error.description()));
         EXPECT_EQ(DateTimeError, Error.code());
      }
   }
   // Year 50 converts to a DATE below the range: valid, but its parts cannot be read.
   VXMdateTimeInternal Year50(50, 6, 1, 0, 0, 0);
   EXPECT_EQ(0u, Year50.status());
   EXPECT_LT(Year50.asDATE(), VXMdateTimeMinDATE);
   EXPECT_EQ("Date time error while extracting year.",
             VXMtestText(VXMtestCatch([&] { Year50.year(); }).description()));
}

TEST(VXMdateTimeInternal, ExtractionErrors)
{
   // 2023 is not a leap year, so this value has status 1 and each getter below must raise its own
   // message.
   VXMdateTimeInternal Invalid(2023, 2, 29, 0, 0, 0);
   struct Case
   {
      std::function<void()> Action;
      const char* Text;
   };
   const Case Cases[] = {
       {[&] { Invalid.year(); }, "Date time error while extracting year."},
       {[&] { Invalid.day(); }, "Date time error while extracting day."},
       {[&] { Invalid.hour(); }, "Date time error while extracting hour."},
       {[&] { Invalid.minute(); }, "Date time error while extracting minute."},
       {[&] { Invalid.second(); }, "Date time error while extracting second."},
       {[&] { Invalid.dayOfWeek(); }, "Date time error while extracting day of week."},
       {[&] { Invalid.dayOfYear(); }, "Date time error while extracting day of year."},
       {[&] { Invalid.timeT(); }, "Date time error while extracting day of year."},
   };
   for (const Case& C : Cases)
   {
      COLerror Error = VXMtestCatch(C.Action);
      EXPECT_EQ(C.Text, VXMtestText(Error.description()));
      EXPECT_EQ(DateTimeError, Error.code());
      EXPECT_EQ("", VXMtestText(Error.file()));
      EXPECT_EQ(0, Error.line());
   }
   // The month error carries a source name and a line, while the errors above leave them empty and
   // 0. It also shows that a null value fails like an invalid one.
   COLerror Month = VXMtestCatch([&] { VXMdateTimeInternal().month(); });
   EXPECT_EQ("Date time error while extracting month.", VXMtestText(Month.description()));
   EXPECT_EQ("VXMdateTimeInternal", VXMtestText(Month.file()));
   EXPECT_NE(0, Month.line());
   EXPECT_EQ("(invalid)", dumpOf(Invalid));
   EXPECT_EQ("Invalid Date", VXMtestText(Invalid.format("%Y")));
}

TEST(VXMdateTimeInternal, StoresKeepAndDropTheRightFields)
{
   VXMdateTimeInternal Value(45000.0);
   Value.setSecondFraction(0.5);
   Value.setOffsetInMinutes(-300, true);
   // Storing a new DATE keeps the fraction of a second but drops the offset.
   Value.setDATE(45001.0);
   EXPECT_EQ(0.5, Value.secondFraction());
   EXPECT_FALSE(Value.offsetIsDefined());
   EXPECT_EQ(0, Value.offsetInMinutes());

   Value.setOffsetInMinutes(120, true);
   // Storing by parts, in contrast, keeps the offset as well.
   Value.setDateTime(2024, 3, 1, 10, 0, 0);
   EXPECT_EQ(120, Value.offsetInMinutes());
   EXPECT_EQ(0.5, Value.secondFraction());

   // A refused time returns 1 and makes the value invalid but leaves the DATE alone, so a new
   // value made from that number still reads as 2024.
   EXPECT_EQ(1, Value.setTime(24, 0, 0));
   EXPECT_EQ(1u, Value.status());
   EXPECT_EQ(2024, VXMdateTimeInternal(Value.asDATE()).year());
   // A valid time replaces the whole DATE, not just its fraction: noon is stored as 0.5, the
   // earlier day is gone, and the status is valid again.
   EXPECT_EQ(0, Value.setTime(12, 0, 0));
   EXPECT_EQ(0.5, Value.asDATE());
   EXPECT_EQ(0u, Value.status());

   // The fraction must stay below one full second, so 1.0 is the first value refused.
   COLerror Error = VXMtestCatch([&] { Value.setSecondFraction(1.0); });
   EXPECT_EQ("Failed precondition: NewValue < 1", VXMtestText(Error.description()));
   EXPECT_EQ(0x80000100u, Error.code());

   VXMdateTimeInternal Copy;
   Copy = Value;
   EXPECT_EQ(Value.asDATE(), Copy.asDATE());
   EXPECT_EQ(Value.offsetInMinutes(), Copy.offsetInMinutes());
   EXPECT_EQ(Value.secondFraction(), Copy.secondFraction());
   // Setting null also clears the offset and the fraction, so nothing of the old value remains.
   Copy.setNull();
   EXPECT_TRUE(Copy.isNull());
   EXPECT_FALSE(Copy.offsetIsDefined());
   EXPECT_EQ(0.0, Copy.secondFraction());
}

TEST(VXMdateTimeInternal, ArithmeticAcrossNegativeDates)
{
   // -1.25 is 06:00 on 29 December, and one day later is 0.25. Adding the plain numbers would give
   // -0.25, so the arithmetic has to turn the time of negative dates into a continuous scale
   // first.
   VXMdateTimeInternal Early(-1.25);
   VXMdateTimeInternal Later = Early + VXMdateTimeSpan(1.0);
   EXPECT_DOUBLE_EQ(0.25, Later.asDATE());
   EXPECT_EQ("1899/12/30 06:00:00", dumpOf(Later));
   EXPECT_DOUBLE_EQ(1.0, (Later - Early).days());
   EXPECT_DOUBLE_EQ(-1.25, (Later - VXMdateTimeSpan(1.0)).asDATE());
   EXPECT_TRUE(Early < Later);
   EXPECT_TRUE(VXMdateTimeInternal(-1.75) > Early); // 18:00 comes after 06:00 on that day
   EXPECT_TRUE(Later >= Later);

   // The sum is a new value made from the DATE alone, so the fraction and the offset do not carry
   // over.
   VXMdateTimeInternal WithExtras(100.0);
   WithExtras.setSecondFraction(0.25);
   WithExtras.setOffsetInMinutes(60, true);
   VXMdateTimeInternal Sum = WithExtras + VXMdateTimeSpan(1.0);
   EXPECT_EQ(0.0, Sum.secondFraction());
   EXPECT_FALSE(Sum.offsetIsDefined());

   // Leaving the range makes the result invalid, and a null operand makes it null. Null minus
   // invalid gives null, so null takes precedence there.
   EXPECT_EQ(1u, (VXMdateTimeInternal(VXMdateTimeMaxDATE) + VXMdateTimeSpan(1.0)).status());
   EXPECT_EQ(2u, (VXMdateTimeInternal() + VXMdateTimeSpan(1.0)).status());
   VXMdateTimeSpan NullSpan;
   NullSpan.setStatus(VXMdateTimeSpan::null);
   EXPECT_EQ(2u, (Early + NullSpan).status());
   VXMdateTimeInternal Invalid(2023, 2, 29, 0, 0, 0);
   EXPECT_EQ(1u, (Invalid + VXMdateTimeSpan(1.0)).status());
   EXPECT_EQ(1u, (Invalid - Early).status());
   EXPECT_EQ(2u, (VXMdateTimeInternal() - Invalid).status());

   // Ordering needs two valid values, and the message tells which one failed: "status()" is the
   // left side, "date.status()" the right.
   COLerror Error = VXMtestCatch([&] { (void)(Invalid < Early); });
   EXPECT_EQ("Failed precondition: status() == valid", VXMtestText(Error.description()));
   Error = VXMtestCatch([&] { (void)(Early < Invalid); });
   EXPECT_EQ("Failed precondition: date.status() == valid", VXMtestText(Error.description()));
   // Equality compares the raw DATEs whatever the status.
   VXMdateTimeInternal NullValue;
   EXPECT_TRUE(NullValue == VXMdateTimeInternal(0.0));
}

TEST(VXMdateTimeInternal, Spans)
{
   // The arguments are days, hours, minutes and seconds.
   VXMdateTimeSpan Span(0, 1, 30, 0);
   EXPECT_EQ(1, Span.hours());
   EXPECT_EQ(30, Span.minutes());
   EXPECT_EQ(0, Span.seconds());
   VXMdateTimeSpan Almost(0, 23, 59, 59);
   Almost = Almost + VXMdateTimeSpan(0.4 / 86400); // rounds into the next day
   // The sum is 23:59:59.4, and the remaining 0.4 of a second does not change the hours or seconds
   // read.
   EXPECT_EQ(23, Almost.hours());
   EXPECT_EQ(59, Almost.seconds());

   // The limit itself is still valid; a sum one day beyond it is not.
   VXMdateTimeSpan Big(VXMdateTimeMaxSpanDays);
   EXPECT_EQ(0u, Big.status());
   EXPECT_EQ(1u, (Big + VXMdateTimeSpan(1.0)).status());
   // Assigning a number does not test the range, so the status stays 0 until checkRange() is
   // called.
   Big = -VXMdateTimeMaxSpanDays - 1;
   EXPECT_EQ(0u, Big.status());
   Big.checkRange();
   EXPECT_EQ(1u, Big.status());
   EXPECT_EQ("Failed precondition: status() == valid",
             VXMtestText(VXMtestCatch([&] { Big.hours(); }).description()));
}

TEST(VXMdateTimeInternal, ZoneTextFormatAndDump)
{
   VXMdateTimeInternal Value(2024, 3, 1, 0, 0, 0);
   // Without an offset the zone text is empty and %z disappears from a format, unless the argument
   // asks for "+0000".
   EXPECT_EQ("", VXMtestText(Value.zoneText()));
   EXPECT_EQ("+0000", VXMtestText(Value.zoneText(true)));
   EXPECT_EQ("20240301", VXMtestText(Value.format("%Y%m%d%z")));
   Value.setOffsetInMinutes(-300, true);
   EXPECT_EQ("20240301-0500", VXMtestText(Value.format("%Y%m%d%z")));
   // Both %Z and %z are replaced by the offset, while the doubled percent sign keeps "%Z" as plain
   // text.
   EXPECT_EQ("-0500 %Z -0500", VXMtestText(Value.format("%Z %%Z %z")));
   // The offset is in minutes, so -330 is five and a half hours and prints as -0530.
   Value.setOffsetInMinutes(-330, true);
   EXPECT_EQ("-0530", VXMtestText(Value.zoneText()));
   Value.setOffsetInMinutes(60, true);
   EXPECT_EQ("2024/03/01 00:00:00 +0100", dumpOf(Value));
   EXPECT_EQ("", VXMtestText(Value.format("")));
}

TEST(VXMdateTimeInternal, FormatKeepsAResultLongerThanAFixedBuffer)
{
   VXMdateTimeInternal Value(2024, 3, 1, 13, 45, 0);
   std::string Pattern, Expected;
   // Each round adds 17 characters, so the result is 1020 characters long and must come back
   // whole.
   for (int i = 0; i < 60; ++i)
   {
      Pattern += "%Y-%m-%d %H:%M|";
      Expected += "2024-03-01 13:45|";
   }
   EXPECT_EQ(Expected, VXMtestText(Value.format(Pattern.c_str())));
}

TEST(VXMdateTimeInternal, TimeT)
{
   // 1970 has 365 days, so this is the first moment of 1971.
   VXMdateTimeInternal Value(time_t(86400 * 365));
   EXPECT_EQ(0u, Value.status());
   EXPECT_EQ(1971, Value.year()); // the tests run with TZ=UTC
   EXPECT_EQ(time_t(86400 * 365), Value.timeT());

   VXMdateTimeInternal Far;
   // This time is too large to break down into a calendar date at all, so the call raises an error
   // and leaves the value invalid.
   COLerror Error = VXMtestCatch([&] { Far.setTimeT(time_t(INT64_MAX)); });
   EXPECT_EQ("Failed precondition: false", VXMtestText(Error.description()));
   EXPECT_EQ(1u, Far.status());
   // A year beyond 9999 breaks down but does not convert.
   Far.setTimeT(time_t(400000000000LL));
   // These seconds reach roughly the year 14645; here the status alone reports the failure.
   EXPECT_EQ(1u, Far.status());
}
