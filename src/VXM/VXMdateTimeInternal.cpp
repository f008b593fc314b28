/*
 * Implements date-time values held as a day number with a status, and time spans held as a number
 * of days. Calendar work is left to the COL functions: setters turn parts into the number, getters
 * turn it back into parts. Comparison and arithmetic convert to a linear scale first, and a null
 * operand outranks an invalid one in the results of arithmetic. The second fraction and the zone
 * offset are stored beside the number and take no part in comparison or arithmetic. A failed
 * setter may leave the old number in place, so the status has to be consulted before the number is
 * used.
 */
#include "VXMdateTimeInternal.h"

#include "../COL/COLcLocale.h"
#include "../COL/COLcheck.h"
#include "../COL/COLenvironment.h"
#include "../COL/COLerror.h"
#include "../COL/COLimage.h"
#include "../COL/COLliveObjects.h"
#include "../COL/COLostream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const uint32_t DateTimeErrorCode = 0x80000600;

// Throws the extraction error of one part.
[[noreturn]] void extractionFailed(const char* Part)
{
   throw COLerror(COLstring("Date time error while extracting ") + Part + ".", DateTimeErrorCode);
}

// The parts of a value, or the extraction error of Part when it has none.
COLdateTimeParts partsOf(const VXMdateTimeInternal& Value, const char* Part)
{
   COLdateTimeParts Parts;
   // The status is tested first, so the number of a null or invalid value is never converted.
   if (Value.status() != VXMdateTimeInternal::valid || !VXMdateTimeFromDATE(Value.asDATE(), Parts))
      extractionFailed(Part);
   return Parts;
}

// Whole part of the fraction of Value (sign kept) scaled after the half-second rounding.
int roundedComponent(double Value, int Scale)
{
   double Fraction = Value - std::trunc(Value);
   // The small addend lifts a product that floating-point division left just under a whole number
   // before int() cuts it: 0.75 of a day at scale 24 gives 18.0001, hence 18.
   int Result = int((Fraction + 0.5 / 86400) * Scale);
   // A fraction just under 1 can be lifted to the full scale: 0.999999 at scale 24 gives 24, which
   // wraps to 0. Nothing is carried into the next larger unit.
   if (Result >= Scale)
      Result -= Scale;
   return Result;
}
} // namespace

bool VXMdateTimeToDATE(int Year, int Month, int Day, int Hour, int Minute, int Second, double& Date)
{
   // Negative time parts are refused here, before the conversion, and Date is then left unwritten;
   // callers therefore pass a local and copy it only on success.
   if (Hour < 0 || Minute < 0 || Second < 0)
      return false;
   return COLdateTimeFromParts(Year, Month, Day, Hour, Minute, Second, Date);
}

bool VXMdateTimeFromDATE(double Date, COLdateTimeParts& Parts)
{
   return COLdateTimeToParts(Date, Parts);
}

// --- Spans ---------------------------------------------------------------------

VXMdateTimeSpan::VXMdateTimeSpan(long DayCount, int Hours, int Minutes, int Seconds)
    : Days(double(DayCount) + double(Hours) / 24 + double(Minutes) / 1440 +
           double(Seconds) / 86400),
      SpanStatus(valid)
{
}

// Marks the span valid whatever the number is, so a caller that needs the limits must call
// checkRange afterwards.
VXMdateTimeSpan& VXMdateTimeSpan::operator=(double DayCount)
{
   Days = DayCount;
   SpanStatus = valid;
   return *this;
}

// Days is computed by the caller before either status is known, and is used only when both spans
// are valid. Null is tested first, so null plus invalid gives null.
static VXMdateTimeSpan combineSpans(const VXMdateTimeSpan& Left, const VXMdateTimeSpan& Right,
                                    double Days)
{
   VXMdateTimeSpan Result;
   if (Left.status() == VXMdateTimeSpan::null || Right.status() == VXMdateTimeSpan::null)
      Result.setStatus(VXMdateTimeSpan::null);
   else if (Left.status() == VXMdateTimeSpan::invalid || Right.status() == VXMdateTimeSpan::invalid)
      Result.setStatus(VXMdateTimeSpan::invalid);
   else
   {
      Result = Days;
      Result.checkRange();
   }
   return Result;
}

VXMdateTimeSpan VXMdateTimeSpan::operator+(const VXMdateTimeSpan& Other) const
{
   return combineSpans(*this, Other, Days + Other.Days);
}

VXMdateTimeSpan VXMdateTimeSpan::operator-(const VXMdateTimeSpan& Other) const
{
   return combineSpans(*this, Other, Days - Other.Days);
}

void VXMdateTimeSpan::checkRange()
{
   // Written as a negated range test so that a NaN, for which both comparisons are false, also
   // becomes invalid. The limits themselves are allowed.
   if (!(Days <= VXMdateTimeMaxSpanDays && Days >= -VXMdateTimeMaxSpanDays))
      SpanStatus = invalid;
}

int VXMdateTimeSpan::hours() const
{
   COL_PRE(status() == valid);
   // Whole days are dropped, so a span of 1.75 days gives 18.
   return roundedComponent(Days, 24);
}

int VXMdateTimeSpan::minutes() const
{
   COL_PRE(status() == valid);
   // Scaling to hours first makes the whole hours the part that is cut off: 12 hours 30 minutes is
   // 12.5, and the remaining 0.5 gives 30.
   return roundedComponent(Days * 24, 60);
}

int VXMdateTimeSpan::seconds() const
{
   COL_PRE(status() == valid);
   return roundedComponent(Days * 1440, 60);
}

// --- Construction and state ----------------------------------------------------

VXMdateTimeInternal::VXMdateTimeInternal()
    : Date(0), DateStatus(null), SecondFraction(0), OffsetMinutes(0), OffsetDefined(false),
      OffsetMinus(false)
{
}

VXMdateTimeInternal VXMdateTimeInternal::now()
{
   return VXMdateTimeInternal(time(nullptr));
}

// The default constructor runs first because setTimeT does not set SecondFraction, and does not
// set Date when it fails.
VXMdateTimeInternal::VXMdateTimeInternal(time_t Time) : VXMdateTimeInternal()
{
   setTimeT(Time);
}

VXMdateTimeInternal::VXMdateTimeInternal(double NewDate) : VXMdateTimeInternal()
{
   // The number is taken as valid without a look at the range; checkRange is a separate step.
   Date = NewDate;
   DateStatus = valid;
}

VXMdateTimeInternal::VXMdateTimeInternal(int Year, int Month, int Day, int Hour, int Minute,
                                         int Second)
    : VXMdateTimeInternal()
{
   setDateTime(Year, Month, Day, Hour, Minute, Second);
}

// The base is constructed afresh, so none of Other's COLrefCounted state enters the copy. A new
// field has to be added here, in the assignment and in setNull.
VXMdateTimeInternal::VXMdateTimeInternal(const VXMdateTimeInternal& Other)
    : COLrefCounted(), Date(Other.Date), DateStatus(Other.DateStatus),
      SecondFraction(Other.SecondFraction), OffsetMinutes(Other.OffsetMinutes),
      OffsetDefined(Other.OffsetDefined), OffsetMinus(Other.OffsetMinus)
{
}

VXMdateTimeInternal& VXMdateTimeInternal::operator=(const VXMdateTimeInternal& Other)
{
   Date = Other.Date;
   DateStatus = Other.DateStatus;
   SecondFraction = Other.SecondFraction;
   OffsetMinutes = Other.OffsetMinutes;
   OffsetDefined = Other.OffsetDefined;
   OffsetMinus = Other.OffsetMinus;
   return *this;
}

VXMdateTimeInternal::~VXMdateTimeInternal()
{
   // Runs for locals and temporaries as well, such as the results of the arithmetic operators, so
   // the registry is told of each address before the memory can be reused.
   handedOut().remove(this);
}

COLliveObjects& VXMdateTimeInternal::handedOut()
{
   // Never destroyed while the process runs: date-times released at exit still leave it.
   static COLliveObjects* DateTimes = COLimageKeep(new COLliveObjects);
   return *DateTimes;
}

void VXMdateTimeInternal::setNull()
{
   Date = 0;
   DateStatus = null;
   SecondFraction = 0;
   OffsetMinutes = 0;
   OffsetDefined = false;
   OffsetMinus = false;
}

// Drops the zone but keeps SecondFraction, and does not check the range.
void VXMdateTimeInternal::setDATE(double NewDate)
{
   Date = NewDate;
   DateStatus = valid;
   OffsetMinutes = 0;
   OffsetDefined = false;
   OffsetMinus = false;
}

void VXMdateTimeInternal::setTimeT(time_t Time)
{
   // The zone is cleared before anything can fail, so an old offset does not survive a failed
   // call.
   OffsetMinutes = 0;
   OffsetDefined = false;
   OffsetMinus = false;
   struct tm Local;
   if (!COLlocalTime(Time, Local))
   {
      // Set before the failing check, so that the object already reads as invalid when the check
      // reports.
      DateStatus = invalid;
      COL_PRE(false);
   }
   double NewDate;
   // tm_year + 1900 overflows an int only for times no calendar here can hold.
   long long Year = (long long)Local.tm_year + 1900;
   // The year test comes first and short-circuits, which keeps the narrowing to int in range.
   // tm_mon counts from 0, so January needs the + 1.
   if (Year <= 9999 && VXMdateTimeToDATE(int(Year), Local.tm_mon + 1, Local.tm_mday, Local.tm_hour,
                                         Local.tm_min, Local.tm_sec, NewDate))
   {
      Date = NewDate;
      DateStatus = valid;
   }
   else
      DateStatus = invalid;
}

// The reverse of setTimeT: the parts are read as local time. Neither the stored zone offset nor
// the second fraction affects the result.
time_t VXMdateTimeInternal::timeT() const
{
   COLdateTimeParts Parts = partsOf(*this, "day of year");
   struct tm Local;
   COLdateTimeToTm(Parts, Local);
   return COLmakeTime(Local);
}

void VXMdateTimeInternal::setDateTime(int Year, int Month, int Day, int Hour, int Minute,
                                      int Second)
{
   double NewDate;
   // On failure only the status changes. The zone and the second fraction are left alone in both
   // cases.
   if (VXMdateTimeToDATE(Year, Month, Day, Hour, Minute, Second, NewDate))
   {
      Date = NewDate;
      DateStatus = valid;
   }
   else
      DateStatus = invalid;
}

int VXMdateTimeInternal::setTime(unsigned Hour, unsigned Minute, unsigned Second)
{
   // Being unsigned, a negative argument arrives as a huge number and is refused; so is a leap
   // second of 60.
   if (Hour < 24 && Minute < 60 && Second < 60)
   {
      // Replaces the whole number, so an earlier day is lost and the day part becomes 0: 06:30:00
      // is 23400 seconds, or about 0.2708.
      Date = double(Hour * 3600 + Minute * 60 + Second) / 86400;
      DateStatus = valid;
      return 0;
   }
   DateStatus = invalid;
   return 1;
}

void VXMdateTimeInternal::setSecondFraction(double NewValue)
{
   COL_PRE(NewValue < 1);
   SecondFraction = NewValue;
}

void VXMdateTimeInternal::setOffsetInMinutes(int16_t Minutes, bool Defined, bool Minus)
{
   OffsetMinutes = Minutes;
   OffsetDefined = Defined;
   // An integer zero has no sign, so the flag is kept only for a defined zero offset, which then
   // prints as "-0000". For other offsets the sign comes from Minutes.
   OffsetMinus = Defined && Minutes == 0 && Minus;
}

// --- Parts -----------------------------------------------------------------------

int VXMdateTimeInternal::year() const
{
   return partsOf(*this, "year").Year;
}

int VXMdateTimeInternal::month() const
{
   COLdateTimeParts Parts;
   // Same test and message wording as partsOf, but this error also carries a line number and a
   // source name.
   if (status() != valid || !VXMdateTimeFromDATE(Date, Parts))
      throw COLerror("Date time error while extracting month.", __LINE__, "VXMdateTimeInternal",
                     DateTimeErrorCode);
   return Parts.Month;
}

int VXMdateTimeInternal::day() const
{
   return partsOf(*this, "day").Day;
}
int VXMdateTimeInternal::hour() const
{
   return partsOf(*this, "hour").Hour;
}
int VXMdateTimeInternal::minute() const
{
   return partsOf(*this, "minute").Minute;
}
int VXMdateTimeInternal::second() const
{
   return partsOf(*this, "second").Second;
}
int VXMdateTimeInternal::dayOfWeek() const
{
   return partsOf(*this, "day of week").DayOfWeek;
}
int VXMdateTimeInternal::dayOfYear() const
{
   return partsOf(*this, "day of year").DayOfYear;
}

// --- Comparison and arithmetic ---------------------------------------------------

bool VXMdateTimeInternal::operator<(const VXMdateTimeInternal& date) const
{
   // Null and invalid values have no order, so both sides must be valid before they are compared.
   COL_PRE(status() == valid);
   COL_PRE(date.status() == valid);
   return COLdateTimeToLinear(Date) < COLdateTimeToLinear(date.Date);
}

bool VXMdateTimeInternal::operator>(const VXMdateTimeInternal& date) const
{
   COL_PRE(status() == valid);
   COL_PRE(date.status() == valid);
   return COLdateTimeToLinear(Date) > COLdateTimeToLinear(date.Date);
}

bool VXMdateTimeInternal::operator<=(const VXMdateTimeInternal& date) const
{
   COL_PRE(status() == valid);
   COL_PRE(date.status() == valid);
   return COLdateTimeToLinear(Date) <= COLdateTimeToLinear(date.Date);
}

bool VXMdateTimeInternal::operator>=(const VXMdateTimeInternal& date) const
{
   COL_PRE(status() == valid);
   COL_PRE(date.status() == valid);
   // Both sides use the linear scale that addition and subtraction use, so order and arithmetic
   // agree. Zones are ignored: 10:00 +0000 and 10:00 -0500 on the same day count as equal here.
   return COLdateTimeToLinear(Date) >= COLdateTimeToLinear(date.Date);
}

// Serves both + and - through Sign. The result is a new value, so it carries neither the zone nor
// the second fraction of the operand.
static VXMdateTimeInternal shifted(const VXMdateTimeInternal& Value, const VXMdateTimeSpan& Span,
                                   double Sign)
{
   VXMdateTimeInternal Result;
   if (Value.status() == VXMdateTimeInternal::null || Span.status() == VXMdateTimeSpan::null)
      return Result;
   if (Value.status() == VXMdateTimeInternal::invalid || Span.status() == VXMdateTimeSpan::invalid)
   {
      Result.setStatus(VXMdateTimeInternal::invalid);
      return Result;
   }
   Result.setDATE(COLdateTimeFromLinear(COLdateTimeToLinear(Value.asDATE()) + Sign * Span.days()));
   // Needed because setDATE has just marked the result valid, even if the shift left the supported
   // range.
   Result.checkRange();
   return Result;
}

VXMdateTimeInternal VXMdateTimeInternal::operator+(const VXMdateTimeSpan& Span) const
{
   return shifted(*this, Span, 1);
}

VXMdateTimeInternal VXMdateTimeInternal::operator-(const VXMdateTimeSpan& Span) const
{
   return shifted(*this, Span, -1);
}

// Gives the distance in days: noon minus 06:00 on the same day is 0.25, from which hours() returns
// 6.
VXMdateTimeSpan VXMdateTimeInternal::operator-(const VXMdateTimeInternal& Other) const
{
   VXMdateTimeSpan Result;
   if (status() == null || Other.status() == null)
      Result.setStatus(VXMdateTimeSpan::null);
   else if (status() == invalid || Other.status() == invalid)
      Result.setStatus(VXMdateTimeSpan::invalid);
   else
      Result = COLdateTimeToLinear(Date) - COLdateTimeToLinear(Other.Date);
   return Result;
}

void VXMdateTimeInternal::checkRange()
{
   // The negated form also catches NaN. A value inside the range keeps its status, so this never
   // makes an invalid value valid.
   if (!(Date >= VXMdateTimeMinDATE && Date <= VXMdateTimeMaxDATE))
      DateStatus = invalid;
}

// --- Text ------------------------------------------------------------------------

COLstring VXMdateTimeInternal::zoneText(bool Force) const
{
   if (!OffsetDefined)
      return Force ? COLstring("+0000") : COLstring();
   // Widened to int before the sign change, because the negative of -32768 does not fit in 16
   // bits.
   int Magnitude = OffsetMinutes < 0 ? -int(OffsetMinutes) : int(OffsetMinutes);
   char Buffer[32];
   // The sign is worked out apart from the digits, since -30 / 60 is 0 and would lose it; with the
   // magnitude, -30 prints as "-0030".
   const bool Minus = OffsetMinutes < 0 || OffsetMinus;
   snprintf(Buffer, sizeof Buffer, Minus ? "-%02d%02d" : "+%02d%02d", Magnitude / 60,
            Magnitude % 60);
   return COLstring(Buffer);
}

COLstring VXMdateTimeInternal::format(const char* Pattern) const
{
   std::string Text(Pattern ? Pattern : "");
   // A percent sign always takes the character after it, so "%%Z" is a literal.
   std::vector<size_t> ZonePositions;
   // The bound guarantees a character after the percent sign; a lone one at the end of the pattern
   // is left for strftime.
   for (size_t i = 0; i + 1 < Text.size(); ++i)
   {
      if (Text[i] != '%')
         continue;
      if (Text[i + 1] == 'Z' || Text[i + 1] == 'z')
         ZonePositions.push_back(i);
      ++i;
   }
   if (!ZonePositions.empty())
   {
      // The zone is filled in before strftime sees the pattern, which would otherwise put in a
      // zone of its own. The text holds just a sign and digits, so strftime copies it unchanged.
      COLstring Zone = zoneText();
      // Goes from back to front: the replacement may be longer or shorter than two characters, and
      // this way the positions still to come stay correct.
      for (size_t k = ZonePositions.size(); k-- > 0;)
         Text.replace(ZonePositions[k], 2, Zone.c_str(), size_t(Zone.size()));
   }

   if (DateStatus == null)
      return COLstring();
   COLdateTimeParts Parts;
   if (DateStatus != valid || !VXMdateTimeFromDATE(Date, Parts))
      return COLstring("Invalid Date");
   struct tm Broken;
   COLdateTimeToTm(Parts, Broken);
   // strftime says 0 both for a text that does not fit and for an empty one: a longer text is
   // tried in a larger buffer, up to what the pattern can give (a conversion writes far fewer
   // than 64 bytes), so a long result is never cut to nothing.
   char Buffer[128];
   size_t Length = COLstrftime(Buffer, sizeof Buffer, Text.c_str(), &Broken);
   // Text is tested after the zone replacement, so a pattern of "%Z" without a defined offset is
   // already empty and returns here.
   if (Length != 0 || Text.empty())
      return COLstring(Buffer, int32_t(Length));
   const size_t Limit = Text.size() * 64 + sizeof Buffer;
   std::vector<char> Larger(sizeof Buffer);
   // The size doubles before each try and stops at Limit: for a 10-character pattern, 256, 512,
   // then 768. A length still 0 at the limit is taken as a truly empty result.
   while (Length == 0 && Larger.size() < Limit)
   {
      Larger.resize(std::min(Larger.size() * 2, Limit));
      Length = COLstrftime(Larger.data(), Larger.size(), Text.c_str(), &Broken);
   }
   COL_PRE(Length < size_t(INT32_MAX));
   return COLstring(Larger.data(), int32_t(Length));
}

void VXMdateTimeInternalDump(COLostream& Out, const VXMdateTimeInternal& Value)
{
   if (Value.status() == VXMdateTimeInternal::null)
   {
      Out << "<null>";
      return;
   }
   if (Value.status() != VXMdateTimeInternal::valid)
   {
      Out << "(invalid)";
      return;
   }
   try
   {
      // The text is completed before anything is written, so an error leaves no partial date in
      // the stream. A valid status with a number that cannot be converted prints "Invalid Date"
      // from format.
      COLstring Text = Value.format("%Y/%m/%d %H:%M:%S");
      if (Value.offsetIsDefined())
         Text += COLstring(" ") + Value.zoneText();
      Out << Text;
   }
   catch (const COLerror& Error)
   {
      // The error becomes part of the output instead of leaving the function, so one bad value
      // does not break off a larger dump.
      Out << "Invalid datetime (" << Error << ")";
   }
}

COLostream& operator<<(COLostream& Out, const VXMdateTimeInternal& Value)
{
   VXMdateTimeInternalDump(Out, Value);
   return Out;
}
