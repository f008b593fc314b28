// The wrapper layer's own conversion between OLE automation dates (days since 30 December
// 1899, the time of day as a fraction) and calendar parts.
#pragma once

struct VXMoleDateParts
{
   int Year, Month, Day, Hour, Minute, Second;
   int DayOfWeek; // 1 = Sunday to 7 = Saturday
   int DayOfYear; // 1-based
};

// False, writing nothing, when the parts make no date or one that VXMoleDateToParts cannot split
// again: each part within its own range (a time of day from 00:00:00 to 23:59:59), and the date
// from 1 January 100 00:00:00 to 31 December 9999 00:00:00.
bool VXMoleDateFromParts(int Year, int Month, int Day, int Hour, int Minute, int Second,
                         double& Date);
// False outside -657434.0 to 2958465.0: 1 January 100 00:00:00 to 31 December 9999 00:00:00, the
// dates the library itself splits into parts and formats.
bool VXMoleDateToParts(double Date, VXMoleDateParts& Parts);
