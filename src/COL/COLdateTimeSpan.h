// Signed distance between two date-times, in days.
//
// A plain value with the same valid / invalid / null status as COLdateTime.
// Arithmetic never throws: a null or invalid operand, or a result outside
// +-MaxDays, is reported through the status.
#ifndef COLDATETIMESPAN_H
#define COLDATETIMESPAN_H

class COLostream;

class COLdateTimeSpan
{
public:
   enum Status
   {
      valid = 0,
      invalid = 1,
      null = 2
   };

   static constexpr double MaxDays = 3615897.0;

   COLdateTimeSpan() : m_Days(0.0), m_Status(valid) {}
   COLdateTimeSpan(double Days) : m_Days(Days), m_Status(valid) {}
   COLdateTimeSpan(long long Days, int Hours, int Minutes, int Seconds);

   COLdateTimeSpan& operator=(double Days);
   void setDateTimeSpan(long long Days, int Hours, int Minutes, int Seconds);

   Status status() const { return Status(m_Status); }
   void setStatus(Status NewStatus) { m_Status = NewStatus; }
   void checkRange();

   double days() const { return m_Days; }
   long long wholeDays() const;
   // Parts of the last part-day, part-hour and part-minute, rounded to the
   // nearest second; each requires a valid span.
   int hours() const;
   int minutes() const;
   int seconds() const;
   double totalHours() const { return m_Days * 24; }
   double totalMinutes() const { return m_Days * 24 * 60; }
   double totalSeconds() const { return m_Days * 24 * 60 * 60; }

   bool operator==(const COLdateTimeSpan& b) const;
   bool operator!=(const COLdateTimeSpan& b) const { return !(*this == b); }
   bool operator<(const COLdateTimeSpan& b) const;
   bool operator>(const COLdateTimeSpan& b) const;
   bool operator<=(const COLdateTimeSpan& b) const;
   bool operator>=(const COLdateTimeSpan& b) const;

   COLdateTimeSpan operator+(const COLdateTimeSpan& b) const;
   COLdateTimeSpan operator-(const COLdateTimeSpan& b) const;
   COLdateTimeSpan& operator+=(const COLdateTimeSpan& b);
   COLdateTimeSpan& operator-=(const COLdateTimeSpan& b);
   COLdateTimeSpan operator-() const;
   COLdateTimeSpan operator*(double Factor) const;
   COLdateTimeSpan operator/(double Divisor) const;

private:
   double m_Days;
   unsigned m_Status;
};

// Writes the non-zero parts, e.g. "1 day 12 hours"; requires a valid span.
COLostream& operator<<(COLostream& Stream, const COLdateTimeSpan& Span);

#endif
