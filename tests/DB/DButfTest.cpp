// UTF conversions through the wide buffer, the hex writer and the ASCII test.
#include "DButf.h"

#include "COLsink.h"
#include "DBtestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keeps the size of each write as well as the joined text, so a test can check how the output was
// cut into chunks.
struct ChunkSink : COLsink
{
   std::vector<unsigned> Writes;
   std::string Text;
   unsigned write(const void* Data, unsigned Size) override
   {
      Writes.push_back(Size);
      Text.append(static_cast<const char*>(Data), Size);
      // Reports the whole block as taken, so the writer never meets a short write.
      return Size;
   }
};
} // namespace

TEST(DButf, Utf8IntoWideUnits)
{
   DBwideBuffer Buffer;
   // An empty text still gives a readable buffer: no units counted, but a terminating zero at
   // data()[0].
   Buffer.assignUtf8(COLstring(""));
   EXPECT_EQ(Buffer.count(), 0u);
   ASSERT_NE(Buffer.data(), nullptr);
   EXPECT_EQ(Buffer.data()[0], 0u);

   // Two bytes become one unit: the low bits 3 and 0x29 give 3 * 64 + 0x29 = 0xE9.
   Buffer.assignUtf8(COLstring("\xC3\xA9"));
   ASSERT_EQ(Buffer.count(), 1u);
   EXPECT_EQ(Buffer.data()[0], 0xE9u);

   // U+1F600 lies past 16 bits, so it takes a surrogate pair: less 0x10000 it is 0xF600, whose
   // upper ten bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00. count() therefore
   // counts units, not characters.
   Buffer.assignUtf8(COLstring("\xF0\x9F\x98\x80"));
   ASSERT_EQ(Buffer.count(), 2u);
   EXPECT_EQ(Buffer.data()[0], 0xD83Du);
   EXPECT_EQ(Buffer.data()[1], 0xDE00u);
   EXPECT_EQ(Buffer.toUtf8(), "\xF0\x9F\x98\x80");
}

TEST(DButf, IllegalInputIsRefusedAndTheBufferKept)
{
   // In order: an overlong form of zero, the surrogate 0xD800 written as UTF-8, and a three-byte
   // lead with nothing after it. The last is reported as exhausted, since more bytes could still
   // have completed it.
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
      // The failed call must not have touched the earlier content, so a conversion has to succeed
      // before its result replaces the buffer.
      EXPECT_EQ(Buffer.toUtf8(), "ok");
   }
   DBwideBuffer Lone;
   const uint32_t Low[] = {0xDE00};
   // assign takes the lone low surrogate without complaint; the error comes only when toUtf8
   // converts it.
   Lone.assign(Low, 1);
   EXPECT_EQ(DBtestErrorText([&] { Lone.toUtf8(); }),
             "ConvertUTF16toUTF8() returned non-OK result sourceIllegal");
   const uint32_t Wide[] = {0x1F600};
   Lone.assign(Wide, 1);
   EXPECT_EQ(Lone.toUtf8(), "\xEF\x98\x80"); // only the low 16 bits count
}

TEST(DButf, Utf32RoundTripAndLenientReplacement)
{
   // One plain character, one that needs a pair, and a lone surrogate. The strict run stops at the
   // last, after 1 + 2 = 3 units.
   const DButf32 Source[] = {0x41, 0x10437, 0xD800};
   DButf16 Target[8];
   const DButf32* In = Source;
   DButf16* Out = Target;
   EXPECT_EQ(ConvertUTF32toUTF16(&In, Source + 3, &Out, Target + 8, DBconversionStrict),
             sourceIllegal);
   EXPECT_EQ(Out - Target, 3);
   // The conversion moved both pointers, so they are set back before the second run.
   In = Source;
   Out = Target;
   EXPECT_EQ(ConvertUTF32toUTF16(&In, Source + 3, &Out, Target + 8, DBconversionLenient),
             conversionOK);
   // The lenient run writes the replacement character in the place where the strict one stopped.
   EXPECT_EQ(Target[3], 0xFFFD);
   EXPECT_STREQ(DBconversionResultName(2), "targetExhausted");
   EXPECT_EQ(DBconversionResultName(4), nullptr);
}

// Where each conversion stops and what it reports: a cut-off or illegal character stops it
// before that character, a full target before the character that does not fit; a lenient
// conversion replaces a value that is no scalar value, but a lone surrogate read from UTF-16 is
// passed on as it is.
TEST(DButf, ConversionsStopBeforeTheFirstCharacterTheyCannotTake)
{
   // Read and Written count units from the start of source and target, not characters. Units is 32
   // bits wide so that it can hold the output of every target type.
   struct Outcome
   {
      DBconversionResult Result;
      long Read, Written;
      std::vector<uint32_t> Units;
   };
   // Room is the target size the conversion is told, so a full target can be tried on a larger
   // array; it must not exceed the 16 elements of the arrays below.
   auto run =
       [](auto Convert, const auto& Source, size_t Room, DBconversionFlags Flags, auto* Target)
   {
      const auto* In = Source.data();
      auto* Out = Target;
      Outcome Done;
      Done.Result = Convert(&In, Source.data() + Source.size(), &Out, Target + Room, Flags);
      Done.Read = In - Source.data();
      Done.Written = Out - Target;
      // Copied out at once, because later cases write into the same target array.
      Done.Units.assign(Target, Out);
      return Done;
   };
   const DBconversionFlags Strict = DBconversionStrict, Lenient = DBconversionLenient;
   using U8 = std::vector<DButf8>;
   using U16 = std::vector<DButf16>;
   using U32 = std::vector<DButf32>;
   DButf8 T8[16];
   DButf16 T16[16];
   DButf32 T32[16];
   // The conversions run while this table is being built. For the pair that needs two units, 0x41
   // fills one of the two places, the pair no longer fits, and so one unit is read and one
   // written. Several cases have two faults at once and fix which is reported: 8->16 names the
   // cut-off source and 32->8 the illegal value before the full target, while 32->16 names the
   // full target first.
   const struct
   {
      const char* What;
      Outcome Got, Want;
   } Cases[] = {
       {"8->16 cut off",
        run(ConvertUTF8toUTF16, U8{0x41, 0xE2, 0x82}, 16, Strict, T16),
        {sourceExhausted, 1, 1, {0x41}}},
       {"8->16 cut off before a full target",
        run(ConvertUTF8toUTF16, U8{0xE2, 0x82}, 0, Strict, T16),
        {sourceExhausted, 0, 0, {}}},
       {"8->16 pair needs two units",
        run(ConvertUTF8toUTF16, U8{0x41, 0xF0, 0x9F, 0x98, 0x80}, 2, Strict, T16),
        {targetExhausted, 1, 1, {0x41}}},
       {"16->8 lone high at the end",
        run(ConvertUTF16toUTF8, U16{0x41, 0xD83D}, 16, Lenient, T8),
        {sourceExhausted, 1, 1, {0x41}}},
       {"16->8 lenient lone low passes",
        run(ConvertUTF16toUTF8, U16{0xDC00}, 16, Lenient, T8),
        {conversionOK, 1, 3, {0xED, 0xB0, 0x80}}},
       {"16->8 strict lone low",
        run(ConvertUTF16toUTF8, U16{0x41, 0xDC00}, 16, Strict, T8),
        {sourceIllegal, 1, 1, {0x41}}},
       {"16->8 pair does not fit",
        run(ConvertUTF16toUTF8, U16{0xD83D, 0xDE00}, 3, Strict, T8),
        {targetExhausted, 0, 0, {}}},
       {"16->32 lenient unpaired high passes",
        run(ConvertUTF16toUTF32, U16{0xD800, 0x41}, 16, Lenient, T32),
        {conversionOK, 2, 2, {0xD800, 0x41}}},
       {"16->32 strict unpaired high",
        run(ConvertUTF16toUTF32, U16{0xD800, 0x41}, 16, Strict, T32),
        {sourceIllegal, 0, 0, {}}},
       {"32->16 full target before an illegal value",
        run(ConvertUTF32toUTF16, U32{0x110000}, 0, Strict, T16),
        {targetExhausted, 0, 0, {}}},
       {"32->16 lenient past U+10FFFF",
        run(ConvertUTF32toUTF16, U32{0x110000, 0x10437}, 16, Lenient, T16),
        {conversionOK, 2, 3, {0xFFFD, 0xD801, 0xDC37}}},
       {"32->8 illegal value before a full target",
        run(ConvertUTF32toUTF8, U32{0xDFFF}, 0, Strict, T8),
        {sourceIllegal, 0, 0, {}}},
       {"32->8 lenient surrogate",
        run(ConvertUTF32toUTF8, U32{0xDFFF}, 3, Lenient, T8),
        {conversionOK, 1, 3, {0xEF, 0xBF, 0xBD}}},
       {"32->8 no room",
        run(ConvertUTF32toUTF8, U32{0x41, 0x20AC}, 3, Strict, T8),
        {targetExhausted, 1, 1, {0x41}}},
       {"8->32 overlong",
        run(ConvertUTF8toUTF32, U8{0x41, 0xC0, 0x80}, 16, Lenient, T32),
        {sourceIllegal, 1, 1, {0x41}}},
       {"8->32 full target",
        run(ConvertUTF8toUTF32, U8{0x41, 0x42}, 1, Strict, T32),
        {targetExhausted, 1, 1, {0x41}}},
   };
   for (const auto& Case : Cases)
   {
      EXPECT_EQ(Case.Got.Result, Case.Want.Result) << Case.What;
      EXPECT_EQ(Case.Got.Read, Case.Want.Read) << Case.What;
      EXPECT_EQ(Case.Got.Written, Case.Want.Written) << Case.What;
      EXPECT_EQ(Case.Got.Units, Case.Want.Units) << Case.What;
   }
}

TEST(DButf, HexWriterChunksAndAsciiTest)
{
   // 200 bytes make 400 hex digits, which arrive as a full chunk of 256 (128 bytes) and a rest of
   // 144.
   std::vector<unsigned char> Bytes(200, 0xA5);
   ChunkSink Sink;
   DBwriteHex(Sink, Bytes.data(), 200);
   EXPECT_EQ(Sink.Writes, (std::vector<unsigned>{256, 144}));
   EXPECT_EQ(Sink.Text.substr(0, 4), "a5a5");
   ChunkSink Empty;
   DBwriteHex(Empty, Bytes.data(), 0);
   // No bytes means no call to the sink at all, not a write of size zero.
   EXPECT_TRUE(Empty.Writes.empty());
   EXPECT_TRUE(DBisAscii(COLstring("")));
   // 0x80 is the lowest byte value outside ASCII, so this checks the exact limit; the empty text
   // above counts as ASCII.
   EXPECT_FALSE(DBisAscii(COLstring("a\x80")));
}
