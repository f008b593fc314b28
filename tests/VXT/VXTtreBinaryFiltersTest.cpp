// The stream stages of TREBIN files: the header filter and the block buffer.
#include "VXTfilterBuffer.h"
#include "VXTvmdFileTreBinaryHeaderFilter.h"

#include "../TRE/TREtestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records every write it receives and every flush.
class RecordingSink : public COLsink
{
public:
   // One entry is kept per call, so a test can see how the bytes were split and not just their
   // sum. Answering Size reports all of them as taken.
   unsigned write(const void* pData, unsigned Size) override
   {
      Writes.emplace_back(static_cast<const char*>(pData), Size);
      return Size;
   }
   void flush() override { ++Flushes; }
   std::vector<std::string> Writes;
   int Flushes = 0;
};

// Builds 4 id bytes, 2 length bytes with the low one first, Length - 7 filler bytes and a closing
// zero, which add up to Length. 1200 is 0x04B0 and is stored as B0 04. Length must be at least 7,
// or the filler size would go below zero.
std::string header(uint16_t Length)
{
   std::string Text("\x54\x52\x45\xFF", 4);
   Text += char(Length & 0xFF);
   Text += char(Length >> 8);
   Text += std::string(Length - 7, 'v');
   Text += '\0';
   return Text;
}
} // namespace

TEST(VXTvmdFileTreBinaryHeaderFilter, HeaderAcrossWritesThenBody)
{
   for (uint16_t Length : {uint16_t(12), uint16_t(1200)})
   {
      RecordingSink Body;
      VXTvmdFileTreBinaryHeaderFilter Filter(&Body);
      const std::string File = header(Length) + "BODY";
      // Chunks of 1,024 bytes, and a cut exactly at the end of a short header.
      const size_t Cut = Length == 12 ? 12 : 1024;
      // With 1200, the first 1024 bytes end inside the header, and the second write brings its
      // last 176 bytes plus the body. The length is known after the first write either way, since
      // its field lies within the first six bytes.
      EXPECT_EQ(Cut, Filter.write(File.data(), unsigned(Cut)));
      EXPECT_EQ(Length, Filter.headerLength());
      EXPECT_EQ(Length == 12, Filter.headerComplete());
      Filter.write(File.data() + Cut, unsigned(File.size() - Cut));
      EXPECT_TRUE(Filter.headerComplete());
      std::string Passed;
      // The pieces are joined because the number of writes that carry the body does not matter
      // here.
      for (const std::string& Write : Body.Writes)
         Passed += Write;
      EXPECT_EQ("BODY", Passed) << Length;
      EXPECT_EQ(4u, Filter.countOfBodyBytes());
   }
}

TEST(VXTvmdFileTreBinaryHeaderFilter, FirstWriteChecks)
{
   RecordingSink Body;
   const std::string Good = header(12) + "x";
   struct
   {
      std::string Bytes;
      const char* Error;
   } const Cases[] = {
       {Good.substr(0, 8), "Truncated TREBIN file: 8 bytes cannot hold a header and a body"},
       {"TRX" + Good.substr(3), "Not a TREBIN file: it does not start with the file id"},
       {Good.substr(0, 4) + std::string("\x05\x00", 2) + Good.substr(6),
        "Corrupt TREBIN file: header length 5 is shorter than the 6 bytes of file id and length"},
   };
   for (const auto& Case : Cases)
   {
      // A new filter for each case, since these checks apply to the first write a filter gets.
      VXTvmdFileTreBinaryHeaderFilter Filter(&Body);
      EXPECT_EQ(Case.Error, errorText([&] { Filter.write(Case.Bytes.data(), unsigned(Case.Bytes.size())); }));
   }
   EXPECT_TRUE(Body.Writes.empty());
}

TEST(VXTfilterBuffer, PassesOnWholeBlocksAndTheRestOnFlush)
{
   RecordingSink Next;
   VXTfilterBuffer Buffer(4, &Next);
   EXPECT_EQ(2u, Buffer.write("ab", 2));
   EXPECT_TRUE(Next.Writes.empty());
   // "cde" completes the held "ab" to "abcd" and leaves "e"; the next six bytes complete "efgh"
   // and leave "ijk" for the flush.
   Buffer.write("cde", 3);
   Buffer.write("fghijk", 6);
   EXPECT_EQ((std::vector<std::string>{"abcd", "efgh"}), Next.Writes);
   Buffer.flush();
   EXPECT_EQ((std::vector<std::string>{"abcd", "efgh", "ijk"}), Next.Writes);
   EXPECT_EQ(1, Next.Flushes);
}
