/*
 * Tests two things: a queue that passes integers between threads in arrival order, and runnables
 * that bind an object to a member function and its arguments. In the threaded test the main thread
 * and the popper share one state object, and counters tell the main thread how far the popper has
 * got before it pushes more.
 */
#include "COLqueue.h"
#include "COLrunnable.h"
#include "COLthread.h"
#include "COLthreadTestSupport.h"

#include <gtest/gtest.h>

TEST(COLqueue, FirstInFirstOut)
{
   COLqueue<int> Queue;
   EXPECT_EQ(Queue.size(), 0u);
   for (int i = 1; i <= 10; ++i)
      Queue.push(i);
   EXPECT_EQ(Queue.size(), 10u);
   for (int i = 1; i <= 10; ++i)
      EXPECT_EQ(Queue.pop(), i);
   EXPECT_EQ(Queue.size(), 0u);
}

namespace
{
// Sum is a plain int: only the popper writes it, and the test reads it only after join.
struct PopperState
{
   COLqueue<int> Queue;
   TestCounter Waiting;
   TestCounter Popped;
   int Sum = 0;
};

void* popThree(void* pArgument)
{
   PopperState* State = static_cast<PopperState*>(pArgument);
   // Counted before the first pop, so the test knows that the thread runs, not that it already
   // blocks.
   State->Waiting.add();
   for (int i = 0; i < 3; ++i)
   {
      State->Sum += State->Queue.pop();
      State->Popped.add();
   }
   return nullptr;
}
} // namespace

TEST(COLqueue, PopBlocksUntilAnotherThreadPushes)
{
   PopperState State;
   COLthread Popper;
   Popper.start(&popThree, &State);
   ASSERT_TRUE(State.Waiting.waitFor(1));
   EXPECT_EQ(State.Popped.value(), 0);
   State.Queue.push(1);
   ASSERT_TRUE(State.Popped.waitFor(1));
   State.Queue.push(2);
   State.Queue.push(3);
   bool AllPopped = State.Popped.waitFor(3);
   if (!AllPopped) // unblock the thread so that join returns
      for (int i = 0; i < 3; ++i)
         State.Queue.push(0);
   Popper.join();
   ASSERT_TRUE(AllPopped);
   EXPECT_EQ(State.Sum, 6);
}

namespace
{
class Target
{
public:
   void none() { Calls += 1; }
   void one(int A) { Calls += A; }
   // The arguments 2 and "x" add 2 * 100 + 1 = 201, which takes Calls from 6 to 207.
   void two(int A, const char* B) { Calls += A * 100 + (B ? 1 : 0); }
   virtual void overridden() { Calls = -1; }
   virtual ~Target() {}
   int Calls = 0;
};

class Derived : public Target
{
public:
   void overridden() override { Calls = 42; }
};
} // namespace

TEST(COLrunnable, BoundMemberCallsRunWithTheirArguments)
{
   Target T;
   COLrunnableMethod0<Target>(&T, &Target::none).run();
   EXPECT_EQ(T.Calls, 1);
   COLrunnableMethod1<Target, int>(&T, &Target::one, 5).run();
   EXPECT_EQ(T.Calls, 6);
   COLrunnableMethod2<Target, int, const char*> Two(&T, &Target::two, 2, "x");
   COLrunnable* Copy = Two.clone();
   Copy->runAndDelete(); // runs and deletes the copy
   EXPECT_EQ(T.Calls, 207);

   Derived D;
   // A pointer to a virtual member dispatches on the object's real type, so Derived sets 42
   // although Target is named.
   COLrunnableMethod0<Target>(&D, &Target::overridden).run();
   EXPECT_EQ(D.Calls, 42);

   // A null object or member does nothing.
   COLrunnableMethod0<Target>(nullptr, &Target::none).run();
   COLrunnableMethod1<Target, int>(&T, nullptr, 5).run();
   EXPECT_EQ(T.Calls, 207);
}
