#include "../../src/COL/COLobjectPool.h"

#include <gtest/gtest.h>

#include <cstring>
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
