// VXMdateTime and its own OLE date conversion, VXMdll, VXMmanualResetEvent and
// VXMvaranexEncoding.
#include "VXMoleDate.h"
#include "vxmw.h"

#include "vxm.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <thread>

TEST(VXMdateTime, PartsToOleDate)
{
   struct Case
   {
      int Year, Month, Day, Hour, Minute, Second;
      bool Valid;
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
   };
   for (const Case& C : Cases)
   {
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
   std::string Mismatches;
   int Count = 0;
   void* Handle = nullptr;
   if (_VXMdateTimeCreate(&Handle) != nullptr || _VXMdateTimeAddRef(Handle) != nullptr)
      return "cannot create a date-time";
   for (long Day = First; Day <= Last && Count < 10; ++Day)
   {
      VXMoleDateParts Parts;
      const char* pText = "";
      int Year = 0, Month = 0, DayOfMonth = 0, DayOfYear = 0, Weekday = 0;
      double Back = 0.0;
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
   const long First = -657434, Last = 2958465, Middle = (First + Last) / 2;
   std::string Upper;
   std::thread Second([&] { Upper = compareDays(Middle + 1, Last); });
   std::string Lower = compareDays(First, Middle);
   Second.join();
   EXPECT_EQ("", Lower + Upper);
}

TEST(VXMdateTime, TimeOfDayRoundsToTheSecond)
{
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
      ASSERT_TRUE(VXMoleDateToParts(C.Date, Parts)) << C.Date;
      EXPECT_EQ(C.Year, Parts.Year) << C.Date;
      EXPECT_EQ(C.Month, Parts.Month) << C.Date;
      EXPECT_EQ(C.Day, Parts.Day) << C.Date;
      EXPECT_EQ(C.Hour, Parts.Hour) << C.Date;
      EXPECT_EQ(C.Minute, Parts.Minute) << C.Date;
      EXPECT_EQ(C.Second, Parts.Second) << C.Date;
   }
   VXMoleDateParts Parts;
   EXPECT_FALSE(VXMoleDateToParts(-657434.5, Parts));
   EXPECT_FALSE(VXMoleDateToParts(2958466.0, Parts));
   EXPECT_FALSE(VXMoleDateToParts(3000000.0, Parts));
}

TEST(VXMdateTime, ValueClass)
{
   VXMdateTime Value;
   EXPECT_TRUE(Value.GetIsNull());
   EXPECT_EQ(1899, Value.GetYear());
   EXPECT_STREQ("30/12/1899 0:0:0. (zone 0)", Value.Format().c_str());

   EXPECT_TRUE(Value.SetDateTime(2000, 2, 29, 0, 0, 0));
   EXPECT_FALSE(Value.GetIsNull());
   EXPECT_EQ(3, Value.GetDayOfWeek());
   EXPECT_EQ(60, Value.GetDayOfYear());
   EXPECT_FALSE(Value.SetDate(1900, 2, 29));
   EXPECT_EQ(2000, Value.GetYear());
   EXPECT_EQ(2, Value.GetMonth());
   EXPECT_EQ(29, Value.GetDay());

   EXPECT_TRUE(Value.SetDate(1899, 12, 30));
   EXPECT_EQ(0.0, Value.GetDATE());
   EXPECT_TRUE(Value.SetDateTime(1899, 12, 29, 12, 0, 0));
   EXPECT_EQ(-1.5, Value.GetDATE());
   EXPECT_TRUE(Value.SetTime(12, 0, 0));
   EXPECT_EQ(0.5, Value.GetDATE());
   EXPECT_FALSE(Value.SetTime(24, 0, 0));
   EXPECT_FALSE(Value.SetTime(-1, 0, 0));
   EXPECT_EQ(0.5, Value.GetDATE());

   Value.SetDATE(40000.25);
   Value.SetZone(-5);
   EXPECT_EQ(-5, Value.GetZone());
   EXPECT_EQ(6, Value.GetHour());
   EXPECT_STREQ("6/7/2009 6:0:0. (zone -5)", Value.Format().c_str());
   Value.SetSecondFraction(0.25);
   EXPECT_EQ(0.25, Value.GetSecondFraction());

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
   Value.SetNull();
   EXPECT_TRUE(Value.GetIsNull());

   EXPECT_THROW(VXMdateTime((void*)nullptr), VXMerror);
}

TEST(VXMdateTime, CopiesShareOneValue)
{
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
   Other = Self;
   EXPECT_EQ(2021, Other.GetYear());

   VXMdateTime Wrapped(First.DateTimeHandle());
   EXPECT_EQ(2021, Wrapped.GetYear());
}

TEST(VXMdateTime, FromATimeValue)
{
   // Tests run with TZ=UTC; a zone-free check still holds elsewhere.
   VXMdateTime Epoch(time_t(86400 * 365));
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
      EXPECT_EQ(0, std::string(Error.Description()).find("Unable to load library: "))
         << Error.Description();
      EXPECT_STREQ("VXMdllClass", Error.FileName());
   }
}

TEST(VXMmanualResetEvent, SignalsAcrossThreads)
{
   VXMmanualResetEvent Event;
   EXPECT_FALSE(Event.WaitWithTimeout(0));
   std::thread Signaller([&] { Event.Signal(); });
   Event.Wait();
   Signaller.join();
   // Manual reset: it stays signalled until reset.
   EXPECT_TRUE(Event.WaitWithTimeout(0));
   EXPECT_TRUE(Event.WaitWithTimeout(10));
   Event.Reset();
   EXPECT_FALSE(Event.WaitWithTimeout(0));
}

TEST(VXMvaranexEncoding, HoldsNothing)
{
   VXMvaranexEncoding Encoding;
   VXMvaranexEncoding Copy(Encoding);
   VXMvaranexEncoding Assigned(nullptr);
   Assigned = Copy;
   EXPECT_EQ(Encoding.EncodingHandle(), Assigned.EncodingHandle());
   EXPECT_STREQ("", VXMvaranexEncoding::GetCurrentTranslationLocale());
   VXMvaranexEncoding::SetCurrentTranslationLocale("fr");
   EXPECT_EQ(0u, VXMvaranexEncoding::CountOfTranslationLocale());
   EXPECT_STREQ("", VXMvaranexEncoding::TranslationLocale(0));
}
