/*
 * Passes each posted item through two queues. post() wraps it in a COLdeferredRunnable on
 * ControlQueue; the manager runs that wrapper, which moves the item to WorkQueue, and then decides
 * whether to add a worker. A worker pops the item, runs it and deletes it. A null in ControlQueue
 * ends the manager's loop, and a null in WorkQueue ends the workers one after another.
 */
#include "COLthreadPool.h"

#include "COLcheck.h"
#include "COLerror.h"

void COLdeferredRunnable::run()
{
   pPool->WorkQueue.push(pRunnable);
   // The work queue owns the item now; clearing the pointer keeps the wrapper's destructor from
   // deleting it too.
   pRunnable = nullptr;
}

COLthreadPool::COLthreadPool(int InitialThreadCount, int MaximumThreadCount)
    : InitialThreadCount(InitialThreadCount < 1 ? 1 : InitialThreadCount),
      MaximumThreadCount(MaximumThreadCount), _numThreadsAvailable(0), Stopped(0), Started(0),
      _threadWhereCreated(COLthread::getCurrentThreadID())
{
   if (this->MaximumThreadCount < this->InitialThreadCount)
      this->MaximumThreadCount = this->InitialThreadCount;
}

COLthreadPool::~COLthreadPool()
{
   COL_ASSERT_AT("COLthreadPool", _threadWhereCreated == COLthread::getCurrentThreadID());
   // The order matters: the wrapped null reaches WorkQueue and ends the workers, then the plain
   // null ends the manager's loop. Reversed, the manager would join workers that were never told
   // to end.
   ControlQueue.push(new COLdeferredRunnable(this, nullptr));
   ControlQueue.push(nullptr);
   if (Started)
      Manager.join();
   // What remains is unrun work and null markers, for which delete does nothing.
   while (WorkQueue.size() > 0)
      delete WorkQueue.pop();
   while (ControlQueue.size() > 0)
      delete ControlQueue.pop();
}

void COLthreadPool::start()
{
   COL_ASSERT_AT("COLthreadPool", _threadWhereCreated == COLthread::getCurrentThreadID());
   if (stopped() || Started)
      return;
   Manager.start(&COLthreadPool::managerEntry, this);
   Started = 1;
}

void COLthreadPool::post(COLrunnable* pRunnable)
{
   if (stopped())
   {
      delete pRunnable;
      return;
   }
   ControlQueue.push(new COLdeferredRunnable(this, pRunnable));
}

void COLthreadPool::postCopy(const COLrunnable& Runnable)
{
   if (stopped())
      return;
   COLrunnable* runnable = Runnable.clone();
   COL_ASSERT_AT("COLthreadPool", runnable);
   // The pool may have been stopped during the clone, which then still belongs to this call.
   if (stopped())
   {
      delete runnable;
      return;
   }
   ControlQueue.push(new COLdeferredRunnable(this, runnable));
}

void COLthreadPool::requestThreads(int Count)
{
   if (stopped())
      return;
   // Runs on the manager thread, like every other start of a worker. MaximumThreadCount does not
   // limit this request.
   ControlQueue.push(
      new COLrunnableMethod1<COLthreadPool, int>(this, &COLthreadPool::addThreads, Count));
}

void COLthreadPool::stop(int Mode)
{
   if (Mode == 1)
      Stopped.store(1, std::memory_order_relaxed);
   ControlQueue.push(new COLdeferredRunnable(this, nullptr));
   ControlQueue.push(nullptr);
}

int COLthreadPool::threadCount() const
{
   return (int)Workers.size();
}

int COLthreadPool::pendingCount() const
{
   return (int)WorkQueue.size();
}

int COLthreadPool::availableCount() const
{
   Mutex.lock();
   int Available = _numThreadsAvailable;
   Mutex.unlock();
   COL_ASSERT_AT("COLthreadPool", Available >= 0);
   return Available;
}

void COLthreadPool::changeAvailable(int Delta)
{
   Mutex.lock();
   _numThreadsAvailable += Delta;
   int Available = _numThreadsAvailable;
   Mutex.unlock();
   COL_ASSERT_AT("COLthreadPool", Available >= 0);
}

void COLthreadPool::startWorker()
{
   COLthread* pWorker = new COLthread;
   pWorker->start(&COLthreadPool::workerEntry, this);
   Workers.push(pWorker);
}

void COLthreadPool::addThreads(int Count)
{
   for (int i = 0; i < Count && !stopped(); ++i)
      startWorker();
}

void* COLthreadPool::managerEntry(void* pArgument)
{
   COLthreadPool* This = static_cast<COLthreadPool*>(pArgument);
   COL_ASSERT_AT("COLthreadPool", This);
   This->addThreads(This->InitialThreadCount);
   for (COLrunnable* pItem = This->ControlQueue.pop(); pItem; pItem = This->ControlQueue.pop())
   {
      pItem->run();
      delete pItem;
      // With a maximum of 4, two workers, none idle and one item waiting, 0 < 1 starts a third
      // worker; with one idle, 1 < 1 starts none.
      if (This->threadCount() < This->MaximumThreadCount &&
          This->availableCount() < This->pendingCount() && !This->stopped())
         This->startWorker();
   }
   while (This->Workers.size() > 0)
   {
      COLthread* pWorker = This->Workers.pop();
      pWorker->join();
      delete pWorker;
   }
   return nullptr;
}

void* COLthreadPool::workerEntry(void* pArgument)
{
   COLthreadPool* This = static_cast<COLthreadPool*>(pArgument);
   COL_ASSERT_AT("COLthreadPool", This);
   This->changeAvailable(+1);
   while (!This->stopped())
   {
      COLrunnable* pItem = This->WorkQueue.pop();
      if (!pItem)
         break;
      This->changeAvailable(-1);
      // An exception leaving a thread's entry function would end the process. Swallowing it also
      // lets the item be deleted and the worker be counted idle again.
      try
      {
         pItem->run();
      }
      catch (...)
      {
      }
      delete pItem;
      This->changeAvailable(+1);
   }
   // Passes the end marker to the next worker, also when the stop flag ended this loop. The last
   // worker's marker stays queued until the destructor.
   This->WorkQueue.push(nullptr);
   This->changeAvailable(-1);
   return nullptr;
}
