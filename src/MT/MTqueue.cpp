/*
 * Passes messages from posting threads to the one thread in runMessageLoop, which looks up the
 * dispatcher id of a message under TableLock just before running it. Unbinding an id therefore
 * means that its waiting messages are only deleted. RunningDispatcherId and LoopThreadId, set
 * under the same lock, let removeDispatcher wait for a message in progress.
 */
#include "MTqueue.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLrunnable.h"
#include "MTthread.h"

namespace
{
class MTtableLock
{
public:
   explicit MTtableLock(COLmutex& Mutex) : Mutex(Mutex) { Mutex.lock(); }
   ~MTtableLock() { Mutex.unlock(); }

private:
   COLmutex& Mutex;
};
} // namespace

MTqueue::MTqueue() : LastDispatcherId(0), RunningDispatcherId(0), LoopThreadId(0) {}

// Messages never run (posted after the loop's last run) are deleted with the queue.
MTqueue::~MTqueue()
{
   while (Items.size() > 0)
      delete Items.pop().pMessage;
}

int MTqueue::addDispatcher(MTdispatcher* pDispatcher)
{
   MTtableLock Lock(TableLock);
   // Counting up before use makes 1 the first id, which leaves 0 free for the quit item.
   int Id = ++LastDispatcherId;
   Dispatchers.insert(Id, pDispatcher);
   return Id;
}

void MTqueue::removeDispatcher(int DispatcherId)
{
   MTtableLock Lock(TableLock);
   // Removed before the wait, which gives up TableLock meanwhile: the loop may then pop a further
   // message of this id and must find it unbound. The loop's own thread does not wait, as the
   // message would wait for its own end.
   Dispatchers.remove(DispatcherId);
   while (RunningDispatcherId == DispatcherId && LoopThreadId != MTthread::currentThreadId())
      MessageDone.wait(TableLock);
}

MTdispatcher* MTqueue::dispatcherFor(int DispatcherId)
{
   MTtableLock Lock(TableLock);
   auto* Place = Dispatchers.find(DispatcherId);
   return Place ? Dispatchers.value(Place) : nullptr;
}

void MTqueue::post(int DispatcherId, COLrunnable* pMessage)
{
   Items.push(MTitem{DispatcherId, pMessage});
}

void MTqueue::quit()
{
   Items.push(MTitem{0, nullptr});
}

namespace
{
// Marks a message of a dispatcher as running for one scope, and wakes the threads that wait
// to unbind that dispatcher when it ends.
class MTrunningMessage
{
public:
   MTrunningMessage(COLmutex& Lock, COLcondition& Done, int& RunningId, int Id)
       : Lock(Lock), Done(Done), RunningId(RunningId)
   {
      RunningId = Id; // the caller holds the lock
   }
   ~MTrunningMessage()
   {
      MTtableLock Hold(Lock);
      RunningId = 0;
      Done.broadcast();
   }

private:
   COLmutex& Lock;
   COLcondition& Done;
   int& RunningId;
};
} // namespace

void MTqueue::runMessageLoop()
{
   {
      MTtableLock Lock(TableLock);
      LoopThreadId = MTthread::currentThreadId();
   }
   for (;;)
   {
      MTitem Item = Items.pop();
      if (Item.DispatcherId == 0)
         return;
      // One hold of the lock covers the look-up and the marking as running; otherwise
      // removeDispatcher could return in between and the message would still run. dispatcherFor
      // locks TableLock again on this thread, so the mutex must allow nested locking.
      TableLock.lock();
      if (dispatcherFor(Item.DispatcherId) == nullptr)
      {
         TableLock.unlock();
         delete Item.pMessage;
         continue;
      }
      MTrunningMessage Running(TableLock, MessageDone, RunningDispatcherId, Item.DispatcherId);
      TableLock.unlock();
      try
      {
         if (Item.pMessage)
            Item.pMessage->run();
      }
      catch (const COLerror& Error)
      {
         COLcerr << "Exception caught in MTqueue::runMessageLoop:\n" << Error << COLendl << COLflush;
      }
      // Deleted before Running leaves scope, so removeDispatcher also waits for the message's
      // destructor.
      delete Item.pMessage;
   }
}
