// The tree a definition file's reader builds takes pages of its own, not the general heap: a
// host that loads definitions again and again, while its engines' long-lived objects are made
// in between, keeps no holes in the heap from the trees it dropped.
#include "../../src/ARFX/ARFXreader.h"
#include "../heapInUse.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
std::string sampleDefinition()
{
   std::ifstream File(VXM_SAMPLE_DEFINITION, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

TEST(ARFXreaderHeap, TheWholeTreeOfADefinitionHoldsNoHeap)
{
   const std::string Document = sampleDefinition();
   ASSERT_GT(Document.size(), 1000000u);
   const long long Before = heapInUse();
   ARFXreader Reader(Document.data(), static_cast<int32_t>(Document.size()));
   // Every element of the document is in the tree now. From the heap it took more than the
   // document's own size; in pages of its own it leaves the heap as it was, but for the
   // reader's few working buffers.
   EXPECT_LT(heapInUse() - Before, static_cast<long long>(Document.size() / 16));

   // The tree reads as before.
   ARFelement Top(nullptr, "engine", ARFattribute("version"));
   ASSERT_TRUE(Reader.beginElement(Top));
   EXPECT_EQ(COLstring("1.0"), Top.attribute.value);
   ARFproperty Strict(&Top, "strict_grammar_checking");
   ASSERT_TRUE(Reader.readProperty(Strict));
   EXPECT_EQ(COLstring("True"), Strict.value);
   // A property read is gone from the tree.
   EXPECT_FALSE(Reader.readProperty(Strict));
   ARFelement Global(&Top, "global", ARFattribute("name"));
   ASSERT_TRUE(Reader.beginElement(Global));
   EXPECT_EQ(COLstring("global"), Global.attribute.value);
   EXPECT_TRUE(Reader.endElement(Global));
   // A finished element is gone as well.
   EXPECT_FALSE(Reader.beginElement(Global));
}

TEST(ARFXreaderHeap, TextsKeepEveryByteAcrossTheReadersPieces)
{
   // Longer than a piece the reader is fed at once, with a character of two bytes and a
   // control byte's stand-in on each side of every piece boundary.
   std::string Long;
   while (Long.size() < 200000)
      Long += "ab\xC3\xA9\xEE\x80\x81 ";
   const std::string Document = "<a name=\"v\xC3\xA9\"><p>" + Long + "</p><q></q></a>";
   ARFXreader Reader(Document.data(), static_cast<int32_t>(Document.size()));
   ARFelement Top(nullptr, "a", ARFattribute("name"));
   ASSERT_TRUE(Reader.beginElement(Top));
   EXPECT_EQ(COLstring("v\xE9"), Top.attribute.value);
   ARFproperty Text(&Top, "p");
   ASSERT_TRUE(Reader.readProperty(Text));
   // Each unit of eight bytes reads back as five Latin-1 bytes.
   std::string Expected;
   for (size_t Unit = 0; Unit < Long.size() / 8; ++Unit)
      Expected += std::string("ab\xE9\x01 ", 5);
   EXPECT_EQ(Expected, std::string(Text.value.c_str(), Text.value.size()));
   ARFproperty Empty(&Top, "q");
   ASSERT_TRUE(Reader.readProperty(Empty));
   EXPECT_EQ(0, Empty.value.size());
}
} // namespace
