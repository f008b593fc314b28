/*
 * Checks the conversion of a GUID to its 36-character text and back. A generated value goes
 * through the round trip, while fixed values pin down the digit order and what the parser accepts.
 */
#include "../../src/FMT/FMTguid.h"

#include <gtest/gtest.h>

#include <cctype>

TEST(FMTguid, TextFormRoundTrips)
{
   FMTguid Guid;
   FMTguidGenerate(Guid);
   const COLstring Text = FMTguidToString(Guid);
   ASSERT_EQ(36, Text.size());
   for (int i = 0; i < 36; ++i)
   {
      // Groups of 8, 4, 4, 4 and 12 digits put the dashes at these four positions.
      if (i == 8 || i == 13 || i == 18 || i == 23)
         EXPECT_EQ('-', Text[i]);
      else
         EXPECT_TRUE(isdigit(Text[i]) || (Text[i] >= 'A' && Text[i] <= 'F')) << Text.c_str();
   }
   FMTguid Back;
   ASSERT_TRUE(FMTguidFromString(Text, Back));
   EXPECT_TRUE(FMTguidEqual(Guid, Back));
}

TEST(FMTguid, TextShowsPartsMostSignificantFirst)
{
   const FMTguid Guid = {
       0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0x09}};
   EXPECT_STREQ("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E809", FMTguidToString(Guid).c_str());
}

TEST(FMTguid, ParsingIgnoresSeparatorsAndRejectsBadText)
{
   FMTguid Guid;
   ASSERT_TRUE(FMTguidFromString("0a1b2c3dx4e5fx6071x8293xa4b5c6d7e809", Guid));
   const FMTguid Expected = {
       0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0x09}};
   EXPECT_TRUE(FMTguidEqual(Expected, Guid));
   // One digit is missing at the end, which leaves 31 of 32.
   EXPECT_FALSE(FMTguidFromString("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E80", Guid));
   EXPECT_FALSE(FMTguidFromString("0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8G9", Guid));
   FMTguid Other = Expected;
   // One flipped bit in the last byte must be enough to make two values differ.
   Other.lastPart[7] ^= 1;
   EXPECT_FALSE(FMTguidEqual(Expected, Other));
}
