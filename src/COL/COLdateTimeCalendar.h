// Calendar arithmetic behind COLdateTime, shared by its source files.
#ifndef COLDATETIMECALENDAR_H
#define COLDATETIMECALENDAR_H

#include <time.h>

struct COLdateTimeParts
{
   int Year = 0;
   int Month = 0;     // 1 to 12
   int Day = 0;       // 1 to 31
   int Hour = 0;      // 0 to 23
   int Minute = 0;    // 0 to 59
   int Second = 0;    // 0 to 59
   int DayOfWeek = 0; // 1 to 7, Sunday = 1
   int DayOfYear = 0; // 1 to 366
};

// Day number of the parts; false (Result untouched) when they are not a date.
bool COLdateTimeFromParts(int Year, int Month, int Day, int Hour, int Minute, int Second,
                          double& Result);

// Parts of a day number rounded to the nearest second; false outside the
// supported range.
bool COLdateTimeToParts(double Value, COLdateTimeParts& Parts);

// The linear form orders and subtracts negative day numbers correctly.
double COLdateTimeToLinear(double Value);
double COLdateTimeFromLinear(double Linear);

// A struct tm of the parts with the daylight-saving flag left to the C library.
void COLdateTimeToTm(const COLdateTimeParts& Parts, struct tm& Out);

#endif
