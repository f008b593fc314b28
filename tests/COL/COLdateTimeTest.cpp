/*
 * Checks the conversion between day numbers, calendar parts and time_t, along with status rules,
 * comparison, span arithmetic and the cached current time. Calendar results are compared with a
 * second, independent day-count algorithm over the whole supported range. Day numbers are not
 * linear below zero, where the fraction still counts forwards from midnight, so several tests sit
 * around day 0. A scoped helper changes the process time zone for the daylight saving test and
 * puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <math.h>
#include <stdlib.h>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include "COLdateTime.h"
#include "COLerror.h"

namespace
{

// Days from 1 January 1970 of a proleptic Gregorian date, computed independently
// of the code under test (the "days from civil" algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
   // January and February count as months of the year before, which puts the leap day at the end
   // of the counted year. For 1 January 1970, y becomes 1969.
   y -= m <= 2;
   // Integer division truncates towards zero, so negative years are shifted by 399 to round down
   // and keep yoe within 0 to 399.
   const long long era = (y >= 0 ? y : y - 399) / 400;
   const unsigned yoe = unsigned(y - era * 400);
   // The expression (153 * month + 2) / 5 gives the days before a month counted from March: April
   // is month 1 and yields 31. January is month 10 and yields 306.
   const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
   const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
   // A cycle of 400 years has 146097 days. For 1 January 1970 era is 4 and doe is 135080, so
   // 584388 + 135080 - 719468 gives 0.
   return era * 146097 + (long long)doe - 719468;
}

// The inverse of daysFromCivil: it moves the origin to 1 March of year 0, then takes off the
// 400-year cycle, the year and the month in turn.
void civilFromDays(long long z, int& y, int& m, int& d)
{
   z += 719468;
   const long long era = (z >= 0 ? z : z - 146096) / 146097;
   const unsigned doe = unsigned(z - era * 146097);
   // The corrections take out leap days before dividing by 365. Day 1460 is the 29 February that
   // ends the fourth year: (1460 - 1) / 365 gives year 3, where a plain division would give 4.
   const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
   const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
   const unsigned mp = (5 * doy + 2) / 153;
   d = int(doy - (153 * mp + 2) / 5 + 1);
   m = int(mp < 10 ? mp + 3 : mp - 9);
   // January and February belong to the following calendar year, undoing the shift to a March
   // start.
   y = int(yoe + era * 400 + (m <= 2));
}

// Added to a day number, this gives days from 1 January 1970: 25569 becomes 0.
const long long OleEpochFromUnix = -25569; // 30 December 1899

// Sets TZ for the lifetime of the object and restores it afterwards.
class ScopedTimeZone
{
public:
   // TZ belongs to the whole process, so no other thread should be converting times or reading the
   // environment while such an object is created or destroyed.
   explicit ScopedTimeZone(const char* Zone)
   {
      const char* Old = getenv("TZ");
      // The old value is copied into a string because setenv may overwrite or free the storage
      // getenv points to.
      HadOld = Old != nullptr;
      if (HadOld)
         OldValue = Old;
      setenv("TZ", Zone, 1);
      // Makes the C library take up the new TZ at once; localtime_r is not required to look at it
      // again by itself.
      tzset();
   }
   ~ScopedTimeZone()
   {
      if (HadOld)
         setenv("TZ", OldValue.c_str(), 1);
      else
         unsetenv("TZ");
      tzset();
   }

private:
   // Tells an unset TZ from an empty one, as the two can select different zones and must be
   // restored differently.
   bool HadOld = false;
   std::string OldValue;
};

// One day number with the parts it must split into. DayOfWeek runs from 1 for Sunday to 7 for
// Saturday, and DayOfYear starts at 1.
struct Expected
{
   double Ole;
   int Year, Month, Day, Hour, Minute, Second, DayOfWeek, DayOfYear;
};

} // namespace

TEST(COLdateTime, DayNumbersToParts)
{
   // The fraction is a time of day even below zero: -1.25 is day -1 at 06:00, and -0.5 is noon on
   // day 0, just like 0.5. In the 2024 case 47109 seconds are 13 * 3600 + 5 * 60 + 9. Rounding to
   // a second has to carry into the date, weekday and day of year too.
   const Expected Cases[] = {
       {0.0, 1899, 12, 30, 0, 0, 0, 7, 364},
       {2.0, 1900, 1, 1, 0, 0, 0, 2, 1},
       {2.5, 1900, 1, 1, 12, 0, 0, 2, 1},
       {-1.25, 1899, 12, 29, 6, 0, 0, 6, 363},
       {-0.5, 1899, 12, 30, 12, 0, 0, 7, 364},
       {45292.0 + 47109.0 / 86400, 2024, 1, 1, 13, 5, 9, 2, 1},
       {-657434.0, 100, 1, 1, 0, 0, 0, 6, 1},
       {2958465.0, 9999, 12, 31, 0, 0, 0, 6, 365},
       {36585.0, 2000, 2, 29, 0, 0, 0, 3, 60},
       {36586.0, 2000, 3, 1, 0, 0, 0, 4, 61},
       {36891.0, 2000, 12, 31, 0, 0, 0, 1, 366},
       {1.0 - 0.4 / 86400, 1899, 12, 31, 0, 0, 0, 1, 365},    // rounds up to midnight
       {1.0 - 0.6 / 86400, 1899, 12, 30, 23, 59, 59, 7, 364}, // rounds down
   };
   for (const Expected& c : Cases)
   {
      SCOPED_TRACE(c.Ole);
      COLdateTime d(c.Ole);
      EXPECT_EQ(COLdateTime::valid, d.status());
      EXPECT_EQ(c.Year, d.year());
      EXPECT_EQ(c.Month, d.month());
      EXPECT_EQ(c.Day, d.day());
      EXPECT_EQ(c.Hour, d.hour());
      EXPECT_EQ(c.Minute, d.minute());
      EXPECT_EQ(c.Second, d.second());
      EXPECT_EQ(c.DayOfWeek, d.dayOfWeek());
      EXPECT_EQ(c.DayOfYear, d.dayOfYear());
   }
}

TEST(COLdateTime, PartsToDayNumbers)
{
   COLdateTime d;
   EXPECT_EQ(COLdateTime::valid, d.setDateTime(2024, 1, 1, 13, 5, 9));
   // The fraction has no exact binary form, hence the tolerant comparison; the whole day numbers
   // below are compared exactly.
   EXPECT_DOUBLE_EQ(45292.0 + 47109.0 / 86400, d.asOleDate());
   EXPECT_EQ(COLdateTime::valid, d.setDateTime(100, 1, 1, 0, 0, 0));
   EXPECT_EQ(-657434.0, d.asOleDate());
   EXPECT_EQ(COLdateTime::valid, d.setDateTime(9999, 12, 31, 0, 0, 0));
   EXPECT_EQ(2958465.0, d.asOleDate());
   EXPECT_EQ(COLdateTime::valid, d.setDateTime(2000, 2, 29, 0, 0, 0));
   EXPECT_EQ(36585.0, d.asOleDate());
   // Before day 0 the time of day still counts forwards.
   EXPECT_EQ(COLdateTime::valid, d.setDateTime(1899, 12, 29, 6, 0, 0));
   EXPECT_EQ(-1.25, d.asOleDate());
}

TEST(COLdateTime, RejectedPartsLeaveDayNumber)
{
   // Each row breaks one part. The year 1900 has no 29 February because it divides by 100 but not
   // by 400.
   struct
   {
      int Y, Mo, D, H, Mi, S;
   } const Bad[] = {
       {1900, 2, 29, 0, 0, 0}, {2023, 2, 29, 0, 0, 0}, {10000, 1, 1, 0, 0, 0},
       {2024, 0, 1, 0, 0, 0},  {2024, 13, 1, 0, 0, 0}, {2024, 4, 31, 0, 0, 0},
       {2024, 1, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
       {2024, 1, 1, 0, 0, 60},
   };
   for (const auto& b : Bad)
   {
      // A nonzero starting value shows that rejected parts change the status and leave the day
      // number alone.
      COLdateTime d(1234.5);
      EXPECT_EQ(COLdateTime::invalid, d.setDateTime(b.Y, b.Mo, b.D, b.H, b.Mi, b.S))
          << b.Y << "-" << b.Mo << "-" << b.D << " " << b.H << ":" << b.Mi << ":" << b.S;
      EXPECT_EQ(1234.5, d.asOleDate());
   }
   // The constructor from parts reports parts that are not a date as invalid.
   COLdateTime Ctor(2024, 2, 30, 0, 0, 0);
   EXPECT_EQ(COLdateTime::invalid, Ctor.status());
   EXPECT_EQ(COLdateTime::valid, COLdateTime(2024, 2, 29, 23, 59, 59).status());
}

// Every day of the supported range against an independent calendar.
TEST(COLdateTime, WholeRangeMatchesIndependentCalendar)
{
   // Both ends are included, from 1 January 100 to 31 December 9999. The assertions are fatal, so
   // one calendar error does not produce millions of messages.
   for (long long Ole = -657434; Ole <= 2958465; ++Ole)
   {
      int y, m, d;
      civilFromDays(Ole + OleEpochFromUnix, y, m, d);
      COLdateTime Date;
      ASSERT_EQ(COLdateTime::valid, Date.setDateTime(y, m, d, 0, 0, 0)) << Ole;
      ASSERT_EQ(double(Ole), Date.asOleDate()) << y << "-" << m << "-" << d;
      // Splitting is checked on a sample to save time: all of December, the days around the ends
      // of January, February and March, and one day in 97. As 97 is not a multiple of 7, that last
      // group moves through the weekdays.
      if (Ole % 97 == 0 || (m <= 3 && d >= 28) || m == 12)
      {
         ASSERT_EQ(y, Date.year()) << Ole;
         ASSERT_EQ(m, Date.month()) << Ole;
         ASSERT_EQ(d, Date.day()) << Ole;
         long long Unix = Ole + OleEpochFromUnix;
         // Day 0 was a Thursday, so (0 + 4) % 7 is 4. Remainders of negative numbers are zero or
         // negative in C++, so earlier days use another form: day -5 gives 0 + 6, a Saturday.
         int Weekday = int(Unix >= -4 ? (Unix + 4) % 7 : (Unix + 5) % 7 + 6); // 0 = Sunday
         ASSERT_EQ(Weekday + 1, Date.dayOfWeek()) << Ole;
         ASSERT_EQ(int(Unix - daysFromCivil(y, 1, 1)) + 1, Date.dayOfYear()) << Ole;
      }
   }
}

TEST(COLdateTime, OutOfRangeValuesStayValidButCannotBeSplit)
{
   // The upper limit is the midnight that starts 31 December 9999, so one second later is already
   // outside. NaN compares false with any number, so it must be caught without relying on a plain
   // "too small or too large" test.
   const double Values[] = {
       2958465.0 + 1.0 / 86400, 2958466.0, -657434.0 - 1e-6, -657435.0, 1e300, NAN};
   for (double v : Values)
   {
      SCOPED_TRACE(v);
      COLdateTime d(v);
      EXPECT_EQ(COLdateTime::valid, d.status());
      EXPECT_THROW(d.year(), COLerror);
      EXPECT_THROW(d.dayOfWeek(), COLerror);
      EXPECT_THROW(d.asTimeT(), COLerror);
      // Construction leaves the status valid; checkRange() is what turns an out-of-range number
      // into an invalid one.
      d.checkRange();
      EXPECT_EQ(COLdateTime::invalid, d.status());
   }
   COLdateTime Edge(2958465.0);
   Edge.checkRange();
   EXPECT_EQ(COLdateTime::valid, Edge.status());
}

TEST(COLdateTime, GetterErrors)
{
   // The getters share one signature, so a table of member pointers can drive them. In the last
   // row weekOfYear is expected to fail with the weekday text.
   struct
   {
      const char* Text;
      int (COLdateTime::*Getter)() const;
   } const Getters[] = {
       {"Date time error while extracting year.", &COLdateTime::year},
       {"Date time error while extracting month.", &COLdateTime::month},
       {"Date time error while extracting day.", &COLdateTime::day},
       {"Date time error while extracting hour.", &COLdateTime::hour},
       {"Date time error while extracting minute.", &COLdateTime::minute},
       {"Date time error while extracting second.", &COLdateTime::second},
       {"Date time error while extracting day of week.", &COLdateTime::dayOfWeek},
       {"Date time error while extracting day of year.", &COLdateTime::dayOfYear},
       {"Date time error while extracting day of week.", &COLdateTime::weekOfYear},
   };
   // Three separate causes of failure: a good number marked invalid, a null value, and a valid
   // status with a number beyond the range.
   COLdateTime Invalid(100.0), Null, OutOfRange(3e6);
   Invalid.setStatus(COLdateTime::invalid);
   for (const COLdateTime* Subject : {&Invalid, &Null, &OutOfRange})
   {
      for (const auto& g : Getters)
      {
         try
         {
            (Subject->*g.Getter)();
            // A non-fatal failure lets the loop go on to the remaining getters and subjects.
            ADD_FAILURE() << "no error for " << g.Text;
         }
         catch (const COLerror& e)
         {
            EXPECT_STREQ(g.Text, e.description().c_str());
            EXPECT_EQ(0x80002000u, e.code());
            EXPECT_STREQ("COLdateTime", e.file().c_str());
         }
      }
   }
}

TEST(COLdateTime, TimeTInUtc)
{
   // asTimeT converts from local time, so the values in this test hold when the process runs in
   // UTC. Here 19723 days * 86400 + 47109 seconds gives 1704114309.
   COLdateTime d(2024, 1, 1, 13, 5, 9);
   EXPECT_EQ(time_t(1704114309), d.asTimeT());
   COLdateTime Epoch(time_t(0));
   EXPECT_EQ(COLdateTime::valid, Epoch.status());
   EXPECT_EQ(25569.0, Epoch.asOleDate());
   // A null value converts to -1 without an error, while an invalid one throws.
   EXPECT_EQ(time_t(-1), COLdateTime().asTimeT());

   COLdateTime Invalid(1.0);
   Invalid.setStatus(COLdateTime::invalid);
   try
   {
      Invalid.asTimeT();
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ("Date time error while extracting day of year.", e.description().c_str());
      EXPECT_EQ(0x80002000u, e.code());
   }
}

TEST(COLdateTime, TimeTThatIsNoDate)
{
   // Beyond the year 9999: the calendar rejects the parts.
   COLdateTime Far(time_t(253402300800)); // 10000-01-01 00:00:00 UTC
   EXPECT_EQ(COLdateTime::invalid, Far.status());
   COLdateTime Last(time_t(253402300799)); // 9999-12-31 23:59:59 UTC
   EXPECT_EQ(COLdateTime::valid, Last.status());

   // localtime_r itself fails: invalid, then the failed check.
   COLdateTime d(2.0);
   try
   {
      // With a 64-bit time_t the year of this value does not fit the int in struct tm. The object
      // starts out valid, so the check after the catch shows that the status was changed before
      // the error was thrown.
      d.setFromTimeT(std::numeric_limits<time_t>::max());
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ("Failed precondition: false", e.description().c_str());
      EXPECT_EQ(0x80000100u, e.code());
      EXPECT_STREQ("COLdateTime", e.file().c_str());
   }
   EXPECT_EQ(COLdateTime::invalid, d.status());
}

TEST(COLdateTime, TimeTFollowsLocalZoneAndDaylightSaving)
{
   // The rule is spelled out in TZ, so the test needs no zone database: daylight saving starts on
   // the second Sunday in March and ends on the first Sunday in November.
   ScopedTimeZone Zone("EST5EDT,M3.2.0,M11.1.0");
   // Summer: UTC-4.
   COLdateTime Summer(2024, 7, 1, 12, 0, 0);
   // Noon at UTC-4 is 16:00 UTC. The conversion has to find out by itself that daylight saving
   // applies.
   EXPECT_EQ(time_t(1719849600), Summer.asTimeT());
   COLdateTime FromSummer(time_t(1719849600));
   EXPECT_EQ(12, FromSummer.hour());
   EXPECT_EQ(1, FromSummer.day());
   // Winter: UTC-5.
   COLdateTime Winter(2024, 1, 1, 0, 0, 0);
   EXPECT_EQ(time_t(1704067200 + 5 * 3600), Winter.asTimeT());
}

TEST(COLdateTime, SetTimeAndDate)
{
   COLdateTime d;
   // setTime places the time on day 0, which is why day() is 30, from 30 December 1899.
   EXPECT_EQ(COLdateTime::valid, d.setTime(12, 0, 0));
   EXPECT_EQ(0.5, d.asOleDate());
   EXPECT_EQ(30, d.day());
   EXPECT_EQ(COLdateTime::invalid, d.setTime(24, 0, 0));
   EXPECT_EQ(0.5, d.asOleDate());
   EXPECT_EQ(COLdateTime::invalid, d.setTime(-1, 0, 0));

   EXPECT_EQ(COLdateTime::valid, d.setDate(2024, 3, 15));
   EXPECT_EQ(15, d.day());
   EXPECT_EQ(0, d.hour());
   // Unlike setTime, setTimeOfDay keeps the date already held. A null value has no date to keep,
   // so the same call throws at the end of this test.
   EXPECT_EQ(COLdateTime::valid, d.setTimeOfDay(8, 30, 15));
   EXPECT_EQ(15, d.day());
   EXPECT_EQ(8, d.hour());
   EXPECT_EQ(30, d.minute());
   EXPECT_EQ(15, d.second());
   EXPECT_EQ(COLdateTime::invalid, d.setTimeOfDay(25, 0, 0));
   EXPECT_EQ(COLdateTime::invalid, d.setDate(2024, 2, 30));

   COLdateTime Null;
   EXPECT_THROW(Null.setTimeOfDay(1, 0, 0), COLerror);
}

TEST(COLdateTime, WeekOfYear)
{
   // The week of 1 January is week 0 and each later Sunday starts a new one. 1 January 2023 is
   // itself a Sunday and stays in week 0, so week 1 begins on the 8th; in 2022 it begins on the
   // 2nd.
   struct
   {
      int Y, M, D, Week;
   } const Cases[] = {
       {2023, 1, 1, 0}, {2023, 1, 7, 0},    {2023, 1, 8, 1},    {2022, 1, 1, 0},
       {2022, 1, 2, 1}, {2024, 12, 31, 52}, {1899, 12, 29, 51}, {1899, 12, 31, 52},
   };
   for (const auto& c : Cases)
      EXPECT_EQ(c.Week, COLdateTime(c.Y, c.M, c.D, 0, 0, 0).weekOfYear())
          << c.Y << "-" << c.M << "-" << c.D;
}

TEST(COLdateTime, StatusFractionAndZone)
{
   COLdateTime d;
   EXPECT_TRUE(d.isNull());
   EXPECT_EQ(COLdateTime::null, d.status());
   EXPECT_EQ(0.0, d.asOleDate());

   d = 2.5;
   EXPECT_EQ(COLdateTime::valid, d.status());
   d.setSecondFraction(0.25);
   // The offset is in minutes, so -330 is five and a half hours behind UTC.
   d.setZoneOffset(-330, true);
   EXPECT_EQ(0.25, d.secondFraction());
   EXPECT_EQ(-330, d.zoneOffset());
   EXPECT_TRUE(d.hasZoneOffset());

   try
   {
      d.setSecondFraction(1.0);
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ("Failed precondition: NewValue < 1", e.description().c_str());
      EXPECT_EQ(0x80000100u, e.code());
   }
   // The failed check must come before the store, leaving the earlier fraction in place.
   EXPECT_EQ(0.25, d.secondFraction());

   // Assigning a day number keeps the other fields; copies take all of them.
   d = 3.0;
   EXPECT_EQ(0.25, d.secondFraction());
   COLdateTime* Shared = new COLdateTime(d);
   Shared->AddRef();
   COLdateTime Copy(*Shared);
   EXPECT_EQ(0, Copy.referenceCount()); // a copy has its own count
   // Copy is read after Shared has given up its reference, which shows that it holds its own
   // values.
   Shared->Release();
   EXPECT_EQ(3.0, Copy.asOleDate());
   EXPECT_EQ(-330, Copy.zoneOffset());
   EXPECT_EQ(0.25, Copy.secondFraction());
   COLdateTime Assigned;
   Assigned = d;
   EXPECT_EQ(COLdateTime::valid, Assigned.status());
   EXPECT_TRUE(Assigned.hasZoneOffset());

   // Without the flag the given 60 is dropped and the offset reads 0.
   d.setZoneOffset(60, false);
   EXPECT_EQ(0, d.zoneOffset());
   EXPECT_FALSE(d.hasZoneOffset());

   d.setNull();
   EXPECT_TRUE(d.isNull());
   EXPECT_EQ(0.0, d.asOleDate());
   EXPECT_EQ(0.0, d.secondFraction());
   EXPECT_FALSE(d.hasZoneOffset());
}

TEST(COLdateTime, Comparison)
{
   COLdateTime Null, Zero(0.0), Later(1.0);
   EXPECT_TRUE(Null == Zero); // day numbers only
   EXPECT_FALSE(Null != Zero);
   // Ordering needs two valid values, with one exception: two nulls may be compared and count as
   // equal.
   EXPECT_FALSE(Null < COLdateTime());
   EXPECT_FALSE(Null > COLdateTime());
   EXPECT_TRUE(Null <= COLdateTime());
   EXPECT_TRUE(Null >= COLdateTime());

   EXPECT_TRUE(Zero < Later);
   EXPECT_TRUE(Later > Zero);
   EXPECT_TRUE(Zero <= Zero);
   // 29 December 06:00 (-1.25) is before 29 December 12:00 (-1.5) and day 0.
   EXPECT_TRUE(COLdateTime(-1.25) < COLdateTime(-1.5));
   EXPECT_TRUE(COLdateTime(-1.5) < COLdateTime(0.0));
   // A plain comparison of the numbers would get this wrong, because -1.5 is the smaller number
   // but the later time.
   EXPECT_FALSE(COLdateTime(-1.5) < COLdateTime(-1.25));

   try
   {
      (void)(Null < Zero);
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ("Failed precondition: status() == valid", e.description().c_str());
   }
   COLdateTime Invalid(1.0);
   Invalid.setStatus(COLdateTime::invalid);
   try
   {
      (void)(Zero >= Invalid);
      FAIL();
   }
   catch (const COLerror& e)
   {
      // The expression text tells which side failed: status() is the left operand and
      // date.status() the right one.
      EXPECT_STREQ("Failed precondition: date.status() == valid", e.description().c_str());
   }
}

TEST(COLdateTime, SpanArithmetic)
{
   COLdateTime a(2024, 1, 1, 12, 0, 0), b(2023, 12, 31, 0, 0, 0);
   COLdateTimeSpan Diff = a - b;
   EXPECT_EQ(COLdateTimeSpan::valid, Diff.status());
   EXPECT_DOUBLE_EQ(1.5, Diff.days());
   EXPECT_TRUE(b + Diff == a);
   EXPECT_TRUE(a - Diff == b);

   // Across day 0 the linear form keeps the arithmetic right.
   COLdateTime Early(-1.25); // 29 December 1899 06:00
   COLdateTime Late(1.25);   // 31 December 1899 06:00
   // In linear form -1.25 is -0.75, a quarter day after -1, so the difference is 1.25 + 0.75 = 2.
   // Subtracting the raw numbers would give 2.5.
   EXPECT_DOUBLE_EQ(2.0, (Late - Early).days());
   // The way back: 1.25 - 2 is -0.75 in linear form, which is stored as -1.25 again.
   COLdateTime Back = Late - COLdateTimeSpan(2.0);
   EXPECT_DOUBLE_EQ(-1.25, Back.asOleDate());
   EXPECT_EQ(6, Back.hour());

   COLdateTime Null;
   EXPECT_EQ(COLdateTimeSpan::null, (Null - a).status());
   EXPECT_EQ(COLdateTimeSpan::null, (a - Null).status());
   COLdateTime Invalid(5.0);
   Invalid.setStatus(COLdateTime::invalid);
   EXPECT_EQ(COLdateTimeSpan::invalid, (Invalid - a).status());
   EXPECT_EQ(0.0, (Invalid - a).days());

   // A new result built from a null or invalid operand has day number 0, so no leftover value can
   // be mistaken for a date.
   COLdateTime NullSum = Null + COLdateTimeSpan(1.0);
   EXPECT_EQ(COLdateTime::null, NullSum.status());
   EXPECT_EQ(0.0, NullSum.asOleDate());
   COLdateTimeSpan InvalidSpan(1.0);
   InvalidSpan.setStatus(COLdateTimeSpan::invalid);
   COLdateTime InvalidSum = a + InvalidSpan;
   EXPECT_EQ(COLdateTime::invalid, InvalidSum.status());
   EXPECT_EQ(0.0, InvalidSum.asOleDate());

   // Leaving the range gives invalid with the computed day number.
   COLdateTime Top(2958465.0);
   COLdateTime Beyond = Top + COLdateTimeSpan(1.0);
   EXPECT_EQ(COLdateTime::invalid, Beyond.status());
   EXPECT_EQ(2958466.0, Beyond.asOleDate());

   // In place: a null or invalid operand changes only the status.
   COLdateTime InPlace(10.0);
   InPlace += InvalidSpan;
   EXPECT_EQ(COLdateTime::invalid, InPlace.status());
   EXPECT_EQ(10.0, InPlace.asOleDate());
   COLdateTime Shifted(10.0);
   Shifted -= COLdateTimeSpan(0.25);
   EXPECT_EQ(COLdateTime::valid, Shifted.status());
   EXPECT_EQ(9.75, Shifted.asOleDate());
}

TEST(COLdateTime, CurrentTimeAndDate)
{
   // Clock readings on both sides bracket the call, so the test does not depend on how long it
   // takes.
   time_t Before = time(nullptr);
   COLdateTime Now = COLdateTime::currentTime();
   time_t After = time(nullptr);
   EXPECT_EQ(COLdateTime::valid, Now.status());
   EXPECT_GE(Now.asTimeT(), Before);
   EXPECT_LE(Now.asTimeT(), After);

   COLdateTime Today = COLdateTime::currentDate();
   EXPECT_EQ(COLdateTime::valid, Today.status());
   EXPECT_EQ(0, Today.hour());
   EXPECT_EQ(0, Today.minute());
   EXPECT_EQ(floor(Today.asOleDate()), Today.asOleDate());

   // Each caller gets its own copy of the cached value.
   Now.setNull();
   EXPECT_EQ(COLdateTime::valid, COLdateTime::currentTime().status());
}

TEST(COLdateTime, CurrentTimeFromManyThreads)
{
   std::vector<std::thread> Threads;
   // Each thread writes its own slot and the vector is not resized, so no lock is needed. The
   // counts are read after the joins.
   std::vector<int> Failures(4, 0);
   for (int t = 0; t < 4; ++t)
   {
      // t is captured by value because the loop changes it while the threads run.
      Threads.emplace_back(
          [t, &Failures]
          {
             for (int i = 0; i < 2000; ++i)
             {
                COLdateTime Now = COLdateTime::currentTime();
                if (Now.status() != COLdateTime::valid || Now.year() < 2020)
                   Failures[t]++;
             }
          });
   }
   // Joining must come before Threads is destroyed, since destroying a joinable std::thread ends
   // the program.
   for (std::thread& t : Threads)
      t.join();
   for (int f : Failures)
      EXPECT_EQ(0, f);
}
