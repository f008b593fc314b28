/*
 * Tests the locking primitives: a mutex its owner may take repeatedly, a call that runs once per
 * control, and atomic operations on a 32-bit integer. The mutex is probed from a second thread, as
 * its owner would succeed at any time.
 */
#include "../../src/COL/COLatomic.h"
#include "../../src/COL/COLmutex.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

TEST(COLmutex, RecursiveHoldBlocksOtherThreadsUntilFullyReleased)
{
   COLmutex mutex;
   mutex.lock();
   mutex.lock();
   // The third hold; two releases leave one, which must still keep others out.
   EXPECT_TRUE(mutex.tryLock()); // the owner may take it again
   EXPECT_EQ(0, mutex.unlock());
   EXPECT_EQ(0, mutex.unlock());
   auto tryFromOtherThread = [&]
   {
      // The async policy forces a real thread; a deferred call would run in the owner's thread and
      // get the mutex.
      return std::async(std::launch::async,
                        [&]
                        {
                           const bool Taken = mutex.tryLock();
                           if (Taken)
                              mutex.unlock();
                           return Taken;
                        });
   };
   auto held = tryFromOtherThread();
   ASSERT_EQ(std::future_status::ready, held.wait_for(std::chrono::seconds(10)));
   EXPECT_FALSE(held.get()); // still held once
   EXPECT_EQ(0, mutex.unlock());
   auto freed = tryFromOtherThread();
   ASSERT_EQ(std::future_status::ready, freed.wait_for(std::chrono::seconds(10)));
   EXPECT_TRUE(freed.get());
   EXPECT_NE(nullptr, mutex.nativeHandle());
}

namespace
{
int OnceCalls = 0;
void countOnce() { ++OnceCalls; }
} // namespace

TEST(COLonce, RunsOncePerControl)
{
   COLonceControl control = COL_ONCE_INIT;
   COLonce(&control, countOnce);
   COLonce(&control, countOnce);
   EXPECT_EQ(1, OnceCalls);
}

TEST(COLatomic, Operations)
{
   int32_t target = 41;
   EXPECT_EQ(42, COLatomicIncrement(&target));
   EXPECT_EQ(42, COLatomicExchange(&target, 7));
   // The new value comes before the expected one. The old value is returned either way, so a
   // result equal to the expected value means that the exchange took place.
   EXPECT_EQ(7, COLatomicCompareExchange(&target, 9, 8)); // not expected: unchanged
   EXPECT_EQ(7, target);
   EXPECT_EQ(7, COLatomicCompareExchange(&target, 9, 7));
   EXPECT_EQ(9, target);
}
