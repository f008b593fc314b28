// VXMdateTime and its own OLE date conversion, VXMdll, VXMmanualResetEvent and
// VXMvaranexEncoding.
#include "VXMoleDate.h"
#include "vxmw.h"

#include "vxm.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <thread>

// Day 0 is 30 December 1899. The rows cover both ends of the range, 1 January 100 (-657434) and 31
// December 9999 (2958465), the leap rules, and each part just outside its range.
TEST(VXMdateTime, PartsToOleDate)
{
   struct Case
   {
      int Year, Month, Day, Hour, Minute, Second;
      bool Valid;
      // The whole part counts days and the fraction is the time of day, added without regard to
      // the sign. Noon on 29 December 1899 is therefore day -1 and half a day, -1.5 and not -0.5.
      // In refused rows the 0 is a filler that is not compared.
      double Date;
   } Cases[] = {
      {1899, 12, 30, 0, 0, 0, true, 0.0},     {1899, 12, 29, 12, 0, 0, true, -1.5},
      {1900, 1, 1, 6, 0, 0, true, 2.25},      {2000, 2, 29, 0, 0, 0, true, 36585.0},
      {100, 1, 1, 0, 0, 0, true, -657434.0},  {9999, 12, 31, 0, 0, 0, true, 2958465.0},
      {1900, 2, 29, 0, 0, 0, false, 0},       {2001, 2, 29, 0, 0, 0, false, 0},
      {10000, 1, 1, 0, 0, 0, false, 0},       {2000, 13, 1, 0, 0, 0, false, 0},
      {2000, 0, 1, 0, 0, 0, false, 0},        {2000, 4, 31, 0, 0, 0, false, 0},
      {2000, 1, 0, 0, 0, 0, false, 0},        {2000, 1, 1, 24, 0, 0, false, 0},
      {2000, 1, 1, 0, 60, 0, false, 0},       {2000, 1, 1, 0, 0, 60, false, 0},
      // No part below its range, and no date the inverse cannot split again.
      {2020, 1, 1, -1, 0, 0, false, 0},       {2020, 1, 1, 0, -1, 0, false, 0},
      {2020, 1, 1, 0, 0, -5, false, 0},       {99, 12, 31, 23, 59, 59, false, 0},
      {50, 1, 1, 0, 0, 0, false, 0},          {-400, 3, 1, 0, 0, 0, false, 0},
      {100, 1, 1, 0, 0, 1, false, 0},         {9999, 12, 31, 0, 0, 1, false, 0},
      {9999, 12, 31, 12, 0, 0, false, 0},     {-2147483647 - 1, 1, 1, 0, 0, 0, false, 0},
   };
   for (const Case& C : Cases)
   {
      // A value that no row produces, so a refused conversion that writes its output anyway, even
      // a 0, shows up in the second check.
      double Date = 12345.0;
      EXPECT_EQ(C.Valid, VXMoleDateFromParts(C.Year, C.Month, C.Day, C.Hour, C.Minute, C.Second,
                                             Date))
         << C.Year << "-" << C.Month << "-" << C.Day;
      EXPECT_EQ(C.Valid ? C.Date : 12345.0, Date) << C.Year << "-" << C.Month << "-" << C.Day;
   }
}

namespace
{
// Compares the wrapper's split with the library's for the days First to Last; returns the
// first mismatches found, described.
std::string compareDays(long First, long Last)
{
   // An empty result means that the whole range agreed. A handle that cannot be made gives a text
   // too, so the caller's comparison with "" fails instead of passing with nothing compared.
   std::string Mismatches;
   int Count = 0;
   void* Handle = nullptr;
   // The handle belongs to this call, so the two threads that run this function share no
   // date-time. The reference taken here is given back by the release before the return.
   if (_VXMdateTimeCreate(&Handle) != nullptr || _VXMdateTimeAddRef(Handle) != nullptr)
      return "cannot create a date-time";
   // Ten mismatches end the loop, since an error in the arithmetic could otherwise describe over a
   // million days.
   for (long Day = First; Day <= Last && Count < 10; ++Day)
   {
      VXMoleDateParts Parts;
      // Starts as an empty text because the description below appends it even when the split fails
      // before the library has formatted anything.
      const char* pText = "";
      int Year = 0, Month = 0, DayOfMonth = 0, DayOfYear = 0, Weekday = 0;
      double Back = 0.0;
      // The order matters: && stops at the first failure, so the text is scanned only after it was
      // formatted. %w counts from Sunday as 0 and DayOfWeek from Sunday as 1, hence the + 1:
      // Tuesday 29 February 2000 is 2 in the text and 3 in the parts. The last two conditions turn
      // the library's parts back into the day number.
      bool Same = VXMoleDateToParts(double(Day), Parts) &&
                  _VXMdateTimeSetDATE(Handle, double(Day)) == nullptr &&
                  _VXMdateTimeFormat(Handle, "%Y %m %d %j %w", &pText) == nullptr &&
                  sscanf(pText, "%d %d %d %d %d", &Year, &Month, &DayOfMonth, &DayOfYear,
                         &Weekday) == 5 &&
                  Parts.Year == Year && Parts.Month == Month && Parts.Day == DayOfMonth &&
                  Parts.DayOfYear == DayOfYear && Parts.DayOfWeek == Weekday + 1 &&
                  Parts.Hour == 0 && Parts.Minute == 0 && Parts.Second == 0 &&
                  VXMoleDateFromParts(Year, Month, DayOfMonth, 0, 0, 0, Back) &&
                  Back == double(Day);
      if (!Same)
      {
         ++Count;
         Mismatches += "day " + std::to_string(Day) + ": library " + pText + ", wrapper " +
                       std::to_string(Parts.Year) + " " + std::to_string(Parts.Month) + " " +
                       std::to_string(Parts.Day) + " " + std::to_string(Parts.DayOfYear) + " " +
                       std::to_string(Parts.DayOfWeek) + "\n";
      }
   }
   _VXMdateTimeRelease(Handle);
   return Mismatches;
}
} // namespace

// The wrapper's split of OLE dates agrees with the library's on every day of the range, and
// turning the parts back gives the day again. Two threads share the 3.6 million days.
TEST(VXMdateTime, EveryDayAgreesWithTheLibrary)
{
   // Middle is 2301031 / 2, truncated to 1150515. The halves meet without a gap or an overlap, and
   // both hold 1807950 days.
   const long First = -657434, Last = 2958465, Middle = (First + Last) / 2;
   std::string Upper;
   // The second thread writes Upper while this one computes Lower. Upper may be read only after
   // the join; before it, the read would be a data race.
   std::thread Second([&] { Upper = compareDays(Middle + 1, Last); });
   std::string Lower = compareDays(First, Middle);
   Second.join();
   EXPECT_EQ("", Lower + Upper);
}

TEST(VXMdateTime, TimeOfDayRoundsToTheSecond)
{
   // The fraction is rounded to the nearest second, with a carry into the larger parts. 59.9999
   // seconds become 00:01:00, while 3599.4 seconds stay at 00:59:59. For 2958464.999 the fraction
   // is 86313.6 seconds, rounded to 86314, which is 23:58:34.
   struct Case
   {
      double Date;
      int Year, Month, Day, Hour, Minute, Second;
   } Cases[] = {
      {-1.5, 1899, 12, 29, 12, 0, 0},
      {0.5, 1899, 12, 30, 12, 0, 0},
      {36526.75, 2000, 1, 1, 18, 0, 0},
      {36526.0 + 59.9999 / 86400.0, 2000, 1, 1, 0, 1, 0},
      {36526.0 + 3599.4 / 86400.0, 2000, 1, 1, 0, 59, 59},
      {-657434.0, 100, 1, 1, 0, 0, 0},
      {2958464.999, 9999, 12, 30, 23, 58, 34},
   };
   for (const Case& C : Cases)
   {
      VXMoleDateParts Parts;
      // Fatal, unlike the checks after it, because the parts mean nothing when the split was
      // refused.
      ASSERT_TRUE(VXMoleDateToParts(C.Date, Parts)) << C.Date;
      EXPECT_EQ(C.Year, Parts.Year) << C.Date;
      EXPECT_EQ(C.Month, Parts.Month) << C.Date;
      EXPECT_EQ(C.Day, Parts.Day) << C.Date;
      EXPECT_EQ(C.Hour, Parts.Hour) << C.Date;
      EXPECT_EQ(C.Minute, Parts.Minute) << C.Date;
      EXPECT_EQ(C.Second, Parts.Second) << C.Date;
   }
   VXMoleDateParts Parts;
   // Below zero the fraction still counts forward in the day, so -657434.5 is noon on 1 January
   // 100. It lies under the lowest date, which leaves midnight as the one time served on that day.
   // 2958466 is the day after the last.
   EXPECT_FALSE(VXMoleDateToParts(-657434.5, Parts));
   EXPECT_FALSE(VXMoleDateToParts(2958466.0, Parts));
   EXPECT_FALSE(VXMoleDateToParts(3000000.0, Parts));
}

TEST(VXMdateTime, ValueClass)
{
   VXMdateTime Value;
   // A new value is null, yet its getters do not throw: they answer with day 0, 30 December 1899.
   // Callers that must tell null from that date have to ask GetIsNull.
   EXPECT_TRUE(Value.GetIsNull());
   EXPECT_EQ(1899, Value.GetYear());
   EXPECT_STREQ("30/12/1899 0:0:0. (zone 0)", Value.Format().c_str());

   // Setting parts ends the null state. The day of the week counts from Sunday as 1, so this
   // Tuesday gives 3, and the day of the year is 31 + 29 = 60.
   EXPECT_TRUE(Value.SetDateTime(2000, 2, 29, 0, 0, 0));
   EXPECT_FALSE(Value.GetIsNull());
   EXPECT_EQ(3, Value.GetDayOfWeek());
   EXPECT_EQ(60, Value.GetDayOfYear());
   // 1900 was no leap year. The refusal is reported by the return value, not by an exception, and
   // the earlier date stays readable.
   EXPECT_FALSE(Value.SetDate(1900, 2, 29));
   EXPECT_EQ(2000, Value.GetYear());
   EXPECT_EQ(2, Value.GetMonth());
   EXPECT_EQ(29, Value.GetDay());

   EXPECT_TRUE(Value.SetDate(1899, 12, 30));
   EXPECT_EQ(0.0, Value.GetDATE());
   EXPECT_TRUE(Value.SetDateTime(1899, 12, 29, 12, 0, 0));
   EXPECT_EQ(-1.5, Value.GetDATE());
   // SetTime replaces the date as well: the value moves from -1.5 to noon on day 0, which is 0.5,
   // and does not keep 29 December.
   EXPECT_TRUE(Value.SetTime(12, 0, 0));
   EXPECT_EQ(0.5, Value.GetDATE());
   EXPECT_FALSE(Value.SetTime(24, 0, 0));
   EXPECT_FALSE(Value.SetTime(-1, 0, 0));
   EXPECT_EQ(0.5, Value.GetDATE());

   Value.SetDATE(40000.25);
   // The zone is a label beside the date. Setting it does not shift the hour, which stays 6 (0.25
   // of a day), and Format prints it after the day, month and year.
   Value.SetZone(-5);
   EXPECT_EQ(-5, Value.GetZone());
   EXPECT_EQ(6, Value.GetHour());
   EXPECT_STREQ("6/7/2009 6:0:0. (zone -5)", Value.Format().c_str());
   Value.SetSecondFraction(0.25);
   EXPECT_EQ(0.25, Value.GetSecondFraction());

   // SetDATE takes a number beyond the range without complaint; the error comes later, from the
   // first getter that has to split it.
   Value.SetDATE(3000000.0);
   try
   {
      Value.GetYear();
      FAIL();
   }
   catch (const VXMerror& Error)
   {
      EXPECT_STREQ("Date time error.", Error.Description());
      EXPECT_EQ(0, Error.Code());
   }
   // SetNull also works on a value whose date cannot be split, and makes it usable again.
   Value.SetNull();
   EXPECT_TRUE(Value.GetIsNull());

   EXPECT_THROW(VXMdateTime((void*)nullptr), VXMerror);
}

namespace
{
// Whether a date and time is one the part getters serve: 1 January 100 00:00:00 to
// 31 December 9999 00:00:00.
bool served(long long Year, int Month, int Day, int Hour, int Minute, int Second)
{
   // The two end days are served at midnight only, because noon on them would be -657434.5 and
   // 2958465.5, both outside the range of dates. Month and day are not validated here; callers
   // pass a real calendar date or check that themselves.
   const bool Midnight = Hour == 0 && Minute == 0 && Second == 0;
   if (Year < 100 || Year > 9999)
      return false;
   if (Year == 100 && Month == 1 && Day == 1)
      return Midnight;
   return !(Year == 9999 && Month == 12 && Day == 31) || Midnight;
}

// The parts every getter gives, as one text, or the error one of them throws.
std::string partsOf(const VXMdateTime& Value)
{
   // An error becomes text, so a getter that throws fails the caller's comparison with a readable
   // message instead of ending the test.
   try
   {
      char Text[96];
      snprintf(Text, sizeof Text, "%04d-%02d-%02d %02d:%02d:%02d day %d of week, %d of year",
               Value.GetYear(), Value.GetMonth(), Value.GetDay(), Value.GetHour(),
               Value.GetMinute(), Value.GetSecond(), Value.GetDayOfWeek(), Value.GetDayOfYear());
      return Text + std::string(" ") + Value.Format().c_str();
   }
   catch (const VXMerror& Error)
   {
      return std::string("error: ") + Error.Description();
   }
}

std::string expectedParts(long long Year, int Month, int Day, int Hour, int Minute, int Second)
{
   // Must keep the same layout as the start of the text in partsOf, since callers look for this
   // one at position 0 of that one.
   char Text[48];
   snprintf(Text, sizeof Text, "%04lld-%02d-%02d %02d:%02d:%02d", Year, Month, Day, Hour, Minute,
            Second);
   return Text;
}
} // namespace

// Each setter of parts at the edges of every part and of the range: what it accepts, every
// getter serves as it was set; what it refuses leaves the value, its zone and its second
// fraction as they were. The parts setters make the zone undefined and keep the fraction.
TEST(VXMdateTime, SettersAcceptExactlyWhatTheGettersServe)
{
   enum Setter { DateTime, Date, Time };
   struct Case
   {
      // Columns that the chosen setter does not take are 0 in the table and are replaced before
      // the expected result is worked out.
      Setter Which;
      int Year, Month, Day, Hour, Minute, Second;
   } Cases[] = {
      {DateTime, 2020, 1, 1, 0, 0, 0},       {DateTime, 2020, 1, 1, 23, 59, 59},
      {DateTime, 2020, 1, 1, -1, 0, 0},      {DateTime, 2020, 1, 1, 0, -1, 0},
      {DateTime, 2020, 1, 1, 0, 0, -5},      {DateTime, 2020, 1, 1, 24, 0, 0},
      {DateTime, 2020, 1, 1, 0, 60, 0},      {DateTime, 2020, 1, 1, 0, 0, 60},
      {DateTime, 2020, 1, 1, INT_MIN, 0, 0}, {DateTime, 2020, 1, 1, 0, 0, INT_MAX},
      {DateTime, 100, 1, 1, 0, 0, 0},        {DateTime, 100, 1, 1, 0, 0, 1},
      {DateTime, 100, 1, 2, 12, 0, 0},       {DateTime, 99, 12, 31, 23, 59, 59},
      {DateTime, 9999, 12, 31, 0, 0, 0},     {DateTime, 9999, 12, 31, 0, 0, 1},
      {DateTime, 9999, 12, 31, 12, 0, 0},    {DateTime, 9999, 12, 30, 23, 59, 59},
      {DateTime, 10000, 1, 1, 0, 0, 0},      {DateTime, 1899, 12, 29, 12, 0, 0},
      {DateTime, 1899, 12, 30, 0, 0, 0},     {DateTime, 1899, 12, 29, 23, 59, 59},
      {Date, 50, 1, 1, 0, 0, 0},                      {Date, 0, 1, 1, 0, 0, 0},
      {Date, -1, 12, 31, 0, 0, 0},                    {Date, INT_MIN, 1, 1, 0, 0, 0},
      {Date, INT_MAX, 1, 1, 0, 0, 0},                 {Date, 100, 1, 1, 0, 0, 0},
      {Date, 9999, 12, 31, 0, 0, 0},                  {Date, 2000, 2, 29, 0, 0, 0},
      {Date, 1900, 2, 29, 0, 0, 0},                   {Date, 2020, 2, 30, 0, 0, 0},
      {Date, 2020, 0, 1, 0, 0, 0},                    {Date, 2020, 13, 1, 0, 0, 0},
      {Date, 2020, 1, 0, 0, 0, 0},                    {Date, 2020, 1, 32, 0, 0, 0},
      {Time, 0, 0, 0, 0, 0, 0},              {Time, 0, 0, 0, 23, 59, 59},
      {Time, 0, 0, 0, 24, 0, 0},             {Time, 0, 0, 0, -1, 0, 0},
      {Time, 0, 0, 0, 0, 60, 0},             {Time, 0, 0, 0, 0, 0, 60},
      {Time, 0, 0, 0, 0, 0, -1},             {Time, 0, 0, 0, INT_MAX, 0, 0},
   };
   for (const Case& C : Cases)
   {
      // The row as the full date and time that its setter should store: SetTime works on day 0 and
      // SetDate gives midnight. {Time, 0, 0, 0, 23, 59, 59} becomes 1899-12-30 23:59:59.
      const Case Set = C.Which == Time   ? Case{Time, 1899, 12, 30, C.Hour, C.Minute, C.Second}
                       : C.Which == Date ? Case{Date, C.Year, C.Month, C.Day, 0, 0, 0}
                                         : C;
      // A month outside 1 to 12 keeps 31 here, which does no harm because Valid tests the month
      // itself.
      int DaysInMonth = 31;
      if (Set.Month == 4 || Set.Month == 6 || Set.Month == 9 || Set.Month == 11)
         DaysInMonth = 30;
      // Divisible by 4 but not by 100, or divisible by 400: 2000 gets 29 days and 1900 gets 28.
      if (Set.Month == 2)
         DaysInMonth = (Set.Year % 4 == 0 && Set.Year % 100 != 0) || Set.Year % 400 == 0 ? 29 : 28;
      // The expectation comes from calendar rules worked out here, independent of the class, so
      // the table needs no column for it.
      const bool Valid = Set.Month >= 1 && Set.Month <= 12 && Set.Day >= 1 &&
                         Set.Day <= DaysInMonth && Set.Hour >= 0 && Set.Hour <= 23 &&
                         Set.Minute >= 0 && Set.Minute <= 59 && Set.Second >= 0 &&
                         Set.Second <= 59 &&
                         served(Set.Year, Set.Month, Set.Day, Set.Hour, Set.Minute, Set.Second);
      const std::string Name = expectedParts(Set.Year, Set.Month, Set.Day, Set.Hour, Set.Minute,
                                             Set.Second);

      VXMdateTime Value;
      // Date, zone and fraction all start away from their defaults. Otherwise a setter that
      // wrongly reset one of them, or wrongly left the zone alone, would go unnoticed.
      Value.SetDATE(45000.25);
      Value.SetZone(3);
      Value.SetSecondFraction(0.25);
      const bool Accepted = C.Which == DateTime ? Value.SetDateTime(C.Year, C.Month, C.Day, C.Hour,
                                                                    C.Minute, C.Second)
                            : C.Which == Date   ? Value.SetDate(C.Year, C.Month, C.Day)
                                                : Value.SetTime(C.Hour, C.Minute, C.Second);
      EXPECT_EQ(Valid, Accepted) << Name;
      EXPECT_EQ(0.25, Value.GetSecondFraction()) << Name;
      if (Accepted)
      {
         // Position 0 and the closing " day " pin the whole date and time, so extra digits after
         // the seconds would not match.
         EXPECT_EQ(0, partsOf(Value).find(Name + " day ")) << Name << ": " << partsOf(Value);
         EXPECT_EQ(0, Value.GetZone()) << Name;
      }
      else
      {
         EXPECT_EQ(45000.25, Value.GetDATE()) << Name;
         EXPECT_EQ(3, Value.GetZone()) << Name;
      }
   }
}

// A time value at the edges of the range, in the local zone: a local date the getters serve
// makes a value they read back; any other throws, naming the time.
TEST(VXMdateTime, TimeValuesAtTheEdges)
{
   const long long Day = 86400;
   // Day 25569 is 1 January 1970, so this is (-657434 - 25569) * 86400. Last follows in the same
   // way from 2958465.
   const long long Year100 = -59011459200LL;   // 0100-01-01 00:00:00 UTC
   const long long Last = 253402214400LL;      // 9999-12-31 00:00:00 UTC
   for (long long Time : {0LL, -1LL, Year100, Year100 - 1, Year100 + 1, Year100 - Day,
                          Year100 + Day, Last, Last + 1, Last - 1, Last + Day - 1, Last + Day,
                          Last - Day, -62135596800LL, 1LL << 40, -(1LL << 40), 1LL << 62,
                          -(1LL << 62)})
   {
      struct tm Local;
      const time_t Converted = time_t(Time);
      // Null means that the year does not fit in tm_year, as for 1LL << 62 seconds, some 146
      // billion years. Such a time counts as not served.
      const bool BrokenDown = localtime_r(&Converted, &Local) != nullptr;
      const int Second = BrokenDown && Local.tm_sec > 59 ? 59 : Local.tm_sec;
      const bool Served = BrokenDown && served(Local.tm_year + 1900LL, Local.tm_mon + 1,
                                               Local.tm_mday, Local.tm_hour, Local.tm_min, Second);
      try
      {
         // Either outcome is checked: a constructor that returns requires a served date, and one
         // that throws requires the opposite. The expected parts come from localtime_r, so the
         // test does not depend on the zone it runs in.
         VXMdateTime Value{Converted};
         EXPECT_TRUE(Served) << Time;
         EXPECT_EQ(0, partsOf(Value).find(expectedParts(Local.tm_year + 1900LL, Local.tm_mon + 1,
                                                        Local.tm_mday, Local.tm_hour,
                                                        Local.tm_min, Second)))
            << Time << ": " << partsOf(Value);
      }
      catch (const VXMerror& Error)
      {
         EXPECT_FALSE(Served) << Time << ": " << Error.Description();
         if (BrokenDown)
         {
            EXPECT_NE(nullptr, strstr(Error.Description(), std::to_string(Time).c_str()))
               << Error.Description();
         }
      }
   }
}

// The C call under the class: a time whose local date its readers do not serve is refused, and
// the value stays as it was (not invalid, not changed).
TEST(VXMdateTime, TheTimeExportStoresOnlyWhatItsReadersServe)
{
   void* Handle = nullptr;
   ASSERT_EQ(nullptr, _VXMdateTimeCreate(&Handle));
   ASSERT_EQ(nullptr, _VXMdateTimeAddRef(Handle));
   VXMdateTime Value(Handle);
   // Gives up the test's own reference. Value holds another, so Handle can still be passed to the
   // C calls as long as Value lives.
   ASSERT_EQ(nullptr, _VXMdateTimeRelease(Handle));
   const long long Last = 253402214400LL; // 9999-12-31 00:00:00 UTC
   for (long long Time : {0LL, Last, Last + 1, Last + 86400, -59011459200LL, -59011459201LL,
                          1LL << 62})
   {
      struct tm Local;
      const time_t Converted = time_t(Time);
      const bool Served = localtime_r(&Converted, &Local) != nullptr &&
                          served(Local.tm_year + 1900LL, Local.tm_mon + 1, Local.tm_mday,
                                 Local.tm_hour, Local.tm_min, Local.tm_sec);
      // Set afresh in each round, so that a refused time can be told from one that was stored,
      // whatever the round before left.
      Value.SetDATE(45000.5);
      void* Error = _VXMdateTimeSetTimeT(Handle, Time);
      EXPECT_EQ(Served, Error == nullptr) << Time;
      if (Error != nullptr)
      {
         VXMerror Refusal(Error, __LINE__, "test");
         // An error handle returned by a C call is the caller's to release, even after a VXMerror
         // was built from it.
         _VXMerrorRelease(Error);
         EXPECT_NE(nullptr, strstr(Refusal.Description(), std::to_string(Time).c_str()))
            << Refusal.Description();
         EXPECT_EQ(45000.5, Value.GetDATE()) << Time;
      }
      // Formatted after a refusal too, when the year must still come from the date set at the
      // start of the round.
      const char* pText = nullptr;
      ASSERT_EQ(nullptr, _VXMdateTimeFormat(Handle, "%Y", &pText));
      EXPECT_STRNE("Invalid Date", pText) << Time;
   }
}

TEST(VXMdateTime, CopiesShareOneValue)
{
   // Copying and assigning share the handle and do not clone the date: the year set through Copy
   // is read through First. Code that needs an independent value has to create a new one and set
   // it.
   VXMdateTime First;
   First.SetDate(2020, 6, 15);
   VXMdateTime Copy(First);
   EXPECT_EQ(First.DateTimeHandle(), Copy.DateTimeHandle());
   Copy.SetDate(2021, 1, 1);
   EXPECT_EQ(2021, First.GetYear());

   VXMdateTime Other;
   Other = First;
   EXPECT_EQ(First.DateTimeHandle(), Other.DateTimeHandle());
   VXMdateTime& Self = Other;
   // Assigning an object to itself must leave it holding its handle, with the date still readable.
   Other = Self;
   EXPECT_EQ(2021, Other.GetYear());

   VXMdateTime Wrapped(First.DateTimeHandle());
   EXPECT_EQ(2021, Wrapped.GetYear());
}

TEST(VXMdateTime, FromATimeValue)
{
   // Tests run with TZ=UTC; a zone-free check still holds elsewhere.
   VXMdateTime Epoch(time_t(86400 * 365));
   // 365 days after the epoch is 1 January 1971 00:00 UTC, which is still 31 December 1970 in
   // zones west of Greenwich. The expected parts are therefore taken from localtime_r and not
   // written as constants.
   struct tm Local;
   time_t Time = 86400 * 365;
   localtime_r(&Time, &Local);
   EXPECT_EQ(Local.tm_year + 1900, Epoch.GetYear());
   EXPECT_EQ(Local.tm_mon + 1, Epoch.GetMonth());
   EXPECT_EQ(Local.tm_mday, Epoch.GetDay());
   EXPECT_EQ(Local.tm_hour, Epoch.GetHour());

   VXMdateTime Now = VXMdateTime::Now();
   EXPECT_GE(Now.GetYear(), 2024);
}

TEST(VXMdll, LoadsALibraryAndFindsASymbol)
{
   VXMdll Library;
   Library.LoadLibrary(VXMstring("libm.so.6"), true);
   EXPECT_STREQ("libm.so.6", Library.GetLibraryName().c_str());
   EXPECT_NE(nullptr, Library.GetProcAddress("cos"));
   // A missing symbol throws; the caller does not get a null pointer to test for.
   EXPECT_THROW(Library.GetProcAddress("no_such_symbol_here"), VXMerror);
   Library.FreeLibrary();

   VXMdll Missing;
   try
   {
      Missing.LoadLibrary(VXMstring("/nonexistent/libnothing.so"), true);
      FAIL();
   }
   catch (const VXMerror& Error)
   {
      // Only the start of the message is compared, as the rest can depend on the system's loader.
      EXPECT_EQ(0, std::string(Error.Description()).find("Unable to load library: "))
         << Error.Description();
      EXPECT_STREQ("VXMdllClass", Error.FileName());
   }
}

TEST(VXMmanualResetEvent, SignalsAcrossThreads)
{
   VXMmanualResetEvent Event;
   // A timeout of 0 polls without blocking, and shows that a new event is not signalled.
   EXPECT_FALSE(Event.WaitWithTimeout(0));
   // The signal may come before or after the Wait below. Both orders pass, because the event keeps
   // its signal until Reset and a waiter that arrives late still sees it.
   std::thread Signaller([&] { Event.Signal(); });
   Event.Wait();
   Signaller.join();
   // Manual reset: it stays signalled until reset.
   EXPECT_TRUE(Event.WaitWithTimeout(0));
   // The second successful wait shows that waiting does not use up the signal.
   EXPECT_TRUE(Event.WaitWithTimeout(10));
   Event.Reset();
   EXPECT_FALSE(Event.WaitWithTimeout(0));
}

TEST(VXMvaranexEncoding, HoldsNothing)
{
   VXMvaranexEncoding Encoding;
   VXMvaranexEncoding Copy(Encoding);
   // An encoding made from a null handle is accepted, where VXMdateTime throws on one.
   VXMvaranexEncoding Assigned(nullptr);
   Assigned = Copy;
   EXPECT_EQ(Encoding.EncodingHandle(), Assigned.EncodingHandle());
   EXPECT_STREQ("", VXMvaranexEncoding::GetCurrentTranslationLocale());
   // Setting a locale is accepted but adds nothing to the list: the count stays 0, and index 0,
   // already past the end, gives an empty text and no error.
   VXMvaranexEncoding::SetCurrentTranslationLocale("fr");
   EXPECT_EQ(0u, VXMvaranexEncoding::CountOfTranslationLocale());
   EXPECT_STREQ("", VXMvaranexEncoding::TranslationLocale(0));
}
