// One pending expiry of a timer.
#pragma once

#include "EVNtime.h"

class EVNtimer;

struct EVNtimerEvent
{
   // No timer, expiry now, generation 0.
   EVNtimerEvent() : pTimer(nullptr), Generation(0) { EVNtime::now(Expiry); }

   EVNtimer* pTimer;
   timeval Expiry;
   // The timer's generation when the event was scheduled; a later start or cancel makes the
   // event stale.
   unsigned Generation;
};
