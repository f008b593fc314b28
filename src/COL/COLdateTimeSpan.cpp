/*
 * Keeps a signed length of time as one double counting days, next to a status that says whether
 * the number can be used. Building a span from a number or from parts marks it valid without a
 * range test; arithmetic on valid spans passes its result through checkRange, which can turn it
 * invalid. The part getters cut the double back into hours, minutes and seconds through partOf,
 * and the stream operator joins those parts with unit names. Check the status before asking for
 * parts, because those getters demand a valid span.
 */
#include "COLdateTimeSpan.h"

#include <math.h>

#include "COLcheck.h"
#include "COLdateTimeNames.h"
#include "COLostream.h"

// Span checks report under the date-time's name, the unit they belong to.
#define SPAN_PRE(Expr) COL_PRE_AT("COLdateTime", Expr)

namespace
{

bool inRange(double Days)
{
   // NaN fails both comparisons, so it counts as out of range.
   return Days >= -COLdateTimeSpan::MaxDays && Days <= COLdateTimeSpan::MaxDays;
}

// Truncates towards zero; values a long long cannot hold (a span set directly
// far outside the range, or NaN) are clamped instead of overflowing.
long long truncated(double Value)
{
   if (!(Value == Value))
      return 0;
   // The bound sits just below 2^63 (about 9.223e18), since casting a double beyond the range of
   // long long is undefined.
   if (Value >= 9.2e18)
      return 9200000000000000000LL;
   if (Value <= -9.2e18)
      return -9200000000000000000LL;
   return (long long)Value;
}

// Signed fractional part: of a negative number it is negative.
double fraction(double Value)
{
   double Whole;
   return modf(Value, &Whole);
}

// The part of one unit left over by the next larger unit, rounded to the
// nearest second by the half-second term.
int partOf(double Scaled, int UnitsPerLarger)
{
   int Part = int(truncated((fraction(Scaled) + 0.5 / 86400) * UnitsPerLarger));
   // With 24 units, a fraction such as 0.999999 plus the added term scales to just over 24; it
   // wraps to 0 so that the result stays below UnitsPerLarger.
   if (Part >= UnitsPerLarger)
      Part -= UnitsPerLarger;
   return Part;
}

} // namespace

COLdateTimeSpan::COLdateTimeSpan(long long Days, int Hours, int Minutes, int Seconds)
    : m_Days(((Seconds / 60.0 + Minutes) / 60.0 + Hours) / 24.0 + double(Days)), m_Status(valid)
{
}

COLdateTimeSpan& COLdateTimeSpan::operator=(double Days)
{
   m_Days = Days;
   m_Status = valid;
   return *this;
}

void COLdateTimeSpan::setDateTimeSpan(long long Days, int Hours, int Minutes, int Seconds)
{
   // Parts may exceed their usual range and simply carry: 0 days and 36 hours give 1.5 days.
   m_Days = Seconds / 86400.0 + (Minutes / 1440.0 + (Hours / 24.0 + double(Days)));
   m_Status = valid;
}

void COLdateTimeSpan::checkRange()
{
   // Moves a status to invalid and never back to valid; m_Days keeps the out-of-range number.
   if (!inRange(m_Days))
      m_Status = invalid;
}

long long COLdateTimeSpan::wholeDays() const
{
   return truncated(m_Days);
}

int COLdateTimeSpan::hours() const
{
   SPAN_PRE(status() == valid);
   return partOf(m_Days, 24);
}

int COLdateTimeSpan::minutes() const
{
   SPAN_PRE(status() == valid);
   return partOf(m_Days * 24, 60);
}

int COLdateTimeSpan::seconds() const
{
   SPAN_PRE(status() == valid);
   return partOf(m_Days * 1440, 60);
}

// --- Comparison -----------------------------------------------------------------------

bool COLdateTimeSpan::operator==(const COLdateTimeSpan& b) const
{
   if (m_Status != b.m_Status)
      return false;
   // Two null spans are equal whatever m_Days holds; two invalid ones still compare by their days.
   return m_Status == null || m_Days == b.m_Days;
}

bool COLdateTimeSpan::operator<(const COLdateTimeSpan& b) const
{
   if (m_Status == null || m_Status != b.m_Status)
      return false;
   return m_Days < b.m_Days;
}

bool COLdateTimeSpan::operator>(const COLdateTimeSpan& b) const
{
   if (b.m_Status == null || m_Status != b.m_Status)
      return false;
   return m_Days > b.m_Days;
}

bool COLdateTimeSpan::operator<=(const COLdateTimeSpan& b) const
{
   // With a null on the left or differing statuses, the answer is true just when both are null,
   // matching operator==.
   if (m_Status == null || m_Status != b.m_Status)
      return m_Status == b.m_Status;
   return !(m_Days > b.m_Days);
}

bool COLdateTimeSpan::operator>=(const COLdateTimeSpan& b) const
{
   if (b.m_Status == null || m_Status != b.m_Status)
      return m_Status == b.m_Status;
   return !(b.m_Days > m_Days);
}

// --- Arithmetic -------------------------------------------------------------------------

COLdateTimeSpan& COLdateTimeSpan::operator+=(const COLdateTimeSpan& b)
{
   // Null is tested before invalid, so null plus invalid gives null. Two valid spans of 3615897
   // and 1 days sum to 3615898, which checkRange marks invalid.
   if (m_Status == null || b.m_Status == null)
   {
      m_Days = 0;
      m_Status = null;
   }
   else if (m_Status == invalid || b.m_Status == invalid)
   {
      m_Days = 0;
      m_Status = invalid;
   }
   else
   {
      m_Days += b.m_Days;
      checkRange();
   }
   return *this;
}

COLdateTimeSpan& COLdateTimeSpan::operator-=(const COLdateTimeSpan& b)
{
   if (m_Status == null || b.m_Status == null)
   {
      m_Days = 0;
      m_Status = null;
   }
   else if (m_Status == invalid || b.m_Status == invalid)
   {
      m_Days = 0;
      m_Status = invalid;
   }
   else
   {
      m_Days -= b.m_Days;
      checkRange();
   }
   return *this;
}

COLdateTimeSpan COLdateTimeSpan::operator+(const COLdateTimeSpan& b) const
{
   COLdateTimeSpan Result(*this);
   return Result += b;
}

COLdateTimeSpan COLdateTimeSpan::operator-(const COLdateTimeSpan& b) const
{
   COLdateTimeSpan Result(*this);
   return Result -= b;
}

COLdateTimeSpan COLdateTimeSpan::operator-() const
{
   COLdateTimeSpan Result(*this);
   if (m_Status == valid)
   {
      Result.m_Days = -m_Days;
      Result.checkRange();
   }
   return Result;
}

COLdateTimeSpan COLdateTimeSpan::operator*(double Factor) const
{
   COLdateTimeSpan Result(*this);
   if (m_Status == valid)
   {
      Result.m_Days = m_Days * Factor;
      Result.checkRange();
   }
   return Result;
}

COLdateTimeSpan COLdateTimeSpan::operator/(double Divisor) const
{
   COLdateTimeSpan Result(*this);
   if (m_Status == valid)
   {
      // A zero divisor gives infinity or NaN, and checkRange turns either into an invalid status.
      Result.m_Days = m_Days / Divisor;
      Result.checkRange();
   }
   return Result;
}

// --- Text -------------------------------------------------------------------------------

COLostream& operator<<(COLostream& Stream, const COLdateTimeSpan& Span)
{
   long long Parts[4] = {Span.wholeDays(), Span.hours(), Span.minutes(), Span.seconds()};
   const COLdateTimeNamesInit& Names = COLdateTimeNames();
   bool First = true;
   for (int i = 0; i < 4; ++i)
   {
      // Zero parts are left out: 2.25 days gives 2, 6, 0, 0 and the text "2 days 6 hours", while a
      // zero span writes nothing.
      if (Parts[i] == 0)
         continue;
      if (!First)
         Stream << " ";
      First = false;
      Stream << Parts[i] << " " << Names.SpanUnits[i];
      if (Parts[i] >= 2)
         Stream << "s";
   }
   return Stream;
}
