/*
 * Runs a COLthreadPool with work items that count their own runs and deletions, and checks those
 * counts against what was posted. Worker threads write into a PoolJournal while the test thread
 * waits on its counters, and a TestGate holds workers busy where a test needs a known state. The
 * journal and gate are declared outside the scope of the pool, so they outlive it and the final
 * counts are read after its destructor has run.
 */
#include "COLthreadPool.h"
#include "COLthreadTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Counts its runs in a slot of its own and its deletion; optionally waits at a gate while
// it is running, keeping a count of the items running at once.
struct PoolJournal
{
   // The vector gets its full size here because atomics can be neither copied nor moved, so it
   // could not grow later.
   explicit PoolJournal(int Items) : Runs(Items) {}
   std::vector<std::atomic<int>> Runs;
   TestCounter Finished;
   TestCounter Started;
   TestCounter Running;
   std::atomic<int> Deleted{0};
};

class Work : public COLrunnable
{
public:
   // The journal is held by reference and the destructor writes to it, so it must outlive even the
   // items that the pool deletes without running.
   Work(PoolJournal& J, int Slot, TestGate* pGate = nullptr) : J(J), Slot(Slot), pGate(pGate) {}
   ~Work() override { ++J.Deleted; }
   // The order of the counters matters. Running rises before Started, so a test that has seen
   // Started reach 3 knows that three items have entered. The slot is counted and Running lowered
   // before Finished rises, so both are settled once waitFor() on Finished returns.
   void run() override
   {
      J.Running.add(+1);
      J.Started.add();
      if (pGate)
         pGate->pass();
      ++J.Runs[Slot];
      J.Running.add(-1);
      J.Finished.add();
   }
   // A copy shares the journal, slot and gate, so its run counts in the same slot and its deletion
   // adds to the same total.
   COLrunnable* clone() const override { return new Work(J, Slot, pGate); }

private:
   PoolJournal& J;
   int Slot;
   TestGate* pGate;
};
} // namespace

TEST(COLthreadPool, RunsEveryRunnableOnce)
{
   const int Items = 200;
   PoolJournal J(Items);
   {
      COLthreadPool Pool(2, 4);
      for (int i = 0; i < Items / 2; ++i)
         Pool.post(new Work(J, i)); // posted before start: waits in the control queue
      Pool.start();
      for (int i = Items / 2; i < Items; ++i)
         Pool.post(new Work(J, i));
      ASSERT_TRUE(J.Finished.waitFor(Items));
      Pool.stop(0);
   }
   for (int i = 0; i < Items; ++i)
      EXPECT_EQ(J.Runs[i].load(), 1) << i;
   // Finished rises inside run(), while the item still exists, so deletions can only be checked
   // after the pool is gone.
   EXPECT_EQ(J.Deleted.load(), Items);
}

TEST(COLthreadPool, StopZeroRunsWhatWasPostedBefore)
{
   const int Items = 50;
   PoolJournal J(Items);
   {
      COLthreadPool Pool(1, 2);
      Pool.start();
      for (int i = 0; i < Items; ++i)
         Pool.post(new Work(J, i));
      // There is no wait for Finished here: the stop itself has to let the 50 queued items run
      // first.
      Pool.stop(0);
      Pool.post(new Work(J, 0)); // after the stop item: never run, deleted by the destructor
   }
   for (int i = 0; i < Items; ++i)
      EXPECT_EQ(J.Runs[i].load(), 1) << i;
   EXPECT_EQ(J.Deleted.load(), Items + 1);
}

TEST(COLthreadPool, StopOneDropsQueuedWorkAndRefusesNewWork)
{
   PoolJournal J(6);
   TestGate Gate;
   {
      COLthreadPool Pool(1, 1);
      Pool.start();
      Pool.post(new Work(J, 0, &Gate));
      // Item 0 must be inside run() before the stop, or it could be dropped along with the queued
      // ones. Held at the gate, it keeps the only worker busy, so items 1 to 4 stay queued.
      ASSERT_TRUE(J.Started.waitFor(1));
      for (int i = 1; i < 5; ++i)
         Pool.post(new Work(J, i));
      Pool.stop(1);
      // Taken after the stop, so that items already deleted by it are not mistaken for the one
      // posted next.
      int DeletedBefore = J.Deleted.load();
      Pool.post(new Work(J, 5)); // deleted at once
      EXPECT_EQ(J.Deleted.load(), DeletedBefore + 1);
      // Without this the worker would stay at the gate until the time-out.
      Gate.open();
   }
   EXPECT_EQ(J.Runs[0].load(), 1);
   for (int i = 1; i < 6; ++i)
      EXPECT_EQ(J.Runs[i].load(), 0) << i;
   // One item ran, four were dropped from the queue and one was refused.
   EXPECT_EQ(J.Deleted.load(), 6);
}

TEST(COLthreadPool, ZeroCountsRunOneWorker)
{
   const int Items = 20;
   PoolJournal J(Items);
   {
      COLthreadPool Pool(0, 0);
      Pool.start();
      for (int i = 0; i < Items; ++i)
         Pool.post(new Work(J, i));
      ASSERT_TRUE(J.Finished.waitFor(Items));
      EXPECT_EQ(Pool.threadCount(), 1);
   }
   EXPECT_EQ(J.Running.peak(), 1);
}

TEST(COLthreadPool, GrowsToTheMaximumWhileWorkWaitsAndNoFurther)
{
   const int Items = 6;
   PoolJournal J(Items);
   TestGate Gate;
   {
      COLthreadPool Pool(1, 3);
      Pool.start();
      for (int i = 0; i < Items; ++i)
         Pool.post(new Work(J, i, &Gate));
      // Three workers end up busy at once; the other items wait.
      EXPECT_TRUE(J.Started.waitFor(3));
      EXPECT_LE(Pool.threadCount(), 3);
      // The gate stays open, so the three waiting items pass it without stopping.
      Gate.open();
      ASSERT_TRUE(J.Finished.waitFor(Items));
      EXPECT_LE(Pool.threadCount(), 3);
   }
   EXPECT_EQ(J.Running.peak(), 3);
}

TEST(COLthreadPool, RequestThreadsAddsWorkers)
{
   PoolJournal J(3);
   TestGate Gate;
   {
      COLthreadPool Pool(1, 1);
      Pool.start();
      // The pool was built with a maximum of one, so the two further workers must come from this
      // request.
      Pool.requestThreads(2);
      for (int i = 0; i < 3; ++i)
         Pool.post(new Work(J, i, &Gate));
      EXPECT_TRUE(J.Started.waitFor(3)); // only possible with three workers
      Gate.open();
      ASSERT_TRUE(J.Finished.waitFor(3));
      EXPECT_GE(Pool.availableCount(), 0);
   }
}

TEST(COLthreadPool, PostCopyLeavesTheOriginalWithTheCaller)
{
   PoolJournal J(1);
   {
      // Declared before the pool, so it is destroyed after it. The three deletions counted below
      // are this object and its two copies.
      Work Original(J, 0);
      COLthreadPool Pool(1, 1);
      Pool.start();
      Pool.postCopy(Original);
      Pool.postCopy(Original);
      ASSERT_TRUE(J.Finished.waitFor(2));
   }
   EXPECT_EQ(J.Runs[0].load(), 2);
   EXPECT_EQ(J.Deleted.load(), 3);
}

TEST(COLthreadPool, WorkNeverStartedIsDeleted)
{
   PoolJournal J(2);
   {
      COLthreadPool Pool(1, 1);
      Pool.post(new Work(J, 0));
      Pool.post(new Work(J, 1));
   }
   EXPECT_EQ(J.Runs[0].load() + J.Runs[1].load(), 0);
   EXPECT_EQ(J.Deleted.load(), 2);
}
