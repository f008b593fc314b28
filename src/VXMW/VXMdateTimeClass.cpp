// VXMdateTime: a counted date-time value, with its own split into calendar parts.
#include "VXMWcall.h"
#include "VXMoleDate.h"

#include <stdio.h>
#include <time.h>

#define VXMW_FILE "VXMdateTimeClass"

// Holds the one counted reference a VXMdateTime owns. The handle stays null only while a
// constructor is still running.
struct VXMdateTimePrivate
{
   void* Handle = nullptr;
};

namespace
{
// Pairs the create with an AddRef, so the returned handle carries the one reference that the
// destructor's single release gives back.
void* createDateTime()
{
   void* Handle = nullptr;
   VXMW_CALL(_VXMdateTimeCreate(&Handle));
   VXMW_CALL(_VXMdateTimeAddRef(Handle));
   return Handle;
}

// The parts of the stored date, or "Date time error." outside the convertible range.
VXMoleDateParts partsOf(const VXMdateTime& Value)
{
   VXMoleDateParts Parts;
   if (!VXMoleDateToParts(Value.GetDATE(), Parts))
      VXMWthrowCheck("Date time error.", __LINE__, VXMW_FILE);
   return Parts;
}
} // namespace

VXMdateTime::VXMdateTime() : pMember(new VXMdateTimePrivate)
{
   // The destructor does not run for an object whose constructor throws, so the private part has
   // to be deleted here.
   try
   {
      pMember->Handle = createDateTime();
   }
   catch (...)
   {
      delete pMember;
      throw;
   }
}

VXMdateTime::VXMdateTime(time_t Time) : pMember(new VXMdateTimePrivate)
{
   try
   {
      // The parts are in the process's local time zone, so the same Time can store a different
      // date on a machine set to another zone.
      struct tm Local;
      if (localtime_r(&Time, &Local) == nullptr)
         VXMWthrowCheck("localtime call failed - timeSrc before 1/1/70 12am", __LINE__, VXMW_FILE);
      double Date = 0.0;
      // A leap second (60) has no OLE date; it counts as the last second of its minute. A year
      // past what an int holds is past 9999 too.
      const long long Year = Local.tm_year + 1900LL;
      // The year is tested first, so the cast to int is reached only with a value that fits.
      // tm_year counts from 1900 and tm_mon from 0: 124, 1, 29 becomes 2024, 2, 29.
      if (Year > 9999 ||
          !VXMoleDateFromParts(int(Year), Local.tm_mon + 1, Local.tm_mday, Local.tm_hour,
                               Local.tm_min, Local.tm_sec > 59 ? 59 : Local.tm_sec, Date))
      {
         char Text[200];
         snprintf(Text, sizeof Text,
                  "The time %lld is a local date outside 1 January 100 00:00:00 to 31 December "
                  "9999 00:00:00, the dates a VXMdateTime holds.",
                  (long long)Time);
         VXMWthrowCheck(Text, __LINE__, VXMW_FILE);
      }
      // Created only once the date is known to convert; a refused time therefore leaves no handle
      // to release.
      pMember->Handle = createDateTime();
      VXMW_CALL(_VXMdateTimeSetDATE(pMember->Handle, Date));
   }
   catch (...)
   {
      // The handle is set here only if storing the date failed. An error from the release is
      // dropped so that the first exception is the one that reaches the caller.
      if (pMember->Handle != nullptr)
         VXMWdropError(_VXMdateTimeRelease(pMember->Handle));
      delete pMember;
      throw;
   }
}

VXMdateTime::VXMdateTime(void* Handle) : pMember(nullptr)
{
   VXMW_CHECK(Handle != NULL);
   VXMW_CALL(_VXMdateTimeAddRef(Handle));
   pMember = new VXMdateTimePrivate;
   pMember->Handle = Handle;
}

// A copy shares the handle instead of cloning the value: a date set through one copy is seen
// through the other.
VXMdateTime::VXMdateTime(const VXMdateTime& Other) : pMember(nullptr)
{
   VXMW_CALL(_VXMdateTimeAddRef(Other.pMember->Handle));
   pMember = new VXMdateTimePrivate;
   pMember->Handle = Other.pMember->Handle;
}

VXMdateTime& VXMdateTime::operator=(const VXMdateTime& Other)
{
   // The new reference is taken first, so assigning a value to itself keeps it alive.
   VXMW_CALL(_VXMdateTimeAddRef(Other.pMember->Handle));
   // The new handle is in place before the old one is released, so a release that throws still
   // leaves this object holding a valid reference.
   void* Old = pMember->Handle;
   pMember->Handle = Other.pMember->Handle;
   VXMW_CALL(_VXMdateTimeRelease(Old));
   return *this;
}

VXMdateTime::~VXMdateTime()
{
   VXMWdropError(_VXMdateTimeRelease(pMember->Handle));
   delete pMember;
}

VXMdateTime VXMdateTime::Now()
{
   return VXMdateTime(time(nullptr));
}

// The handle is lent without an added reference; a caller that keeps it longer than this object
// must take its own.
void* VXMdateTime::DateTimeHandle() const
{
   return pMember->Handle;
}

void VXMdateTime::SetDATE(double NewValue)
{
   VXMW_CALL(_VXMdateTimeSetDATE(pMember->Handle, NewValue));
}

double VXMdateTime::GetDATE() const
{
   double Date = 0.0;
   VXMW_CALL(_VXMdateTimeGetDATE(pMember->Handle, &Date));
   return Date;
}

void VXMdateTime::SetSecondFraction(double Value)
{
   VXMW_CALL(_VXMdateTimeSetSecondFraction(pMember->Handle, Value));
}

double VXMdateTime::GetSecondFraction() const
{
   double Fraction = 0.0;
   VXMW_CALL(_VXMdateTimeGetSecondFraction(pMember->Handle, &Fraction));
   return Fraction;
}

void VXMdateTime::SetZone(int Value)
{
   VXMW_CALL(_VXMdateTimeSetZone(pMember->Handle, Value));
}

int VXMdateTime::GetZone() const
{
   int16_t Hours = 0;
   VXMW_CALL(_VXMdateTimeGetZone(pMember->Handle, &Hours));
   return Hours;
}

bool VXMdateTime::GetIsNull() const
{
   int16_t IsNull = 0;
   VXMW_CALL(_VXMdateTimeGetIsNull(pMember->Handle, &IsNull));
   return IsNull == 1;
}

void VXMdateTime::SetNull()
{
   VXMW_CALL(_VXMdateTimeSetNull(pMember->Handle));
}

// Parts that do not convert give false and leave the stored date as it was, while a failed export
// still throws.
bool VXMdateTime::SetDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second)
{
   double Date = 0.0;
   if (!VXMoleDateFromParts(Year, Month, Day, Hour, Minute, Second, Date))
      return false;
   SetDATE(Date);
   return true;
}

bool VXMdateTime::SetDate(int Year, int Month, int Day)
{
   return SetDateTime(Year, Month, Day, 0, 0, 0);
}

bool VXMdateTime::SetTime(int Hour, int Minute, int Second)
{
   // The cast turns a negative into a huge number, -1 into 4294967295, so one comparison refuses
   // both ends of the range.
   if (unsigned(Second) >= 60 || unsigned(Hour) >= 24 || unsigned(Minute) >= 60)
      return false;
   // Replaces the whole stored value, so any earlier date is lost and only the fraction of a day
   // remains: 6:00:00 gives 21600 / 86400.0 = 0.25.
   SetDATE((Hour * 3600 + Minute * 60 + Second) / 86400.0);
   return true;
}

int VXMdateTime::GetYear() const
{
   return partsOf(*this).Year;
}

int VXMdateTime::GetMonth() const
{
   return partsOf(*this).Month;
}

int VXMdateTime::GetDay() const
{
   return partsOf(*this).Day;
}

int VXMdateTime::GetHour() const
{
   return partsOf(*this).Hour;
}

int VXMdateTime::GetMinute() const
{
   return partsOf(*this).Minute;
}

int VXMdateTime::GetSecond() const
{
   return partsOf(*this).Second;
}

int VXMdateTime::GetDayOfWeek() const
{
   return partsOf(*this).DayOfWeek;
}

int VXMdateTime::GetDayOfYear() const
{
   return partsOf(*this).DayOfYear;
}

VXMstring VXMdateTime::Format() const
{
   // The parts are read once, so they all belong to the same stored date. Numbers are not padded:
   // 5 March 2024 09:07:00 in zone 0 gives "5/3/2024 9:7:0. (zone 0)".
   VXMoleDateParts Parts = partsOf(*this);
   char Text[128];
   snprintf(Text, sizeof Text, "%d/%d/%d %d:%d:%d. (zone %d)", Parts.Day, Parts.Month, Parts.Year,
            Parts.Hour, Parts.Minute, Parts.Second, GetZone());
   return VXMstring(Text);
}
