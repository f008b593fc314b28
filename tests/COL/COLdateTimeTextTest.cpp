/*
 * Checks the conversion of dates to text and back: name tables, zone offsets, patterns, stream
 * output and the accepted input forms. Input can fail in two ways, and the tests keep them apart:
 * text of the wrong shape throws a COLerror, while well-formed text naming an impossible date
 * usually gives an invalid status. One helper collects stream output and the other captures a
 * thrown error, so that its text and code can be compared.
 */
#include <gtest/gtest.h>

#include "COLdateTime.h"
#include "COLdateTimeNames.h"
#include "COLerror.h"
#include "COLostream.h"

namespace
{

COLstring printed(const COLdateTime& Value)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << Value;
   }
   return Text;
}

// Runs Call, which must throw a COLerror, and returns that error.
template <class F> COLerror caught(F Call)
{
   // Other exception types pass through to the test framework. If nothing is thrown, a blank error
   // is returned after the failure is recorded, so the caller can carry on.
   try
   {
      Call();
   }
   catch (const COLerror& e)
   {
      return e;
   }
   ADD_FAILURE() << "no COLerror thrown";
   return COLerror("", 0);
}

} // namespace

TEST(COLdateTimeText, NameTables)
{
   // Days count from 1 for Sunday and months from 1 for January. A number outside the table gives
   // empty text and no error.
   EXPECT_STREQ("Sunday", COLdateTime::dayName(1, true).c_str());
   EXPECT_STREQ("Sat", COLdateTime::dayName(7, false).c_str());
   EXPECT_STREQ("", COLdateTime::dayName(0, true).c_str());
   EXPECT_STREQ("", COLdateTime::dayName(8, false).c_str());
   EXPECT_STREQ("September", COLdateTime::monthName(9, true).c_str());
   EXPECT_STREQ("Dec", COLdateTime::monthName(12, false).c_str());
   EXPECT_STREQ("", COLdateTime::monthName(13, true).c_str());

   // The last digit picks the ending, except that 11, 12 and 13 take "th" while 21, 22 and 23 do
   // not.
   const struct
   {
      int Day;
      const char* Text;
   } Ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},
                   {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"},
                   {30, "30th"}, {31, "31st"}, {0, ""},      {32, ""}};
   for (const auto& o : Ordinals)
      EXPECT_STREQ(o.Text, COLdateTime::dayOrdinal(o.Day).c_str()) << o.Day;

   // Hours 0 to 11 are the first half and noon opens the second. Hour 24 is not treated as
   // midnight.
   const struct
   {
      int Hour;
      const char* Plain;
      const char* Dotted;
   } Halves[] = {{0, "AM", "a.m."},  {11, "AM", "a.m."}, {12, "PM", "p.m."},
                 {23, "PM", "p.m."}, {24, "", ""},       {-1, "", ""}};
   for (const auto& h : Halves)
   {
      EXPECT_STREQ(h.Plain, COLdateTime::amPmText(h.Hour, false).c_str()) << h.Hour;
      EXPECT_STREQ(h.Dotted, COLdateTime::amPmText(h.Hour, true).c_str()) << h.Hour;
   }
}

TEST(COLdateTimeText, InstanceNames)
{
   COLdateTime d(2024, 1, 1, 13, 5, 9);
   EXPECT_STREQ("Monday", d.dayName(true).c_str());
   EXPECT_STREQ("January", d.monthName(true).c_str());
   EXPECT_STREQ("1st", d.dayOrdinal().c_str());
   EXPECT_STREQ("p.m.", d.amPmText(true).c_str());
   COLstring Day, Month;
   // The overloads that fill a string give the short names.
   d.dayName(Day);
   d.monthName(Month);
   EXPECT_STREQ("Mon", Day.c_str());
   EXPECT_STREQ("Jan", Month.c_str());

   COLdateTime Null;
   // The instance form has to work out the weekday first, so a null value throws here, whereas the
   // static form answers a bad number with empty text.
   COLerror e = caught([&] { Null.dayName(true); });
   EXPECT_EQ(0x80002000u, e.code());
   EXPECT_STREQ("Date time error while extracting day of week.", e.description().c_str());
}

TEST(COLdateTimeText, MonthAbbreviations)
{
   EXPECT_EQ(1, COLdateTimeMonthTable::monthOf("Jan"));
   EXPECT_EQ(12, COLdateTimeMonthTable::monthOf("Dec"));
   // The lookup is case-sensitive, and -1 means no match.
   EXPECT_EQ(-1, COLdateTimeMonthTable::monthOf("jan"));
   EXPECT_EQ(-1, COLdateTimeMonthTable::monthOf(""));
   EXPECT_STREQ("May", COLdateTimeMonthTable::abbreviationOf(5).c_str());
   EXPECT_STREQ("", COLdateTimeMonthTable::abbreviationOf(0).c_str());
   EXPECT_STREQ("", COLdateTimeMonthTable::abbreviationOf(13).c_str());
}

TEST(COLdateTimeText, ZoneText)
{
   COLdateTime d(1.0);
   // No offset prints as nothing, which differs from a known offset of zero, "+0000".
   EXPECT_STREQ("", d.zoneText().c_str());
   const struct
   {
      // Minutes are split into hours and minutes: 765 is 12 * 60 + 45. For -5 the hours are zero,
      // so the sign has to come from the whole offset and not from the hour part.
      short Offset;
      const char* Text;
   } Zones[] = {{-330, "-0530"}, {60, "+0100"}, {0, "+0000"}, {765, "+1245"}, {-5, "-0005"}};
   for (const auto& z : Zones)
   {
      d.setZoneOffset(z.Offset, true);
      EXPECT_STREQ(z.Text, d.zoneText().c_str());
   }
}

TEST(COLdateTimeText, Format)
{
   COLdateTime d(2024, 1, 15, 13, 5, 9);
   // A percent sign at the end of the pattern is kept as it is. %Ey gives the two-digit year, and
   // both zone conversions print nothing while no offset is set.
   const struct
   {
      const char* Pattern;
      const char* Text;
   } Cases[] = {
       {"%Y-%m-%d", "2024-01-15"},
       {"%Y-%m-%d %H:%M:%S", "2024-01-15 13:05:09"},
       {"%A, %B %d", "Monday, January 15"},
       {"%j", "015"},
       {"100%%", "100%"},
       {"end%", "end%"},
       {"%Ey", "24"},
       {"%z|%Z", "|"},
       {"no conversions", "no conversions"},
       {"", ""},
   };
   for (const auto& c : Cases)
      EXPECT_STREQ(c.Text, d.format(c.Pattern).c_str()) << c.Pattern;
   EXPECT_STREQ("", d.format(nullptr).c_str());

   d.setZoneOffset(-330, true);
   // The offset is printed beside the time and does not shift it: 13:05 stays 13:05.
   EXPECT_STREQ("13:05 -0530", d.format("%H:%M %z").c_str());
   EXPECT_STREQ("-0530", d.format("%Z").c_str());

   COLdateTime Invalid(1.0);
   Invalid.setStatus(COLdateTime::invalid);
   EXPECT_STREQ("Invalid Date", Invalid.format("%Y").c_str());
   // The status is valid here, but the number is out of range, so it is reported like an invalid
   // date. A null value formats to empty text.
   EXPECT_STREQ("Invalid Date", COLdateTime(3e6).format("%Y").c_str());
   EXPECT_STREQ("", COLdateTime().format("%Y").c_str());
}

TEST(COLdateTimeText, Print)
{
   // The hour is shown on a 12-hour clock: 13 becomes 01, while both 0 and 12 print as 12, told
   // apart by AM and PM.
   EXPECT_STREQ("Monday, January 1st, 2024 @ 01:05:09 PM",
                printed(COLdateTime(2024, 1, 1, 13, 5, 9)).c_str());
   EXPECT_STREQ("Friday, February 2nd, 2024 @ 12:30:00 AM",
                printed(COLdateTime(2024, 2, 2, 0, 30, 0)).c_str());
   EXPECT_STREQ("Wednesday, July 3rd, 2024 @ 12:00:00 PM",
                printed(COLdateTime(2024, 7, 3, 12, 0, 0)).c_str());
   EXPECT_STREQ("Saturday, December 30th, 1899 @ 11:59:59 PM",
                printed(COLdateTime(1899, 12, 30, 23, 59, 59)).c_str());
   // Stream output marks null and invalid values with texts of its own, different from those of
   // format().
   EXPECT_STREQ("<null>", printed(COLdateTime()).c_str());
   COLdateTime Invalid(1.0);
   Invalid.setStatus(COLdateTime::invalid);
   EXPECT_STREQ("(invalid)", printed(Invalid).c_str());

   // A value the getters cannot split prints the error in place of the text.
   COLstring Text = printed(COLdateTime(3e6));
   const char* Expected = "Invalid datetime (Error Code: 0x80002000\n"
                          "Description: Date time error while extracting day of week.\n"
                          "Line: ";
   // The prefix stops before the line number, so moving code in the class does not break the test;
   // the tail is checked separately.
   EXPECT_EQ(0, strncmp(Expected, Text.c_str(), strlen(Expected))) << Text.c_str();
   EXPECT_NE(nullptr, strstr(Text.c_str(), "File: COLdateTime\n)")) << Text.c_str();
}

TEST(COLdateTimeText, ParseFixedForms)
{
   COLdateTime d;
   EXPECT_EQ(COLdateTime::valid, d.parseDayMonthYear("15/01/2024 13:05:09"));
   EXPECT_EQ(2024, d.year());
   EXPECT_EQ(1, d.month());
   EXPECT_EQ(15, d.day());
   EXPECT_EQ(9, d.second());

   EXPECT_EQ(COLdateTime::valid, d.parseYearMonthDay("2000-02-29 23:59:58"));
   EXPECT_EQ(29, d.day());
   EXPECT_EQ(58, d.second());
   // The text has the right shape but no such day exists, so the parse reports invalid and leaves
   // the previous day number in place.
   double Before = d.asOleDate();
   EXPECT_EQ(COLdateTime::invalid, d.parseYearMonthDay("2024-02-30 00:00:00"));
   EXPECT_EQ(Before, d.asOleDate());

   // Leaving out the time is an error of shape, which throws instead of returning a status.
   COLerror e = caught([&] { d.parseDayMonthYear("15/01/2024"); });
   EXPECT_STREQ("Couldn't parse date '15/01/2024'.  Required format is DD/MM/YYYY HH:MM:DD",
                e.description().c_str());
   EXPECT_EQ(0x80000100u, e.code());
   // This error carries its own message and no source position, unlike a failed contract check.
   EXPECT_STREQ("", e.file().c_str());
   EXPECT_EQ(0, e.line());

   e = caught([&] { d.parseYearMonthDay("yesterday"); });
   EXPECT_STREQ("Couldn't parse date 'yesterday'.  Required format is YYYY-MM-DD HH:MM:DD",
                e.description().c_str());
   e = caught([&] { d.parseYearMonthDay(""); });
   EXPECT_EQ(0x80000100u, e.code());
}

TEST(COLdateTimeText, BuildText)
{
   // The layout is that of __DATE__ followed by __TIME__; __DATE__ pads a one-digit day with a
   // space, hence the two blanks.
   COLdateTime d = COLdateTime::fromBuildText("Jan  1 2024 13:05:06");
   EXPECT_EQ(COLdateTime::valid, d.status());
   EXPECT_EQ(2024, d.year());
   EXPECT_EQ(13, d.hour());
   EXPECT_EQ(5, d.minute());
   EXPECT_EQ(6, d.second());

   // %i reads a leading zero as an octal prefix.
   d = COLdateTime::fromBuildText("Mar 15 2024 21:30:08");
   EXPECT_EQ(21, d.hour());
   EXPECT_EQ(30, d.minute());
   EXPECT_EQ(0, d.second());
   // In "08" the 0 announces octal and 8 is no octal digit, so the hour reads as 0. The 8 left
   // over does not match the colon, and minute and second stay 0 as well.
   d = COLdateTime::fromBuildText("Mar 15 2024 08:30:45");
   EXPECT_EQ(0, d.hour());
   EXPECT_EQ(0, d.minute());
   EXPECT_EQ(0, d.second());

   // Each text is paired with the check it must trip. An overlong month word has to be stopped by
   // the length check. "Feb 30" passes the plain limit of 31 and is caught when the date is built.
   const struct
   {
      const char* Text;
      const char* Failure;
   } Bad[] = {
       {"January 1 2024 10:00:00", "Failed postcondition:strlen(MonthBuffer) == 3"},
       {"AVeryLongWordThatDoesNotFitAnyBuffer 1 2024 10:00:00",
        "Failed postcondition:strlen(MonthBuffer) == 3"},
       {"", "Failed postcondition:strlen(MonthBuffer) == 3"},
       {"Jan 32 2024 10:00:00", "Failed postcondition:Day > 0 && Day <= 31"},
       {"Jan 1", "Failed postcondition:Year != 0"},
       {"Jan 1 2024 24:00:00", "Failed postcondition:Hour >= 0 && Hour < 24"},
       {"Jan 1 2024 10:60:00", "Failed postcondition:Minute >= 0 && Minute < 60"},
       {"Jan 1 2024 10:00:60", "Failed postcondition:Second >= 0 && Second < 60"},
       {"Foo 1 2024 10:00:00", "Failed postcondition:Month != -1"},
       {"Feb 30 2024 10:00:00", "Failed postcondition:Return.status() == COLdateTime::valid"},
   };
   for (const auto& b : Bad)
   {
      COLerror e = caught([&] { COLdateTime::fromBuildText(b.Text); });
      EXPECT_STREQ(b.Failure, e.description().c_str()) << b.Text;
      // Failed postconditions have their own code, one above that of failed preconditions.
      EXPECT_EQ(0x80000101u, e.code()) << b.Text;
   }

   COLdateTime Built = COLdateTime::buildTime();
   EXPECT_EQ(COLdateTime::valid, Built.status());
   EXPECT_GE(Built.year(), 2024);
}

TEST(COLdateTimeText, CompactText)
{
   COLdateTime d = COLdateTime::fromCompactText("20240101130509");
   EXPECT_EQ(COLdateTime::valid, d.status());
   EXPECT_DOUBLE_EQ(45292.0 + 47109.0 / 86400, d.asOleDate());
   // The time may be left out and is then midnight.
   d = COLdateTime::fromCompactText("20240229");
   EXPECT_EQ(COLdateTime::valid, d.status());
   EXPECT_EQ(0, d.hour());
   // A day beyond the month's end is not a date.
   EXPECT_EQ(COLdateTime::invalid, COLdateTime::fromCompactText("20240230000000").status());

   // Missing digits read as zero, which is accepted for the time but not for the date: "2024"
   // stops at the month and "202401" at the day. In "20240101-1" the hour field reads as -1, so
   // the lower bound matters too.
   const struct
   {
      const char* Text;
      const char* Failure;
   } Bad[] = {
       {"", "Failed postcondition:Year != 0"},
       {"2024", "Failed postcondition:Month > 0 && Month <= 12"},
       {"202413", "Failed postcondition:Month > 0 && Month <= 12"},
       {"202401", "Failed postcondition:Day > 0 && Day <= 31"},
       {"2024010124", "Failed postcondition:Hour >= 0 && Hour < 24"},
       {"20240101-1", "Failed postcondition:Hour >= 0 && Hour < 24"},
       {"202401011260", "Failed postcondition:Minute >= 0 && Minute < 60"},
       {"20240101120099", "Failed postcondition:Second >= 0 && Second < 60"},
   };
   for (const auto& b : Bad)
   {
      COLerror e = caught([&] { COLdateTime::fromCompactText(b.Text); });
      EXPECT_STREQ(b.Failure, e.description().c_str()) << b.Text;
      EXPECT_EQ(0x80000101u, e.code()) << b.Text;
   }
}
