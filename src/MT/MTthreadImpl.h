// A thread of its own: subclasses supply run(), which start() runs on a new POSIX thread.
//
// Life cycle: not started -> start() -> running -> run() returns -> finished -> wait() joins
// -> not started again (so the object may be started anew). Subclasses that loop poll
// stopRequested(); before their own destructor ends they call requestStop(), wake their loop
// and wait(), because this base destructor only waits.
#pragma once

#include "MTthread.h"

#include "../COL/COLstring.h"

#include <atomic>

class COLerror;
class MTthreadImplFinished;

class MTthreadImpl : public MTthread
{
public:
   // StackSize in bytes; 0 takes the system default.
   explicit MTthreadImpl(unsigned StackSize = 0);
   virtual ~MTthreadImpl();
   MTthreadImpl(const MTthreadImpl&) = delete;
   MTthreadImpl& operator=(const MTthreadImpl&) = delete;

   // Starts the thread. Throws COLerror "Thread ALREADY started." (0x80000500) when the
   // thread was started and not yet joined, and a COLerror naming the failing call otherwise.
   virtual void start(const COLstring& ThreadName);
   // Asks run() to return; run() sees it at its next poll of stopRequested().
   virtual void requestStop();
   // The thread's work, run on the new thread.
   virtual void run() = 0;
   // Called on the thread with a COLerror that escaped run(); the thread then ends normally.
   virtual void onException(const COLerror& Error);

   // Waits until the thread has finished and joins it. True when there is no thread or it was
   // joined, false when Milliseconds passed first (the thread stays joinable).
   // 0xFFFFFFFF waits without limit.
   bool wait(unsigned Milliseconds = 0xFFFFFFFF);

   bool stopRequested() const { return StopRequested.load(std::memory_order_relaxed) != 0; }
   const COLstring& threadName() const { return Name; }

private:
   static void* threadEntry(void* pThis);

   MTthreadImplFinished* pFinished;
   // pthread_self() of the running thread as it recorded it; all ones before it has started.
   std::atomic<uint64_t> RunningId;
   std::atomic<int> StopRequested;
   unsigned StackSize;
   COLstring Name;
};
