#include "../../src/VXM/VXMtableByteStore.h"

#include <gtest/gtest.h>

#include <string>

// Texts appended one after the other keep their places while the store grows past its first
// room, and emptying starts over at the front.
TEST(VXMtableByteStore, TextsKeepTheirPlacesAcrossGrowth)
{
   VXMtableByteStore Store;
   std::string Expected;
   for (int i = 0; i < 40; ++i)
   {
      const std::string Text = "cell" + std::to_string(i);
      EXPECT_EQ(Expected.size(), Store.append(Text.data(), Text.size()));
      Expected += Text;
   }
   EXPECT_EQ(0u, Store.append("", 0) - Expected.size());
   ASSERT_EQ(Expected.size(), Store.size());
   EXPECT_EQ(Expected, std::string(Store.data(), Store.size()));

   Store.clear();
   EXPECT_EQ(0u, Store.size());
   EXPECT_EQ(0u, Store.append("abc", 3));
   EXPECT_EQ("abc", std::string(Store.data(), 3));
}
