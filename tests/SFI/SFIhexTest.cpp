/*
 * Checks hex conversion in one call and through filters that write to a recording sink. The
 * encoder turns each byte into two upper case digits; the decoder takes either case and holds a
 * single digit until its partner arrives. The split tests run the encoder into the decoder, then
 * feed the decoder directly, and expect the same bytes however the input is cut.
 */
#include "SFIhex.h"
#include "SFIhexFilter.h"

#include "SFItestSupport.h"

#include <memory>

TEST(SFIhex, EncodesUpperCaseAndDecodesEitherCase)
{
   EXPECT_EQ(SFIstd(SFIhexEncode("\x01\xAB", 2)), "01AB");
   EXPECT_EQ(SFIstd(SFIhexDecode("01ab", 4)), "\x01\xAB");
   EXPECT_EQ(SFIstd(SFIhexDecode(COLstring("01AB"))), "\x01\xAB");
   EXPECT_EQ(SFIstd(SFIhexDecode("0", 1)), "") << "an odd last digit is dropped";

   COLstring Out("x");
   // The digits are appended to what the output string already holds.
   SFIhexEncode(COLstring("\xFF"), Out);
   EXPECT_EQ(SFIstd(Out), "xFF");
}

TEST(SFIhex, EncoderWritesInChunksOf256Digits)
{
   SFIrecordingSink Sink;
   SFIhexEncodeFilter Filter(&Sink);
   std::string Input(300, '\x5A');
   Filter.write(Input.data(), 300);
   // 300 bytes give 600 digits: two full chunks of 256 and a rest of 88.
   EXPECT_EQ(Sink.Writes, (std::vector<unsigned>{256, 256, 88}));
   ASSERT_EQ(Sink.Bytes.size(), 600u);
   for (size_t i = 0; i < Sink.Bytes.size(); i += 2)
      ASSERT_EQ(Sink.Bytes.substr(i, 2), "5A");
}

TEST(SFIhex, InvalidDigitNamesTheByteAndBlocksUntilReset)
{
   SFIexpectError([] { SFIhexDecode("0g", 2); }, "Invalid character in hex decoding: 'g'");
   SFIexpectError([] { SFIhexDecode(" 1", 2); }, "Invalid character in hex decoding: ' '");

   SFIrecordingSink Sink;
   SFIhexDecodeFilter Filter(&Sink);
   SFIexpectError([&] { Filter.write("41zz", 4); }, "Invalid character in hex decoding: 'z'");
   EXPECT_EQ(Sink.Bytes, "") << "the chunk in progress is not written";
   // These digits are valid, but after the error the filter takes nothing more until it is reset.
   SFIexpectError([&] { Filter.write("41", 2); },
                  "Failed precondition: pMember->HexBufferCount < 2");
   Filter.reset();
   Filter.write("4", 1);
   EXPECT_EQ(Filter.hexBufferCount(), 1u);
   Filter.write("1", 1);
   EXPECT_EQ(Sink.Bytes, "A");
}

TEST(SFIhex, DecodingReadsNothingPastTheGivenSize)
{
   std::unique_ptr<char[]> Block(new char[4]);
   memcpy(Block.get(), "414g", 4);
   // Size 3 covers "41" and a lone "4", which is dropped. The next byte in the block is 'g', so
   // reading one too many would raise the error expected below.
   EXPECT_EQ(SFIstd(SFIhexDecode(Block.get(), 3)), "A");
   SFIexpectError([&] { SFIhexDecode(Block.get(), 4); }, "Invalid character in hex decoding: 'g'");
}

TEST(SFIhex, ValidFilterPassesDigitsOnly)
{
   SFIrecordingSink Sink;
   SFIhexValidFilter Filter(&Sink);
   // The return value counts all 10 bytes as taken, although only the five digits go on, each in a
   // write of its own.
   EXPECT_EQ(Filter.write("0x1F-gA z9", 10), 10u);
   EXPECT_EQ(Sink.Bytes, "01FA9");
   EXPECT_EQ(Sink.Writes.size(), 5u);
}

TEST(SFIhex, FilterRoundTripAcrossEverySplit)
{
   const std::string Input("\x00\x7F\x80\xFFhex!", 8);
   std::unique_ptr<SFIrecordingSink> Sink;
   std::unique_ptr<SFIhexDecodeFilter> Decode;
   std::unique_ptr<SFIhexEncodeFilter> Encode;
   // Both runs below share this setup; the second writes straight to the decoder and leaves the
   // encoder idle.
   auto Start = [&]
   {
      Sink = std::make_unique<SFIrecordingSink>();
      Decode = std::make_unique<SFIhexDecodeFilter>(Sink.get());
      Encode = std::make_unique<SFIhexEncodeFilter>(Decode.get());
   };
   SFIforEverySplit(
       Input, Start, [&](const char* Data, unsigned Size) { Encode->write(Data, Size); },
       [&](const std::string& Splits)
       {
          Encode->close();
          EXPECT_EQ(Sink->Bytes, Input) << Splits;
          EXPECT_EQ(Sink->Closes, 1);
       });

   // Cuts after an odd number of digits leave half a byte to be carried over to the next write.
   const std::string Digits = "007f80FFaB";
   SFIforEverySplit(
       Digits, Start, [&](const char* Data, unsigned Size) { Decode->write(Data, Size); },
       [&](const std::string& Splits)
       { EXPECT_EQ(Sink->Bytes, std::string("\x00\x7F\x80\xFF\xAB", 5)) << Splits; });
}
