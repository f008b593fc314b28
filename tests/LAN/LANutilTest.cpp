/*
 * Pins down small text and range helpers: which characters count as blank, how line ends become CR
 * LF, and the exact error texts of the bound checks.
 */
#include "../../src/LAN/LANutil.h"
#include "../../src/COL/COLerror.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(LANutil, BlankIsOnlySpaceCrLfAndTab)
{
   EXPECT_TRUE(LANisBlank(""));
   EXPECT_TRUE(LANisBlank(" \r\n\t"));
   EXPECT_FALSE(LANisBlank(" x "));
   // A vertical tab is white space to isspace but not here.
   EXPECT_FALSE(LANisBlank("\v"));
}

TEST(LANutil, NormalizedLineEndsAreCrLf)
{
   // A CR LF pair is one line end, and so is a lone CR or LF: "a\n\r\n" has two, and "a\r\rb" gets
   // an empty line between a and b.
   struct Case
   {
      const char* In;
      const char* Out;
   } Cases[] = {{"a", "a\r\n"},
                {"a\rb\nc", "a\r\nb\r\nc\r\n"},
                {"a\r\n", "a\r\n"},
                {"a\n\r\n", "a\r\n\r\n"},
                {"a\r\rb", "a\r\n\r\nb\r\n"}};
   for (const Case& C : Cases)
   {
      COLstring Text(C.In);
      LANnormalizeLineEnds(Text);
      EXPECT_STREQ(C.Out, Text.c_str()) << C.In;
   }
}

TEST(LANutil, LineEndsAfterAZeroByteAreNormalizedToo)
{
   // The length is passed because a C string would end at the leading zero byte. Two one-byte line
   // ends grow to two bytes each, so 5 bytes become 7.
   COLstring Text("\0a\nb\r", 5);
   LANnormalizeLineEnds(Text);
   EXPECT_EQ(std::string("\0a\r\nb\r\n", 7), std::string(Text.c_str(), Text.size()));
   // A normalized text stays as it is.
   LANnormalizeLineEnds(Text);
   EXPECT_EQ(std::string("\0a\r\nb\r\n", 7), std::string(Text.c_str(), Text.size()));
}

TEST(LANutil, RangeChecks)
{
   // The lower bound itself passes, the upper one does not.
   EXPECT_NO_THROW(LANrequireAtLeast(0, 0, "Index"));
   EXPECT_NO_THROW(LANrequireBelow(4, 5, "Index"));
   try
   {
      LANrequireBelow(5, 5, "Index");
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ("Range index error. Index was 5 when it should have been less than 5",
                   Error.description().c_str());
      EXPECT_EQ(0x80000100u, Error.code());
      EXPECT_STREQ("LANutil", Error.file().c_str());
   }
   try
   {
      LANrequireAtLeast(-1, 0, "Row");
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ("Range index error. Row was -1 when it should have been greater or equal to 0",
                   Error.description().c_str());
   }
}

} // namespace
