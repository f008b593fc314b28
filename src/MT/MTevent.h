// Events a thread can wait on. An auto-reset event is cleared by the wait it releases; a
// manual-reset event (MTstickyEvent) stays signalled until reset. Signalling wakes every
// waiter.
#pragma once

class MTeventPrivate;

class MTevent
{
public:
   explicit MTevent(bool ManualReset = false);
   virtual ~MTevent();
   MTevent(const MTevent&) = delete;
   MTevent& operator=(const MTevent&) = delete;

   // Waits without limit until the event is signalled.
   void wait();
   // True when the event was signalled, false when Milliseconds passed first. A wake-up
   // without the signal (the signal taken by another waiter) starts a new full time-out.
   bool waitWithTimeout(unsigned Milliseconds);
   void signal();
   // Clears a manual-reset event. An auto-reset event is left as it is.
   void reset();

private:
   MTeventPrivate* pMember;
};

// An event with manual reset: it stays signalled until reset.
class MTstickyEvent : public MTevent
{
public:
   MTstickyEvent() : MTevent(true) {}
};
