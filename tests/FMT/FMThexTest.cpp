/*
 * Checks writing a byte as two hexadecimal digits and reading such a pair back. Writing gives
 * upper case, while reading takes either case and raises an error for anything else.
 */
#include "../../src/FMT/FMThex.h"
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLostream.h"
#include "../../src/COL/COLsinkString.h"

#include <gtest/gtest.h>

TEST(FMThex, WritesTwoUpperCaseDigits)
{
   COLstring Text;
   COLsinkString Sink(Text);
   FMTwriteHexByte(Sink, 10);
   FMTwriteHexByte(Sink, 255);
   FMTwriteHexByte(Sink, 0);
   EXPECT_STREQ("0AFF00", Text.c_str());
}

TEST(FMThex, StreamFormIgnoresTheNumberBase)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << COLdec;
   FMTwriteHexByte(Stream, 0xAB);
   // The base set on the stream must not matter: 0x05 still gets its leading zero.
   Stream << COLhex;
   FMTwriteHexByte(Stream, 0x05);
   EXPECT_STREQ("AB05", Text.c_str());
}

TEST(FMThex, ReadsDigitsOfEitherCase)
{
   EXPECT_EQ(0xAB, FMThexPairValue('a', 'B'));
   EXPECT_EQ(0x09, FMThexPairValue('0', '9'));
   EXPECT_EQ(0xFF, FMThexPairValue('f', 'F'));
   EXPECT_TRUE(FMTisHexPair('c', '0'));
   EXPECT_FALSE(FMTisHexPair('c', 'g'));
   // 'G' follows 'F' and '/' precedes '0', so both probe the edges of the digit ranges.
   EXPECT_FALSE(FMTisHexDigit('G'));
   EXPECT_FALSE(FMTisHexDigit('/'));
}

TEST(FMThex, RejectsANonDigit)
{
   try
   {
      FMThexPairValue('1', 'g');
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ("Invalid Hex Character: g", Error.description().c_str());
      EXPECT_EQ(0x80000100u, Error.code());
   }
}
