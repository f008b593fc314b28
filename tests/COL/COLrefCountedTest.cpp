#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLref.h"
#include "../../src/COL/COLrefCounted.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::atomic<int> Destroyed{0};

struct Counted : COLrefCounted
{
   ~Counted() override { ++Destroyed; }
};
} // namespace

// Objects that different threads hold at once (a definition's life token shared by tables that
// two threads use): no count is lost, and the last release destroys the object once.
TEST(COLrefCounted, CountsReferencesTakenOnSeveralThreadsAtOnce)
{
   Destroyed = 0;
   auto* pShared = new Counted;
   COLref<Counted> Held(pShared);
   std::vector<std::thread> Threads;
   for (int Thread = 0; Thread < 4; ++Thread)
      Threads.emplace_back([pShared] {
         for (int Round = 0; Round < 100000; ++Round)
         {
            COLref<Counted> Mine(pShared);
            COLref<Counted> Copy(Mine);
         }
      });
   for (std::thread& Thread : Threads)
      Thread.join();
   EXPECT_EQ(1, pShared->referenceCount());
   EXPECT_EQ(0, Destroyed.load());
   Held = nullptr;
   EXPECT_EQ(1, Destroyed.load());
}

// The last holder may be on any thread: each thread drops its own reference, and exactly one of
// them destroys the object.
TEST(COLrefCounted, TheLastReleaseOnAnyThreadDestroysOnce)
{
   Destroyed = 0;
   for (int Round = 0; Round < 2000; ++Round)
   {
      auto* pShared = new Counted;
      pShared->AddRef();
      pShared->AddRef();
      std::thread Other([pShared] { pShared->Release(); });
      pShared->Release();
      Other.join();
   }
   EXPECT_EQ(2000, Destroyed.load());
}

TEST(COLrefCounted, ReleasingAnUnreferencedObjectIsAFailedPrecondition)
{
   Counted Object;
   try
   {
      Object.Release();
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_NE(std::string(Error.description().c_str()).find("m_CountOfRef > 0"), std::string::npos);
   }
}

// The host's references are its own: an object an owner holds is not the host's to release
// until the host takes a reference, and a refused release changes nothing.
TEST(COLrefCounted, RefusesAHostReleaseWithoutAHostReference)
{
   Destroyed = 0;
   auto* pOwned = new Counted;
   COLref<Counted> Owner(pOwned);
   EXPECT_FALSE(pOwned->hostRelease());
   EXPECT_EQ(1, pOwned->referenceCount());
   pOwned->hostAddRef();
   EXPECT_EQ(2, pOwned->referenceCount());
   EXPECT_TRUE(pOwned->hostRelease());
   EXPECT_FALSE(pOwned->hostRelease());
   EXPECT_EQ(1, pOwned->referenceCount());
   EXPECT_EQ(0, Destroyed.load());
   // The host's last reference, once the owner let go, destroys the object.
   pOwned->hostAddRef();
   Owner = nullptr;
   EXPECT_TRUE(pOwned->hostRelease());
   EXPECT_EQ(1, Destroyed.load());
}
