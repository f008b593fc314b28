/*
 * Checks that a queue runs posted messages in order on its loop thread and deletes them whether
 * they run, fail or are dropped. Test messages write into a Journal what ran and how often one was
 * deleted. Events hold the loop inside a message where a test needs a fixed order of steps.
 * Journal vectors are read without the lock once the loop thread has been joined.
 */
#include "MTdispatcher.h"
#include "MTtestSupport.h"

#include "COLerror.h"
#include "COLrunnable.h"

#include <atomic>
#include <mutex>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Records what ran, on which thread, and how many messages were deleted.
struct Journal
{
   // Guards Ran and Threads. Deleted is atomic instead, because destructors count without taking
   // the lock.
   std::mutex Lock;
   std::vector<int> Ran;
   std::vector<uint64_t> Threads;
   std::atomic<int> Deleted{0};
   MTevent Changed;
};

class Note : public COLrunnable
{
public:
   Note(Journal& J, int Value) : J(J), Value(Value) {}
   ~Note() override { ++J.Deleted; }
   void run() override
   {
      {
         // The inner block releases the lock before the signal, so a woken thread does not run
         // into it.
         std::lock_guard<std::mutex> Hold(J.Lock);
         J.Ran.push_back(Value);
         J.Threads.push_back(MTthread::currentThreadId());
      }
      J.Changed.signal();
   }
   // A copy shares the journal, so its deletion is counted as well.
   COLrunnable* clone() const override { return new Note(J, Value); }

private:
   Journal& J;
   int Value;
};

class Failing : public COLrunnable
{
public:
   explicit Failing(Journal& J) : J(J) {}
   ~Failing() override { ++J.Deleted; }
   void run() override { throw COLerror("message failed", 0x80000100); }
   COLrunnable* clone() const override { return nullptr; }

private:
   Journal& J;
};

// Keeps the loop busy: Started tells the test that the message is running, and Gate lets it
// finish. It does not add to the deletion count.
class Blocker : public COLrunnable
{
public:
   Blocker(MTevent& Started, MTstickyEvent& Gate) : Started(Started), Gate(Gate) {}
   void run() override
   {
      Started.signal();
      Gate.waitWithTimeout(TestTimeoutMs);
   }
   COLrunnable* clone() const override { return nullptr; }

private:
   MTevent& Started;
   MTstickyEvent& Gate;
};

class TestDispatcher : public MTdispatcher
{
};
} // namespace

TEST(MTqueue, QuitReturnsAfterTheMessagesPostedBefore)
{
   // The queue is declared before the dispatcher and so destroyed after it, which an attached
   // dispatcher needs when it unbinds.
   MTqueue Queue;
   Journal J;
   TestDispatcher Dispatcher;
   Dispatcher.attach(&Queue);
   Dispatcher.post(new Note(J, 1));
   Dispatcher.post(new Note(J, 2));
   Dispatcher.post(new Note(J, 3));
   // Quit takes its place in line like a message, so the three notes already posted run first.
   Queue.quit();
   Dispatcher.post(new Note(J, 4)); // behind the quit: not run by this loop

   LoopThread Loop(Queue);
   Loop.start("loop");
   ASSERT_TRUE(Loop.wait(TestTimeoutMs));
   EXPECT_EQ(J.Ran, (std::vector<int>{1, 2, 3}));
   // Note 4 is still waiting in the queue and has not been deleted yet.
   EXPECT_EQ(J.Deleted.load(), 3);
   for (uint64_t Id : J.Threads)
      EXPECT_NE(Id, MTthread::currentThreadId());

   // The loop can be run again; it picks up where it stopped.
   Loop.start("loop again");
   // stop() posts a second quit behind note 4, so that note runs before the loop ends.
   ASSERT_TRUE(Loop.stop());
   EXPECT_EQ(J.Ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST(MTqueue, DispatcherIdsCountUpAndAreNeverReused)
{
   MTqueue Queue;
   TestDispatcher* First = new TestDispatcher;
   TestDispatcher Second;
   First->attach(&Queue);
   Second.attach(&Queue);
   EXPECT_EQ(First->dispatcherId(), 1);
   EXPECT_EQ(Second.dispatcherId(), 2);
   EXPECT_EQ(Queue.dispatcherFor(1), First);
   delete First;
   // The id of a deleted dispatcher finds nothing, and Third below gets 3 rather than the free
   // number 1. A late message therefore cannot reach a newer dispatcher by its old id.
   EXPECT_EQ(Queue.dispatcherFor(1), nullptr);
   TestDispatcher Third;
   Third.attach(&Queue);
   EXPECT_EQ(Third.dispatcherId(), 3);
   EXPECT_EQ(&Third.queue(), &Queue);
}

TEST(MTqueue, MessagesOfADestroyedDispatcherAreDeletedUnrun)
{
   MTqueue Queue;
   Journal J;
   MTevent Started;
   MTstickyEvent Gate;
   TestDispatcher Keeper;
   Keeper.attach(&Queue);
   LoopThread Loop(Queue);
   Loop.start("loop");

   // Hold the loop inside a message while the doomed dispatcher posts and dies.
   Keeper.post(new Blocker(Started, Gate));
   // Once the blocker is running, the notes posted below must stay queued until Gate opens.
   ASSERT_TRUE(Started.waitWithTimeout(TestTimeoutMs));
   {
      // The block destroys this dispatcher while both its notes are still waiting.
      TestDispatcher Doomed;
      Doomed.attach(&Queue);
      Doomed.post(new Note(J, 1));
      Doomed.post(new Note(J, 2));
   }
   Keeper.post(new Note(J, 3));
   Gate.signal();
   ASSERT_TRUE(Loop.stop());
   EXPECT_EQ(J.Ran, (std::vector<int>{3}));
   // Two notes deleted without running and one deleted after it ran.
   EXPECT_EQ(J.Deleted.load(), 3);
}

TEST(MTqueue, AFailingMessageIsReportedAndTheLoopGoesOn)
{
   MTqueue Queue;
   Journal J;
   TestDispatcher Dispatcher;
   Dispatcher.attach(&Queue);
   Dispatcher.post(new Failing(J));
   Dispatcher.post(new Note(J, 7));
   LoopThread Loop(Queue);
   // Capturing has to begin before the loop can write its report, and it is read after stop() so
   // that the report is complete.
   testing::internal::CaptureStderr();
   Loop.start("loop");
   // The signal comes from note 7, which lies behind the failing message, so the loop has survived
   // the error.
   ASSERT_TRUE(J.Changed.waitWithTimeout(TestTimeoutMs));
   ASSERT_TRUE(Loop.stop());
   std::string Report = testing::internal::GetCapturedStderr();
   EXPECT_NE(Report.find("Exception caught in MTqueue::runMessageLoop:\n"), std::string::npos);
   EXPECT_NE(Report.find("Description: message failed"), std::string::npos);
   EXPECT_EQ(J.Ran, (std::vector<int>{7}));
   EXPECT_EQ(J.Deleted.load(), 2);
}

TEST(MTqueue, ItemsPostedFromManyThreadsAllRun)
{
   MTqueue Queue;
   Journal J;
   TestDispatcher Dispatcher;
   Dispatcher.attach(&Queue);
   LoopThread Loop(Queue);
   Loop.start("loop");
   auto Producer = [&](int Base) {
      // Base is captured by value because it is a parameter of Producer and is gone when the
      // thread runs the returned function.
      return [&, Base](FunctionThread&) {
         for (int i = 0; i < 100; ++i)
            Dispatcher.post(new Note(J, Base + i));
      };
   };
   {
      FunctionThread A(Producer(0)), B(Producer(1000));
      A.start("a");
      B.start("b");
      ASSERT_TRUE(A.wait(TestTimeoutMs));
      ASSERT_TRUE(B.wait(TestTimeoutMs));
   }
   // Both producers have been joined, so the quit lies behind all 200 messages.
   ASSERT_TRUE(Loop.stop());
   ASSERT_EQ(J.Ran.size(), 200u);
   // Each producer's messages keep their order.
   int LastA = -1, LastB = 999;
   for (int Value : J.Ran)
   {
      // Values below 1000 come from the first producer. Starting at -1 and 999 makes 0 and 1000
      // the first values expected, so a lost, repeated or swapped message shows up.
      int& Last = Value < 1000 ? LastA : LastB;
      EXPECT_EQ(Value, Last + 1);
      Last = Value;
   }
}

TEST(MTqueue, UnbindingWaitsForTheDispatchersRunningMessage)
{
   MTqueue Queue;
   MTevent Started;
   MTstickyEvent Gate;
   MTstickyEvent Unbound;
   TestDispatcher* pDispatcher = new TestDispatcher;
   pDispatcher->attach(&Queue);
   LoopThread Loop(Queue);
   Loop.start("loop");
   pDispatcher->post(new Blocker(Started, Gate));
   ASSERT_TRUE(Started.waitWithTimeout(TestTimeoutMs));

   // Binding another dispatcher meanwhile does not wait.
   TestDispatcher Other;
   Other.attach(&Queue);

   // The delete blocks while the message runs, so it needs its own thread; the test thread must
   // stay free to open Gate.
   FunctionThread Destroyer([&](FunctionThread&) {
      delete pDispatcher;
      Unbound.signal();
   });
   Destroyer.start("destroyer");
   EXPECT_FALSE(Unbound.waitWithTimeout(50)); // the message still runs
   // Lets the blocker return, after which the delete can finish.
   Gate.signal();
   EXPECT_TRUE(Unbound.waitWithTimeout(TestTimeoutMs));
   EXPECT_TRUE(Destroyer.wait(TestTimeoutMs));
}
