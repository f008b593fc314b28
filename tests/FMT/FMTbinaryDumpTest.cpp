/*
 * Fixes the layout of a hexadecimal dump: up to sixteen bytes per line as digits in two groups of
 * eight, followed by the same bytes as characters. The first tests compare single lines with
 * literal text. The later ones build their expected text with dumpLine, so they check only how
 * lines are split and ended. Output is collected in a COLstring, through a sink or a stream.
 */
#include "../../src/FMT/FMTbinaryDump.h"
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLostream.h"
#include "../../src/COL/COLostreamManip.h"
#include "../../src/COL/COLsinkString.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string dumpLine(const unsigned char* Bytes, unsigned Length)
{
   COLstring Text;
   COLsinkString Sink(Text);
   FMTbinaryDumpLine(Sink, Bytes, Length);
   return std::string(Text.c_str(), Text.size());
}
} // namespace

TEST(FMTbinaryDump, FullLineShowsDigitsAndCharacters)
{
   unsigned char Bytes[16];
   for (int i = 0; i < 16; ++i)
      Bytes[i] = static_cast<unsigned char>(i);
   EXPECT_EQ("00 01 02 03 04 05 06 07   08 09 0A 0B 0C 0D 0E 0F   ........ ........",
             dumpLine(Bytes, 16));

   // 0x7F is written as it is, while 0x80 becomes a dot. The array has a seventeenth byte, the
   // closing zero, which is not passed on.
   const unsigned char Text[] = "ABCDEFGH\x7F\x80 ~xyz!";
   EXPECT_EQ("41 42 43 44 45 46 47 48   7F 80 20 7E 78 79 7A 21   ABCDEFGH \x7F. ~xyz!",
             dumpLine(Text, 16));
}

TEST(FMTbinaryDump, ShortLineIsPaddedToTheCharacterColumn)
{
   const unsigned char Bytes[] = "Hello";
   const std::string Line = dumpLine(Bytes, 5);
   // Digits take 16 * 3 = 48 columns and each group of eight adds two spaces, so characters start
   // at column 52. "Hello" and one space make 58.
   EXPECT_EQ(58u, Line.size());
   EXPECT_EQ("Hello ", Line.substr(52));
   EXPECT_EQ("48 65 6C 6C 6F ", Line.substr(0, 15));
}

TEST(FMTbinaryDump, LineOfMoreThanSixteenBytesFails)
{
   unsigned char Bytes[17] = {};
   COLstring Text;
   COLsinkString Sink(Text);
   try
   {
      FMTbinaryDumpLine(Sink, Bytes, 17);
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ("Failed precondition: Length <= 16", Error.description().c_str());
      EXPECT_STREQ("FMTbinaryDump", Error.file().c_str());
   }
   // The length is checked before anything is written, so the sink stays empty.
   EXPECT_EQ(0, Text.size());
}

TEST(FMTbinaryDump, SeventeenBytesGiveTwoAlignedLines)
{
   unsigned char Bytes[17];
   // The bytes run from 'a' to 'a' + 16 = 'q', which alone goes to the second line.
   for (int i = 0; i < 17; ++i)
      Bytes[i] = static_cast<unsigned char>('a' + i);
   COLstring Text;
   COLsinkString Sink(Text);
   FMTbinaryDump(Sink, Bytes, 17, "|\n");
   const std::string Dump(Text.c_str(), Text.size());
   const std::string First = dumpLine(Bytes, 16);
   const std::string Second = dumpLine(Bytes + 16, 1);
   // The last line gets the line end too.
   EXPECT_EQ(First + "|\n" + Second + "|\n", Dump);
   EXPECT_EQ("q ", Second.substr(52));
}

TEST(FMTbinaryDump, NothingForNoBytes)
{
   COLstring Text;
   COLsinkString Sink(Text);
   FMTbinaryDump(Sink, "x", 0, "\n");
   EXPECT_EQ(0, Text.size());
}

TEST(FMTbinaryDump, StreamFormsUseNewlineTextOrGivenLineEnd)
{
   const unsigned char Bytes[] = {'A', 'B'};
   const std::string Line = dumpLine(Bytes, 2);

   COLstring Text;
   COLostream Stream(Text);
   // Without a line end argument, the stream's own newline text is used.
   Stream.setNewLine("\r\n");
   Stream.setIndentLevel(2); // the newline text, not the indented line end
   FMTbinaryDump(Stream, Bytes, 2);
   EXPECT_EQ(Line + "\r\n", std::string(Text.c_str(), Text.size()));

   // The stream keeps writing to the same Text, so it is emptied between the cases.
   Text.clear();
   FMTbinaryDump(Stream, Bytes, 2, "#");
   EXPECT_EQ(Line + "#", std::string(Text.c_str(), Text.size()));

   Text.clear();
   // The manipulator is allocated for the caller, who deletes it after use. It carries a pointer
   // to the bytes, so they must outlive the insertion.
   COLostreamManip3<const void*, unsigned long, const char*>* Manip =
       FMTbinaryDumpManip(Bytes, 2, "$");
   Stream << *Manip;
   delete Manip;
   EXPECT_EQ(Line + "$", std::string(Text.c_str(), Text.size()));
}
