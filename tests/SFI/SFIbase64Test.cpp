/*
 * Checks Base64 and Base32 conversion through the one-call buffer and string functions and through
 * the streaming filters. Filter tests put an encoder or decoder in front of a recording sink and
 * compare the bytes that have left the filter so far, so they also show what it still holds back.
 * The two kinds of decoder follow different rules for padding: the buffer decoder stops at the
 * first padded group and accepts incomplete text, while the filter goes on to the next group,
 * drops an incomplete one and raises an error on a misplaced '='.
 */
#include "SFIbase64.h"
#include "SFIbase64DecodeFilter.h"
#include "SFIbase64EncodeFilter.h"

#include "../../src/COL/COLsimpleBuffer.h"
#include "SFItestSupport.h"

#include <memory>

namespace
{
// Goes by the buffer's size, not by a closing zero, so zero bytes in the output are kept.
std::string bufferText(const COLsimpleBuffer& Buffer)
{
   return std::string(reinterpret_cast<const char*>(Buffer.data()), Buffer.size());
}

std::string encodeBuffer(const std::string& Input)
{
   COLsimpleBuffer Out;
   SFIbase64Encode(Input.data(), static_cast<unsigned>(Input.size()), Out);
   return bufferText(Out);
}

std::string decodeBuffer(const std::string& Input)
{
   COLsimpleBuffer Out;
   SFIbase64Decode(Input.data(), static_cast<unsigned>(Input.size()), Out);
   return bufferText(Out);
}

std::string allBytes()
{
   std::string Bytes;
   // The counter is an int because a char cannot reach 256, and the loop would then not end.
   for (int i = 0; i < 256; ++i)
      Bytes += static_cast<char>(i);
   return Bytes;
}
} // namespace

TEST(SFIbase64, BufferEncodingFollowsTheRfcVectors)
{
   const std::pair<const char*, const char*> Cases[] = {
       {"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
       {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
       {"abc", "YWJj"},      {"ab", "YWI="},        {"a", "YQ=="},
   };
   for (const auto& [Plain, Encoded] : Cases)
   {
      EXPECT_EQ(encodeBuffer(Plain), Encoded) << Plain;
      EXPECT_EQ(decodeBuffer(Encoded), Plain) << Encoded;
   }
   // The explicit length keeps the zero byte. The 24 bits split into 63, 63, 56 and 0, which
   // covers the digit '/' that the table above does not reach.
   EXPECT_EQ(encodeBuffer(std::string("\xFF\xFE\x00", 3)), "//4A");
}

TEST(SFIbase64, EmptyInputLeavesTheBufferUntouched)
{
   COLsimpleBuffer Out;
   // The literal counts as 5 bytes, four letters and the closing zero, so a size of 5 after both
   // calls shows that nothing was added or cleared.
   Out = "keep";
   SFIbase64Encode("", 0, Out);
   EXPECT_EQ(Out.size(), 5u);
   SFIbase64Decode("", 0, Out);
   EXPECT_EQ(Out.size(), 5u);
}

TEST(SFIbase64, StringEncodingBreaksLinesAt76)
{
   COLstring Out;
   SFIbase64Encode(SFIcol(std::string(114, 'x')), Out);
   std::string Text = SFIstd(Out);
   // 114 bytes give 152 digits, two full lines of 76, and one "\r\n" between them makes 154.
   ASSERT_EQ(Text.size(), 154u);
   EXPECT_EQ(Text.substr(76, 2), "\r\n");
   // The search starts just behind the break, so it would find a second break after the last full
   // line.
   EXPECT_EQ(Text.find('\r', 78), std::string::npos);

   COLstring Short("prefix:");
   SFIbase64Encode(SFIcol(std::string(57, 'x')), Short);
   // The output is appended, and the 7 characters already there do not count towards the line: 57
   // bytes give exactly 76 digits, still without a break.
   EXPECT_EQ(Short.size(), 7 + 76);
   EXPECT_EQ(SFIstd(Short).find('\r'), std::string::npos);

   COLstring Unbroken;
   SFIbase64EncodeNoLineBreaks(SFIcol(std::string(300, 'x')), Unbroken);
   EXPECT_EQ(Unbroken.size(), 400);
   EXPECT_EQ(SFIstd(Unbroken).find('\r'), std::string::npos);
}

TEST(SFIbase64, EncoderFilterBuffersUpToTwoBytes)
{
   SFIrecordingSink Sink;
   SFIbase64EncodeFilter Filter(&Sink, 76, "\r\n");
   Filter.write("a", 1);
   Filter.write("b", 1);
   // Three bytes make one group of four digits, so nothing can be written before the third
   // arrives.
   EXPECT_EQ(Sink.Bytes, "");
   Filter.write("c", 1);
   EXPECT_EQ(Sink.Bytes, "YWJj");
   Filter.write("d", 1);
   // Closing pads the one byte still held, "d", to "ZA==" before the sink is closed.
   Filter.close();
   EXPECT_EQ(Sink.Bytes, "YWJjZA==");
   EXPECT_EQ(Sink.Closes, 1);
}

TEST(SFIbase64, EncoderFilterLineBreaksAndReset)
{
   SFIrecordingSink Sink;
   SFIbase64EncodeFilter Filter(&Sink, 4, "|");
   // With a line length of 4 every group is a line of its own. The separator goes before the next
   // group, also before the padded one that close writes, and so never ends the text.
   Filter.write("abcdefg", 7);
   Filter.close();
   EXPECT_EQ(Sink.Bytes, "YWJj|ZGVm|Zw==");

   Sink.Bytes.clear();
   // These two bytes are pending when reset drops them; had they stayed, the next output would
   // begin with "YWJh".
   Filter.write("ab", 2);
   Filter.reset();
   Filter.write("abcabc", 6);
   EXPECT_EQ(Sink.Bytes, "YWJj|YWJj") << "the counter starts again at 0 after reset";
}

TEST(SFIbase64, EncoderRejectsALineLengthThatIsNotAMultipleOf4)
{
   SFIrecordingSink Sink;
   // The constructor itself throws. A line must hold whole groups of four digits, and 10 leaves a
   // remainder of 2.
   SFIexpectError([&] { SFIbase64EncodeFilter Filter(&Sink, 10, "\n"); },
                  "Failed precondition: LineLength % 4 == 0");
}

TEST(SFIbase64, DecoderFilterSkipsNoiseAndDecodesConcatenatedTexts)
{
   SFIrecordingSink Sink;
   SFIbase64DecodeFilter Filter(&Sink);
   // The newline falls inside a group and is skipped without disturbing the two digits already
   // collected.
   Filter.write("YW\nJj", 5);
   EXPECT_EQ(Sink.Bytes, "abc");
   // Padding ends only its own group: "YQ==" gives "a", and "YWI=" then starts afresh and gives
   // "ab".
   Filter.write("YQ==YWI=", 8);
   EXPECT_EQ(Sink.Bytes, "abcaab");
   Filter.write("YQ", 2);
   Filter.close();
   EXPECT_EQ(Sink.Bytes, "abcaab") << "pending characters are dropped at close";
   EXPECT_EQ(Sink.Closes, 1);
}

TEST(SFIbase64, DecoderFilterMisplacedPaddingFailsUntilReset)
{
   SFIrecordingSink Sink;
   SFIbase64DecodeFilter Filter(&Sink);
   SFIexpectError([&] { Filter.write("Y=Jj", 4); }, "Invalid '=' in decoding Base64 stream");
   // This text is valid by itself, but the filter stays in its error state and refuses it until it
   // is reset.
   SFIexpectError([&] { Filter.write("YWJj", 4); }, "Invalid '=' in decoding Base64 stream");
   Filter.reset();
   Filter.write("YWJj", 4);
   EXPECT_EQ(Sink.Bytes, "abc");

   // Three or four "=" give nothing and no error.
   Filter.write("A===", 4);
   Filter.write("====", 4);
   EXPECT_EQ(Sink.Bytes, "abc");
}

TEST(SFIbase64, LenientBufferDecoding)
{
   // Two digits carry 12 bits, enough for one byte, and three carry 18, enough for two; the
   // leftover bits are dropped.
   EXPECT_EQ(decodeBuffer("YQ"), "a");
   EXPECT_EQ(decodeBuffer("YWJ"), "ab");
   EXPECT_EQ(decodeBuffer("YQ==YWJj"), "a");
   EXPECT_EQ(decodeBuffer("Y=Jj"), "");
   EXPECT_EQ(decodeBuffer(" Y W\r\nJ j !"), "abc");
   EXPECT_EQ(decodeBuffer("!!!"), "");
   // The text ends at its first zero byte.
   EXPECT_EQ(decodeBuffer(std::string("YWJj\0YWJj", 9)), "abc");
}

TEST(SFIbase64, BufferDecodingReadsNothingPastTheGivenSize)
{
   // An unterminated heap block: AddressSanitizer reports any read beyond it.
   for (size_t n = 1; n <= 9; ++n)
   {
      // Sizes 1 to 9 end at each position within a group of four. The block has exactly n bytes,
      // without a closing zero.
      std::unique_ptr<char[]> Block(new char[n]);
      memcpy(Block.get(), "YWJjZGVmZ", n);
      COLsimpleBuffer Out;
      SFIbase64Decode(Block.get(), static_cast<unsigned>(n), Out);
      EXPECT_EQ(bufferText(Out), decodeBuffer(std::string("YWJjZGVmZ", n))) << n;
   }
}

TEST(SFIbase64, FilterRoundTripAcrossEverySplit)
{
   // Ten bytes take in the literal's closing zero, so the data both starts and ends with a zero
   // byte.
   const std::string Input("\x00\xFFmid\n=+/", 10);
   std::unique_ptr<SFIrecordingSink> Sink;
   std::unique_ptr<SFIbase64DecodeFilter> Decode;
   std::unique_ptr<SFIbase64EncodeFilter> Encode;
   SFIforEverySplit(
       Input,
       [&]
       {
          // The chain is built from its end, because each filter takes a pointer to the one it
          // writes to.
          Sink = std::make_unique<SFIrecordingSink>();
          Decode = std::make_unique<SFIbase64DecodeFilter>(Sink.get());
          Encode = std::make_unique<SFIbase64EncodeFilter>(Decode.get(), 8, "\r\n");
       },
       [&](const char* Data, unsigned Size) { EXPECT_EQ(Encode->write(Data, Size), Size); },
       [&](const std::string& Splits)
       {
          Encode->close();
          EXPECT_EQ(Sink->Bytes, Input) << Splits;
          EXPECT_EQ(Sink->Closes, 1);
       });

   // The encoded text decoded in every split.
   COLsimpleBuffer Encoded;
   SFIbase64Encode(Input.data(), static_cast<unsigned>(Input.size()), Encoded);
   std::string Text = bufferText(Encoded);
   // The 16 digits get a break after the second group. That makes 18 characters and 2^17 = 131072
   // splits, some of which cut between '\r' and '\n'.
   Text.insert(8, "\r\n");
   SFIforEverySplit(
       Text,
       [&]
       {
          Sink = std::make_unique<SFIrecordingSink>();
          Decode = std::make_unique<SFIbase64DecodeFilter>(Sink.get());
       },
       [&](const char* Data, unsigned Size) { Decode->write(Data, Size); },
       [&](const std::string& Splits) { EXPECT_EQ(Sink->Bytes, Input) << Splits; });
}

TEST(SFIbase64, EveryByteValueRoundTrips)
{
   COLstring Encoded, Decoded;
   // 256 bytes give 344 digits, which the string form sets in five lines, so both decoding calls
   // must also skip four breaks.
   SFIbase64Encode(SFIcol(allBytes()), Encoded);
   SFIbase64Decode(Encoded, Decoded);
   EXPECT_EQ(SFIstd(Decoded), allBytes());
   EXPECT_EQ(decodeBuffer(SFIstd(Encoded)), allBytes());
}

TEST(SFIbase32, FollowsTheRfcVectors)
{
   const std::pair<const char*, const char*> Cases[] = {
       {"", ""},
       {"f", "MY======"},
       {"fo", "MZXQ===="},
       {"foo", "MZXW6==="},
       {"foob", "MZXW6YQ="},
       {"fooba", "MZXW6YTB"},
       {"foobar", "MZXW6YTBOI======"},
   };
   for (const auto& [Plain, Encoded] : Cases)
   {
      SFIrecordingSink Sink;
      // Five bytes make eight digits; "foo" has 24 bits, which need five digits and three '='.
      SFIbase32Encode(Plain, static_cast<unsigned>(strlen(Plain)), Sink);
      EXPECT_EQ(Sink.Bytes, Encoded) << Plain;
   }
}
