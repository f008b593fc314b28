#include "../../src/VXP/VXPmessageBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(VXPmessageBuffer, CopiesTheTextAndFreesItWithTheLastHolder)
{
   const std::string Text("MSH|^~\\&|A\rPID|1\r");
   auto* pBuffer = new VXPmessageBuffer(Text.c_str());
   EXPECT_EQ(static_cast<int32_t>(Text.size()), pBuffer->length());
   EXPECT_EQ(Text, pBuffer->text());
   EXPECT_NE(Text.c_str(), pBuffer->text());
   pBuffer->addRef();
   pBuffer->addRef();
   pBuffer->release();
   EXPECT_EQ(1, pBuffer->referenceCount());
   pBuffer->release(); // deleted here; the sanitizers report a leak otherwise
}

TEST(VXPmessageBuffer, SizedBuffersAreZeroTerminated)
{
   VXPmessageBuffer Part("abcdef", 3);
   EXPECT_EQ(std::string("abc"), Part.text());
   VXPmessageBuffer Empty(static_cast<size_t>(4));
   EXPECT_EQ(4, Empty.length());
   EXPECT_EQ(std::string(), Empty.text());
}

// A tree released on one thread while the engine's next parse lets go of the same buffer on
// another: no count is lost, and the buffer is freed once, by the last holder.
TEST(VXPmessageBuffer, HoldersOnSeveralThreadsCountTogether)
{
   auto* pBuffer = new VXPmessageBuffer("MSH|^~\\&|A\r");
   pBuffer->addRef();
   std::vector<std::thread> Threads;
   for (int Thread = 0; Thread < 4; ++Thread)
      Threads.emplace_back([pBuffer] {
         for (int Round = 0; Round < 100000; ++Round)
         {
            pBuffer->addRef();
            pBuffer->release();
         }
      });
   for (std::thread& Thread : Threads)
      Thread.join();
   EXPECT_EQ(1, pBuffer->referenceCount());
   pBuffer->release();
}
