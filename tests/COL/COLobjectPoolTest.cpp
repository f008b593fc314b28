#include "../../src/COL/COLobjectPool.h"
#include "../heapInUse.h"

#include <gtest/gtest.h>

#include <atomic>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <sys/resource.h>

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

constexpr size_t NodeSize = 64;
// Objects of NodeSize bytes a block holds (after its header).
constexpr size_t PerBlock = (COLpoolBlockBytes - 64) / NodeSize;

uintptr_t blockOf(const void* Object)
{
   return reinterpret_cast<uintptr_t>(Object) & ~(COLpoolBlockBytes - 1);
}

std::set<uintptr_t> blocksOf(const std::vector<void*>& Objects)
{
   std::set<uintptr_t> Blocks;
   for (const void* Object : Objects)
      Blocks.insert(blockOf(Object));
   return Blocks;
}

std::vector<void*> allocate(size_t Count, size_t Size = NodeSize)
{
   std::vector<void*> Objects(Count);
   for (void*& Object : Objects)
      Object = COLallocateObject(Size);
   return Objects;
}

void freeAll(const std::vector<void*>& Objects, size_t Size = NodeSize)
{
   for (void* Object : Objects)
      COLfreeObject(Object, Size);
}

// Runs Work on a thread of its own, to its end.
void onThread(const std::function<void()>& Work)
{
   std::thread(Work).join();
}

long minorFaults()
{
   rusage Usage{};
   getrusage(RUSAGE_SELF, &Usage);
   return Usage.ru_minflt;
}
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

// A thread that frees what it made keeps a few whole blocks and lets the rest go: the handle
// check no longer finds them, the process's cache holds their pages for the next pool, and once
// they are given back to the system the memory in use (the allocator's and the pool's pages,
// counted by the system) returns to within the pool's bound of where it was. Objects of two
// sizes, freed in the order made and in reverse.
TEST(COLobjectPool, WholeFreeBlocksLeaveThePoolAndTheirPagesGoBack)
{
   const struct
   {
      size_t Size;
      bool Reverse;
   } Cases[] = {{64, false}, {64, true}, {200, false}};
   for (const auto& Case : Cases)
      onThread(
          [&Case]
          {
             COLobjectPoolGiveBackIdle(0);
             std::vector<void*> Objects((size_t(40) << 20) / Case.Size);
             const long long Before = heapInUse();
             const COLobjectPoolBlocks BlocksBefore = COLobjectPoolCount();
             for (void*& Object : Objects)
                std::memset(Object = COLallocateObject(Case.Size), 0x5A, Case.Size);
             EXPECT_GT(heapInUse() - Before, 36 << 20);
             EXPECT_GE(COLobjectPoolCount().Held - BlocksBefore.Held, (36 << 20) / 65536);
             if (Case.Reverse)
                std::reverse(Objects.begin(), Objects.end());
             freeAll(Objects, Case.Size);
             // Kept: a block a size and 8 whole ones.
             EXPECT_LE(COLobjectPoolCount().Held - BlocksBefore.Held, 9) << Case.Size;
             size_t Found = 0;
             for (const void* Object : Objects)
                Found += COLisInObjectPool(Object) ? 1 : 0;
             EXPECT_LT(Found * Case.Size, size_t(9) * COLpoolBlockBytes);
             EXPECT_GT(COLobjectPoolCount().Cached, 0);
             COLobjectPoolGiveBackIdle(0);
             EXPECT_EQ(0, COLobjectPoolCount().Cached);
             EXPECT_LT(heapInUse() - Before, 3 << 20) << Case.Size << (Case.Reverse ? " reverse" : "");
          });
}

// Every live object is found by the handle check while the pools hold more blocks than the
// check's quick slots (a large message's tree, many engines' models): the blocks that no slot
// holds are found in the set. Objects of the largest pooled size, so that few objects fill a
// block; the blocks are freed a stretch at a time, each stretch's pages given back before the
// next, so that the test never holds more than a few MB of pages beyond the blocks' headers.
TEST(COLobjectPool, EveryLiveObjectIsFoundPastTheQuickSlots)
{
   onThread(
       []
       {
          constexpr size_t Size = 256;
          // Objects of Size bytes a block holds, after its header.
          constexpr size_t PerLargeBlock = (COLpoolBlockBytes - 64) / Size;
          // Past the slots by a margin: 4,160 blocks, 1,060,800 objects, 272 MB of address
          // space.
          constexpr size_t Blocks = COLpoolQuickCount + 64;
          COLobjectPoolGiveBackIdle(0);
          const COLobjectPoolBlocks Before = COLobjectPoolCount();
          // Made in order: each block's objects follow each other in the list.
          std::vector<void*> Objects = allocate(Blocks * PerLargeBlock, Size);
          ASSERT_GE(blocksOf(Objects).size(), Blocks);
          EXPECT_GE(COLobjectPoolCount().Held - Before.Held, static_cast<long long>(Blocks));
          size_t Missed = 0;
          for (const void* Object : Objects)
             Missed += COLisInObjectPool(Object) ? 0 : 1;
          EXPECT_EQ(0u, Missed) << "of " << Objects.size() << " live objects in "
                                << blocksOf(Objects).size() << " blocks";
          constexpr size_t Stretch = 256 * PerLargeBlock;
          for (size_t First = 0; First < Objects.size(); First += Stretch)
          {
             const size_t End = std::min(Objects.size(), First + Stretch);
             for (size_t i = First; i < End; ++i)
                COLfreeObject(Objects[i], Size);
             COLobjectPoolGiveBackIdle(0);
          }
       });
}

// The cache gives the pages of blocks it held for a second back to the system when a pool next
// takes or gives a block, without being told to.
TEST(COLobjectPool, IdleCachedBlocksGiveTheirPagesBackAfterASecond)
{
   COLobjectPoolGiveBackIdle(0);
   onThread([] { freeAll(allocate(30 * PerBlock)); });
   const long long Cached = COLobjectPoolCount().Cached;
   ASSERT_GE(Cached, 20);
   const long long Resident = poolResidentBytes();
   std::this_thread::sleep_for(std::chrono::milliseconds(1100));
   // A thread that needs a block of its own.
   onThread([] { freeAll(allocate(PerBlock / 2)); });
   EXPECT_LE(COLobjectPoolCount().Cached, 1);
   EXPECT_LT(poolResidentBytes(), Resident - (Cached - 2) * static_cast<long long>(COLpoolBlockBytes));
}

// Blocks the pools took back from the cache keep their pages past the second while such takes
// go on (large messages that come more than a second apart find theirs), and give them back
// once a second or two passed without any.
TEST(COLobjectPool, BlocksTakenLatelyKeepTheirPagesPastTheSecond)
{
   COLobjectPoolGiveBackIdle(0);
   // A large message's objects, freed by the next message, made again by the one after.
   onThread(
       []
       {
          freeAll(allocate(30 * PerBlock));
          freeAll(allocate(30 * PerBlock));
       });
   const long long Cached = COLobjectPoolCount().Cached;
   ASSERT_GE(Cached, 20);
   const long long Resident = poolResidentBytes();
   std::this_thread::sleep_for(std::chrono::milliseconds(1100));
   COLobjectPoolGiveBackIdleIfDue();
   // The thread's own whole blocks (8, and its current one), which it never took from the
   // cache, went; the 21 it took back stay.
   EXPECT_GE(COLobjectPoolCount().Cached, Cached - 10);
   EXPECT_GT(poolResidentBytes(), Resident - 11 * static_cast<long long>(COLpoolBlockBytes));
   std::this_thread::sleep_for(std::chrono::milliseconds(1100));
   COLobjectPoolGiveBackIdleIfDue();
   EXPECT_EQ(0, COLobjectPoolCount().Cached);
   EXPECT_LT(poolResidentBytes(), Resident - (Cached - 2) * static_cast<long long>(COLpoolBlockBytes));
}

// The blocks the pools take back from the cache count for the second they are taken in: while
// it lasts, the cache keeps as many blocks, however old, with their pages (a large message made
// anew finds the rest of its room); two seconds without a take, none. Timeline (seconds): the
// window of takes starts afresh at 0; blocks cached at 1.0; 21 of them taken and held at 1.5;
// at 2.05 the 9 left are more than a second old, but kept; the 21 freed at 2.05 and those 9
// go at 3.6, two seconds after the takes.
TEST(COLobjectPool, BlocksTakenThisSecondKeepTheirCountTillTwoSecondsWithoutTakes)
{
   using std::chrono::milliseconds;
   COLobjectPoolGiveBackIdle(0);
   std::this_thread::sleep_for(milliseconds(1000));
   onThread([] { freeAll(allocate(30 * PerBlock)); });
   const long long Cached = COLobjectPoolCount().Cached;
   ASSERT_GE(Cached, 30);
   std::this_thread::sleep_for(milliseconds(500));
   std::vector<void*> Held;
   std::thread Taker([&Held] { Held = allocate(21 * PerBlock); });
   Taker.join();
   EXPECT_EQ(Cached - 21, COLobjectPoolCount().Cached);
   std::this_thread::sleep_for(milliseconds(550));
   COLobjectPoolGiveBackIdleIfDue();
   EXPECT_EQ(Cached - 21, COLobjectPoolCount().Cached) << "kept for the blocks taken this second";
   onThread([&Held] { freeAll(Held); });
   std::this_thread::sleep_for(milliseconds(1550));
   COLobjectPoolGiveBackIdleIfDue();
   EXPECT_EQ(0, COLobjectPoolCount().Cached) << "two seconds without a take";
}

// A block whose objects are all free serves another size at once, and a large set of objects
// made again after it was freed takes the same blocks back with their pages (no new blocks, few
// page faults): what one message freed serves the next message of its size.
TEST(COLobjectPool, FreedBlocksServeTheNextObjectsOfAnySize)
{
   COLobjectPoolGiveBackIdle(0);
   onThread(
       []
       {
          std::vector<void*> First = allocate(20 * PerBlock);
          const std::set<uintptr_t> FirstBlocks = blocksOf(First);
          freeAll(First);
          const long long Mapped = COLobjectPoolCount().Mapped;
          // Another size: its objects lie in the blocks the first ones left.
          std::vector<void*> Other = allocate(20 * PerBlock * NodeSize / 200, 200);
          size_t InFirstBlocks = 0;
          for (uintptr_t Block : blocksOf(Other))
             InFirstBlocks += FirstBlocks.count(Block);
          EXPECT_GE(InFirstBlocks, 18u);
          freeAll(Other, 200);
          EXPECT_EQ(Mapped, COLobjectPoolCount().Mapped);
          // Large after large: 600 blocks written, freed, made and written again.
          std::vector<void*> Large(600 * PerBlock), Again(600 * PerBlock);
          for (void*& Object : Large)
             std::memset(Object = COLallocateObject(NodeSize), 1, NodeSize);
          freeAll(Large);
          const long long MappedAfterFirst = COLobjectPoolCount().Mapped;
          const long Faults = minorFaults();
          for (void*& Object : Again)
             std::memset(Object = COLallocateObject(NodeSize), 2, NodeSize);
          // A block's pages given back would fault in again: 16 a block.
          EXPECT_LT(minorFaults() - Faults, 600 * 16 / 4);
          EXPECT_EQ(MappedAfterFirst, COLobjectPoolCount().Mapped);
          freeAll(Again);
       });
}

// A block a pool lets go stays mapped: a handle check that found it just before reads the pool's
// bytes, and once its pages went back, zeros; never unmapped or freed memory. Each road by which
// blocks leave a pool (its own thread frees them, the thread ends, another thread frees an ended
// thread's objects, another thread frees them while their maker lives), each with one lone block
// and with many side by side; the pages go back in one call for a run and alone for a lone block.
TEST(COLobjectPool, ABlockLetGoStaysReadable)
{
   enum class Road
   {
      OwnThreadFrees,
      ThreadEnds,
      OtherThreadFreesAnEndedThreadsObjects,
      OtherThreadFreesWhileTheMakerLives
   };
   const struct
   {
      const char* Name;
      Road Way;
      size_t Blocks;
      size_t Expected; // blocks let go
   } Cases[] = {
       // 8 whole blocks stay with the pool, the current one too: the tenth goes alone.
       {"own thread frees, one block", Road::OwnThreadFrees, 10, 1},
       {"own thread frees, many", Road::OwnThreadFrees, 40, 31},
       {"thread ends, one block", Road::ThreadEnds, 1, 1},
       {"thread ends, many", Road::ThreadEnds, 12, 12},
       {"another frees an ended thread's, one block", Road::OtherThreadFreesAnEndedThreadsObjects, 1, 1},
       {"another frees an ended thread's, many", Road::OtherThreadFreesAnEndedThreadsObjects, 12, 12},
       {"another frees while the maker lives, one block", Road::OtherThreadFreesWhileTheMakerLives, 10, 1},
       {"another frees while the maker lives, many", Road::OtherThreadFreesWhileTheMakerLives, 40, 31},
   };
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Name);
      COLobjectPoolGiveBackIdle(0);
      std::vector<void*> Objects;
      // The maker fills whole blocks (the last one exactly: it stays its size's current block).
      const size_t Count = Case.Blocks * PerBlock;
      std::barrier<> Step(2);
      std::thread Maker(
          [&]
          {
             Objects = allocate(Count);
             switch (Case.Way)
             {
             case Road::OwnThreadFrees:
                freeAll(Objects);
                break;
             case Road::ThreadEnds:
                freeAll(Objects);
                return;
             case Road::OtherThreadFreesAnEndedThreadsObjects:
                return;
             case Road::OtherThreadFreesWhileTheMakerLives:
                Step.arrive_and_wait();
                Step.arrive_and_wait();
                // Short of objects of a size it has none of, the maker takes the others' frees.
                COLfreeObject(COLallocateObject(128), 128);
                break;
             }
             Step.arrive_and_wait();
             Step.arrive_and_wait();
          });
      if (Case.Way == Road::OtherThreadFreesWhileTheMakerLives)
      {
         Step.arrive_and_wait();
         onThread([&] { freeAll(Objects); });
         Step.arrive_and_wait();
      }
      if (Case.Way == Road::OwnThreadFrees || Case.Way == Road::OtherThreadFreesWhileTheMakerLives)
         Step.arrive_and_wait();
      else
         Maker.join();
      if (Case.Way == Road::OtherThreadFreesAnEndedThreadsObjects)
         onThread([&] { freeAll(Objects); });

      std::set<uintptr_t> LetGo;
      for (uintptr_t Block : blocksOf(Objects))
         if (!COLisInObjectPool(reinterpret_cast<const void*>(Block)))
            LetGo.insert(Block);
      EXPECT_EQ(Case.Expected, LetGo.size());
      // Read as a check that found the block just before it went reads: the second word (the
      // pool writes only the first into a free object), the pages still there, then given back.
      for (int Round = 0; Round < 2; ++Round)
      {
         size_t NonZero = 0;
         for (void* Object : Objects)
            if (LetGo.count(blockOf(Object)))
            {
               void* Word = nullptr;
               EXPECT_FALSE(COLreadPooledBytes(static_cast<char*>(Object) + 8, &Word, sizeof Word));
               NonZero += *reinterpret_cast<void* volatile*>(static_cast<char*>(Object) + 8) != nullptr;
            }
         if (Round == 1)
            EXPECT_EQ(0u, NonZero);
         COLobjectPoolGiveBackIdle(0);
      }
      if (Case.Way == Road::OwnThreadFrees || Case.Way == Road::OtherThreadFreesWhileTheMakerLives)
      {
         Step.arrive_and_wait();
         Maker.join();
      }
   }
}

// A thread reads words of objects (as the handle checks do) while another thread frees them,
// its pool lets their blocks go, the cache gives their pages back and the blocks serve again: a
// read finds the bytes of the pool, zeros, or nothing (the sanitizers see a read of unmapped or
// freed memory).
TEST(COLobjectPool, ReadsOfPooledBytesNeverMeetFreedMemory)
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
             COLobjectPoolGiveBackIdle(0);
          }
       })
       .join();
   Done = true;
   Reader.join();
   EXPECT_GT(Found.load(), 0u);
   // Most of the blocks went: their objects are no longer found.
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
// fill, beside the blocks each thread keeps; a pipeline that kept every freed object with the
// freeing thread would make a round's blocks anew each round.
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

// A host's steady mixed work, as a soak runs it for hours, in a few hundred rounds: four threads
// take turns on a shared model (each frees what another made and makes it anew), each keeps
// a model of its own that it makes anew every round and a larger one every tenth round, sizes
// of every class and counts that vary as a feed's messages do. What the pools hold beyond the
// live objects (the cache given back each time) settles: from the first 150 rounds to the last it
// does not grow.
TEST(COLobjectPool, WhatThePoolsHoldDoesNotGrowUnderASteadyLoad)
{
   constexpr int Threads = 4, Rounds = 600, Every = 50;
   struct Object
   {
      void* Address;
      size_t Size;
   };
   std::vector<Object> Shared;
   Shared.reserve(4000);
   std::mutex SharedTurn;
   std::atomic<long long> LiveBytes{0};
   std::barrier<> Step(Threads + 1);
   auto makeModel = [&LiveBytes](std::vector<Object>& Model, unsigned& Seed, size_t Count)
   {
      for (const Object& Made : Model)
      {
         COLfreeObject(Made.Address, Made.Size);
         LiveBytes -= static_cast<long long>(Made.Size);
      }
      Model.clear();
      for (size_t i = 0; i < Count; ++i)
      {
         const size_t Size = 8 + (rand_r(&Seed) % 32) * 8;
         Model.push_back({COLallocateObject(Size), Size});
         std::memset(Model.back().Address, 0x33, Size);
         LiveBytes += static_cast<long long>(Size);
      }
   };
   std::vector<std::thread> Workers;
   for (int t = 0; t < Threads; ++t)
      Workers.emplace_back(
          [&, t]
          {
             unsigned Seed = 17u + unsigned(t);
             std::vector<Object> Own, Larger;
             Own.reserve(4000);
             Larger.reserve(20000);
             for (int Round = 0; Round < Rounds; ++Round)
             {
                makeModel(Own, Seed, 1000 + rand_r(&Seed) % 3000);
                if (Round % 10 == t)
                   makeModel(Larger, Seed, 10000 + rand_r(&Seed) % 10000);
                {
                   std::lock_guard<std::mutex> Guard(SharedTurn);
                   makeModel(Shared, Seed, 1500 + rand_r(&Seed) % 2500);
                }
                if (Round % Every == Every - 1)
                {
                   Step.arrive_and_wait();
                   Step.arrive_and_wait();
                }
             }
             makeModel(Own, Seed, 0);
             makeModel(Larger, Seed, 0);
          });
   std::vector<long long> Overhead;
   for (int Mark = 0; Mark < Rounds / Every; ++Mark)
   {
      Step.arrive_and_wait();
      COLobjectPoolGiveBackIdle(0);
      Overhead.push_back(heapInUse() - LiveBytes.load());
      Step.arrive_and_wait();
   }
   for (std::thread& Worker : Workers)
      Worker.join();
   unsigned Seed = 0;
   makeModel(Shared, Seed, 0);
   EXPECT_EQ(0, LiveBytes.load());
   const long long Settled = *std::max_element(Overhead.begin(), Overhead.begin() + 3);
   for (size_t Mark = 3; Mark < Overhead.size(); ++Mark)
      EXPECT_LT(Overhead[Mark], Settled + (2 << 20)) << "after " << (Mark + 1) * Every << " rounds";
}
