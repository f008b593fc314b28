// Names, text forms and parsers of COLdateTime.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <mutex>

#include "COLcLocale.h"
#include "COLcheck.h"
#include "COLdateTime.h"
#include "COLdateTimeCalendar.h"
#include "COLdateTimeNames.h"
#include "COLerror.h"
#include "COLhashmap.h"
#include "COLmutex.h"
#include "COLostream.h"

// Checks here report under the date-time's name, the unit they belong to.
#define DT_PRE(Expr) COL_PRE_AT("COLdateTime", Expr)
#define DT_POST(Expr) COL_POST_AT("COLdateTime", Expr)

// --- Name tables -----------------------------------------------------------------

COLdateTimeNamesInit::COLdateTimeNamesInit()
{
   static const char* const LongDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
   static const char* const ShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
   static const char* const LongMonths[12] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
   static const char* const ShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
   for (int i = 0; i < 7; ++i)
   {
      LongDayNames[i] = LongDays[i];
      ShortDayNames[i] = ShortDays[i];
   }
   for (int i = 0; i < 12; ++i)
   {
      LongMonthNames[i] = LongMonths[i];
      ShortMonthNames[i] = ShortMonths[i];
   }
   for (int Day = 1; Day <= 31; ++Day)
   {
      const char* Suffix = "th";
      // 11, 12 and 13 keep "th"; other days follow their last digit, so 21 gives "21st" while 12
      // stays "12th".
      if (Day < 11 || Day > 13)
      {
         switch (Day % 10)
         {
         case 1:
            Suffix = "st";
            break;
         case 2:
            Suffix = "nd";
            break;
         case 3:
            Suffix = "rd";
            break;
         default:
            break;
         }
      }
      DayOrdinals[Day - 1] = COLstring::fromNumber(Day) + Suffix;
   }
   AmPm[0] = "AM";
   AmPm[1] = "PM";
   DottedAmPm[0] = "a.m.";
   DottedAmPm[1] = "p.m.";
   SpanUnits[0] = "day";
   SpanUnits[1] = "hour";
   SpanUnits[2] = "minute";
   SpanUnits[3] = "second";
}

// Hands out one shared table, so the string references returned by the name functions below stay
// usable after the call.
const COLdateTimeNamesInit& COLdateTimeNames()
{
   // Built on first use so that other static initialisers (the stack trace of
   // a failing check) can already rely on it.
   static const COLdateTimeNamesInit Names;
   return Names;
}

// Builds the tables when the library is loaded.
[[maybe_unused]] static const COLdateTimeNamesInit& LoadTimeNames = COLdateTimeNames();

// --- Month abbreviations ---------------------------------------------------------

namespace
{

struct MonthAbbreviations
{
   COLmutex Lock;
   COLhashmap<COLstring, int> Months;
};

MonthAbbreviations& monthAbbreviations()
{
   static MonthAbbreviations Table;
   return Table;
}

// Fills the table with the C locale's names when it is empty. Called under its lock.
void fillMonthTable(COLhashmap<COLstring, int>& Months)
{
   if (Months.size() != 0)
      return;
   try
   {
      for (int Month = 1; Month <= 12; ++Month)
      {
         struct tm Time = tm();
         Time.tm_mon = Month - 1;
         char Buffer[64];
         // When nothing was written, the buffer is emptied so that strlen in the next check reads
         // a terminated string.
         if (COLstrftime(Buffer, sizeof Buffer, "%b", &Time) == 0)
            Buffer[0] = '\0';
         DT_PRE(strlen(Buffer) == 3);
         Months[COLstring(Buffer)] = Month;
      }
   }
   catch (...)
   {
      // Never leave a half-filled table behind: it would look complete.
      Months.removeAll();
      throw;
   }
}

} // namespace

int COLdateTimeMonthTable::monthOf(const COLstring& Abbreviation)
{
   MonthAbbreviations& Table = monthAbbreviations();
   // Held across both filling and lookup, so that two threads cannot fill the table together and
   // none sees it partly filled.
   std::lock_guard<COLmutex> Guard(Table.Lock);
   fillMonthTable(Table.Months);
   COLhashmapPlace Node = Table.Months.find(Abbreviation);
   return Node ? Table.Months.value(Node) : -1;
}

COLstring COLdateTimeMonthTable::abbreviationOf(int Month)
{
   if (Month < 1 || Month > 12)
      return COLstring();
   MonthAbbreviations& Table = monthAbbreviations();
   std::lock_guard<COLmutex> Guard(Table.Lock);
   fillMonthTable(Table.Months);
   // The map is keyed by text, so going from number to text means walking the entries until the
   // value matches. The returned string is built before the lock is released.
   for (COLhashmapPlace Node = Table.Months.first(); Node; Node = Table.Months.next(Node))
   {
      if (Table.Months.value(Node) == Month)
         return Table.Months.key(Node);
   }
   return COLstring();
}

// --- Names ------------------------------------------------------------------------

const COLstring& COLdateTime::dayName(int Weekday, bool LongName)
{
   const COLdateTimeNamesInit& Names = COLdateTimeNames();
   // Weekdays run from 1 for Sunday to 7 for Saturday; other numbers give a reference to the
   // shared Empty string instead of reading outside the table.
   if (Weekday < 1 || Weekday > 7)
      return Names.Empty;
   return LongName ? Names.LongDayNames[Weekday - 1] : Names.ShortDayNames[Weekday - 1];
}

const COLstring& COLdateTime::monthName(int Month, bool LongName)
{
   const COLdateTimeNamesInit& Names = COLdateTimeNames();
   if (Month < 1 || Month > 12)
      return Names.Empty;
   return LongName ? Names.LongMonthNames[Month - 1] : Names.ShortMonthNames[Month - 1];
}

const COLstring& COLdateTime::dayOrdinal(int Day)
{
   const COLdateTimeNamesInit& Names = COLdateTimeNames();
   if (Day < 1 || Day > 31)
      return Names.Empty;
   return Names.DayOrdinals[Day - 1];
}

const COLstring& COLdateTime::amPmText(int Hour, bool Dotted)
{
   const COLdateTimeNamesInit& Names = COLdateTimeNames();
   if (Hour < 0 || Hour > 23)
      return Names.Empty;
   const COLstring* Table = Dotted ? Names.DottedAmPm : Names.AmPm;
   // Hours 0 to 11 take the first entry and 12 to 23 the second, so midnight is AM and noon is PM.
   return Table[Hour < 12 ? 0 : 1];
}

void COLdateTime::dayName(COLstring& Out) const
{
   int Weekday = dayOfWeek();
   // Out keeps its earlier contents when the weekday is outside 1 to 7; the overload returning a
   // reference gives Empty in that case.
   if (Weekday >= 1 && Weekday <= 7)
      Out = dayName(Weekday, false);
}

void COLdateTime::monthName(COLstring& Out) const
{
   int Month = month();
   if (Month >= 1 && Month <= 12)
      Out = monthName(Month, false);
}

const COLstring& COLdateTime::dayName(bool LongName) const
{
   return dayName(dayOfWeek(), LongName);
}

const COLstring& COLdateTime::monthName(bool LongName) const
{
   return monthName(month(), LongName);
}

const COLstring& COLdateTime::dayOrdinal() const
{
   return dayOrdinal(day());
}

const COLstring& COLdateTime::amPmText(bool Dotted) const
{
   return amPmText(hour(), Dotted);
}

// --- Text forms -------------------------------------------------------------------

COLstring COLdateTime::zoneText() const
{
   if (!hasZoneOffset())
      return COLstring();
   int Offset = zoneOffset();
   // The sign is split off first because / and % on a negative offset would give negative parts.
   // An offset of -330 minutes becomes 330, then 5 and 30, and prints as "-0530".
   int Absolute = Offset < 0 ? -Offset : Offset;
   char Buffer[32];
   snprintf(Buffer, sizeof Buffer, "%c%02d%02d", Offset < 0 ? '-' : '+', Absolute / 60,
            Absolute % 60);
   return COLstring(Buffer);
}

COLstring COLdateTime::format(const char* Pattern) const
{
   // The status is settled before Pattern is looked at, so an invalid value gives "Invalid Date"
   // even for a null Pattern.
   if (status() == invalid)
      return COLstring("Invalid Date");
   if (status() == null)
      return COLstring();
   COLdateTimeParts Parts;
   if (!COLdateTimeToParts(asOleDate(), Parts))
      return COLstring("Invalid Date");

   struct tm Time;
   COLdateTimeToTm(Parts, Time);

   COLstring Result;
   if (Pattern == nullptr)
      return Result;
   const char* p = Pattern;
   // A round copies the literal text up to the next percent sign, handles one conversion and moves
   // p past it. For "%d/%m" the first round handles "%d", the second copies "/" and handles "%m".
   while (*p)
   {
      const char* Percent = strchr(p, '%');
      if (Percent == nullptr)
      {
         Result += p;
         break;
      }
      Result.append(p, int32_t(Percent - p));
      char Next = Percent[1];
      // A lone percent sign at the end is written as it stands; going on would step past the
      // terminator.
      if (Next == '\0')
      {
         Result += '%';
         break;
      }
      if (Next == '%')
      {
         Result += '%';
         p = Percent + 2;
         continue;
      }
      // Both letters give the value's own offset from zoneText, or nothing when it has none,
      // rather than whatever zone COLstrftime would use.
      if (Next == 'Z' || Next == 'z')
      {
         Result += zoneText();
         p = Percent + 2;
         continue;
      }
      // One conversion: "%x", or "%Ex" / "%Ox" with their modifier.
      int Length = 2;
      // "%Ey" is taken as three characters. In "%E%d" the second percent sign starts a conversion
      // of its own, so the first one stays at two.
      if ((Next == 'E' || Next == 'O') && Percent[2] != '\0' && Percent[2] != '%')
         Length = 3;
      char Conversion[4] = {0, 0, 0, 0};
      memcpy(Conversion, Percent, Length);
      char Buffer[128];
      size_t Written = COLstrftime(Buffer, sizeof Buffer, Conversion, &Time);
      // A result of 0 can mean an unsupported conversion or an empty text; either way the
      // conversion itself is copied to the output.
      if (Written > 0)
         Result.append(Buffer, int32_t(Written));
      else
         Result.append(Conversion, Length);
      p = Percent + Length;
   }
   return Result;
}

static void writeTwoDigits(COLostream& Stream, int Value)
{
   if (Value < 10)
      Stream << '0';
   Stream << Value;
}

void COLdateTime::print(COLostream& Stream) const
{
   if (status() == invalid)
   {
      Stream << "(invalid)";
      return;
   }
   if (status() == null)
   {
      Stream << "<null>";
      return;
   }
   // A COLerror thrown part-way has its message added after whatever has already been written. A
   // complete text looks like "Monday, January 1st, 2024 @ 01:05:09 PM".
   try
   {
      Stream << dayName(true);
      Stream << ", ";
      Stream << monthName(true);
      Stream << " ";
      Stream << dayOrdinal();
      Stream << ", ";
      Stream << year();
      Stream << " @ ";
      int Hour12 = hour() % 12;
      // On the 12-hour clock, hour 0 and hour 12 both leave 0 and are shown as 12; 13 is shown as
      // 01.
      writeTwoDigits(Stream, Hour12 == 0 ? 12 : Hour12);
      Stream << ":";
      writeTwoDigits(Stream, minute());
      Stream << ":";
      writeTwoDigits(Stream, second());
      Stream << " ";
      Stream << amPmText(false);
   }
   catch (const COLerror& Error)
   {
      Stream << "Invalid datetime (" << Error << ")";
   }
}

COLostream& operator<<(COLostream& Stream, const COLdateTime& Value)
{
   Value.print(Stream);
   return Stream;
}

// --- Parsing ----------------------------------------------------------------------

COLdateTime::Status COLdateTime::parseDayMonthYear(const COLstring& Text)
{
   int Day, Month, Year, Hour, Minute, Second;
   // Six numbers must be read, or an error is thrown. The widths are upper limits, so "5/1/2024
   // 3:04:05" is accepted too, and text after the seconds is ignored. Whether the numbers form a
   // date is left to setDateTime, whose status is returned.
   if (sscanf(Text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d", &Day, &Month, &Year, &Hour, &Minute,
              &Second) != 6)
   {
      throw COLerror("Couldn't parse date '" + Text + "'.  Required format is DD/MM/YYYY HH:MM:DD",
                     0x80000100);
   }
   return setDateTime(Year, Month, Day, Hour, Minute, Second);
}

COLdateTime::Status COLdateTime::parseYearMonthDay(const COLstring& Text)
{
   int Year, Month, Day, Hour, Minute, Second;
   if (sscanf(Text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &Year, &Month, &Day, &Hour, &Minute,
              &Second) != 6)
   {
      throw COLerror("Couldn't parse date '" + Text + "'.  Required format is YYYY-MM-DD HH:MM:DD",
                     0x80000100);
   }
   return setDateTime(Year, Month, Day, Hour, Minute, Second);
}

COLdateTime COLdateTime::fromBuildText(const COLstring& Text)
{
   // The compiler's date and time ("Jan  1 2024" and "13:05:09"). The numbers
   // are read with %i like the build tools do, so "08" is an octal 0.
   char MonthBuffer[16] = {0};
   // Fields that sscanf does not reach keep 0. The checks below then stop a missing day or year,
   // while a missing time counts as midnight.
   int Day = 0, Year = 0, Hour = 0, Minute = 0, Second = 0;
   sscanf(Text.c_str(), "%15s %i %i %i:%i:%i", MonthBuffer, &Day, &Year, &Hour, &Minute, &Second);
   DT_POST(strlen(MonthBuffer) == 3);
   DT_POST(Day > 0 && Day <= 31);
   DT_POST(Year != 0);
   DT_POST(Hour >= 0 && Hour < 24);
   DT_POST(Minute >= 0 && Minute < 60);
   DT_POST(Second >= 0 && Second < 60);
   int Month = COLdateTimeMonthTable::monthOf(COLstring(MonthBuffer));
   DT_POST(Month != -1);
   COLdateTime Return;
   Return.setDateTime(Year, Month, Day, Hour, Minute, Second);
   // The earlier test for Day <= 31 still lets through dates such as 30 February; this status
   // check catches those.
   DT_POST(Return.status() == COLdateTime::valid);
   return Return;
}

COLdateTime COLdateTime::buildTime()
{
   // Both macros are filled in when this source is compiled, so the result is the compile time of
   // this file, not of the last link.
   return fromBuildText(COLstring(__DATE__ " " __TIME__));
}

COLdateTime COLdateTime::fromCompactText(const COLstring& Text)
{
   int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
   // Fixed widths split unseparated digits: "20240131130509" becomes 2024, 1, 31, 13, 5, 9. With
   // "20240131" the time fields keep 0, giving midnight, but a missing month or day fails its
   // check.
   sscanf(Text.c_str(), "%4d%2d%2d%2d%2d%2d", &Year, &Month, &Day, &Hour, &Minute, &Second);
   DT_POST(Year != 0);
   DT_POST(Month > 0 && Month <= 12);
   DT_POST(Day > 0 && Day <= 31);
   DT_POST(Hour >= 0 && Hour < 24);
   DT_POST(Minute >= 0 && Minute < 60);
   DT_POST(Second >= 0 && Second < 60);
   // A day beyond the month's end (20240230) gives an invalid value.
   return COLdateTime(Year, Month, Day, Hour, Minute, Second);
}
