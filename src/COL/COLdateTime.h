// Calendar date-time value.
//
// A moment is kept as an OLE Automation date: a double counting days from
// 30 December 1899 at midnight whose fraction is the time of day. Beside it the
// value carries a status (valid, invalid, null), a fraction of a second that is
// never folded into the day number, and an optional time-zone offset.
#ifndef COLDATETIME_H
#define COLDATETIME_H

#include <time.h>

#include "COLdateTimeSpan.h"
#include "COLrefCounted.h"
#include "COLstring.h"

class COLdateTimePrivate;

class COLdateTime : public COLrefCounted
{
public:
   enum Status
   {
      valid = 0,
      invalid = 1,
      null = 2
   };

   // Bounds of the day number that converts to calendar parts:
   // 1 January 100 and 31 December 9999, both at midnight.
   static constexpr double MinOleDate = -657434.0;
   static constexpr double MaxOleDate = 2958465.0;

   COLdateTime();
   COLdateTime(double OleDate);
   COLdateTime(time_t Time);
   COLdateTime(const COLdateTime& Other);
   COLdateTime(int Year, int Month, int Day, int Hour, int Minute, int Second);
   ~COLdateTime() override;

   COLdateTime& operator=(const COLdateTime& Other);
   COLdateTime& operator=(double OleDate);

   static COLdateTime currentTime();
   static COLdateTime currentDate();

   // Status and raw fields.
   Status status() const;
   bool isNull() const;
   void setStatus(Status NewStatus);
   void setNull();
   double asOleDate() const;
   void setSecondFraction(double NewValue);
   double secondFraction() const;
   void setZoneOffset(short Minutes, bool Defined);
   short zoneOffset() const;
   bool hasZoneOffset() const;

   // Setting from parts. Rejected parts make the status invalid and leave the
   // day number as it was.
   Status setDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second);
   Status setDate(int Year, int Month, int Day);
   Status setTime(int Hour, int Minute, int Second);
   Status setTimeOfDay(int Hour, int Minute, int Second);
   Status setFromTimeT(time_t Time);

   // Calendar parts; each throws COLerror 0x80002000 when the value is not
   // valid or lies outside the supported range.
   int year() const;
   int month() const;
   int day() const;
   int hour() const;
   int minute() const;
   int second() const;
   int dayOfWeek() const;  // 1 to 7, Sunday = 1
   int dayOfYear() const;  // 1 to 366
   int weekOfYear() const; // weeks start on Sunday; before the first Sunday is week 0
   time_t asTimeT() const; // local time; a null value gives -1

   // Equality compares day numbers only; ordering needs two valid values
   // (or two null ones).
   bool operator==(const COLdateTime& date) const;
   bool operator!=(const COLdateTime& date) const;
   bool operator<(const COLdateTime& date) const;
   bool operator>(const COLdateTime& date) const;
   bool operator<=(const COLdateTime& date) const;
   bool operator>=(const COLdateTime& date) const;

   void checkRange();

   // Arithmetic with spans.
   COLdateTimeSpan operator-(const COLdateTime& Other) const;
   COLdateTime operator+(const COLdateTimeSpan& Span) const;
   COLdateTime operator-(const COLdateTimeSpan& Span) const;
   COLdateTime& operator+=(const COLdateTimeSpan& Span);
   COLdateTime& operator-=(const COLdateTimeSpan& Span);

   // Names. The instance forms read the part first and fail as its getter does;
   // the static forms give the empty string for a number outside the table.
   void dayName(COLstring& Out) const;
   void monthName(COLstring& Out) const;
   const COLstring& dayName(bool LongName) const;
   const COLstring& monthName(bool LongName) const;
   static const COLstring& dayName(int Weekday, bool LongName);
   static const COLstring& monthName(int Month, bool LongName);
   const COLstring& dayOrdinal() const;
   static const COLstring& dayOrdinal(int Day);
   const COLstring& amPmText(bool Dotted) const;
   static const COLstring& amPmText(int Hour, bool Dotted);

   // Text forms.
   COLstring zoneText() const;
   COLstring format(const char* Pattern) const;
   void print(COLostream& Stream) const;

   // Parsing. The two fixed forms throw when the text does not hold six numbers
   // and otherwise return the resulting status.
   Status parseDayMonthYear(const COLstring& Text);         // DD/MM/YYYY HH:MM:SS
   Status parseYearMonthDay(const COLstring& Text);         // YYYY-MM-DD HH:MM:SS
   static COLdateTime fromBuildText(const COLstring& Text); // "Mmm dd yyyy hh:mm:ss"
   static COLdateTime buildTime();
   static COLdateTime fromCompactText(const COLstring& Text); // YYYYMMDDhhmmss

private:
   COLdateTime shifted(double Days, const COLdateTimeSpan& Span) const;
   COLdateTime& shift(double Days, const COLdateTimeSpan& Span);

   COLdateTimePrivate* pMember;
};

COLostream& operator<<(COLostream& Stream, const COLdateTime& Value);

#endif
