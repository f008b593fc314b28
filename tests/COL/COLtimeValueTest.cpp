/*
 * Checks the arithmetic, ordering, clock reading and text output of COLtimeValue, and the dump of
 * a struct tm. The cases sit where seconds and microseconds carry into each other or where 32-bit
 * arithmetic wraps.
 */
#include <gtest/gtest.h>

#include <sys/time.h>

#include "COLostream.h"
#include "COLtimeValue.h"

TEST(COLtimeValue, AddMilliseconds)
{
   // 999900 + 1000 microseconds is 1000900, which carries one second and leaves 900.
   COLtimeValue t(10, 999900);
   t.addMilliseconds(1);
   EXPECT_EQ(11u, t.seconds());
   EXPECT_EQ(900u, t.microseconds());

   // 2147483 ms is 2147483000 microseconds, just inside a signed 32-bit range, but the 500000
   // already present lifts the sum to 2147983000, which is outside it.
   COLtimeValue u(0, 500000);
   u.addMilliseconds(2147483); // the largest count callers may pass
   EXPECT_EQ(2147u, u.seconds());
   EXPECT_EQ(983000u, u.microseconds());

   COLtimeValue v(5, 0);
   v.addMilliseconds(999);
   EXPECT_EQ(5u, v.seconds());
   EXPECT_EQ(999000u, v.microseconds());
}

TEST(COLtimeValue, Ordering)
{
   COLtimeValue a(10, 100), b(10, 200), c(11, 0);
   EXPECT_TRUE(a < b);
   EXPECT_TRUE(b < c);
   EXPECT_FALSE(c < a);
   EXPECT_TRUE(a <= a);
   EXPECT_FALSE(b <= a);
   EXPECT_TRUE(a == COLtimeValue(10, 100));
   EXPECT_FALSE(a == b);
}

TEST(COLtimeValue, DifferenceInMilliseconds)
{
   // The result is a minus b in unsigned arithmetic, so an earlier a wraps around. In the last
   // case the low halves 5 and 0xFFFFFFFF differ by 6 modulo 2^32, which gives 6000.
   const struct
   {
      COLtimeValue a, b;
      unsigned Ms;
   } Cases[] = {
       {{10, 100000}, {9, 900000}, 200},
       {{10, 900000}, {9, 100000}, 1800},
       {{10, 0}, {10, 0}, 0},
       {{9, 0}, {10, 0}, unsigned(-1000)},
       // Only the low 32 bits of the seconds count.
       {{0x100000005ull, 0}, {0xFFFFFFFFull, 0}, 6000},
   };
   for (const auto& c : Cases)
      EXPECT_EQ(c.Ms, COLtimeValue::differenceInMilliseconds(c.a, c.b));
}

TEST(COLtimeValue, NowAndLocalParts)
{
   struct timeval Before;
   gettimeofday(&Before, nullptr);
   COLtimeValue Now = COLtimeValue::now();
   EXPECT_GE(Now.seconds(), (unsigned long long)Before.tv_sec);
   EXPECT_LT(Now.microseconds(), 1000000u);

   // TZ is UTC for the tests.
   COLtimeValue t(1704114309, 456789); // 2024-01-01 13:05:09 UTC
   int Year, Month, Day, Hour, Minute, Second, Millisecond;
   t.localParts(Year, Month, Day, Hour, Minute, Second, Millisecond);
   EXPECT_EQ(2024, Year);
   EXPECT_EQ(1, Month);
   EXPECT_EQ(1, Day);
   EXPECT_EQ(13, Hour);
   EXPECT_EQ(5, Minute);
   EXPECT_EQ(9, Second);
   // 456789 microseconds are cut to 456 milliseconds, not rounded to 457.
   EXPECT_EQ(456, Millisecond);
}

TEST(COLtimeValue, Text)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      // The hex mode is set first to show that the value still prints in decimal.
      Stream << COLhex << COLtimeValue(12, 34);
   }
   EXPECT_STREQ("Time: 12 seconds and 34 microseconds", Text.c_str());
}

TEST(COLtimeValue, TmDump)
{
   struct tm Time = tm();
   Time.tm_mday = 1;
   Time.tm_mon = 0;
   // Years in a struct tm count from 1900 and months from 0. The dump prints the year as stored
   // but the month one higher.
   Time.tm_year = 124;
   Time.tm_hour = 13;
   Time.tm_min = 5;
   Time.tm_sec = 9;
   Time.tm_yday = 0;
   Time.tm_wday = 1;
   const struct
   {
      int Dst;
      const char* Word;
   } Flags[] = {{1, "ON"}, {0, "OFF"}, {-1, "UNKNOWN"}};
   for (const auto& f : Flags)
   {
      Time.tm_isdst = f.Dst;
      COLstring Text;
      {
         COLostream Stream(Text);
         COLtmDump(Stream, Time);
      }
      std::string Expected = std::string("Date: 1/1/124 Time = 13:5:9\nDaylight savings ") +
                             f.Word + " Day of year = 0 Day of week = 1";
      EXPECT_EQ(Expected, Text.c_str());
   }
}
