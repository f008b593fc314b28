#include "../../src/COL/COLliveObjects.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Objects of one size side by side, as an allocator places them: many land in each shard, so
// its table grows, and removals leave marks that later probes pass over.
struct Object
{
   char Bytes[48];
};
} // namespace

TEST(COLliveObjects, HoldsWhatWasAddedUntilItIsRemoved)
{
   COLliveObjects Live;
   std::vector<Object> Objects(20000);
   for (size_t i = 0; i < Objects.size(); i += 2)
      Live.add(&Objects[i]);
   for (size_t i = 0; i < Objects.size(); ++i)
      ASSERT_EQ(i % 2 == 0, Live.contains(&Objects[i])) << i;

   // Every fourth goes; the rest stay, whatever the removals did to their probes.
   for (size_t i = 0; i < Objects.size(); i += 4)
      Live.remove(&Objects[i]);
   for (size_t i = 0; i < Objects.size(); ++i)
      ASSERT_EQ(i % 4 == 2, Live.contains(&Objects[i])) << i;

   // Added again, twice: one removal takes it out.
   Live.add(&Objects[0]);
   Live.add(&Objects[0]);
   EXPECT_TRUE(Live.contains(&Objects[0]));
   Live.remove(&Objects[0]);
   EXPECT_FALSE(Live.contains(&Objects[0]));
   // Removing what is not held changes nothing.
   Live.remove(&Objects[1]);
   EXPECT_TRUE(Live.contains(&Objects[2]));
}

// The thread that found an object last finds it gone once another thread removed it.
TEST(COLliveObjects, ARemovalOnAnotherThreadEndsWhatAThreadFoundLast)
{
   COLliveObjects Live;
   Object One;
   Live.add(&One);
   ASSERT_TRUE(Live.contains(&One));
   ASSERT_TRUE(Live.contains(&One));
   std::thread([&] { Live.remove(&One); }).join();
   EXPECT_FALSE(Live.contains(&One));
}

// A set is told apart from another: finding an object in one says nothing of the other.
TEST(COLliveObjects, EachSetHoldsItsOwnObjects)
{
   COLliveObjects Tables, Trees;
   Object One;
   Tables.add(&One);
   ASSERT_TRUE(Tables.contains(&One));
   EXPECT_FALSE(Trees.contains(&One));
}
