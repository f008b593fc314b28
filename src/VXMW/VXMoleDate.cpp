// OLE automation dates and calendar parts, in the proleptic Gregorian calendar.
#include "VXMoleDate.h"

#include <math.h>

namespace
{
// Days before each month of a common year; the last entry is the year's length.
const int DaysBeforeMonth[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
// Days from 1 January of year 0 to 30 December 1899, day 0 of OLE dates.
const long DaysToOleEpoch = 693959;
const double MinimumDate = -657434.0; // 1 January 100
const double MaximumDate = 2958465.0; // 31 December 9999
const double HalfSecond = 0.5 / 86400.0;

bool isLeap(long Year)
{
   return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}
} // namespace

bool VXMoleDateFromParts(int Year, int Month, int Day, int Hour, int Minute, int Second,
                         double& Date)
{
   if (Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Hour < 0 || Hour > 23 || Minute < 0 ||
       Minute > 59 || Second < 0 || Second > 59)
      return false;
   bool Leap = isLeap(Year);
   int DaysInMonth = DaysBeforeMonth[Month] - DaysBeforeMonth[Month - 1];
   if (Leap && Month == 2)
      ++DaysInMonth;
   if (Day > DaysInMonth)
      return false;

   long Days = long(Year) * 365 + Year / 4 - Year / 100 + Year / 400 + DaysBeforeMonth[Month - 1] +
               Day;
   // Year / 4 and its kin count this year's leap day too; it lies after February.
   if (Leap && Month <= 2)
      --Days;
   Days -= DaysToOleEpoch;
   double Fraction = (Hour * 3600.0 + Minute * 60.0 + Second) / 86400.0;
   double Made = Days >= 0 ? double(Days) + Fraction : double(Days) - Fraction;
   // A year before 100, or a time after midnight of 1 January 100 or of 31 December 9999, makes
   // a date that no part getter could read back.
   if (!(Made >= MinimumDate && Made <= MaximumDate))
      return false;
   Date = Made;
   return true;
}

bool VXMoleDateToParts(double Date, VXMoleDateParts& Parts)
{
   if (!(Date >= MinimumDate && Date <= MaximumDate))
      return false;
   // Truncation below rounds to the nearest second.
   double Rounded = Date + (Date > 0.0 ? HalfSecond : -HalfSecond);
   // The whole days count toward zero: a negative date's fraction is a time after midnight.
   long Absolute = long(Rounded) + DaysToOleEpoch;
   double Magnitude = fabs(Rounded);
   long Seconds = long((Magnitude - floor(Magnitude)) * 86400.0);

   // 1 January of year 0 was a Saturday, and so was day 0 of OLE dates (693959 = 7 * 99137).
   Parts.DayOfWeek = int((Absolute + 6) % 7) + 1;

   // 400-year cycles of 146097 days; the first century of a cycle has the leap day of its
   // first year (36525 days), the others 36524.
   long Year = (Absolute / 146097) * 400;
   long Rest = Absolute % 146097;
   bool CenturyStartsLeap = true;
   if (Rest >= 36525)
   {
      Rest -= 36525;
      Year += 100 * (1 + Rest / 36524);
      Rest %= 36524;
      CenturyStartsLeap = false;
   }
   // 4-year cycles of 1461 days, except a first cycle of 1460 in a century year not leap.
   if (!CenturyStartsLeap && Rest < 1460)
   {
      Year += Rest / 365;
      Rest %= 365;
   }
   else
   {
      if (!CenturyStartsLeap)
      {
         Rest -= 1460;
         Year += 4;
      }
      Year += 4 * (Rest / 1461);
      Rest %= 1461;
      // The first year of the cycle has 366 days.
      if (Rest >= 366)
      {
         Rest -= 366;
         Year += 1 + Rest / 365;
         Rest %= 365;
      }
   }
   // Rest is now the 0-based day of the year.
   Parts.Year = int(Year);
   Parts.DayOfYear = int(Rest) + 1;
   int Leap = isLeap(Year) ? 1 : 0;
   int Month = 1;
   while (Month < 12 && Rest >= DaysBeforeMonth[Month] + (Month >= 2 ? Leap : 0))
      ++Month;
   Parts.Month = Month;
   Parts.Day = int(Rest - DaysBeforeMonth[Month - 1] - (Month > 2 ? Leap : 0)) + 1;

   Parts.Second = int(Seconds % 60);
   Parts.Minute = int((Seconds / 60) % 60);
   Parts.Hour = int(Seconds / 3600);
   return true;
}
