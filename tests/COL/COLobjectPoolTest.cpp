#include "../../src/COL/COLobjectPool.h"
#include "../heapInUse.h"

#include <gtest/gtest.h>

#include <atomic>

#include <algorithm>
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

// A thread that frees what it made past the bound gives whole blocks back: the heap in use
// returns to within the pool's bound (2 MB of free objects, 512 KB of blocks waiting to go back,
// and the blocks its sizes carve from) of where it was, and the handle check no longer finds the blocks
// given back. Objects of two sizes, freed in the order made and in reverse.
TEST(COLobjectPool, WholeFreeBlocksGoBackPastTheBound)
{
   const struct
   {
      size_t Size;
      bool Reverse;
   } Cases[] = {{64, false}, {64, true}, {200, false}};
   for (const auto& Case : Cases)
      std::thread(
          [&Case]
          {
             std::vector<void*> Objects((size_t(40) << 20) / Case.Size);
             const long long Before = heapInUse();
             for (void*& Object : Objects)
                Object = COLallocateObject(Case.Size);
             EXPECT_GT(heapInUse() - Before, 36 << 20);
             if (Case.Reverse)
                std::reverse(Objects.begin(), Objects.end());
             for (void* Object : Objects)
                COLfreeObject(Object, Case.Size);
             EXPECT_LT(heapInUse() - Before, 3 << 20) << Case.Size << (Case.Reverse ? " reverse" : "");
             size_t Found = 0;
             for (const void* Object : Objects)
                Found += COLisInObjectPool(Object) ? 1 : 0;
             EXPECT_LT(Found * Case.Size, size_t(3) << 20);
          })
          .join();
}

// A thread reads words of objects (as the handle checks do) while another thread frees
// them and its pool gives their blocks back: a read finds the bytes of the pool or nothing, and
// a block is freed only after the reads that found it (the sanitizers see a read of a freed
// block, and ThreadSanitizer one not ordered before the block's free).
TEST(COLobjectPool, ReadsOfPooledBytesEndBeforeTheirBlockIsFreed)
{
   constexpr size_t Size = 64;
   constexpr size_t Count = (size_t(8) << 20) / Size;
   std::vector<std::atomic<void*>> Shown(Count);
   std::atomic<bool> Done{false};
   std::atomic<size_t> Found{0};
   std::thread Reader(
       [&]
       {
          while (!Done.load())
             for (size_t i = 0; i < Count; i += 97)
             {
                // The second word: the pool writes only the first into a free object.
                void* Word = nullptr;
                if (char* Object = static_cast<char*>(Shown[i].load()))
                   Found += COLreadPooledBytes(Object + 8, &Word, sizeof Word) ? 1 : 0;
             }
       });
   std::thread(
       [&]
       {
          for (int Round = 0; Round < 6; ++Round)
          {
             std::vector<void*> Objects(Count);
             for (size_t i = 0; i < Count; ++i)
             {
                Objects[i] = COLallocateObject(Size);
                Shown[i].store(Objects[i]);
             }
             for (void* Object : Objects)
                COLfreeObject(Object, Size);
          }
       })
       .join();
   Done = true;
   Reader.join();
   EXPECT_GT(Found.load(), 0u);
   // Most of the blocks went back: their objects are no longer found.
   size_t StillFound = 0;
   for (size_t i = 0; i < Count; ++i)
   {
      void* Word = nullptr;
      StillFound += COLreadPooledBytes(Shown[i].load(), &Word, sizeof Word) ? 1 : 0;
   }
   EXPECT_LT(StillFound * Size, size_t(3) << 20);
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
