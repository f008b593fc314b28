/*
 * Drives the uuencoder and decoder through in-memory sinks and checks exact text, error messages
 * and behaviour at block borders. The helpers encoded and decoded each run one filter from
 * construction through write to close and return what the sink collected, so most tests compare
 * plain strings. Tests that care about single writes, missing closes or object lifetime build the
 * filters themselves. The split tests feed the same bytes in different pieces, because a filter
 * has to carry unfinished groups and lines from one write to the next.
 */
#include "SFIunixToUnix.h"

#include "SFItestSupport.h"

#include <memory>

namespace
{
// Empty input skips write, so the header and the end lines must come from construction and close
// alone. The sink must still be open afterwards: closing the encoder does not close its target.
std::string encoded(const std::string& Input, unsigned Mode = 0644, const char* Name = "a.txt")
{
   SFIrecordingSink Sink;
   SFIunixToUnixEncode Encode(&Sink, Mode, Name);
   if (!Input.empty())
      Encode.write(Input.data(), static_cast<unsigned>(Input.size()));
   Encode.close();
   EXPECT_EQ(Sink.Closes, 0);
   return Sink.Bytes;
}

std::string decoded(const std::string& Text, SFIunixToUnixFileInfo* Receiver = nullptr)
{
   SFIrecordingSink Sink;
   SFIunixToUnixDecode Decode(&Sink, Receiver);
   Decode.write(Text.data(), static_cast<unsigned>(Text.size()));
   Decode.close();
   EXPECT_EQ(Sink.Closes, 0);
   return Sink.Bytes;
}

// A fixed seed gives the same bytes on each run, so a failure can be repeated. The top byte of the
// state is used because the low bits of such a generator repeat after short periods.
std::string noise(size_t Size)
{
   std::string Bytes(Size, '\0');
   uint32_t State = 7;
   for (char& c : Bytes)
   {
      State = State * 1103515245u + 12345u;
      c = static_cast<char>(State >> 24);
   }
   return Bytes;
}
} // namespace

TEST(SFIunixToUnix, EncodesAFile)
{
   // Decimal 420 is octal 644. The '#' is 32 + 3 for three bytes; "Cat" splits into the six-bit
   // values 16, 54, 5 and 52, and adding 32 gives "0V%T". A zero value is written as a backquote
   // instead of a space.
   EXPECT_EQ(encoded("Cat", 420), "begin 644 a.txt\n#0V%T\n`\nend\n");
   EXPECT_EQ(encoded(""), "begin 644 a.txt\n`\nend\n");
   EXPECT_EQ(encoded(std::string(3, '\0')), "begin 644 a.txt\n#````\n`\nend\n");
}

TEST(SFIunixToUnix, FullLinesWaitForThe46thByte)
{
   SFIrecordingSink Sink;
   SFIunixToUnixEncode Encode(&Sink, 0600, "f");
   Encode.write(std::string(45, 'x').data(), 45);
   EXPECT_EQ(Sink.Bytes, "begin 600 f\n");
   Encode.write("y", 1);
   // 45 bytes become 15 groups of four characters, and with the length character and newline that
   // makes one write of 62.
   EXPECT_EQ(Sink.Writes.back(), 62u);
   EXPECT_EQ(Sink.Bytes.substr(12, 1), "M");
   Encode.close();
   // The leftover 'y' (0x79) gives the values 30 and 16, hence ">0", and two backquotes fill up
   // the group.
   EXPECT_EQ(Sink.Bytes.substr(12 + 62), "!>0``\n`\nend\n");
}

TEST(SFIunixToUnix, DecodesWithTheHeaderAnywhere)
{
   SFIunixToUnixFileInfo Info;
   EXPECT_EQ(decoded("junk\nbegin 644\nmore junk\n" + encoded("Cat", 420, "a.txt  "), &Info),
             "Cat");
   EXPECT_EQ(Info.mode(), 420u);
   EXPECT_EQ(SFIstd(Info.name()), "a.txt");

   // "begin 644" without white space after the number is not the header.
   SFIexpectError([] { decoded("begin 644\n#0V%T\n`\nend\n"); }, "No UUEncoded file found.");
}

TEST(SFIunixToUnix, RoundTripAcrossEverySplit)
{
   const std::string Input = noise(50); // a full line and a short one
   const std::string Text = encoded(Input);
   ASSERT_GT(Text.size(), 80u);

   // The encoder fed in every split of a shorter input: lines fill across writes.
   const std::string Small = noise(12);
   std::unique_ptr<SFIrecordingSink> Sink;
   std::unique_ptr<SFIunixToUnixEncode> Encode;
   SFIforEverySplit(
       Small,
       [&]
       {
          Sink = std::make_unique<SFIrecordingSink>();
          Encode = std::make_unique<SFIunixToUnixEncode>(Sink.get(), 0644, "a.txt");
       },
       [&](const char* Data, unsigned Size) { Encode->write(Data, Size); },
       [&](const std::string& Splits)
       {
          Encode->close();
          EXPECT_EQ(Sink->Bytes, encoded(Small)) << Splits;
       });

   // The decoder fed the text cut at every pair of places.
   for (size_t First = 0; First <= Text.size(); ++First)
      for (size_t Second = First; Second <= Text.size(); Second += 5)
      {
         // Pieces may be empty, as when First equals Second, so zero-size writes must not disturb
         // the decoder's state.
         SFIrecordingSink Out;
         SFIunixToUnixFileInfo Info;
         SFIunixToUnixDecode Decode(&Out, &Info);
         Decode.write(Text.data(), static_cast<unsigned>(First));
         Decode.write(Text.data() + First, static_cast<unsigned>(Second - First));
         Decode.write(Text.data() + Second, static_cast<unsigned>(Text.size() - Second));
         Decode.close();
         ASSERT_EQ(Out.Bytes, Input) << First << " " << Second;
         ASSERT_EQ(SFIstd(Info.name()), "a.txt");
      }
}

TEST(SFIunixToUnix, EveryByteValueRoundTrips)
{
   std::string Bytes;
   for (int i = 0; i < 256; ++i)
      Bytes += static_cast<char>(i);
   EXPECT_EQ(decoded(encoded(Bytes)), Bytes);
}

TEST(SFIunixToUnix, MalformedInputRaisesClearErrors)
{
   SFIexpectError([] { decoded(""); }, "No UUEncoded file found.");
   SFIexpectError([] { decoded("begin 644 a\n#0V%T\n"); }, "Unexpected end of UUEncoded file.");
   SFIexpectError([] { decoded("begin 644 a\n#0V%T\n`"); }, "Unexpected end of UUEncoded file.");
   // 'M' promises 45 bytes, which take 60 characters, but 20 follow. The junk line before the
   // header counts towards the reported line number.
   SFIexpectError([] { decoded("x\nbegin 644 a\nM" + std::string(20, 'A') + "\n"); },
                  "Short line in UUEncoded file (line 3).");
   SFIexpectError([] { decoded("begin 644 a\n#0V\n"); }, "Short line in UUEncoded file (line 2).");
   SFIexpectError([] { decoded(encoded("Cat") + encoded("Dog")); },
                  "Multiple UUEncoded files in input (line 5).");

   // Filler characters of the last group may be missing; text after the end is ignored.
   EXPECT_EQ(decoded("begin 644 a\n!0P\n`\nend\ntrailing text\n"), "C");
   EXPECT_EQ(decoded("begin 644 a\n\n#0V%T\n`\n"), "Cat") << "an empty line is skipped";
}

TEST(SFIunixToUnix, OverlongAndGarbageLinesStayInsideTheBuffers)
{
   // Length characters up to 63 and lines far beyond 85 bytes.
   for (char Length : {'_', '~', ' ', 'M'})
   {
      std::string Text = "begin 644 a\n" + std::string(1, Length) + std::string(300, '~') + "\n";
      SFIrecordingSink Sink;
      SFIunixToUnixDecode Decode(&Sink);
      Decode.write(Text.data(), static_cast<unsigned>(Text.size()));
      // Close is left out, as the missing end line would raise an error. Six bits can state a
      // length of at most 63.
      EXPECT_LE(Sink.Bytes.size(), 63u);
   }
   // A header line beyond 1024 bytes is cut, not stored whole.
   std::string Long = "begin 644 " + std::string(5000, 'n') + "\n`\n";
   SFIunixToUnixFileInfo Info;
   EXPECT_EQ(decoded(Long, &Info), "");
   // "begin 644 " uses 10 of the 1024 bytes kept, leaving 1014 for the name.
   EXPECT_EQ(Info.name().size(), 1024 - 10);
}

TEST(SFIunixToUnix, DecoderForgetsAReceiverDestroyedFirst)
{
   SFIrecordingSink Sink;
   auto Info = std::make_unique<SFIunixToUnixFileInfo>();
   SFIunixToUnixDecode Decode(&Sink, Info.get());
   EXPECT_EQ(Info->countOfTracker(), 1);
   Info.reset();
   const std::string Text = encoded("Cat");
   Decode.write(Text.data(), static_cast<unsigned>(Text.size()));
   EXPECT_EQ(Sink.Bytes, "Cat");

   // The other order: the decoder unregisters itself.
   SFIunixToUnixFileInfo Kept;
   {
      SFIunixToUnixDecode Short(&Sink, &Kept);
      EXPECT_EQ(Kept.countOfTracker(), 1);
   }
   EXPECT_EQ(Kept.countOfTracker(), 0);
}
