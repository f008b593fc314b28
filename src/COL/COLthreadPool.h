// A pool of worker threads that runs COLrunnable work items, each once.
//
// One manager thread drives the pool: callers hand work to it through a control queue, it
// moves the work into the work queue that the workers drain, and it starts another worker
// (up to the maximum) when work waits and no worker is idle. A pool belongs to the thread
// that created it: only that thread may start and destroy it.
//
// Stopping is a chain: stop() sends a null work item behind the work posted before it; the
// worker that takes it puts it back and ends, and so on. stop(1) also sets the stop flag:
// workers end after their current item, new posts are dropped, and work still queued is
// deleted unrun by the destructor.
#pragma once

#include "COLmutex.h"
#include "COLqueue.h"
#include "COLrunnable.h"
#include "COLthread.h"

#include <atomic>

class COLthreadPool;

// Moves its runnable (owned, may be null) into the pool's work queue when run.
class COLdeferredRunnable : public COLrunnable
{
public:
   COLdeferredRunnable(COLthreadPool* pPool, COLrunnable* pRunnable)
       : pPool(pPool), pRunnable(pRunnable)
   {
   }
   ~COLdeferredRunnable() override { delete pRunnable; }
   void run() override;
   COLrunnable* clone() const override { return nullptr; }

private:
   COLthreadPool* pPool;
   COLrunnable* pRunnable;
};

class COLthreadPool
{
public:
   // An initial count below 1 becomes 1; a maximum below the initial count becomes it.
   COLthreadPool(int InitialThreadCount, int MaximumThreadCount);
   virtual ~COLthreadPool();
   COLthreadPool(const COLthreadPool&) = delete;
   COLthreadPool& operator=(const COLthreadPool&) = delete;

   // Starts the manager thread (and through it the initial workers).
   void start();
   // Hands Runnable (owned) to the pool; deleted at once when the pool is stopped.
   void post(COLrunnable* pRunnable);
   // Posts a clone of Runnable, which stays the caller's.
   void postCopy(const COLrunnable& Runnable);
   // Asks the manager to start Count more workers.
   void requestThreads(int Count);
   // Mode 0: the workers end once the work posted before is done. Mode 1: they end after
   // their current item and new work is refused.
   void stop(int Mode);

   // Number of started workers, of work items waiting, and of idle workers.
   int threadCount() const;
   int pendingCount() const;
   int availableCount() const;

private:
   friend class COLdeferredRunnable;
   void addThreads(int Count);
   void startWorker();
   void changeAvailable(int Delta);
   bool stopped() const { return Stopped.load(std::memory_order_relaxed) != 0; }
   static void* managerEntry(void* pThis);
   static void* workerEntry(void* pThis);

   int InitialThreadCount;
   int MaximumThreadCount;
   int _numThreadsAvailable;
   std::atomic<int> Stopped;
   int Started;
   COLthreadID _threadWhereCreated;
   COLthread Manager;
   mutable COLmutex Mutex;
   COLqueue<COLthread*> Workers;
   COLqueue<COLrunnable*> ControlQueue;
   COLqueue<COLrunnable*> WorkQueue;
};
