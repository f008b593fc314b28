// A one-shot timer whose callback runs on the thread of the message queue that its
// dispatcher is bound to. A timer fires once per start(); a callback that wants a periodic
// timer starts it again. Restarting or cancelling makes an expiry already on its way stale,
// so only the newest start can fire.
#pragma once

class COLrunnable;
class EVNtimerDispatcher;

class EVNtimer
{
public:
   // Registers with Dispatcher when it is not null.
   explicit EVNtimer(EVNtimerDispatcher* pDispatcher);
   ~EVNtimer();
   EVNtimer(const EVNtimer&) = delete;
   EVNtimer& operator=(const EVNtimer&) = delete;

   // Owns Callback; a callback set before is deleted.
   void setCallback(COLrunnable* pCallback);
   // Schedules the expiry Milliseconds from now, cancelling a pending one. A detached timer
   // is only marked set.
   void start(unsigned Milliseconds);
   void cancel();
   bool isSet() const;
   unsigned interval() const;
   // Runs the callback when Generation is still the timer's (on the queue's thread).
   void fire(unsigned Generation);
   // Cancels and forgets the dispatcher (which is being destroyed).
   void detach();

private:
   friend class EVNtimerDispatcher;
   // With the timer lock held: checks Generation, clears the pending state and returns the
   // callback to run, or null when the expiry is stale.
   COLrunnable* takeExpiry(unsigned Generation);
   void cancelLocked();

   unsigned Interval;
   bool Set;
   unsigned Generation;
   COLrunnable* pCallback;
   EVNtimerDispatcher* pDispatcher;
};
