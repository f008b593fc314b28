// The producer side of an MTqueue: an object binds itself to one queue and posts messages
// that run on the queue's thread. Destroying the dispatcher cancels its messages that have
// not run yet.
#pragma once

class COLrunnable;
class MTqueue;

class MTdispatcher
{
public:
   MTdispatcher() : DispatcherId(-1), m_pMyQueue(nullptr) {}
   virtual ~MTdispatcher();
   MTdispatcher(const MTdispatcher&) = delete;
   MTdispatcher& operator=(const MTdispatcher&) = delete;

   // Binds to Queue; binding twice or to a null queue is a fatal assertion.
   void attach(MTqueue* pQueue);
   // Posts Message (owned) to the bound queue.
   void post(COLrunnable* pMessage);
   MTqueue& queue() const;
   // -1 while unbound.
   int dispatcherId() const { return DispatcherId; }

protected:
   // Unbinds now. A subclass whose messages use its own members calls this first in its
   // destructor, so that no message runs on a half-destroyed object.
   void detachFromQueue();

private:
   int DispatcherId;
   MTqueue* m_pMyQueue;
};
