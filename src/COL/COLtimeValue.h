// Wall-clock moment in seconds and microseconds since the Unix epoch, for
// fine-grained timing, and a diagnostic dump of a C struct tm.
#ifndef COLTIMEVALUE_H
#define COLTIMEVALUE_H

#include <time.h>

class COLostream;

class COLtimeValue
{
public:
   COLtimeValue() : m_Seconds(0), m_Microseconds(0) {}
   COLtimeValue(unsigned long long Seconds, unsigned long long Microseconds)
       : m_Seconds(Seconds), m_Microseconds(Microseconds)
   {
   }

   static COLtimeValue now();

   unsigned long long seconds() const { return m_Seconds; }
   unsigned long long microseconds() const { return m_Microseconds; }

   // Local calendar parts of the seconds; Month 1 to 12, Year in full.
   void localParts(int& Year, int& Month, int& Day, int& Hour, int& Minute, int& Second,
                   int& Millisecond) const;

   void addMilliseconds(unsigned Milliseconds);

   bool operator==(const COLtimeValue& b) const;
   bool operator<(const COLtimeValue& b) const;
   bool operator<=(const COLtimeValue& b) const;

   // a - b in milliseconds, computed on the low 32 bits of each field (so it
   // wraps like a 32-bit tick counter).
   static unsigned differenceInMilliseconds(const COLtimeValue& a, const COLtimeValue& b);

private:
   unsigned long long m_Seconds;
   unsigned long long m_Microseconds;
};

// "Time: <s> seconds and <us> microseconds"
COLostream& operator<<(COLostream& Stream, const COLtimeValue& Value);

// Writes the fields of a struct tm as they are stored (year since 1900,
// 0-based day of year and week) for diagnostics.
void COLtmDump(COLostream& Stream, const struct tm& Time);

#endif
