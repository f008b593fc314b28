// Lifetime tracking: a COLtrackable tells every registered COLtracker when it is destroyed,
// so that observers (signallers, socket tables) can drop their pointers to it first.
#pragma once

#include "COLvector.h"

class COLtrackable;

class COLtracker
{
public:
   virtual ~COLtracker() {}
   // Called by Trackable's destructor, before its memory is released.
   virtual void trackableDestroyed(COLtrackable* pTrackable) = 0;
};

class COLtrackable
{
public:
   COLtrackable() {}
   // A copy is a new object: it starts without trackers.
   COLtrackable(const COLtrackable&) {}
   COLtrackable& operator=(const COLtrackable&) { return *this; }
   // Notifies every tracker registered when the destruction begins, once each, in
   // registration order; a tracker that left the registration meanwhile is skipped.
   virtual ~COLtrackable();

   // Registers Tracker unless it is registered already.
   void addTracker(COLtracker* pTracker);
   // Removes the registration of Tracker, if any.
   void removeTracker(COLtracker* pTracker);
   int countOfTracker() const { return Trackers.size(); }

private:
   int indexOfTracker(const COLtracker* pTracker) const;

   COLvector<COLtracker*> Trackers;
};
