// The message queue of one consuming thread. Producers (MTdispatcher objects bound to the
// queue) post messages under their id; the thread that runs runMessageLoop() runs them one
// after another, in posting order. A message whose dispatcher was destroyed after posting is
// deleted without being run.
#pragma once

#include "../COL/COLhashmap.h"
#include "../COL/COLmutex.h"
#include "../COL/COLcondition.h"
#include "../COL/COLqueue.h"

#include <stdint.h>

class COLrunnable;
class MTdispatcher;

struct MTitem
{
   // 0 tells the loop to return.
   int DispatcherId;
   // Owned by the item until the loop runs or deletes it.
   COLrunnable* pMessage;
};

class MTqueue
{
public:
   MTqueue();
   ~MTqueue();
   MTqueue(const MTqueue&) = delete;
   MTqueue& operator=(const MTqueue&) = delete;

   // Binds a dispatcher; returns its id (1, 2, 3, ... in binding order, never reused).
   int addDispatcher(MTdispatcher* pDispatcher);
   // Unbinds the id. When a message of the id is running on the loop's thread, waits until it
   // has ended (unless called from within that message), so that no message of the id runs
   // once this returns.
   void removeDispatcher(int DispatcherId);
   // The dispatcher bound under the id, or null.
   MTdispatcher* dispatcherFor(int DispatcherId);

   // Queues Message (owned) under the id.
   void post(int DispatcherId, COLrunnable* pMessage);
   // Makes the loop return once the items posted before have been handled.
   void quit();
   // Runs messages until a quit item arrives.
   void runMessageLoop();

private:
   int LastDispatcherId;
   COLqueue<MTitem> Items;
   // Guards the dispatcher table and the record of the running message.
   COLmutex TableLock;
   COLhashmap<int, MTdispatcher*, COLhash<int>> Dispatchers;
   // The dispatcher id of the message the loop is running (0: none), the loop's thread, and
   // the condition that tells removeDispatcher that the running message has ended.
   int RunningDispatcherId;
   uint64_t LoopThreadId;
   COLcondition MessageDone;
};
