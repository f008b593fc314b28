// Calendar date-time: construction, calendar conversion, comparison, time_t and
// the current-time cache. The names, text forms and parsers are in
// COLdateTimeText.cpp.
#include "COLdateTime.h"

#include <math.h>

#include <mutex>

#include "COLcheck.h"
#include "COLdateTimeCalendar.h"
#include "COLenvironment.h"
#include "COLerror.h"
#include "COLmutex.h"

// The whole state of a COLdateTime. Copying and assignment copy it field by field, and setNull
// replaces it with these defaults, so a new field needs a default that suits a null value.
class COLdateTimePrivate
{
public:
   double Value = 0.0;
   unsigned Status = COLdateTime::null;
   double SecondFraction = 0.0;
   bool ZoneDefined = false;
   // In minutes; zoneOffset reports it only while ZoneDefined is set.
   short ZoneOffset = 0;
};

namespace
{

const unsigned DateTimeErrorCode = 0x80002000;

// Line is the line of the calling getter, so the error points at the part that was asked for.
[[noreturn]] void throwExtractError(const char* Part, int Line)
{
   COLstring Text("Date time error while extracting ");
   Text += Part;
   Text += ".";
   throw COLerror(Text, Line, "COLdateTime", DateTimeErrorCode);
}

} // namespace

// --- Calendar arithmetic ------------------------------------------------------

// Days before each month of a common year, and the year's total.
static const int CumulativeDays[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// 2000 is a leap year, 1900 is not. The remainders are only compared with 0, so negative years
// work too.
static bool isLeapYear(long long Year)
{
   return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

bool COLdateTimeFromParts(int Year, int Month, int Day, int Hour, int Minute, int Second,
                          double& Result)
{
   if (Year > 9999 || Month < 1 || Month > 12)
      return false;
   bool Leap = isLeapYear(Year);
   // The table describes a common year, so February comes out as 28 here and 29 is admitted
   // separately.
   int MonthLength = CumulativeDays[Month] - CumulativeDays[Month - 1];
   if (Month == 2 && Day == 29 && Leap)
      MonthLength++;
   if (Day < 1 || Day > MonthLength)
      return false;
   // Negative times are let through, as the callers always have.
   if (Hour > 23 || Minute > 59 || Second > 59)
      return false;

   // 64-bit: a very negative year must not overflow.
   long long Y = Year;
   // For 30 December 1899 this is 693135 + 474 - 18 + 4 + 334 + 30 = 693959, which the subtraction
   // below turns into day 0.
   long long Days = Y * 365 + Y / 4 - Y / 100 + Y / 400 + CumulativeDays[Month - 1] + Day;
   // Y / 4 already counts the leap day of Year itself, which has not happened yet in January and
   // February. 1 January 2000 gives 730486, less 1, and ends as day 36526.
   if (Month <= 2 && Leap)
      Days--;
   Days -= 693959; // days from year 0 to 30 December 1899

   double Time = (double(Hour) * 3600 + double(Minute) * 60 + double(Second)) / 86400;
   // Below day 0 the time of day is taken away, so that the fraction's size is still the time: 29
   // December 1899 at 06:00 is -1.25.
   Result = Days >= 0 ? double(Days) + Time : double(Days) - Time;
   return true;
}

bool COLdateTimeToParts(double Value, COLdateTimeParts& Parts)
{
   // Written so that NaN fails too.
   if (!(Value >= COLdateTime::MinOleDate && Value <= COLdateTime::MaxOleDate))
      return false;

   // Round to the nearest second.
   const double HalfSecond = 0.5 / 86400;
   // The half second moves away from zero on both sides, because the time of day lies in the size
   // of the fraction whatever the sign.
   double Shifted = Value > 0 ? Value + HalfSecond : Value - HalfSecond;

   long long Days = (long long)Shifted; // truncates towards zero
   long long Absolute = Days + 693959;  // days since day 0 of year 0
   double Magnitude = fabs(Shifted);
   long long SecondsOfDay = (long long)((Magnitude - floor(Magnitude)) * 86400);

   // The range check keeps Absolute well above 0, so the remainder is not negative. Day 0 gives
   // 693958 % 7 + 1 = 7, a Saturday.
   Parts.DayOfWeek = int((Absolute - 1) % 7 + 1);

   // 400 years have 146097 days, and Rest 0 is 1 January of a year divisible by 400. Day 36526 has
   // Absolute 730485 = 5 * 146097, so Rest is 0 and the year comes out as 2000.
   long long Q400 = Absolute / 146097;
   long long Rest = Absolute % 146097;
   // The first century of the 400 years has 36525 days, the others 36524. Taking 1 off keeps the
   // extra day, Rest 36524, in century 0; Rest 0 also stays there, since -1 / 36524 truncates to
   // 0.
   long long Century = (Rest - 1) / 36524;
   long long Q4, DayInSpan;
   bool SpanStartsLeap;
   if (Century != 0)
   {
      long long RestOfCentury = (Rest - 1) % 36524;
      // The first four years of such a century have 1460 days, one short of a normal span. Adding
      // 1 makes up for it, so day 1460 starts span 1 with DayInSpan 0.
      Q4 = (RestOfCentury + 1) / 1461;
      if (Q4 != 0)
      {
         SpanStartsLeap = true;
         DayInSpan = (RestOfCentury + 1) % 1461;
      }
      else
      {
         // First four years of a century that is not a multiple of 400.
         SpanStartsLeap = false;
         DayInSpan = RestOfCentury;
      }
   }
   else
   {
      Q4 = Rest / 1461;
      DayInSpan = Rest % 1461;
      SpanStartsLeap = true;
   }

   long long YearInSpan;
   if (SpanStartsLeap)
   {
      // The first year of the span has 366 days: DayInSpan 365 is still year 0, and 366 becomes
      // day 0 of year 1.
      YearInSpan = (DayInSpan - 1) / 365;
      if (YearInSpan != 0)
         DayInSpan = (DayInSpan - 1) % 365;
   }
   else
   {
      YearInSpan = DayInSpan / 365;
      DayInSpan = DayInSpan % 365;
   }

   // Taken before the leap-day step below lowers DayInSpan; later it would be one short after 29
   // February.
   Parts.DayOfYear = int(DayInSpan + 1);
   Parts.Year = int(Q400 * 400 + Century * 100 + Q4 * 4 + YearInSpan);

   bool Done = false;
   if (SpanStartsLeap && YearInSpan == 0)
   {
      // Counted from 0, day 59 of a leap year is 29 February, which the common-year table cannot
      // express.
      if (DayInSpan == 59)
      {
         Parts.Month = 2;
         Parts.Day = 29;
         Done = true;
      }
      else if (DayInSpan >= 60)
      {
         // Later days move back by one to fit the common-year table: 1 March, day 60, becomes 59.
         DayInSpan--;
      }
   }
   if (!Done)
   {
      int DayNumber = int(DayInSpan + 1);
      // A first guess that is never too high, because no month is longer than 31 days; the loop
      // moves it up as needed. Day 60 starts at month 2, passes 59 and ends as 1 March.
      int Month = DayNumber / 32 + 1;
      while (DayNumber > CumulativeDays[Month])
         Month++;
      Parts.Month = Month;
      Parts.Day = DayNumber - CumulativeDays[Month - 1];
   }

   Parts.Hour = int(SecondsOfDay / 3600);
   Parts.Minute = int((SecondsOfDay / 60) % 60);
   Parts.Second = int(SecondsOfDay % 60);
   return true;
}

// Negative day numbers count the time of day forwards from a day that lies
// backwards, so -1.25 is 0.75 days before day 0. The linear form makes them
// order and subtract like ordinary numbers.
double COLdateTimeToLinear(double Value)
{
   if (Value >= 0)
      return Value;
   double Day = ceil(Value);
   // Mirrors the fraction around the whole day: -1.25 becomes -0.75. A value between -1 and 0
   // counts as a time on day 0, so -0.25 becomes 0.25.
   return Day - (Value - Day);
}

double COLdateTimeFromLinear(double Linear)
{
   if (Linear >= 0)
      return Linear;
   // The reverse step: -0.75 has floor -1 and gives -1 + 0.75 - 1 = -1.25.
   double Day = floor(Linear);
   return Day - Linear + Day;
}

void COLdateTimeToTm(const COLdateTimeParts& Parts, struct tm& Out)
{
   // Clears whatever further fields the platform's struct tm has.
   Out = tm();
   Out.tm_year = Parts.Year - 1900;
   Out.tm_mon = Parts.Month - 1;
   Out.tm_mday = Parts.Day;
   Out.tm_hour = Parts.Hour;
   Out.tm_min = Parts.Minute;
   Out.tm_sec = Parts.Second;
   Out.tm_wday = Parts.DayOfWeek - 1;
   Out.tm_yday = Parts.DayOfYear - 1;
   Out.tm_isdst = -1;
}

// --- Construction --------------------------------------------------------------

COLdateTime::COLdateTime() : pMember(new COLdateTimePrivate) {}

// Takes the number as valid without a range check; the calendar getters test the range when they
// convert it.
COLdateTime::COLdateTime(double OleDate) : pMember(new COLdateTimePrivate)
{
   pMember->Value = OleDate;
   pMember->Status = valid;
}

COLdateTime::COLdateTime(time_t Time) : pMember(new COLdateTimePrivate)
{
   try
   {
      setFromTimeT(Time);
   }
   catch (...)
   {
      // The destructor does not run for an object whose constructor throws, so pMember has to be
      // freed here. setFromTimeT throws when the time cannot be converted.
      delete pMember;
      throw;
   }
}

// The base is default-constructed instead of copied, and the data is duplicated, so each object
// deletes its own pMember.
COLdateTime::COLdateTime(const COLdateTime& Other)
    : COLrefCounted(), pMember(new COLdateTimePrivate(*Other.pMember))
{
}

COLdateTime::COLdateTime(int Year, int Month, int Day, int Hour, int Minute, int Second)
    : pMember(new COLdateTimePrivate)
{
   // Parts that are not a date give an invalid value, not a valid 30 December 1899.
   setDateTime(Year, Month, Day, Hour, Minute, Second);
}

COLdateTime::~COLdateTime()
{
   delete pMember;
}

// Copies into the existing private object, including the second fraction and the zone offset;
// assigning a value to itself changes nothing.
COLdateTime& COLdateTime::operator=(const COLdateTime& Other)
{
   *pMember = *Other.pMember;
   return *this;
}

// Unlike assignment from another COLdateTime, this keeps the second fraction and the zone offset
// already held.
COLdateTime& COLdateTime::operator=(double OleDate)
{
   pMember->Value = OleDate;
   pMember->Status = valid;
   return *this;
}

COLdateTime COLdateTime::currentTime()
{
   // localtime_r runs at most once per second however often this is called:
   // the stack-trace text and the thread registry ask for the time a lot.
   static COLmutex CacheLock;
   static COLdateTime Cached;
   static time_t CachedTime = -1;
   // Needed beside CachedTime, because time() can itself return -1 on failure and would then match
   // the starting value.
   static bool CacheBuilt = false;

   time_t Now = time(nullptr);
   // Held until the returned copy of Cached has been made, so no other thread can rewrite it
   // halfway.
   std::lock_guard<COLmutex> Guard(CacheLock);
   if (!CacheBuilt || Now != CachedTime)
   {
      // A failed conversion must not leave a cache that looks up to date.
      CacheBuilt = false;
      Cached.setFromTimeT(Now);
      CachedTime = Now;
      CacheBuilt = true;
   }
   return Cached;
}

COLdateTime COLdateTime::currentDate()
{
   // One reading supplies all three parts, so they cannot come from different days around
   // midnight.
   COLdateTime Now = currentTime();
   COLdateTime Today;
   Today.setDate(Now.year(), Now.month(), Now.day());
   return Today;
}

// --- Status and raw fields -----------------------------------------------------

COLdateTime::Status COLdateTime::status() const
{
   return Status(pMember->Status);
}

bool COLdateTime::isNull() const
{
   return pMember->Status == null;
}

void COLdateTime::setStatus(Status NewStatus)
{
   // Changes the status alone; setNull also clears the day number, second fraction and zone
   // offset.
   pMember->Status = NewStatus;
}

void COLdateTime::setNull()
{
   *pMember = COLdateTimePrivate();
   COL_POST(status() == null);
}

double COLdateTime::asOleDate() const
{
   return pMember->Value;
}

void COLdateTime::setSecondFraction(double NewValue)
{
   // NaN fails this comparison as well, and the old fraction is then kept.
   COL_PRE(NewValue < 1);
   pMember->SecondFraction = NewValue;
}

double COLdateTime::secondFraction() const
{
   return pMember->SecondFraction;
}

void COLdateTime::setZoneOffset(short Minutes, bool Defined)
{
   pMember->ZoneOffset = Minutes;
   pMember->ZoneDefined = Defined;
}

short COLdateTime::zoneOffset() const
{
   return pMember->ZoneDefined ? pMember->ZoneOffset : 0;
}

bool COLdateTime::hasZoneOffset() const
{
   return pMember->ZoneDefined;
}

// --- Setting from parts -----------------------------------------------------------

COLdateTime::Status COLdateTime::setDateTime(int Year, int Month, int Day, int Hour, int Minute,
                                             int Second)
{
   double Value;
   if (COLdateTimeFromParts(Year, Month, Day, Hour, Minute, Second, Value))
   {
      // Only the day number and status change; a second fraction or zone offset set earlier stays.
      pMember->Value = Value;
      pMember->Status = valid;
   }
   else
   {
      pMember->Status = invalid;
   }
   return status();
}

COLdateTime::Status COLdateTime::setDate(int Year, int Month, int Day)
{
   return setDateTime(Year, Month, Day, 0, 0, 0);
}

COLdateTime::Status COLdateTime::setTime(int Hour, int Minute, int Second)
{
   // The casts turn negative numbers into very large ones, so one comparison rejects both ends.
   // COLdateTimeFromParts, by contrast, lets negative times pass.
   if (unsigned(Hour) < 24 && unsigned(Minute) < 60 && unsigned(Second) < 60)
   {
      // Replaces the date as well: 18:30:00 becomes 66600 / 86400, about 0.7708, which is a time
      // on 30 December 1899. setTimeOfDay is the form that keeps the date.
      pMember->Value = double(Hour * 3600 + Minute * 60 + Second) / 86400;
      pMember->Status = valid;
   }
   else
   {
      pMember->Status = invalid;
   }
   return status();
}

COLdateTime::Status COLdateTime::setTimeOfDay(int Hour, int Minute, int Second)
{
   // The getters throw the extraction error when there is no valid date to keep, before anything
   // has been changed.
   int Year = year();
   int Month = month();
   int Day = day();
   return setDateTime(Year, Month, Day, Hour, Minute, Second);
}

COLdateTime::Status COLdateTime::setFromTimeT(time_t Time)
{
   struct tm Local;
   if (!COLlocalTime(Time, Local))
   {
      // Set before the check below, which does not return, so a caller that catches the error
      // finds the value invalid.
      pMember->Status = invalid;
      COL_PRE(false);
   }
   // struct tm counts years from 1900 and months from 0.
   return setDateTime(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour,
                      Local.tm_min, Local.tm_sec);
}

// --- Calendar parts ---------------------------------------------------------------

// The parts of a valid, convertible value; otherwise the extraction error
// naming Part.
static COLdateTimeParts partsOrThrow(const COLdateTime& Date, double Value, const char* Part,
                                     int Line)
{
   COLdateTimeParts Parts;
   // The status is tested first, so a null or invalid value is refused even when its day number
   // would convert.
   if (Date.status() != COLdateTime::valid || !COLdateTimeToParts(Value, Parts))
      throwExtractError(Part, Line);
   return Parts;
}

int COLdateTime::year() const
{
   return partsOrThrow(*this, pMember->Value, "year", __LINE__).Year;
}

int COLdateTime::month() const
{
   return partsOrThrow(*this, pMember->Value, "month", __LINE__).Month;
}

int COLdateTime::day() const
{
   return partsOrThrow(*this, pMember->Value, "day", __LINE__).Day;
}

int COLdateTime::hour() const
{
   return partsOrThrow(*this, pMember->Value, "hour", __LINE__).Hour;
}

int COLdateTime::minute() const
{
   return partsOrThrow(*this, pMember->Value, "minute", __LINE__).Minute;
}

int COLdateTime::second() const
{
   return partsOrThrow(*this, pMember->Value, "second", __LINE__).Second;
}

int COLdateTime::dayOfWeek() const
{
   return partsOrThrow(*this, pMember->Value, "day of week", __LINE__).DayOfWeek;
}

int COLdateTime::dayOfYear() const
{
   return partsOrThrow(*this, pMember->Value, "day of year", __LINE__).DayOfYear;
}

int COLdateTime::weekOfYear() const
{
   COLdateTimeParts Parts = partsOrThrow(*this, pMember->Value, "day of week", __LINE__);
   double FirstOfYear = 0.0;
   // The result needs no test: Parts.Year comes from a successful conversion, so its 1 January is
   // a date.
   COLdateTimeFromParts(Parts.Year, 1, 1, 0, 0, 0, FirstOfYear);
   COLdateTimeParts FirstParts;
   if (!COLdateTimeToParts(FirstOfYear, FirstParts))
      throwExtractError("day of week", __LINE__);
   // The linear form keeps the difference right for dates before 30 December 1899.
   double Days = COLdateTimeToLinear(pMember->Value) - COLdateTimeToLinear(FirstOfYear);
   // Adding the weekday of 1 January makes the count step up on Sundays. 2000 began on a Saturday
   // (7): 1 January gives 6 / 7, week 0, and Sunday 2 January gives 7 / 7, week 1.
   return int(floor((Days + FirstParts.DayOfWeek - 1) / 7));
}

time_t COLdateTime::asTimeT() const
{
   if (pMember->Status == null)
      return -1;
   // Only null gives -1; an invalid or out-of-range value throws the extraction error for "day of
   // year".
   COLdateTimeParts Parts = partsOrThrow(*this, pMember->Value, "day of year", __LINE__);
   struct tm Local;
   COLdateTimeToTm(Parts, Local);
   return COLmakeTime(Local);
}

// --- Comparison ----------------------------------------------------------------------

bool COLdateTime::operator==(const COLdateTime& date) const
{
   // The status is ignored, so a default-constructed null value equals a valid 0.0.
   return pMember->Value == date.pMember->Value;
}

bool COLdateTime::operator!=(const COLdateTime& date) const
{
   return !(*this == date);
}

bool COLdateTime::operator<(const COLdateTime& date) const
{
   // Two nulls count as equal: neither is less, while <= and >= return true. A null beside a valid
   // value fails the checks below.
   if (status() == null && date.status() == null)
      return false;
   COL_PRE(status() == valid);
   COL_PRE(date.status() == valid);
   // Raw day numbers would order wrongly below 0: -1.75 is 18:00 and -1.25 is 06:00 of the same
   // day, and their linear forms -0.25 and -0.75 compare correctly.
   return COLdateTimeToLinear(pMember->Value) < COLdateTimeToLinear(date.pMember->Value);
}

bool COLdateTime::operator>(const COLdateTime& date) const
{
   if (status() == null && date.status() == null)
      return false;
   COL_PRE(status() == valid);
   COL_PRE(date.status() == valid);
   return COLdateTimeToLinear(pMember->Value) > COLdateTimeToLinear(date.pMember->Value);
}

bool COLdateTime::operator<=(const COLdateTime& date) const
{
   if (status() == null && date.status() == null)
      return true;
   COL_PRE(status() == valid);
   COL_PRE(date.status() == valid);
   return COLdateTimeToLinear(pMember->Value) <= COLdateTimeToLinear(date.pMember->Value);
}

bool COLdateTime::operator>=(const COLdateTime& date) const
{
   if (status() == null && date.status() == null)
      return true;
   COL_PRE(status() == valid);
   COL_PRE(date.status() == valid);
   return COLdateTimeToLinear(pMember->Value) >= COLdateTimeToLinear(date.pMember->Value);
}

// NaN is outside. The upper bound is midnight, so any later time on 31 December 9999 is outside
// too.
static bool inSupportedRange(double Value)
{
   return Value >= COLdateTime::MinOleDate && Value <= COLdateTime::MaxOleDate;
}

// Can only take validity away; a value back in range does not become valid through it.
void COLdateTime::checkRange()
{
   if (!inSupportedRange(pMember->Value))
      pMember->Status = invalid;
}

// --- Arithmetic with spans ----------------------------------------------------------

COLdateTimeSpan COLdateTime::operator-(const COLdateTime& Other) const
{
   // Null is tested before invalid, so a null operand decides the result whatever the other one
   // is.
   COLdateTimeSpan Result;
   if (status() == null || Other.status() == null)
      Result.setStatus(COLdateTimeSpan::null);
   else if (status() == invalid || Other.status() == invalid)
      Result.setStatus(COLdateTimeSpan::invalid);
   else
      Result = COLdateTimeToLinear(pMember->Value) - COLdateTimeToLinear(Other.pMember->Value);
   return Result;
}

// A null operand gives a null 0.0, an invalid one an invalid 0.0; a result
// outside the supported range is invalid but keeps its day number.
COLdateTime COLdateTime::shifted(double Days, const COLdateTimeSpan& Span) const
{
   // Starts as a fresh valid value, so the result carries no second fraction or zone offset from
   // this object; shift, working in place, keeps them.
   COLdateTime Result(0.0);
   if (status() == null || Span.status() == COLdateTimeSpan::null)
      Result.setStatus(null);
   else if (status() == invalid || Span.status() == COLdateTimeSpan::invalid)
      Result.setStatus(invalid);
   else
   {
      // Half a day added to -1.25 (06:00) gives -0.75 + 0.5 = -0.25 in linear form and -1.75
      // (18:00) back. Adding directly would give -0.75, a time on the next day.
      Result.pMember->Value = COLdateTimeFromLinear(COLdateTimeToLinear(pMember->Value) + Days);
      Result.checkRange();
   }
   return Result;
}

COLdateTime COLdateTime::operator+(const COLdateTimeSpan& Span) const
{
   // Span goes along with its day count because shifted also needs its status.
   return shifted(Span.days(), Span);
}

COLdateTime COLdateTime::operator-(const COLdateTimeSpan& Span) const
{
   return shifted(-Span.days(), Span);
}

// In place, a null or invalid operand changes only the status.
COLdateTime& COLdateTime::shift(double Days, const COLdateTimeSpan& Span)
{
   if (status() == null || Span.status() == COLdateTimeSpan::null)
      pMember->Status = null;
   else if (status() == invalid || Span.status() == COLdateTimeSpan::invalid)
      pMember->Status = invalid;
   else
   {
      pMember->Value = COLdateTimeFromLinear(COLdateTimeToLinear(pMember->Value) + Days);
      // A result outside the range stays stored as an invalid value, so shifting back later does
      // not make it valid again.
      pMember->Status = inSupportedRange(pMember->Value) ? valid : invalid;
   }
   return *this;
}

COLdateTime& COLdateTime::operator+=(const COLdateTimeSpan& Span)
{
   return shift(Span.days(), Span);
}

COLdateTime& COLdateTime::operator-=(const COLdateTimeSpan& Span)
{
   return shift(-Span.days(), Span);
}
