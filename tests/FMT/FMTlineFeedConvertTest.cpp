/*
 * Checks that mixed line ends are replaced by one chosen text, and that long input is cut with a
 * notice. Cases go through convert, which passes text by length and so avoids relying on a closing
 * zero.
 */
#include "../../src/FMT/FMTlineFeedConvert.h"
#include "../../src/COL/COLostream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string convert(const std::string& Text, const std::string& LineEnd,
                    unsigned Maximum = FMTnoLengthLimit)
{
   const COLstring Result =
       FMTlineFeedConvert(COLstring(Text.data(), static_cast<int>(Text.size())),
                          COLstring(LineEnd.data(), static_cast<int>(LineEnd.size())), Maximum);
   return std::string(Result.c_str(), Result.size());
}
} // namespace

TEST(FMTlineFeedConvert, MakesEveryLineEndUniform)
{
   struct Case
   {
      const char* Text;
      const char* LineEnd;
      const char* Expected;
   };
   // The line end itself is matched first. With "\r\n", the input "\r\r\n" is a lone CR and then a
   // whole line end, which gives two line ends and not three.
   const Case Cases[] = {
       {"a\nb\rc\r\nd", "\r\n", "a\r\nb\r\nc\r\nd"},
       // CR and LF are replaced one by one unless they form the line end itself.
       {"a\r\nb", "\n", "a\n\nb"},
       {"a\r\nb\n", "<br>", "a<br><br>b<br>"},
       {"\r\r\n", "\r\n", "\r\n\r\n"},
       {"x<br>y\n", "<br>", "x<br>y<br>"},
       {"no line end", "\n", "no line end"},
       {"", "\r\n", ""},
       {"a\nb", "", "ab"},
       // Bytes with the high bit set are ordinary text.
       {"\xE9\xFF\n\x80", "\r", "\xE9\xFF\r\x80"},
   };
   for (const Case& c : Cases)
      EXPECT_EQ(c.Expected, convert(c.Text, c.LineEnd)) << c.Text;
}

TEST(FMTlineFeedConvert, TextHoldingEveryHighByteConverts)
{
   std::string Text;
   for (int Byte = 128; Byte < 256; ++Byte)
      Text += static_cast<char>(Byte);
   // High bytes are negative where char is signed, so the whole upper half is tried on both sides
   // of a line end.
   EXPECT_EQ(Text + "\r\n" + Text, convert(Text + "\n" + Text, "\r\n"));
}

TEST(FMTlineFeedConvert, TruncatesWithANotice)
{
   // The limit counts input bytes: "01234\n6789" is 5 + 1 + 4 = 10, although its line end then
   // grows to two bytes. The whole input has 10 + 1 + 14 = 25.
   EXPECT_EQ("01234\r\n6789<message output is truncated to 10 bytes from original length "
             "of 25 bytes>\r\n",
             convert("01234\n6789\nabcdefghijklmn", "\r\n", 10));
   // Text of exactly the limit is not cut.
   EXPECT_EQ("0123456789", convert("0123456789", "\r\n", 10));
   const std::string Long(100000, 'x');
   EXPECT_EQ(Long, convert(Long, "\n", FMTnoLengthLimit));
}

TEST(FMTlineFeedConvert, ManipulatorWritesTheConvertedText)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << FMTlineFeedConvertManip("a\nb", "\r\n");
   EXPECT_STREQ("a\r\nb", Text.c_str());
}
