/*
 * Runs a thread that keeps timer events sorted by expiry and posts each due one to the bound
 * message queue. There fire checks that the timer still exists and that the generation matches,
 * then runs the callback. PendingEvent stays signalled while events are queued, and WakeEvent cuts
 * a wait short when the queue changes. TimerLock guards the table and queue; FireLock is held
 * during callbacks and is taken before TimerLock.
 */
#include "EVNtimerDispatcher.h"

#include "EVNtimer.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLrunnable.h"

namespace
{
class EVNlock
{
public:
   explicit EVNlock(COLmutex& Mutex) : Mutex(Mutex) { Mutex.lock(); }
   ~EVNlock() { Mutex.unlock(); }

private:
   COLmutex& Mutex;
};

// Longest wait of one pass. The thread polls the first expiry instead of sleeping until it, so an
// expiry may be noticed about this much late.
const unsigned PassMilliseconds = 50;
} // namespace

EVNtimerDispatcher::EVNtimerDispatcher(MTqueue* pQueue)
{
   // Bound before the thread starts, so the thread never posts without a queue.
   attach(pQueue);
   start("EVNtimerDispatcher");
}

EVNtimerDispatcher::~EVNtimerDispatcher()
{
   {
      // Under the timer lock: the thread resets the pending event only under it, after
      // testing for a stop request, so this wake-up cannot be lost.
      EVNlock Lock(TimerLock);
      requestStop();
      PendingEvent.signal();
      WakeEvent.signal();
   }
   try
   {
      wait(0xFFFFFFFF);
   }
   catch (const COLerror&)
   {
   }
   // The thread posts no more. Unbinding now waits for an expiry that is running on the
   // queue's thread and drops those still queued, before the members go.
   detachFromQueue();
   EVNlock Lock(TimerLock);
   // Detaching changes the event queue but not this table, so the iteration stays valid.
   for (auto* Place = TimerTable.first(); Place; Place = TimerTable.next(Place))
      TimerTable.value(Place)->detach();
}

void EVNtimerDispatcher::registerTimer(EVNtimer* pTimer)
{
   EVNlock Lock(TimerLock);
   if (!TimerTable.find(pTimer))
      TimerTable.insert(pTimer, pTimer);
}

void EVNtimerDispatcher::unregisterTimer(EVNtimer* pTimer)
{
   EVNlock Lock(TimerLock);
   COL_PRE_AT("EVNtimerDispatcher", pTimer->isSet() == false);
   TimerTable.remove(pTimer);
}

void EVNtimerDispatcher::schedule(EVNtimer* pTimer)
{
   EVNlock Lock(TimerLock);
   auto* TimerTablePlace = TimerTable.find(pTimer);
   COL_ASSERT_AT("EVNtimerDispatcher", TimerTablePlace != NULL);

   EVNtimerEvent Event;
   Event.pTimer = pTimer;
   EVNtime::now(Event.Expiry);
   // An interval of 1750 ms added at 400000 µs gives one second and 1150000 µs, carried to two
   // seconds and 150000 µs.
   Event.Expiry.tv_sec += pTimer->Interval / 1000;
   Event.Expiry.tv_usec += (pTimer->Interval % 1000) * 1000;
   if (Event.Expiry.tv_usec >= 1000000)
   {
      Event.Expiry.tv_sec += Event.Expiry.tv_usec / 1000000;
      Event.Expiry.tv_usec %= 1000000;
   }
   Event.Generation = ++pTimer->Generation;

   size_t OldSize = m_TimerQueue.size();
   COLlistPlace Place = m_TimerQueue.first();
   // Equal expiries are passed over, so timers due at the same moment keep their start order.
   while (Place && EVNtime::compare(m_TimerQueue[Place].Expiry, Event.Expiry) <= 0)
      Place = m_TimerQueue.next(Place);
   // Insert in front of the first later event, or at the end.
   COLlistPlace NewPlace = m_TimerQueue.insert(Event, Place);
   COL_ASSERT_AT("EVNtimerDispatcher", m_TimerQueue.size() > OldSize);
   if (NewPlace == m_TimerQueue.first())
      WakeEvent.signal();
   PendingEvent.signal();
}

void EVNtimerDispatcher::cancel(EVNtimer* pTimer)
{
   EVNlock Lock(TimerLock);
   auto* TimerTablePlace = TimerTable.find(pTimer);
   COL_ASSERT_AT("EVNtimerDispatcher", TimerTablePlace != NULL);
   bool Removed = false;
   COLlistPlace Place = m_TimerQueue.first();
   while (Place)
   {
      // Fetched before the removal, which ends the use of Place.
      COLlistPlace Next = m_TimerQueue.next(Place);
      if (m_TimerQueue[Place].pTimer == pTimer)
      {
         m_TimerQueue.remove(Place);
         Removed = true;
      }
      Place = Next;
   }
   if (Removed)
      WakeEvent.signal();
   // Done even if nothing was removed, because the expiry may already be posted to the message
   // queue; the new generation makes it stale.
   ++pTimer->Generation;
}

void EVNtimerDispatcher::fire(EVNtimer* pTimer, int Generation)
{
   EVNlock Firing(FireLock);
   COLrunnable* pToRun;
   {
      EVNlock Lock(TimerLock);
      // The timer may have been destroyed after the post, so the pointer is looked up before it is
      // used.
      if (!TimerTable.find(pTimer))
         return;
      pToRun = pTimer->takeExpiry((unsigned)Generation);
   }
   if (!pToRun)
      return;
   try
   {
      pToRun->run();
   }
   catch (const COLerror&)
   {
   }
}

int EVNtimerDispatcher::countOfTimer()
{
   EVNlock Lock(TimerLock);
   return (int)TimerTable.size();
}

void EVNtimerDispatcher::run()
{
   for (;;)
   {
      PendingEvent.wait();
      if (stopRequested())
         return;
      WakeEvent.waitWithTimeout(PassMilliseconds);
      if (stopRequested())
         return;

      EVNlock Lock(TimerLock);
      if (stopRequested())
         return;
      COLlistPlace First = m_TimerQueue.first();
      if (!First)
      {
         // Resetting under the lock means a signal from schedule can't be lost in between.
         PendingEvent.reset();
         continue;
      }
      const EVNtimerEvent& FirstEvent = m_TimerQueue[First];
      timeval Now;
      EVNtime::now(Now);
      if (EVNtime::compare(Now, FirstEvent.Expiry) >= 0)
      {
         COL_ASSERT_AT("EVNtimerDispatcher", FirstEvent.pTimer != NULL);
         post(new COLrunnableMethod2<EVNtimerDispatcher, EVNtimer*, int>(
            this, &EVNtimerDispatcher::fire, FirstEvent.pTimer, (int)FirstEvent.Generation));
         // FirstEvent refers into the queue, so the removal must follow the post that reads it.
         m_TimerQueue.remove(First);
      }
      if (m_TimerQueue.size() == 0)
         PendingEvent.reset();
   }
}
