/*
 * Keeps a time as whole seconds plus microseconds, and compares, advances, subtracts and prints
 * it. The comparisons rely on the microseconds staying below 1000000: now() takes them so from
 * gettimeofday, and addMilliseconds() carries any excess into the seconds.
 */
#include "COLtimeValue.h"

#include <stdint.h>
#include <stdio.h>
#include <sys/time.h>

#include "COLenvironment.h"
#include "COLostream.h"

COLtimeValue COLtimeValue::now()
{
   struct timeval Now;
   gettimeofday(&Now, nullptr);
   return COLtimeValue((unsigned long long)Now.tv_sec, (unsigned long long)Now.tv_usec);
}

void COLtimeValue::localParts(int& Year, int& Month, int& Day, int& Hour, int& Minute, int& Second,
                              int& Millisecond) const
{
   time_t Seconds = time_t(m_Seconds);
   struct tm Local = tm();
   COLlocalTime(Seconds, Local);
   // struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
   Year = Local.tm_year + 1900;
   Month = Local.tm_mon + 1;
   Day = Local.tm_mday;
   Hour = Local.tm_hour;
   Minute = Local.tm_min;
   Second = Local.tm_sec;
   Millisecond = int(m_Microseconds / 1000);
}

void COLtimeValue::addMilliseconds(unsigned Milliseconds)
{
   // Widened before multiplying, since 4294968 ms or more would overflow 32 bits as microseconds.
   // As a carry example, 900000 plus 1500 ms is 2400000, which adds 2 seconds and leaves 400000.
   m_Microseconds += (unsigned long long)Milliseconds * 1000;
   if (m_Microseconds >= 1000000)
   {
      m_Seconds += m_Microseconds / 1000000;
      m_Microseconds %= 1000000;
   }
}

bool COLtimeValue::operator==(const COLtimeValue& b) const
{
   return m_Seconds == b.m_Seconds && m_Microseconds == b.m_Microseconds;
}

bool COLtimeValue::operator<(const COLtimeValue& b) const
{
   if (m_Seconds != b.m_Seconds)
      return m_Seconds < b.m_Seconds;
   return m_Microseconds < b.m_Microseconds;
}

bool COLtimeValue::operator<=(const COLtimeValue& b) const
{
   return !(b < *this);
}

unsigned COLtimeValue::differenceInMilliseconds(const COLtimeValue& a, const COLtimeValue& b)
{
   // 32-bit tick arithmetic: the differences wrap like the low words do.
   int32_t Seconds = int32_t(uint32_t(a.m_Seconds) - uint32_t(b.m_Seconds));
   int32_t Microseconds = int32_t(uint32_t(a.m_Microseconds) - uint32_t(b.m_Microseconds));
   // Borrows a second so that the division below rounds down: 2 s and -700500 become 1 s and
   // 299500, giving 1299 ms instead of 1300.
   if (Seconds > 0 && Microseconds < 0)
   {
      Microseconds += 1000000;
      Seconds -= 1;
   }
   // When a is earlier than b the negative result wraps: one second earlier gives 4294966296.
   return uint32_t(int64_t(Seconds) * 1000 + Microseconds / 1000);
}

COLostream& operator<<(COLostream& Stream, const COLtimeValue& Value)
{
   // Always decimal, whatever base the stream is in.
   char Buffer[96];
   // Two 20-digit numbers and the fixed text need 73 bytes with the terminator, so the buffer
   // holds any value.
   snprintf(Buffer, sizeof Buffer, "Time: %llu seconds and %llu microseconds", Value.seconds(),
            Value.microseconds());
   return Stream << Buffer;
}

void COLtmDump(COLostream& Stream, const struct tm& Time)
{
   Stream << "Date: " << Time.tm_mday << "/" << Time.tm_mon + 1 << "/" << Time.tm_year
          << " Time = " << Time.tm_hour << ":" << Time.tm_min << ":" << Time.tm_sec << COLendl;
   if (Time.tm_isdst > 0)
      Stream << "Daylight savings ON";
   else if (Time.tm_isdst == 0)
      Stream << "Daylight savings OFF";
   else
      Stream << "Daylight savings UNKNOWN";
   // Both counts start at 0: January 1 is day 0 of the year and Sunday is day 0 of the week.
   Stream << " Day of year = " << Time.tm_yday << " Day of week = " << Time.tm_wday;
}
