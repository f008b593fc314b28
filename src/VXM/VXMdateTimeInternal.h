// VXMdateTimeInternal: the date-time value of the message engine (result-table cells, typed
// message trees, scripts and the exported date-time family). It holds an OLE Automation date
// (days since 1899-12-30 00:00, the fraction being the time of day; for negative dates the
// integer part counts days backwards while the fraction still runs forwards), a status, a
// fraction of a second below the date's whole seconds and an optional zone offset in minutes.
//
// VXMdateTimeSpan is the difference of two date-times, a day count with the same status codes.
#pragma once

#include "../COL/COLdateTimeCalendar.h"
#include "../COL/COLrefCounted.h"
#include "../COL/COLstring.h"

#include <cstdint>
#include <ctime>

class COLliveObjects;
class COLostream;

// Valid DATE range: 0100-01-01 to 9999-12-31; spans reach that many days either way.
constexpr double VXMdateTimeMinDATE = -657434.0;
constexpr double VXMdateTimeMaxDATE = 2958465.0;
constexpr double VXMdateTimeMaxSpanDays = 3615897.0;

class VXMdateTimeSpan
{
public:
   enum Status : uint32_t
   {
      valid = 0,
      invalid = 1,
      null = 2
   };

   VXMdateTimeSpan() : Days(0), SpanStatus(valid) {}
   VXMdateTimeSpan(double DayCount) : Days(DayCount), SpanStatus(valid) {}
   VXMdateTimeSpan(long DayCount, int Hours, int Minutes, int Seconds);
   VXMdateTimeSpan& operator=(double DayCount);

   double days() const { return Days; }
   uint32_t status() const { return SpanStatus; }
   void setStatus(uint32_t NewStatus) { SpanStatus = NewStatus; }

   VXMdateTimeSpan operator+(const VXMdateTimeSpan& Other) const;
   VXMdateTimeSpan operator-(const VXMdateTimeSpan& Other) const;
   // Marks a span beyond VXMdateTimeMaxSpanDays either way invalid.
   void checkRange();

   // Time-of-day components of the fractional part, rounded to the nearest second.
   int hours() const;
   int minutes() const;
   int seconds() const;

private:
   double Days;
   uint32_t SpanStatus;
};

class VXMdateTimeInternal : public COLrefCounted
{
public:
   enum Status : uint32_t
   {
      valid = 0,
      invalid = 1,
      null = 2
   };

   // A null value.
   VXMdateTimeInternal();
   // The current local time.
   static VXMdateTimeInternal now();
   explicit VXMdateTimeInternal(time_t Time);
   explicit VXMdateTimeInternal(double Date);
   VXMdateTimeInternal(int Year, int Month, int Day, int Hour, int Minute, int Second);
   VXMdateTimeInternal(const VXMdateTimeInternal& Other);
   VXMdateTimeInternal& operator=(const VXMdateTimeInternal& Other);
   ~VXMdateTimeInternal() override;

   // The date-times handed to a host (made for it, or a cell's it was given), so that a handle it
   // gives back is read as a date-time only when it names a live one; each leaves at its
   // destruction.
   static COLliveObjects& handedOut();

   uint32_t status() const { return DateStatus; }
   bool isNull() const { return DateStatus == null; }
   void setNull();
   // Stores the code as given.
   void setStatus(uint32_t NewStatus) { DateStatus = NewStatus; }

   double asDATE() const { return Date; }
   // Valid, no offset; the second fraction is kept; no range check.
   void setDATE(double NewDate);
   // Local time of Time; a time the C library cannot break down makes the value invalid and
   // fails the precondition "false".
   void setTimeT(time_t Time);
   time_t timeT() const;
   // Valid when the parts form a date, invalid otherwise; fraction and offset are kept.
   void setDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second);
   // The time of day on 1899-12-30: 0 when stored, 1 (and invalid, date unchanged) when a part
   // is out of range.
   int setTime(unsigned Hour, unsigned Minute, unsigned Second);

   double secondFraction() const { return SecondFraction; }
   void setSecondFraction(double NewValue);
   int offsetInMinutes() const { return OffsetDefined ? OffsetMinutes : 0; }
   bool offsetIsDefined() const { return OffsetDefined; }
   // Minus keeps the sign of a zone written -0000 (no offset, sent with a minus sign), which
   // the text gives back as it came.
   void setOffsetInMinutes(int16_t Minutes, bool Defined, bool Minus = false);
   bool offsetIsMinusZero() const { return OffsetMinus; }

   // Parts of a valid, in-range value; otherwise COLerror 0x80000600.
   int year() const;
   int month() const;
   int day() const;
   int hour() const;
   int minute() const;
   int second() const;
   int dayOfWeek() const; // 1 is Sunday
   int dayOfYear() const; // 1 to 366

   // Raw DATE comparison, whatever the status.
   bool operator==(const VXMdateTimeInternal& date) const { return Date == date.Date; }
   bool operator!=(const VXMdateTimeInternal& date) const { return Date != date.Date; }
   // Both sides must be valid.
   bool operator<(const VXMdateTimeInternal& date) const;
   bool operator>(const VXMdateTimeInternal& date) const;
   bool operator<=(const VXMdateTimeInternal& date) const;
   bool operator>=(const VXMdateTimeInternal& date) const;

   VXMdateTimeInternal operator+(const VXMdateTimeSpan& Span) const;
   VXMdateTimeInternal operator-(const VXMdateTimeSpan& Span) const;
   VXMdateTimeSpan operator-(const VXMdateTimeInternal& Other) const;
   // Marks the value invalid when its DATE is outside the valid range.
   void checkRange();

   // "+hhmm" / "-hhmm"; empty without an offset unless Force, then "+0000".
   COLstring zoneText(bool Force = false) const;
   // strftime over the value, %z and %Z standing for the zone text; "" for null, "Invalid Date"
   // for an invalid or out-of-range value.
   COLstring format(const char* Pattern) const;

private:
   double Date;
   uint32_t DateStatus;
   double SecondFraction;
   int16_t OffsetMinutes;
   bool OffsetDefined;
   bool OffsetMinus;
};

// DATE of the parts; false when they do not form a date (years above 9999 included).
bool VXMdateTimeToDATE(int Year, int Month, int Day, int Hour, int Minute, int Second,
                       double& Date);

// Parts of a DATE rounded to the nearest second; false outside the valid range.
bool VXMdateTimeFromDATE(double Date, COLdateTimeParts& Parts);

// "<null>", "(invalid)" or "%Y/%m/%d %H:%M:%S" with " " and the zone text when an offset is set.
void VXMdateTimeInternalDump(COLostream& Out, const VXMdateTimeInternal& Value);
COLostream& operator<<(COLostream& Out, const VXMdateTimeInternal& Value);
