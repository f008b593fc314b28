// The wrapper layer's own conversion between OLE automation dates (days since 30 December
// 1899, the time of day as a fraction) and calendar parts.
#pragma once

struct VXMoleDateParts
{
   int Year, Month, Day, Hour, Minute, Second;
   int DayOfWeek; // 1 = Sunday to 7 = Saturday
   int DayOfYear; // 1-based
};

// False, writing nothing, when the parts make no date (see the tests in the source).
bool VXMoleDateFromParts(int Year, int Month, int Day, int Hour, int Minute, int Second,
                         double& Date);
// False outside -657434.0 to 2958465.0 (years 100 to 9999).
bool VXMoleDateToParts(double Date, VXMoleDateParts& Parts);
