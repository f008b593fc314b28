#include "COLkeptRoom.h"

#include <time.h>

namespace
{
long long coarseNow() noexcept
{
   timespec Now{};
   clock_gettime(CLOCK_MONOTONIC_COARSE, &Now);
   return static_cast<long long>(Now.tv_sec) * 1000000000 + Now.tv_nsec;
}

thread_local bool RoomMayGo = true;
} // namespace

bool COLkeptRoom::mayLetGo(uint64_t Bytes, bool* pRoomHeld) noexcept
{
   if (pRoomHeld)
      *pRoomHeld = false;
   if (Bytes >= SmallBytes && Bytes >= LargeBytes / 4)
   {
      // A large message, or one of like size: its room is wanted again.
      if (Bytes > LargeBytes)
         LargeBytes = Bytes;
      SmallSince = 0;
      return false;
   }
   if (LargeBytes == 0)
      return true;
   // Smaller messages since the large one: its room goes once they have come for a second.
   const long long Now = coarseNow();
   if (SmallSince == 0)
   {
      SmallSince = Now;
      return false;
   }
   if (Now - SmallSince < HoldNanoseconds)
      return false;
   // What this message leaves is the new measure.
   LargeBytes = Bytes >= SmallBytes ? Bytes : 0;
   SmallSince = 0;
   if (pRoomHeld)
      *pRoomHeld = true;
   return true;
}

bool COLroomMayGo() noexcept
{
   return RoomMayGo;
}

COLroomScope::COLroomScope(bool MayGo) noexcept : Before(RoomMayGo)
{
   RoomMayGo = MayGo;
}

COLroomScope::~COLroomScope()
{
   RoomMayGo = Before;
}
