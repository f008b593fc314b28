#include "COLtrackable.h"

#include "COLerror.h"

COLtrackable::~COLtrackable()
{
   try
   {
      // Trackers may unregister themselves, or others, while they are notified; walking a
      // copy and checking each entry against the live registration neither skips nor repeats.
      COLvector<COLtracker*> ToNotify(Trackers);
      for (int i = 0; i < ToNotify.size(); ++i)
      {
         if (indexOfTracker(ToNotify[i]) >= 0)
            ToNotify[i]->trackableDestroyed(this);
      }
   }
   catch (const COLerror&)
   {
   }
}

int COLtrackable::indexOfTracker(const COLtracker* pTracker) const
{
   for (int i = 0; i < Trackers.size(); ++i)
   {
      if (Trackers[i] == pTracker)
         return i;
   }
   return -1;
}

void COLtrackable::addTracker(COLtracker* pTracker)
{
   if (indexOfTracker(pTracker) < 0)
      Trackers.push_back(pTracker);
}

void COLtrackable::removeTracker(COLtracker* pTracker)
{
   int Index = indexOfTracker(pTracker);
   if (Index >= 0)
      Trackers.remove(Index);
}
