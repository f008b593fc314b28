/*
 * Checks a byte queue that keeps its unread bytes contiguous between a start and an end offset in
 * one block. Writers reserve space behind the data and commit what they filled; readers peek at
 * the front and consume what they used. The window classes wrap these pairs and settle the amount
 * when they go out of scope. The tests cover when the block grows, compacts or shrinks, then
 * compare a long random run with a std::deque.
 */
#include "../../src/COL/COLfifoBuffer.h"
#include "COLcheckedError.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>

namespace
{
// Reads without consuming, so a test can call it repeatedly. The explicit length keeps zero bytes
// in the result.
std::string held(COLfifoBuffer& Buffer)
{
   return std::string(Buffer.peek(Buffer.size()), Buffer.size());
}

void writeText(COLfifoBuffer& Buffer, const std::string& Text)
{
   Buffer.write(Text.data(), int32_t(Text.size()));
}
} // namespace

TEST(COLfifoBuffer, CapacityRules)
{
   // Requests below 256 are raised to 256.
   COLfifoBuffer Small(10);
   EXPECT_EQ(Small.capacity(), 256);
   EXPECT_EQ(Small.size(), 0);

   COLfifoBuffer Fresh(0);
   const std::string Bytes(300, 'x');
   writeText(Fresh, Bytes);
   EXPECT_EQ(Fresh.capacity(), 512); // max(300, 2 x 256)
   EXPECT_EQ(held(Fresh), Bytes);

   // Growth with the held bytes far from the front: they keep their offsets
   // in the larger block, which must still leave room behind them.
   COLfifoBuffer Offset(256);
   writeText(Offset, std::string(200, 'a'));
   Offset.consume(100);
   writeText(Offset, std::string(1000, 'b')); // held + 1000 = 1100 > 512
   // 1100 is more than twice the old capacity, so the need itself becomes the capacity. The 100
   // held and 1000 new bytes then fill the block exactly.
   EXPECT_EQ(Offset.capacity(), 1100);
   EXPECT_EQ(held(Offset), std::string(100, 'a') + std::string(1000, 'b'));
}

TEST(COLfifoBuffer, ReserveCompactsBeforeGrowing)
{
   COLfifoBuffer Buffer(256);
   std::string Text;
   for (int i = 0; i < 200; ++i)
      Text += char('A' + i % 26);
   writeText(Buffer, Text);
   Buffer.consume(150);
   // The held bytes lie at offsets 150 to 199, which leaves 56 free bytes behind them. The next
   // 100 do not fit there, but 50 + 100 = 150 fits in 256, so the data moves to the front and the
   // block stays. This pointer remains usable for measuring the move only because the block is not
   // replaced.
   const char* Before = Buffer.peek(50);
   writeText(Buffer, std::string(100, '#'));
   EXPECT_EQ(Buffer.capacity(), 256);
   EXPECT_EQ(Before - Buffer.peek(0), 150); // the 50 held bytes moved to offset 0
   EXPECT_EQ(held(Buffer), Text.substr(150) + std::string(100, '#'));
}

TEST(COLfifoBuffer, EmptiedLargeBufferShrinks)
{
   COLfifoBuffer Buffer(20000);
   writeText(Buffer, std::string(500, 'z'));
   // One byte is left, and a buffer that still holds data keeps its large block.
   Buffer.consume(499);
   EXPECT_EQ(Buffer.capacity(), 20000);
   Buffer.consume(1);
   EXPECT_EQ(Buffer.capacity(), 16384);
   Buffer.reserve(16384); // both offsets are 0: the whole block is free
   EXPECT_EQ(Buffer.capacity(), 16384);

   // Not while a reservation is outstanding.
   COLfifoBuffer Busy(20000);
   writeText(Busy, "abc");
   Busy.reserve(10);
   // This empties the buffer, but the 10 reserved bytes are still promised to a writer, and
   // replacing the block would pull them away.
   Busy.consume(3);
   EXPECT_EQ(Busy.capacity(), 20000);
   // An empty small buffer keeps its offsets until the next compaction.
   COLfifoBuffer Idle(256);
   writeText(Idle, "abcd");
   const char* Start = Idle.peek(0);
   Idle.consume(4);
   EXPECT_EQ(Idle.peek(0), Start + 4);
   Idle.clear();
   EXPECT_EQ(Idle.peek(0), Start);
}

TEST(COLfifoBuffer, PeekCommitConsumeLimits)
{
   COLfifoBuffer Buffer(256);
   writeText(Buffer, "hello");
   // peek answers an impossible size with null, whereas consume and commit raise an error and
   // leave the contents as they were.
   EXPECT_NE(Buffer.peek(5), nullptr);
   EXPECT_EQ(Buffer.peek(6), nullptr);
   EXPECT_EQ(Buffer.peek(-1), nullptr);
   EXPECT_PRECONDITION(Buffer.consume(6), "m_Start + Size <= m_End", "COLfifoBuffer");
   // 5 held bytes + 252 = 257, one more than the capacity.
   EXPECT_PRECONDITION(Buffer.commit(252), "m_End + Size <= m_Capacity", "COLfifoBuffer");
   EXPECT_EQ(held(Buffer), "hello");
   Buffer.consume(0);
   Buffer.consume(-3);
   Buffer.commit(0);
   Buffer.write("x", 0);
   EXPECT_EQ(held(Buffer), "hello");
   Buffer.reserve(10);
   EXPECT_EQ(Buffer.reserved(), 10);
   // A commit uses up the reservation: 10 - 4 leaves 6, and the size grows from 5 to 9.
   Buffer.commit(4);
   EXPECT_EQ(Buffer.reserved(), 6);
   EXPECT_EQ(Buffer.size(), 9);
   // Releasing more than is reserved stops at 0.
   Buffer.releaseReservation(100);
   EXPECT_EQ(Buffer.reserved(), 0);
}

TEST(COLfifoBuffer, Windows)
{
   COLfifoBuffer Buffer(256);
   writeText(Buffer, "abc");
   {
      COLfifoBufferWrite Window(Buffer, 100);
      EXPECT_EQ(Buffer.reserved(), 100);
      memcpy(Window.data(), "defghij", 7);
      // Only the first 4 of the 7 copied bytes are committed when the window ends; the rest of the
      // 100 reserved bytes are given back.
      Window.setAmountWritten(4);
   }
   EXPECT_EQ(Buffer.size(), 7);
   EXPECT_EQ(Buffer.reserved(), 0);
   EXPECT_EQ(held(Buffer), "abcdefg");
   {
      COLfifoBufferRead Window(Buffer, 5);
      EXPECT_EQ(std::string(Window.data(), Window.size()), "abcde");
      Window.setAmountRead(2);
      EXPECT_EQ(Buffer.size(), 7); // consumed only when the window ends
   }
   EXPECT_EQ(held(Buffer), "cdefg");
}

// Windows of random sizes reuse the space in front of the data; the bytes
// must come out in order and the storage must not grow while the data fits.
TEST(COLfifoBuffer, WindowsReuseFreedSpaceInOrder)
{
   std::mt19937 Random(1107);
   COLfifoBuffer Buffer(256);
   std::deque<char> Model;
   unsigned char Next = 0;
   for (int Step = 0; Step < 5000; ++Step)
   {
      if (Random() % 2)
      {
         const int32_t Room = int32_t(Random() % 120) + 1;
         // Counts the whole reservation, not just what will be written. Every window therefore
         // fits in 256 bytes once the data is compacted, which is what entitles the test to expect
         // an unchanged capacity.
         if (Model.size() + Room > 256)
            continue;
         COLfifoBufferWrite Window(Buffer, Room);
         const int32_t Written = int32_t(Random() % (Room + 1));
         for (int32_t i = 0; i < Written; ++i)
         {
            // Consecutive values, wrapping from 255 to 0, make a lost or swapped byte visible.
            Window.data()[i] = char(Next);
            Model.push_back(char(Next++));
         }
         Window.setAmountWritten(Written);
      }
      else if (!Model.empty())
      {
         // Between 1 and the held size; the empty case is excluded above, where the modulo would
         // divide by zero.
         const int32_t Size = int32_t(Random() % Model.size()) + 1;
         COLfifoBufferRead Window(Buffer, Size);
         const int32_t Taken = int32_t(Random() % (Size + 1));
         for (int32_t i = 0; i < Taken; ++i)
         {
            ASSERT_EQ(Window.data()[i], Model.front()) << "step " << Step;
            Model.pop_front();
         }
         Window.setAmountRead(Taken);
      }
      // The window has ended with its branch, so its amount is already committed or consumed here.
      ASSERT_EQ(Buffer.size(), int32_t(Model.size()));
      ASSERT_EQ(Buffer.reserved(), 0);
   }
   EXPECT_EQ(Buffer.capacity(), 256);
   EXPECT_EQ(held(Buffer), std::string(Model.begin(), Model.end()));
}

TEST(COLfifoBufferDeathTest, WindowSizeChecksEndTheProcess)
{
   COLfifoBuffer Buffer(256);
   writeText(Buffer, "abc");
   // Asks for 4 bytes where 3 are held. The other two statements report one byte more than their
   // window's size of 2.
   EXPECT_DEATH(COLfifoBufferRead(Buffer, 4), "Size <= Buffer.size\\(\\)");
   EXPECT_DEATH(
       {
          COLfifoBufferRead Window(Buffer, 2);
          Window.setAmountRead(3);
       },
       "AmountRead <= Size");
   EXPECT_DEATH(
       {
          COLfifoBufferWrite Window(Buffer, 2);
          Window.setAmountWritten(3);
       },
       "COLerror");
}
