/*
 * Holds a timer's state and callback, while its dispatcher does the waiting. State changes happen
 * under the dispatcher's timer lock; running or replacing the callback also needs the fire lock,
 * which is taken first. Both locks must allow the same thread to lock again, since start holds the
 * timer lock while schedule takes it too.
 */
#include "EVNtimer.h"

#include "EVNtimerDispatcher.h"

#include "../COL/COLerror.h"
#include "../COL/COLrunnable.h"

namespace
{
// Holds the dispatcher's timer lock (or its fire lock) for one scope; nothing for a
// detached timer.
class EVNtimerLock
{
public:
   explicit EVNtimerLock(EVNtimerDispatcher* pDispatcher, bool FireLock = false)
       : pMutex(pDispatcher ? (FireLock ? &pDispatcher->fireLock() : &pDispatcher->timerLock())
                            : nullptr)
   {
      if (pMutex)
         pMutex->lock();
   }
   ~EVNtimerLock()
   {
      if (pMutex)
         pMutex->unlock();
   }

private:
   // Chosen once at construction, so detach can clear pDispatcher and the same mutex is still
   // unlocked.
   COLmutex* pMutex;
};
} // namespace

EVNtimer::EVNtimer(EVNtimerDispatcher* pDispatcher)
    : Interval(0), Set(false), Generation(0), pCallback(nullptr), pDispatcher(pDispatcher)
{
   if (pDispatcher)
      pDispatcher->registerTimer(this);
}

EVNtimer::~EVNtimer()
{
   // Waits for a callback of this dispatcher that is running on the queue's thread.
   EVNtimerLock Firing(pDispatcher, true);
   try
   {
      // Must come before unregisterTimer, which requires the timer not to be set.
      cancel();
   }
   catch (const COLerror&)
   {
   }
   try
   {
      if (pDispatcher)
         pDispatcher->unregisterTimer(this);
   }
   catch (const COLerror&)
   {
   }
   delete pCallback;
}

void EVNtimer::setCallback(COLrunnable* pNewCallback)
{
   EVNtimerLock Firing(pDispatcher, true);
   EVNtimerLock Lock(pDispatcher);
   if (pNewCallback != pCallback)
      delete pCallback;
   pCallback = pNewCallback;
}

void EVNtimer::cancelLocked()
{
   if (Set && pDispatcher)
      pDispatcher->cancel(this);
   Set = false;
}

void EVNtimer::start(unsigned Milliseconds)
{
   EVNtimerLock Lock(pDispatcher);
   // Keeps at most one queued event per timer. Interval is stored next because schedule reads it.
   cancelLocked();
   if (pDispatcher)
   {
      Interval = Milliseconds;
      pDispatcher->schedule(this);
   }
   Set = true;
}

void EVNtimer::cancel()
{
   EVNtimerLock Lock(pDispatcher);
   cancelLocked();
}

bool EVNtimer::isSet() const
{
   EVNtimerLock Lock(pDispatcher);
   return Set;
}

unsigned EVNtimer::interval() const
{
   EVNtimerLock Lock(pDispatcher);
   return Interval;
}

COLrunnable* EVNtimer::takeExpiry(unsigned ExpiryGeneration)
{
   if (!pCallback || ExpiryGeneration != Generation)
      return nullptr;
   // Changes the generation before the callback runs, so this expiry can't fire twice and the
   // callback may call start again.
   cancelLocked();
   return pCallback;
}

void EVNtimer::fire(unsigned ExpiryGeneration)
{
   EVNtimerLock Firing(pDispatcher, true);
   COLrunnable* pToRun;
   {
      EVNtimerLock Lock(pDispatcher);
      pToRun = takeExpiry(ExpiryGeneration);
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

// Cancels first, while the dispatcher is still known.
void EVNtimer::detach()
{
   cancel();
   EVNtimerLock Lock(pDispatcher);
   pDispatcher = nullptr;
}
