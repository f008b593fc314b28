/*
 * Follows a COLthread from not started to finished, and checks its sleep calls and the per-thread
 * values of COLthreadKey. The entry functions get a state struct through their void pointer and
 * record in it what they see. The tests read those plain fields only after join(), which makes the
 * other thread's writes visible.
 */
#include "COLthread.h"
#include "COLthreadTestSupport.h"

#include <chrono>
#include <gtest/gtest.h>

namespace
{
struct EntryState
{
   TestCounter Runs;
   COLthreadID Id = 0;
};

void* recordRun(void* pArgument)
{
   EntryState* State = static_cast<EntryState*>(pArgument);
   State->Id = COLthread::getCurrentThreadID();
   State->Runs.add();
   return nullptr;
}
} // namespace

TEST(COLthread, RunsTheEntryOnceAndJoins)
{
   EntryState State;
   COLthread Thread;
   EXPECT_EQ(Thread.state(), COLthread::kNOT_STARTED);
   EXPECT_EQ(Thread.handle(), (pthread_t)0);
   Thread.start(&recordRun, &State);
   EXPECT_EQ(Thread.state(), COLthread::kSTARTED);
   // A second start on a started thread does nothing.
   Thread.start(&recordRun, &State);
   Thread.join();
   EXPECT_EQ(Thread.state(), COLthread::kFINISHED);
   EXPECT_EQ(State.Runs.value(), 1);
   EXPECT_EQ(State.Id, (COLthreadID)Thread.handle());
   EXPECT_NE(State.Id, COLthread::getCurrentThreadID());
   // Nor on a finished one.
   Thread.start(&recordRun, &State);
   EXPECT_EQ(Thread.state(), COLthread::kFINISHED);
   EXPECT_EQ(State.Runs.value(), 1);
}

TEST(COLthread, SleepOfANegativeTimeReturnsAtOnce)
{
   auto Start = std::chrono::steady_clock::now();
   COLthread::sleep(-1.5);
   COLthread::sleep(0);
   COLthread::yield();
   // The bound is below the 1.5 seconds passed above, so a sleep that ignored the sign would fail.
   EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(1));
}

namespace
{
struct KeyState
{
   COLthreadKey* pKey;
   // Starts non-null, so the null expected later can only come from get() in the new thread.
   void* SeenBefore = (void*)1;
   void* SeenAfter = nullptr;
};

void* useKey(void* pArgument)
{
   KeyState* State = static_cast<KeyState*>(pArgument);
   State->SeenBefore = State->pKey->get();
   State->pKey->set(State);
   State->SeenAfter = State->pKey->get();
   return nullptr;
}
} // namespace

TEST(COLthreadKey, ValuesArePerThread)
{
   COLthreadKey Key(true);
   int Mine = 0;
   Key.set(&Mine);
   KeyState State;
   State.pKey = &Key;
   COLthread Thread;
   Thread.start(&useKey, &State);
   Thread.join();
   EXPECT_EQ(State.SeenBefore, nullptr);
   EXPECT_EQ(State.SeenAfter, &State);
   // The other thread's set() on the same key must leave this thread's value alone.
   EXPECT_EQ(Key.get(), &Mine);
}
