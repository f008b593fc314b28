// Memory taken from the system in pages for one operation: the arena's pieces and the sink's
// bytes.
#include "../../src/COL/COLpageArena.h"
#include "../../src/COL/COLpageSink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
TEST(COLpageArena, PiecesAreAlignedApartAndLargeOnesGetTheirOwnChunk)
{
   COLpageArena Arena;
   char* First = static_cast<char*>(Arena.allocate(3, 1));
   // The three bytes before it, taken at alignment 1, force the arena to skip ahead to a multiple
   // of 64.
   void* Aligned = Arena.allocate(8, 64);
   EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(Aligned) % 64);
   EXPECT_GE(static_cast<char*>(Aligned), First + 3);
   const size_t Small = Arena.reservedBytes();
   char* Large = static_cast<char*>(Arena.allocate(3 * 1024 * 1024, 1));
   Large[0] = 'a';
   // Touching both ends shows that the whole 3 MiB block is writable.
   Large[3 * 1024 * 1024 - 1] = 'z';
   EXPECT_GE(Arena.reservedBytes(), Small + 3 * 1024 * 1024);
   // Only three characters are copied, so the arena must add the terminator itself for this
   // comparison to hold.
   EXPECT_STREQ("abc", Arena.copy("abcdef", 3));
}

TEST(COLpageSink, KeepsEveryByteWhileItGrows)
{
   COLpageSink Sink;
   std::string Expected;
   // The lines total 1,088,890 bytes, enough to make the sink grow while earlier bytes must
   // survive.
   for (int i = 0; i < 100000; ++i)
   {
      const std::string Line = "line " + std::to_string(i) + "\n";
      EXPECT_EQ(Line.size(), Sink.write(Line.data(), static_cast<unsigned>(Line.size())));
      Expected += Line;
   }
   Sink.write("", 0);
   // Stops here on a mismatch, before the size is used to read the data.
   ASSERT_EQ(Expected.size(), Sink.size());
   EXPECT_EQ(Expected, std::string(Sink.data(), Sink.size()));
}
} // namespace
