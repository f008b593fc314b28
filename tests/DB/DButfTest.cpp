// UTF conversions through the wide buffer, the hex writer and the ASCII test.
#include "DButf.h"

#include "COLsink.h"
#include "DBtestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct ChunkSink : COLsink
{
   std::vector<unsigned> Writes;
   std::string Text;
   unsigned write(const void* Data, unsigned Size) override
   {
      Writes.push_back(Size);
      Text.append(static_cast<const char*>(Data), Size);
      return Size;
   }
};
} // namespace

TEST(DButf, Utf8IntoWideUnits)
{
   DBwideBuffer Buffer;
   Buffer.assignUtf8(COLstring(""));
   EXPECT_EQ(Buffer.count(), 0u);
   ASSERT_NE(Buffer.data(), nullptr);
   EXPECT_EQ(Buffer.data()[0], 0u);

   Buffer.assignUtf8(COLstring("\xC3\xA9"));
   ASSERT_EQ(Buffer.count(), 1u);
   EXPECT_EQ(Buffer.data()[0], 0xE9u);

   Buffer.assignUtf8(COLstring("\xF0\x9F\x98\x80"));
   ASSERT_EQ(Buffer.count(), 2u);
   EXPECT_EQ(Buffer.data()[0], 0xD83Du);
   EXPECT_EQ(Buffer.data()[1], 0xDE00u);
   EXPECT_EQ(Buffer.toUtf8(), "\xF0\x9F\x98\x80");
}

TEST(DButf, IllegalInputIsRefusedAndTheBufferKept)
{
   const struct
   {
      const char* Text;
      const char* Error;
   } Cases[] = {
      {"\xC0\x80", "ConvertUTF8toUTF16() returned non-OK result sourceIllegal"},
      {"\xED\xA0\x80", "ConvertUTF8toUTF16() returned non-OK result sourceIllegal"},
      {"\xE2", "ConvertUTF8toUTF16() returned non-OK result sourceExhausted"},
   };
   for (const auto& Case : Cases)
   {
      DBwideBuffer Buffer;
      Buffer.assignUtf8(COLstring("ok"));
      EXPECT_EQ(DBtestErrorText([&] { Buffer.assignUtf8(COLstring(Case.Text)); }), Case.Error);
      EXPECT_EQ(Buffer.toUtf8(), "ok");
   }
   DBwideBuffer Lone;
   const uint32_t Low[] = {0xDE00};
   Lone.assign(Low, 1);
   EXPECT_EQ(DBtestErrorText([&] { Lone.toUtf8(); }),
             "ConvertUTF16toUTF8() returned non-OK result sourceIllegal");
   const uint32_t Wide[] = {0x1F600};
   Lone.assign(Wide, 1);
   EXPECT_EQ(Lone.toUtf8(), "\xEF\x98\x80"); // only the low 16 bits count
}

TEST(DButf, Utf32RoundTripAndLenientReplacement)
{
   const DButf32 Source[] = {0x41, 0x10437, 0xD800};
   DButf16 Target[8];
   const DButf32* In = Source;
   DButf16* Out = Target;
   EXPECT_EQ(ConvertUTF32toUTF16(&In, Source + 3, &Out, Target + 8, DBconversionStrict),
             sourceIllegal);
   EXPECT_EQ(Out - Target, 3);
   In = Source;
   Out = Target;
   EXPECT_EQ(ConvertUTF32toUTF16(&In, Source + 3, &Out, Target + 8, DBconversionLenient),
             conversionOK);
   EXPECT_EQ(Target[3], 0xFFFD);
   EXPECT_STREQ(DBconversionResultName(2), "targetExhausted");
   EXPECT_EQ(DBconversionResultName(4), nullptr);
}

TEST(DButf, HexWriterChunksAndAsciiTest)
{
   std::vector<unsigned char> Bytes(200, 0xA5);
   ChunkSink Sink;
   DBwriteHex(Sink, Bytes.data(), 200);
   EXPECT_EQ(Sink.Writes, (std::vector<unsigned>{256, 144}));
   EXPECT_EQ(Sink.Text.substr(0, 4), "a5a5");
   ChunkSink Empty;
   DBwriteHex(Empty, Bytes.data(), 0);
   EXPECT_TRUE(Empty.Writes.empty());
   EXPECT_TRUE(DBisAscii(COLstring("")));
   EXPECT_FALSE(DBisAscii(COLstring("a\x80")));
}
