// The thread that watches the pending timer events of its timers, in expiry order, and posts
// each due expiry to the message queue it is bound to; the queue's thread then runs the
// timer's callback.
//
// A pass of the thread waits up to 50 milliseconds (cut short when a new first event is
// scheduled) and posts at most one due event.
#pragma once

#include "../COL/COLhashmap.h"
#include "../COL/COLlist.h"
#include "../COL/COLmutex.h"
#include "../MT/MTdispatcher.h"
#include "../MT/MTevent.h"
#include "../MT/MTthreadImpl.h"
#include "EVNtimerEvent.h"

class EVNtimerDispatcher : public MTdispatcher, public MTthreadImpl
{
public:
   // Binds to Queue and starts the thread "EVNtimerDispatcher".
   explicit EVNtimerDispatcher(MTqueue* pQueue);
   // Stops and joins the thread and detaches every timer, which stays usable but unset.
   ~EVNtimerDispatcher() override;

   void registerTimer(EVNtimer* pTimer);
   // The timer must not be set.
   void unregisterTimer(EVNtimer* pTimer);
   void schedule(EVNtimer* pTimer);
   void cancel(EVNtimer* pTimer);
   // Runs on the queue's thread: fires the timer when it is still registered.
   void fire(EVNtimer* pTimer, int Generation);
   int countOfTimer();

   // Guards the event list, the timer table and the state of the registered timers.
   COLmutex& timerLock() { return TimerLock; }
   // Held while a callback runs, so that a timer is not destroyed under its running callback.
   COLmutex& fireLock() { return FireLock; }

protected:
   void run() override;

private:
   COLmutex FireLock;
   COLmutex TimerLock;
   MTstickyEvent PendingEvent;
   MTevent WakeEvent;
   COLlist<EVNtimerEvent> m_TimerQueue;
   COLhashmap<EVNtimer*, EVNtimer*, COLhashPointer<EVNtimer*>> TimerTable;
};
