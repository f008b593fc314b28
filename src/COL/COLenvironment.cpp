#include "COLenvironment.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>

namespace
{
// Readers first (PTHREAD_RWLOCK_PREFER_READER_NP): a reader waits only while a setter holds the
// lock, never for one that waits.
struct EnvironmentLock
{
   pthread_rwlock_t Lock;
   EnvironmentLock()
   {
      pthread_rwlockattr_t Attributes;
      pthread_rwlockattr_init(&Attributes);
      pthread_rwlockattr_setkind_np(&Attributes, PTHREAD_RWLOCK_PREFER_READER_NP);
      pthread_rwlock_init(&Lock, &Attributes);
      pthread_rwlockattr_destroy(&Attributes);
   }
   ~EnvironmentLock() { pthread_rwlock_destroy(&Lock); }
};

pthread_rwlock_t& environmentLock()
{
   static EnvironmentLock Instance;
   return Instance.Lock;
}

// How often the calling thread holds the lock alone (it may take it again).
thread_local unsigned HeldAlone = 0;

std::atomic<COLenvironmentReleaseHook> ReleaseHook{nullptr};
std::atomic<COLenvironmentRetakeHook> RetakeHook{nullptr};

// Takes the lock with Try, or else waits with Wait having given up what the hooks name.
template <class TryFunction, class WaitFunction> void take(TryFunction Try, WaitFunction Wait)
{
   pthread_rwlock_t& Lock = environmentLock();
   if (Try(&Lock) == 0)
      return;
   const COLenvironmentReleaseHook Release = ReleaseHook.load(std::memory_order_acquire);
   void* Token = Release != nullptr ? Release() : nullptr;
   Wait(&Lock);
   if (Token != nullptr)
      RetakeHook.load(std::memory_order_acquire)(Token);
}

// The TZ text the zone was last read from, and whether TZ was set then: written holding the lock
// alone, compared sharing it.
struct ZoneRead
{
   bool Done = false;
   bool Set = false;
   std::string Value;
};

ZoneRead& zoneRead()
{
   static ZoneRead Zone;
   return Zone;
}

// Whether the zone state is the one TZ names now. Called holding the lock.
bool zoneIsCurrent()
{
   const ZoneRead& Zone = zoneRead();
   const char* pTz = ::getenv("TZ");
   return Zone.Done && (pTz != nullptr ? Zone.Set && Zone.Value == pTz : !Zone.Set);
}

// Shares the lock for a scope, with the zone state read from TZ as it is now.
class ZoneReadScope
{
public:
   ZoneReadScope() noexcept
   {
      for (;;)
      {
         COLenvironmentLockShared();
         if (zoneIsCurrent())
            return;
         COLenvironmentUnlockShared();
         COLenvironmentLock();
         if (!zoneIsCurrent())
            COLreadZoneLocked();
         COLenvironmentUnlock();
      }
   }
   ~ZoneReadScope() { COLenvironmentUnlockShared(); }
   ZoneReadScope(const ZoneReadScope&) = delete;
   ZoneReadScope& operator=(const ZoneReadScope&) = delete;
};

bool offsetAt(time_t Time, long& Offset)
{
   struct tm Local;
   if (localtime_r(&Time, &Local) == nullptr)
      return false;
   Offset = Local.tm_gmtoff;
   return true;
}

long long floorDivide(long long Value, long long By)
{
   return Value >= 0 ? Value / By : -((-Value + By - 1) / By);
}

// Days from 1 January 1970 to the given day of the proleptic Gregorian calendar (Month 1-12).
long long daysFromCivil(long long Year, unsigned Month, unsigned Day)
{
   Year -= Month <= 2 ? 1 : 0;
   const long long Era = floorDivide(Year, 400);
   const unsigned YearOfEra = static_cast<unsigned>(Year - Era * 400);
   const unsigned DayOfYear = (153 * (Month > 2 ? Month - 3 : Month + 9) + 2) / 5 + Day - 1;
   const unsigned DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
   return Era * 146097 + static_cast<long long>(DayOfEra) - 719468;
}
} // namespace

void COLenvironmentLockShared() noexcept
{
   if (HeldAlone > 0)
      return;
   take(pthread_rwlock_tryrdlock, pthread_rwlock_rdlock);
}

void COLenvironmentUnlockShared() noexcept
{
   if (HeldAlone > 0)
      return;
   pthread_rwlock_unlock(&environmentLock());
}

void COLenvironmentLock() noexcept
{
   if (HeldAlone++ > 0)
      return;
   take(pthread_rwlock_trywrlock, pthread_rwlock_wrlock);
}

void COLenvironmentUnlock() noexcept
{
   if (--HeldAlone > 0)
      return;
   pthread_rwlock_unlock(&environmentLock());
}

void COLenvironmentSetWaitHooks(COLenvironmentReleaseHook Release,
                                COLenvironmentRetakeHook Retake) noexcept
{
   RetakeHook.store(Retake, std::memory_order_release);
   ReleaseHook.store(Release, std::memory_order_release);
}

void COLreadZoneLocked() noexcept
{
   ::tzset();
   ZoneRead& Zone = zoneRead();
   const char* pTz = ::getenv("TZ");
   try
   {
      Zone.Value = pTz != nullptr ? pTz : "";
      Zone.Set = pTz != nullptr;
      Zone.Done = true;
   }
   catch (...)
   {
      // Out of memory: the zone is read again at the next call.
      Zone.Done = false;
   }
}

bool COLlocalTime(time_t Time, struct tm& Local)
{
   ZoneReadScope Reading;
   return localtime_r(&Time, &Local) != nullptr;
}

time_t COLmakeTime(struct tm& Local)
{
   // The clock time read as if it were UTC; the local time is that less the zone's offset then.
   const long long Year =
       static_cast<long long>(Local.tm_year) + 1900 + floorDivide(Local.tm_mon, 12);
   const unsigned Month = static_cast<unsigned>(Local.tm_mon - floorDivide(Local.tm_mon, 12) * 12);
   const long long Days = daysFromCivil(Year, Month + 1, 1) + Local.tm_mday - 1;
   const long long Clock =
       Days * 86400 + Local.tm_hour * 3600LL + Local.tm_min * 60LL + Local.tm_sec;
   const time_t Wall = static_cast<time_t>(Clock);
   // Offsets can reach a day either way: two days before and after lie on each side of a change
   // of offset at that clock time.
   constexpr time_t TwoDays = 2 * 86400;
   ZoneReadScope Reading;
   long Before = 0, After = 0, Check = 0;
   if (!offsetAt(Wall - TwoDays, Before) || !offsetAt(Wall + TwoDays, After))
      return -1;
   const time_t First = Wall - Before, Second = Wall - After;
   const bool FirstHolds = offsetAt(First, Check) && Check == Before;
   const bool SecondHolds = offsetAt(Second, Check) && Check == After;
   time_t Time = First;
   if (FirstHolds && SecondHolds)
      Time = First < Second ? First : Second;
   else if (SecondHolds)
      Time = Second;
   else if (!FirstHolds && offsetAt(First, Check))
   {
      // Neither offset of the two sides: try the one in force at the first guess.
      long Again = 0;
      if (offsetAt(Wall - Check, Again) && Again == Check)
         Time = Wall - Check;
   }
   if (localtime_r(&Time, &Local) == nullptr)
      return -1;
   return Time;
}
