/*
 * Checks the two kinds of event and the condition variable beneath timed waiting. An MTevent is
 * used up by one successful wait, while an MTstickyEvent stays signalled until reset() is called.
 * The condition tests cover the deadline arithmetic and the pairing of mutex, flag and wait loop.
 */
#include "MTcondition.h"
#include "MTtestSupport.h"

#include <atomic>
#include <gtest/gtest.h>

TEST(MTevent, AutoResetStaysSignalledUntilOneWaitTakesIt)
{
   MTevent Event;
   EXPECT_FALSE(Event.waitWithTimeout(0));
   Event.signal();
   Event.wait(); // returns at once and clears
   EXPECT_FALSE(Event.waitWithTimeout(0));
   Event.signal();
   // A successful timed wait clears the event just as wait() does, so the next one times out.
   EXPECT_TRUE(Event.waitWithTimeout(0));
   EXPECT_FALSE(Event.waitWithTimeout(1));
}

TEST(MTevent, ManualResetStaysSignalledUntilReset)
{
   MTstickyEvent Event;
   Event.signal();
   EXPECT_TRUE(Event.waitWithTimeout(0));
   EXPECT_TRUE(Event.waitWithTimeout(0));
   Event.wait();
   Event.reset();
   EXPECT_FALSE(Event.waitWithTimeout(0));
}

TEST(MTevent, SignalWakesAWaitingThread)
{
   // The events are declared before the thread so that they outlive it: its destructor waits for
   // the body that uses them.
   MTevent Go;
   MTevent Done;
   MTevent Waiting;
   FunctionThread Thread([&](FunctionThread&) {
      Waiting.signal();
      if (Go.waitWithTimeout(TestTimeoutMs))
         Done.signal();
   });
   Thread.start("waiter");
   // This shows that the body has started, not that it already waits on Go. An early signal is
   // kept by the event and is not lost.
   ASSERT_TRUE(Waiting.waitWithTimeout(TestTimeoutMs));
   Go.signal();
   EXPECT_TRUE(Done.waitWithTimeout(TestTimeoutMs));
   EXPECT_TRUE(Thread.wait(TestTimeoutMs));
}

TEST(MTevent, SignalOfAManualEventReleasesEveryWaiter)
{
   // The event has to be sticky, since an MTevent would let one of the three threads through. The
   // signal may also come before some of them wait.
   MTstickyEvent Go;
   std::atomic<int> Released{0};
   MTevent AllDone;
   auto Body = [&](FunctionThread&) {
      if (Go.waitWithTimeout(TestTimeoutMs) && ++Released == 3)
         AllDone.signal();
   };
   FunctionThread A(Body), B(Body), C(Body);
   A.start("a");
   B.start("b");
   C.start("c");
   Go.signal();
   EXPECT_TRUE(AllDone.waitWithTimeout(TestTimeoutMs));
   EXPECT_EQ(Released.load(), 3);
}

TEST(MTcondition, DeadlineIsNormalised)
{
   struct Case
   {
      // Microseconds carry into seconds: 600000 plus 2500 ms is 2 s and 1100000 microseconds,
      // hence 103 s and 100000000 ns. The last row, 4294967294 ms, would overflow 32 bits if
      // turned into microseconds.
      long Seconds, Microseconds;
      unsigned Milliseconds;
      long WantSeconds, WantNanoseconds;
   } Cases[] = {
      {100, 0, 0, 100, 0},
      {100, 999999, 1, 101, 999000},
      {100, 600000, 2500, 103, 100000000},
      {100, 1, 999, 100, 999001000},
      {100, 0, 0xFFFFFFFE, 100 + 4294967, 294000000},
   };
   for (const Case& c : Cases)
   {
      timeval Now = {c.Seconds, c.Microseconds};
      timespec Deadline = MTcondition::deadlineAfter(Now, c.Milliseconds);
      EXPECT_EQ(Deadline.tv_sec, c.WantSeconds) << c.Milliseconds;
      EXPECT_EQ(Deadline.tv_nsec, c.WantNanoseconds) << c.Milliseconds;
      // POSIX timed waits reject a nanosecond part of one billion or more.
      EXPECT_LT(Deadline.tv_nsec, 1000000000);
   }
}

TEST(MTcondition, TimedWaitTimesOutAndWakes)
{
   COLmutex Mutex;
   MTcondition Condition;
   Mutex.lock();
   // The mutex is held again after a time-out, so the caller still has to unlock it.
   EXPECT_FALSE(Condition.timedWait(Mutex, 1));
   Mutex.unlock();

   bool Flag = false;
   FunctionThread Thread([&](FunctionThread&) {
      Mutex.lock();
      Flag = true;
      Condition.broadcast();
      Mutex.unlock();
   });
   // Locking before the start keeps the broadcaster from setting Flag until timedWait releases the
   // mutex.
   Mutex.lock();
   Thread.start("broadcaster");
   bool Woken = true;
   // The flag decides, not the wake-up, because a condition wait may return without a broadcast.
   while (!Flag && Woken)
      Woken = Condition.timedWait(Mutex, TestTimeoutMs);
   Mutex.unlock();
   EXPECT_TRUE(Flag);
}
