/*
 * Checks the form, leading time and uniqueness of generated GUIDs, and the strength, error
 * reporting and repeatability of the random sources. The time is checked by bracketing: the clock
 * is read before and after the call, and the seconds decoded from the GUID must lie between.
 * Random output has no fixed value to compare with, so those tests look for properties that chance
 * breaks only very rarely; the seeded generator must instead repeat itself exactly.
 */
#include "SFIguid.h"
#include "SFIrandom.h"

#include "SFIhex.h"
#include "SFItestSupport.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <set>
#include <unistd.h>

TEST(SFIguid, HasTwoDigitsPerWholeByte)
{
   const std::string Guid = SFIstd(SFIguidGenerate(128));
   ASSERT_EQ(Guid.size(), 32u);
   EXPECT_EQ(Guid.find_first_not_of("0123456789ABCDEF"), std::string::npos);
   // 130 bits hold 16 whole bytes, and the two bits left over are dropped.
   EXPECT_EQ(SFIguidGenerate(130).size(), 32);
   EXPECT_EQ(SFIguidGenerate(56).size(), 14);
}

TEST(SFIguid, StartsWithTheCurrentTime)
{
   // The same clock as the generator: time() reads a coarser clock that can lag a tick behind.
   const auto now = [] {
      timespec Now;
      clock_gettime(CLOCK_REALTIME, &Now);
      return static_cast<uint32_t>(Now.tv_sec);
   };
   const uint32_t Before = now();
   const std::string Bytes = SFIstd(SFIhexDecode(SFIguidGenerate(128)));
   const uint32_t After = now();
   uint32_t Seconds = 0;
   // The lowest byte comes first, so the loop starts at the highest: 78 56 34 12 gives 0x12345678.
   // Without the cast, a byte from 0x80 up could be negative and set all the higher bits.
   for (int i = 3; i >= 0; --i)
      Seconds = Seconds << 8 | static_cast<unsigned char>(Bytes[i]);
   // Also lowest byte first: E7 03 gives 0x03E7 = 999, the largest value allowed.
   const unsigned Milliseconds =
       static_cast<unsigned char>(Bytes[4]) | static_cast<unsigned char>(Bytes[5]) << 8;
   EXPECT_GE(Seconds, Before);
   EXPECT_LE(Seconds, After);
   EXPECT_LT(Milliseconds, 1000u);
}

TEST(SFIguid, GuidsOfTheSameSecondDiffer)
{
   std::set<std::string> Seen;
   for (int i = 0; i < 1000; ++i)
      Seen.insert(SFIstd(SFIguidGenerate(128)));
   // The set drops duplicates, so a single repeated GUID would make it smaller than 1000.
   EXPECT_EQ(Seen.size(), 1000u);
}

TEST(SFIguid, TooFewBitsFailThePrecondition)
{
   // 55 bits hold six whole bytes, which the four of seconds and two of milliseconds use up. 56
   // bits leave one byte, the least that is accepted.
   SFIexpectError([] { SFIguidGenerate(55); }, "Failed precondition: AmountToGenerate > 0");
   SFIexpectError([] { SFIguidGenerate(-128); }, "Failed precondition: AmountToGenerate > 0");
   EXPECT_THROW(SFIguidGenerate(INT64_MAX), COLerror);
}

TEST(SFIrandom, HexStrings)
{
   EXPECT_EQ(SFIrandomHexString(0).size(), 0);
   const std::string Text = SFIstd(SFIrandomHexString(4000));
   ASSERT_EQ(Text.size(), 4000u);
   EXPECT_EQ(Text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
   // Every digit turns up in 2000 random bytes.
   for (char Digit : std::string("0123456789ABCDEF"))
      EXPECT_NE(Text.find(Digit), std::string::npos) << Digit;
   EXPECT_NE(SFIrandomHexString(32), SFIrandomHexString(32));
   SFIexpectError([] { SFIrandomHexString(7); }, "Failed precondition: LengthOfString % 2 == 0");
}

TEST(SFIrandom, TheSystemSourceIsStrong)
{
   SFIrandom Random;
   EXPECT_TRUE(Random.isStrong());
   unsigned char Bytes[64] = {};
   Random.generate(Bytes, sizeof Bytes);
   int Zero = 0;
   for (unsigned char Byte : Bytes)
      Zero += Byte == 0;
   // The array starts as zeros, so unfilled bytes would be counted. In 64 random bytes a zero is
   // expected only 0.25 times on average.
   EXPECT_LT(Zero, 10);
}

TEST(SFIrandom, GetrandomServesWithoutTheDevice)
{
   // A descriptor of -1 means there is no device to read from, so the bytes must come from the
   // system call.
   SFIrandomUnix Source(-1);
   unsigned char Bytes[300] = {};
   Source.generate(Bytes, sizeof Bytes);
   EXPECT_NE(std::string(reinterpret_cast<char*>(Bytes), 300), std::string(300, '\0'));
}

TEST(SFIrandom, AFailedReadIsAnError)
{
   // A descriptor that cannot be read: the error names the source and quotes the reason.
   int Pipe[2];
   ASSERT_EQ(pipe(Pipe), 0);
   SFIrandomUnix Source(Pipe[1]); // takes the write end, which cannot be read
   unsigned char Byte;
   try
   {
      Source.generate(&Byte, 1);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      // Only the start of the text is compared, as the reason that follows is worded by the
      // system.
      EXPECT_EQ(
          SFIstd(Error.description()).rfind("Failed to read random bytes from '/dev/urandom': ", 0),
          0u);
      EXPECT_EQ(Error.code(), static_cast<uint32_t>(EBADF));
   }
   // Only the read end is closed here, because Source has taken over the write end.
   close(Pipe[0]);
}

TEST(SFIrandom, TheLibraryGeneratorIsRepeatableFromItsSeed)
{
   SFIrandomLibC First, Second;
   EXPECT_FALSE(First.isStrong());
   const uint32_t Seed = 42;
   First.seed(&Seed, 4);
   unsigned char A[7], B[7];
   First.generate(A, 7);
   Second.seed(&Seed, 4);
   // Each generator is seeded before its first draw, so both sequences are compared from their
   // start.
   Second.generate(B, 7);
   EXPECT_EQ(memcmp(A, B, 7), 0);
}
