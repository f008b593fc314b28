#include "../../src/COL/COLobjectPool.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{
struct Small : COLpooled
{
   long long Values[3] = {1, 2, 3};
};

struct Large : COLpooled
{
   char Bytes[1000] = {};
};
} // namespace

// The count of bytes in use follows sizes rounded to 8 bytes, pooled or from the general heap,
// and returns to where it was once everything is freed.
TEST(COLobjectPool, BytesInUseFollowRoundedSizes)
{
   const long long Before = COLobjectBytesInUse();
   void* pOdd = COLallocateObject(13);
   EXPECT_EQ(Before + 16, COLobjectBytesInUse());
   Large* pLarge = new Large;
   EXPECT_EQ(Before + 16 + 1000, COLobjectBytesInUse());
   COLfreeObject(pOdd, 13);
   delete pLarge;
   EXPECT_EQ(Before, COLobjectBytesInUse());
}

// A freed object of a size is the next one handed out for that size on the same thread.
TEST(COLobjectPool, FreedObjectIsReused)
{
   Small* pFirst = new Small;
   delete pFirst;
   Small* pSecond = new Small;
   EXPECT_EQ(static_cast<void*>(pFirst), static_cast<void*>(pSecond));
   EXPECT_EQ(3, pSecond->Values[2]);
   delete pSecond;
}

// Growing a pointer array keeps its entries, clears the new places and doubles the capacity
// until the required count fits.
TEST(COLobjectPool, GrowPointerArrayKeepsEntries)
{
   int Targets[3] = {};
   uint32_t Capacity = 0;
   int** pItems = COLgrowPointerArray<int>(nullptr, Capacity, 1);
   EXPECT_EQ(2u, Capacity);
   pItems[0] = &Targets[0];
   pItems[1] = &Targets[1];
   pItems = COLgrowPointerArray(pItems, Capacity, 7);
   ASSERT_EQ(8u, Capacity);
   EXPECT_EQ(&Targets[0], pItems[0]);
   EXPECT_EQ(&Targets[1], pItems[1]);
   for (uint32_t i = 2; i < Capacity; ++i)
      EXPECT_EQ(nullptr, pItems[i]) << i;
   COLfreeObject(pItems, Capacity * sizeof(int*));
}

// Objects made by threads that have ended are freed by another and reused by later threads
// (the sanitizers see any overlap or use after free).
TEST(COLobjectPool, ObjectsOutliveTheThreadThatMadeThem)
{
   std::vector<Small*> Made(200, nullptr);
   std::thread Maker(
       [&Made]
       {
          for (Small*& p : Made)
             p = new Small;
       });
   Maker.join();
   std::thread Freer(
       [&Made]
       {
          for (Small* p : Made)
             delete p;
       });
   Freer.join();
   std::thread Reuser(
       []
       {
          std::vector<Small*> Again;
          for (int i = 0; i < 300; ++i)
          {
             Again.push_back(new Small);
             std::memset(Again.back()->Values, 0, sizeof Again.back()->Values);
          }
          for (Small* p : Again)
             delete p;
       });
   Reuser.join();
}

// A pipeline: one thread makes every object, another frees it, both living through every round.
// What the second frees serves the first again, so the blocks made are those one round's objects
// fill, beside the two blocks' worth of free objects a thread may keep and a block each
// thread has begun; a pipeline that kept every freed object with the freeing thread would make
// a round's blocks anew each round.
TEST(COLobjectPool, ObjectsFreedByAnotherThreadServeTheirMaker)
{
   constexpr int Rounds = 20, PerRound = 20000;
   constexpr size_t RoundBlocks = (PerRound * sizeof(Small) + COLpoolBlockBytes - 1) / COLpoolBlockBytes;
   std::vector<Small*> Handed(PerRound, nullptr);
   std::set<uintptr_t> Blocks;
   std::barrier<> Made(2), Freed(2);
   std::thread Maker(
       [&]
       {
          for (int Round = 0; Round < Rounds; ++Round)
          {
             for (Small*& p : Handed)
                p = new Small;
             for (Small* p : Handed)
                Blocks.insert(reinterpret_cast<uintptr_t>(p) & ~(COLpoolBlockBytes - 1));
             Made.arrive_and_wait();
             Freed.arrive_and_wait();
          }
       });
   std::thread Freer(
       [&]
       {
          // The freeing thread has objects of its own too, and so a pool.
          delete new Small;
          for (int Round = 0; Round < Rounds; ++Round)
          {
             Made.arrive_and_wait();
             for (Small* p : Handed)
                delete p;
             Freed.arrive_and_wait();
          }
       });
   Maker.join();
   Freer.join();
   EXPECT_LE(Blocks.size(), RoundBlocks + 2 + 2);
}
