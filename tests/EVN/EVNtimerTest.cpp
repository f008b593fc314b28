/*
 * Exercises timers that a dispatcher expires through a message queue: firing order, restart,
 * cancel, stale expiries and destruction. In the fixture tests a second thread runs the queue's
 * loop, and the callbacks record an id in a shared log on which the test thread waits. Three
 * dispatcher tests run no loop and call fire() by hand or check only the state of a timer. Except
 * where detaching is tested, timers are declared after their dispatcher, so they are destroyed
 * before it, while the queue and the log still exist.
 */
#include "EVNtime.h"
#include "EVNtimer.h"
#include "EVNtimerDispatcher.h"

#include "COLerror.h"
#include "COLrunnable.h"
#include "MTevent.h"
#include "MTqueue.h"
#include "MTthreadImpl.h"

#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace
{
// A limit for failing runs only; a passing test goes on as soon as its timers have fired.
const unsigned TestTimeoutMs = 10000;

class LoopThread : public MTthreadImpl
{
public:
   explicit LoopThread(MTqueue& Queue) : Queue(Queue) {}
   ~LoopThread() override
   {
      // The loop must be told to quit before the wait, and the thread must have left it before the
      // queue is destroyed.
      Queue.quit();
      wait(TestTimeoutMs);
   }
   void run() override { Queue.runMessageLoop(); }
   MTqueue& Queue;
};

// Records the timers that fired, in order, and on which thread.
struct FireLog
{
   // Guards both vectors, which the loop thread fills while the test thread reads.
   std::mutex Lock;
   std::vector<int> Fired;
   std::vector<uint64_t> Threads;
   MTevent Changed;

   void add(int Id)
   {
      {
         std::lock_guard<std::mutex> Hold(Lock);
         Fired.push_back(Id);
         Threads.push_back(MTthread::currentThreadId());
      }
      // Signalled after the lock is released, so the woken thread can take it at once.
      Changed.signal();
   }
   size_t count()
   {
      std::lock_guard<std::mutex> Hold(Lock);
      return Fired.size();
   }
   // True once Count timers have fired within the time-out.
   bool waitFor(size_t Count)
   {
      // Counts again after every wake-up, since one signal may stand for several firings. The
      // time-out applies to each wait, not to the whole, and the last count catches a firing that
      // came just as it ran out.
      while (count() < Count)
      {
         if (!Changed.waitWithTimeout(TestTimeoutMs))
            return count() >= Count;
      }
      return true;
   }
   std::vector<int> fired()
   {
      std::lock_guard<std::mutex> Hold(Lock);
      return Fired;
   }
};

class Callback : public COLrunnable
{
public:
   // Restarts its timer Repeats more times after each firing.
   Callback(FireLog& Log, int Id, EVNtimer* pTimer = nullptr, int Repeats = 0)
       : Log(Log), Id(Id), pTimer(pTimer), Repeats(Repeats)
   {
   }
   void run() override
   {
      Log.add(Id);
      // Restarts the timer from inside its own callback. With Repeats at 2 the test is true for 2
      // and 1, then false for 0: two restarts, three firings.
      if (pTimer && Repeats-- > 0)
         pTimer->start(pTimer->interval());
   }
   COLrunnable* clone() const override { return nullptr; }

private:
   FireLog& Log;
   int Id;
   EVNtimer* pTimer;
   int Repeats;
};

class ThrowingCallback : public COLrunnable
{
public:
   explicit ThrowingCallback(FireLog& Log) : Log(Log) {}
   void run() override
   {
      // Recorded before the throw, so the test can see that the callback ran.
      Log.add(-1);
      throw COLerror("callback failed", 0x80000100);
   }
   COLrunnable* clone() const override { return nullptr; }

private:
   FireLog& Log;
};

struct TimerFixture : testing::Test
{
   FireLog Log;
   MTqueue Queue;
   // Declared last and so destroyed first: the loop ends while the queue and the log it uses still
   // exist.
   LoopThread Loop{Queue};
   void SetUp() override { Loop.start("timer test loop"); }
};
} // namespace

TEST(EVNtime, AddAndCompare)
{
   // 10.999 s plus 1 ms must carry into the seconds and give exactly 11.000000.
   timeval T = {10, 999000};
   EVNtime::addMilliseconds(T, 1);
   EXPECT_EQ(T.tv_sec, 11);
   EXPECT_EQ(T.tv_usec, 0);
   EVNtime::addMilliseconds(T, 2500);
   EXPECT_EQ(T.tv_sec, 13);
   EXPECT_EQ(T.tv_usec, 500000);
   // 13.5 s less 1.7 s needs a borrow: the microseconds would be -200000, so one second is taken
   // and 11.8 s remains.
   EVNtime::addMilliseconds(T, -1700);
   EXPECT_EQ(T.tv_sec, 11);
   EXPECT_EQ(T.tv_usec, 800000);
   timeval A = {5, 1}, B = {5, 2}, C = {6, 0};
   EXPECT_EQ(EVNtime::compare(A, B), -1);
   EXPECT_EQ(EVNtime::compare(B, A), 1);
   EXPECT_EQ(EVNtime::compare(A, A), 0);
   // The seconds decide first: C is later although its microseconds are fewer.
   EXPECT_EQ(EVNtime::compare(C, B), 1);
}

TEST_F(TimerFixture, TimersFireInExpiryOrderOnTheQueueThread)
{
   EVNtimerDispatcher Dispatcher(&Queue);
   EVNtimer Late(&Dispatcher), Early(&Dispatcher), Middle(&Dispatcher);
   Late.setCallback(new Callback(Log, 3));
   Early.setCallback(new Callback(Log, 1));
   Middle.setCallback(new Callback(Log, 2));
   EXPECT_EQ(Dispatcher.countOfTimer(), 3);
   // Started in the order 3, 1, 2, so neither the order of starting nor that of registering gives
   // the expected 1, 2, 3.
   Late.start(400);
   Early.start(10);
   Middle.start(200);
   EXPECT_TRUE(Late.isSet());
   ASSERT_TRUE(Log.waitFor(3));
   EXPECT_EQ(Log.fired(), (std::vector<int>{1, 2, 3}));
   // The wait ends as soon as the last callback has logged, perhaps before it returns, so the
   // timer has to be unset before its callback runs.
   EXPECT_FALSE(Late.isSet());
   std::lock_guard<std::mutex> Hold(Log.Lock);
   for (uint64_t Id : Log.Threads)
      EXPECT_EQ(Id, (uint64_t)Loop.handle());
}

TEST_F(TimerFixture, EqualIntervalsFireInStartOrder)
{
   EVNtimerDispatcher Dispatcher(&Queue);
   EVNtimer A(&Dispatcher), B(&Dispatcher), C(&Dispatcher);
   A.setCallback(new Callback(Log, 1));
   B.setCallback(new Callback(Log, 2));
   C.setCallback(new Callback(Log, 3));
   A.start(20);
   B.start(20);
   // Equal intervals must not reorder timers: the one started first fires first.
   C.start(20);
   ASSERT_TRUE(Log.waitFor(3));
   EXPECT_EQ(Log.fired(), (std::vector<int>{1, 2, 3}));
}

TEST_F(TimerFixture, RepeatingTimerRestartsFromItsCallback)
{
   EVNtimerDispatcher Dispatcher(&Queue);
   EVNtimer Repeating(&Dispatcher), Sentinel(&Dispatcher);
   Repeating.setCallback(new Callback(Log, 1, &Repeating, 2)); // fires three times
   Repeating.start(5);
   ASSERT_TRUE(Log.waitFor(3));
   // Started after the third firing and later than any further expiry could be.
   Sentinel.setCallback(new Callback(Log, 9));
   // 5 + 100 = 105 ms, so a wrong fourth firing after 5 ms would be logged before the 9.
   Sentinel.start(Repeating.interval() + 100);
   ASSERT_TRUE(Log.waitFor(4));
   EXPECT_EQ(Log.fired(), (std::vector<int>{1, 1, 1, 9}));
   EXPECT_FALSE(Repeating.isSet());
}

TEST_F(TimerFixture, RestartBeforeExpiryFiresOnceAndCancelFiresNever)
{
   EVNtimerDispatcher Dispatcher(&Queue);
   EVNtimer Restarted(&Dispatcher), Cancelled(&Dispatcher), Sentinel(&Dispatcher);
   Restarted.setCallback(new Callback(Log, 1));
   Cancelled.setCallback(new Callback(Log, 2));
   Sentinel.setCallback(new Callback(Log, 9));
   Restarted.start(30);
   Cancelled.start(10);
   // Replaces the expiry at 30 ms. If the first start still counted, 1 would be logged twice
   // before the sentinel at 300 ms.
   Restarted.start(40);
   Cancelled.cancel();
   EXPECT_FALSE(Cancelled.isSet());
   Sentinel.start(300);
   ASSERT_TRUE(Log.waitFor(2));
   EXPECT_EQ(Log.fired(), (std::vector<int>{1, 9}));
}

TEST(EVNtimerDispatcher, StaleExpiriesDoNothing)
{
   // No loop runs: the expiries are fired by hand, as the queue thread would.
   MTqueue Queue;
   FireLog Log;
   EVNtimerDispatcher Dispatcher(&Queue);
   EVNtimer Timer(&Dispatcher);
   Timer.setCallback(new Callback(Log, 1));
   Timer.start(60000); // generation 1
   Timer.cancel();     // generation 2: the expiry of the start is stale
   // Each start and cancel raises the generation by one, and an expiry runs the callback only if
   // it carries the current one. This is how an expiry already in the queue is made harmless.
   Dispatcher.fire(&Timer, 1);
   EXPECT_EQ(Log.count(), 0u);
   Timer.start(60000); // generation 3
   Dispatcher.fire(&Timer, 2);
   EXPECT_EQ(Log.count(), 0u);
   Dispatcher.fire(&Timer, 3);
   EXPECT_EQ(Log.count(), 1u);
   EXPECT_FALSE(Timer.isSet());
   // A timer the dispatcher does not know is ignored.
   EVNtimer Stranger(nullptr);
   Dispatcher.fire(&Stranger, 0);
   EXPECT_EQ(Log.count(), 1u);
}

TEST_F(TimerFixture, ACallbackErrorIsSwallowed)
{
   EVNtimerDispatcher Dispatcher(&Queue);
   EVNtimer Failing(&Dispatcher), After(&Dispatcher);
   Failing.setCallback(new ThrowingCallback(Log));
   After.setCallback(new Callback(Log, 2));
   Failing.start(5);
   After.start(10);
   // The second timer can fire only if the first one's error did not end the queue's loop.
   ASSERT_TRUE(Log.waitFor(2));
   EXPECT_EQ(Log.fired(), (std::vector<int>{-1, 2}));
}

TEST(EVNtimerDispatcher, DestroyingTheDispatcherDetachesItsTimers)
{
   MTqueue Queue;
   FireLog Log;
   EVNtimer* pTimer;
   {
      EVNtimerDispatcher Dispatcher(&Queue);
      // On the heap so that it outlives the dispatcher, which is destroyed at the end of this
      // block.
      pTimer = new EVNtimer(&Dispatcher);
      pTimer->setCallback(new Callback(Log, 1));
      pTimer->start(60000);
      EXPECT_TRUE(pTimer->isSet());
   }
   EXPECT_FALSE(pTimer->isSet());
   pTimer->start(10); // detached: only marked set
   EXPECT_TRUE(pTimer->isSet());
   // Start and cancel must both work without a dispatcher; the cancel leaves the timer unset
   // before it is deleted.
   pTimer->cancel();
   delete pTimer;
   EXPECT_EQ(Log.count(), 0u);
}

TEST(EVNtimerDispatcher, UnregisteringASetTimerFails)
{
   MTqueue Queue;
   EVNtimerDispatcher Dispatcher(&Queue);
   EVNtimer Timer(&Dispatcher);
   Timer.start(60000);
   try
   {
      Dispatcher.unregisterTimer(&Timer);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.description(), "Failed precondition: pTimer->isSet() == false");
      EXPECT_EQ(Error.code(), 0x80000100u);
   }
   // The refused call changed nothing: the timer is still registered, and its destructor has to
   // deal with a timer that is set.
   EXPECT_EQ(Dispatcher.countOfTimer(), 1);
}

TEST_F(TimerFixture, ATimerDestroyedBeforeItsExpiryRunsNeverFires)
{
   EVNtimerDispatcher Dispatcher(&Queue);
   EVNtimer Sentinel(&Dispatcher);
   Sentinel.setCallback(new Callback(Log, 9));
   {
      EVNtimer Doomed(&Dispatcher);
      Doomed.setCallback(new Callback(Log, 1));
      // The timer is destroyed while its expiry is pending, which must also unregister it. The
      // sentinel's 50 ms lie well after these 5, so a late firing would show up as a 1 in the log.
      Doomed.start(5);
   }
   EXPECT_EQ(Dispatcher.countOfTimer(), 1);
   Sentinel.start(50);
   ASSERT_TRUE(Log.waitFor(1));
   EXPECT_EQ(Log.fired(), (std::vector<int>{9}));
}
