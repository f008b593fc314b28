// The fixed English names of date-times and the month-abbreviation map.
#ifndef COLDATETIMENAMES_H
#define COLDATETIMENAMES_H

#include "COLstring.h"

// The name tables, built once when the library is loaded and read-only after.
class COLdateTimeNamesInit
{
public:
   COLdateTimeNamesInit();

   COLstring LongDayNames[7]; // Sunday first
   COLstring ShortDayNames[7];
   COLstring LongMonthNames[12]; // January first
   COLstring ShortMonthNames[12];
   COLstring DayOrdinals[31]; // "1st" to "31st"
   COLstring AmPm[2];         // "AM", "PM"
   COLstring DottedAmPm[2];   // "a.m.", "p.m."
   COLstring Empty;           // for any index outside a table
   COLstring SpanUnits[4];    // "day", "hour", "minute", "second"
};

const COLdateTimeNamesInit& COLdateTimeNames();

// The C library's abbreviated month names in the "C" locale (whatever locale the process has
// set), read once on first use.
class COLdateTimeMonthTable
{
public:
   // 1 to 12, or -1 when the abbreviation is unknown.
   static int monthOf(const COLstring& Abbreviation);
   // The empty string for a month outside 1 to 12.
   static COLstring abbreviationOf(int Month);
};

#endif
