/*
 * Checks a 16-bit and a 32-bit CRC against the known values for "123456789", both in one call and
 * through sinks fed in pieces. The sinks are reset before each split, and their value is read
 * without closing them.
 */
#include "SFIcrc.h"

#include "SFItestSupport.h"

TEST(SFIcrc, CheckValuesOfTheStandards)
{
   EXPECT_EQ(SFIcrc16Compute("123456789", 9), 0xBB3D);
   EXPECT_EQ(SFIcrcCompute("123456789", 9), 0xCBF43926u);
   // zlib's crc32 of the pangram.
   EXPECT_EQ(SFIcrcCompute("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
   EXPECT_EQ(SFIcrc16Compute("123456789", 0), 0);
   // A negative length counts as no bytes, just like 0.
   EXPECT_EQ(SFIcrcCompute("123456789", -5), 0u);
}

TEST(SFIcrc, SinksGiveTheSameValueInEverySplit)
{
   SFIcrc16 Crc16;
   SFIcrc Crc32;
   SFIforEverySplit(
       "123456789",
       [&]
       {
          Crc16.reset();
          Crc32.reset();
       },
       [&](const char* Data, unsigned Size)
       {
          EXPECT_EQ(Crc16.write(Data, Size), Size);
          EXPECT_EQ(Crc32.write(Data, Size), Size);
       },
       [&](const std::string& Splits)
       {
          EXPECT_EQ(Crc16.value(), 0xBB3D) << Splits;
          EXPECT_EQ(Crc32.value(), 0xCBF43926u) << Splits;
       });
}

TEST(SFIcrc, FreshSinksHoldTheValueOfNoBytes)
{
   SFIcrc16 Crc16;
   SFIcrc Crc32;
   EXPECT_EQ(Crc16.value(), 0);
   EXPECT_EQ(Crc32.value(), 0u);
}
