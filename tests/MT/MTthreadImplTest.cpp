/*
 * Checks the life of a thread object: start, run, join and start again. The handle is zero without
 * a thread and nonzero from start() until a wait succeeds, so a timed-out wait leaves the thread
 * joinable. Further tests cover misuse, errors that escape run(), stop requests and the registry
 * of running threads. Events hold a thread at a known point while the test looks at it.
 */
#include "MTtestSupport.h"
#include "MTthreadDebug.h"

#include "COLerror.h"

#include <atomic>
#include <gtest/gtest.h>

TEST(MTthreadImpl, StartsRunsAndJoins)
{
   std::atomic<int> Runs{0};
   MTevent Ran;
   FunctionThread Thread([&](FunctionThread&) {
      ++Runs;
      Ran.signal();
   });
   EXPECT_EQ(Thread.handle(), (pthread_t)0);
   Thread.start("worker");
   EXPECT_NE(Thread.handle(), (pthread_t)0);
   ASSERT_TRUE(Ran.waitWithTimeout(TestTimeoutMs));
   ASSERT_TRUE(Thread.wait(TestTimeoutMs));
   // A successful wait clears the handle, which is what allows another start; the name stays
   // readable.
   EXPECT_EQ(Thread.handle(), (pthread_t)0);
   EXPECT_EQ(Runs.load(), 1);
   EXPECT_EQ(Thread.threadName(), "worker");

   // After a join the object can run again.
   Thread.start("worker again");
   ASSERT_TRUE(Thread.wait(TestTimeoutMs));
   EXPECT_EQ(Runs.load(), 2);
}

TEST(MTthreadImpl, WaitWithoutThreadReturnsAtOnce)
{
   FunctionThread Thread([](FunctionThread&) {});
   // Without a thread there is nothing to wait for, so even a zero time-out counts as success.
   EXPECT_TRUE(Thread.wait(0));
   EXPECT_TRUE(Thread.wait());
}

TEST(MTthreadImpl, StartedTwiceFailsAndTimedWaitLeavesItJoinable)
{
   // Declared before the thread, whose destructor waits for a body that still uses the gate.
   MTstickyEvent Gate;
   FunctionThread Thread([&](FunctionThread&) { Gate.waitWithTimeout(TestTimeoutMs); });
   Thread.start("gated");
   try
   {
      Thread.start("gated");
      ADD_FAILURE() << "second start did not throw";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.description(), "Thread ALREADY started.");
      EXPECT_EQ(Error.code(), 0x80000500u);
   }
   // Still running: a zero wait times out and the thread stays joinable.
   EXPECT_FALSE(Thread.wait(0));
   // The failed second start and the time-out must both leave the first thread's handle in place.
   EXPECT_NE(Thread.handle(), (pthread_t)0);
   Gate.signal();
   EXPECT_TRUE(Thread.wait(0xFFFFFFFF));
   EXPECT_EQ(Thread.handle(), (pthread_t)0);
}

TEST(MTthreadImpl, ThreadMustNotWaitOnItself)
{
   COLstring Caught;
   unsigned Code = 0;
   // The body receives its own thread object and catches the error itself; otherwise it would go
   // to onException.
   FunctionThread Thread([&](FunctionThread& Self) {
      try
      {
         Self.wait();
      }
      catch (const COLerror& Error)
      {
         Caught = Error.description();
         Code = Error.code();
      }
   });
   Thread.start("self");
   ASSERT_TRUE(Thread.wait(TestTimeoutMs));
   // The strings are plain variables, read here after the join, when the body can no longer write
   // them.
   EXPECT_EQ(Caught, "Threads must not wait on themselves in their own run() methods!!!");
   EXPECT_EQ(Code, 0x80000100u);
}

namespace
{
class ThrowingThread : public MTthreadImpl
{
public:
   // The wait belongs in this destructor, because Seen and the override of onException are gone by
   // the time the base destructor runs.
   ~ThrowingThread() override { wait(TestTimeoutMs); }
   void run() override { throw COLerror("run failed", 0x80000100); }
   void onException(const COLerror& Error) override { Seen = Error.description(); }
   COLstring Seen;
};

class PollingThread : public MTthreadImpl
{
public:
   ~PollingThread() override
   {
      // The request comes before the signal. In the other order the loop could wake, find no
      // request and sleep again for up to the full time-out.
      requestStop();
      Wake.signal();
      wait(TestTimeoutMs);
   }
   void run() override
   {
      Started.signal();
      // A signal sent between this check and the wait is not lost, since the event keeps it until
      // a wait takes it.
      while (!stopRequested())
         Wake.waitWithTimeout(TestTimeoutMs);
   }
   MTevent Started;
   MTevent Wake;
};
} // namespace

TEST(MTthreadImpl, ErrorEscapingRunGoesToOnException)
{
   ThrowingThread Thread;
   Thread.start("thrower");
   ASSERT_TRUE(Thread.wait(TestTimeoutMs));
   EXPECT_EQ(Thread.Seen, "run failed");
}

TEST(MTthreadImpl, RunLoopEndsOnStopRequest)
{
   PollingThread Thread;
   Thread.start("poller");
   // Makes sure run() has begun, so the stop request meets a running loop.
   ASSERT_TRUE(Thread.Started.waitWithTimeout(TestTimeoutMs));
   EXPECT_FALSE(Thread.stopRequested());
   Thread.requestStop();
   Thread.Wake.signal();
   EXPECT_TRUE(Thread.wait(TestTimeoutMs));
}

TEST(MTthreadImpl, RunningThreadIsRegistered)
{
   MTstickyEvent Gate;
   MTevent Running;
   // Needs no atomic: it is written before Running is signalled and read after the wait for that
   // signal.
   uint64_t Id = 0;
   FunctionThread Thread([&](FunctionThread&) {
      Id = MTthread::currentThreadId();
      Running.signal();
      Gate.waitWithTimeout(TestTimeoutMs);
   });
   Thread.start("registered");
   ASSERT_TRUE(Running.waitWithTimeout(TestTimeoutMs));

   COLvector<MTthreadDebugInfo> Records;
   MTthreadDebug::instance().snapshot(Records);
   // The record is searched by id, because other threads may be registered too; for the same
   // reason the count is tested as at least one.
   int Found = -1;
   for (int i = 0; i < Records.size(); ++i)
   {
      if (Records[i].ThreadId == Id)
         Found = i;
   }
   ASSERT_GE(Found, 0);
   EXPECT_EQ(Records[Found].Name, "registered");
   EXPECT_GE(MTthreadDebug::instance().count(), 1u);

   Gate.signal();
   ASSERT_TRUE(Thread.wait(TestTimeoutMs));
   COLvector<MTthreadDebugInfo> After;
   MTthreadDebug::instance().snapshot(After);
   // The join has ended the thread, so its record must be gone from a new snapshot.
   for (int i = 0; i < After.size(); ++i)
      EXPECT_NE(After[i].ThreadId, Id);
}

TEST(MTthread, IdentityOfTheCallingThread)
{
   // The test's own thread was not started through a FunctionThread here, yet its identity is
   // available.
   EXPECT_EQ(MTthread::current().handle(), pthread_self());
   EXPECT_EQ(MTthread::currentThreadId(), (uint64_t)pthread_self());
   MTthread Copy(MTthread::current());
   MTthread Other;
   EXPECT_EQ(Other.handle(), (pthread_t)0);
   // Copying and assigning carry over the handle of the same thread; a default object has the
   // handle zero.
   Other = Copy;
   EXPECT_EQ(Other.handle(), pthread_self());
}
