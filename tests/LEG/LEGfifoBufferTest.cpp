/*
 * Checks a byte queue shared between threads: first its size and capacity rules from one thread,
 * then its locking and byte order with two. Bytes enter by write or through a write window and
 * leave by consume or through a read window. A window hands out a raw pointer and is told how many
 * bytes were really used; the sizes are checked only once its scope has ended, so the inner braces
 * are part of the tests.
 */
#include "../../src/LEG/LEGfifoBuffer.h"
#include "../COL/COLcheckedError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

using namespace std::chrono_literals;

TEST(LEGfifoBuffer, SameRulesAsTheUnlockedBuffer)
{
   LEGfifoBuffer Buffer(10);
   EXPECT_EQ(Buffer.capacity(), 256);
   std::string Bytes(300, 'q');
   Buffer.write(Bytes.data(), 300);
   EXPECT_EQ(Buffer.capacity(), 512);
   // 300 bytes are held, so 301 is one too many. The refused call must leave them all in place, as
   // the 340 below counts on them.
   EXPECT_PRECONDITION(Buffer.consume(301), "m_Start + Size <= m_End", "LEGfifoBuffer");
   {
      LEGfifoBufferWrite Window(Buffer, 100);
      std::memset(Window.data(), 'r', 40);
      // 100 bytes are asked for but only 40 filled: the size becomes 300 + 40 = 340, and the
      // unused 60 do not stay reserved.
      Window.setAmountWritten(40);
   }
   EXPECT_EQ(Buffer.size(), 340);
   EXPECT_EQ(Buffer.reserved(), 0);
   {
      LEGfifoBufferRead Window(Buffer, 340);
      // Offsets 298 and 299 are the last 'q', 300 and 301 the first 'r': the window shows both
      // writes as one contiguous run.
      EXPECT_EQ(std::string(Window.data() + 298, 4), "qqrr");
      Window.setAmountRead(300);
   }
   EXPECT_EQ(Buffer.size(), 40);
   EXPECT_EQ(Buffer.peek(41), nullptr);
}

TEST(LEGfifoBuffer, ReadWindowHoldsTheLock)
{
   LEGfifoBuffer Buffer(256);
   Buffer.write("abc", 3);
   std::atomic<bool> Wrote(false);
   // Declared outside the block because a future from std::async waits for its task when
   // destroyed; waiting while Window still holds the lock would never end.
   std::future<void> Writer;
   {
      LEGfifoBufferRead Window(Buffer, 3);
      Writer = std::async(std::launch::async,
                          [&]
                          {
                             Buffer.write("d", 1);
                             Wrote = true;
                          });
      std::this_thread::sleep_for(50ms);
      EXPECT_FALSE(Wrote);
      EXPECT_EQ(std::string(Window.data(), 3), "abc");
      Window.setAmountRead(3);
   }
   ASSERT_EQ(Writer.wait_for(10s), std::future_status::ready);
   EXPECT_TRUE(Wrote);
   EXPECT_EQ(std::string(Buffer.peek(1), 1), "d");
}

// One producer, one consumer: every byte arrives once and in order.
TEST(LEGfifoBuffer, ProducerAndConsumer)
{
   LEGfifoBuffer Buffer(256);
   const int Total = 200000;
   auto Producer = std::async(std::launch::async,
                              [&]
                              {
                                 int Sent = 0;
                                 while (Sent < Total)
                                 {
                                    // The lengths run 1, 2, 4, 8 and so on to 512, then 324, and
                                    // stay at or below 700, so many exceed the initial capacity of
                                    // 256.
                                    const int Chunk = std::min(Total - Sent, 1 + Sent % 700);
                                    LEGfifoBufferWrite Window(Buffer, Chunk);
                                    for (int i = 0; i < Chunk; ++i)
                                       Window.data()[i] = char((Sent + i) % 251);
                                    Window.setAmountWritten(Chunk);
                                    Sent += Chunk;
                                 }
                              });
   auto Consumer =
       std::async(std::launch::async,
                  [&]
                  {
                     int Received = 0;
                     // Ends before the 30 s waits below, so lost bytes give a short count instead
                     // of a hanging test.
                     const auto Deadline = std::chrono::steady_clock::now() + 20s;
                     while (Received < Total && std::chrono::steady_clock::now() < Deadline)
                     {
                        // Read before the window takes the lock: the producer can only add bytes
                        // in between, so Held bytes are still there. With 0 held the loop simply
                        // comes round again.
                        const int32_t Held = Buffer.size(); // only this thread takes bytes out
                        LEGfifoBufferRead Window(Buffer, Held);
                        bool InOrder = true;
                        for (int32_t i = 0; i < Held; ++i)
                           InOrder = InOrder && Window.data()[i] == char((Received + i) % 251);
                        Window.setAmountRead(Held);
                        if (!InOrder)
                           return -1;
                        Received += Held;
                     }
                     return Received;
                  });
   ASSERT_EQ(Producer.wait_for(30s), std::future_status::ready);
   ASSERT_EQ(Consumer.wait_for(30s), std::future_status::ready);
   EXPECT_EQ(Consumer.get(), Total);
   EXPECT_EQ(Buffer.size(), 0);
}
