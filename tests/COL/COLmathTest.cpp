/*
 * Tests the number, text and file helpers of COL against fixed inputs and exact results. Much of
 * it separates the ways a conversion treats bad or oversized text: some clamp or give 0, while the
 * strict readers refuse and leave the caller's variable alone. Several tests switch the process
 * locale and set it to C afterwards, because that setting is shared by whatever runs later in the
 * process.
 */
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLfileUtil.h"
#include "../../src/COL/COLmath.h"
#include "../../src/COL/COLstrerror.h"
#include "COLnumberCases.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(COLmath, RandomAndPower)
{
   COLseedRandom();
   for (int i = 0; i < 100; ++i)
   {
      const int r = COLrandom(10);
      EXPECT_GE(r, 0);
      EXPECT_LT(r, 10);
   }
   try
   {
      // The limit must be below RAND_MAX; where RAND_MAX is 2147483647, as in glibc, this value
      // equals it and is just refused.
      COLrandom(0x7FFFFFFF);
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_EQ(0x80000100u, e.code());
      EXPECT_STREQ("Failed precondition: Max < RAND_MAX", e.description().c_str());
      EXPECT_STREQ("COLmath", e.file().c_str());
   }
   EXPECT_EQ(1u, COLpower(10, 0));
   EXPECT_EQ(1024u, COLpower(2, 10));
   EXPECT_THROW(COLpower(2, -1), COLerror);
}

TEST(COLmath, DecimalConversions)
{
   // The largest unsigned value is also the answer for numbers too large, such as the one just
   // above it; text with another byte in it, or none at all, gives 0. 10000000000000000000 is
   // beyond the signed range but still fits.
   const uint64_t All = ~0ull;
   struct Case
   {
      const char* text;
      uint64_t value;
   } cases[] = {
       {"18446744073709551615", All}, {"18446744073709551616", All}, {"12a", 0},
       {"", 0},                       {"0042", 42},                  {"30000000000000000000", All},
       {"123456789012345678901", All}, {"10000000000000000000", 10000000000000000000ull},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.value, COLdecimalToUInt64(c.text, std::strlen(c.text))) << c.text;
   // Leading blanks are skipped; a number outside 16 bits, a negative one or blanks alone give 0.
   EXPECT_EQ(8080, COLtextToUInt16("  8080"));
   EXPECT_EQ(0, COLtextToUInt16("70000"));
   EXPECT_EQ(0, COLtextToUInt16("-1"));
   EXPECT_EQ(0, COLtextToUInt16("   "));
   EXPECT_EQ(-9000000000LL, COLstringToInt64("-9000000000"));
   // Signed 64 bits read to the first other byte or the end; beyond the range is no number.
   const struct
   {
      // The sign is handed over apart from the digits. This matters at the limit:
      // 9223372036854775808 fits only as a negative number.
      const char* Text;
      bool Negative;
      bool Fits;
      int64_t Value;
      size_t Read;
   } Signed[] = {
       {"9223372036854775807", false, true, INT64_MAX, 19},
       {"9223372036854775808", true, true, INT64_MIN, 19},
       {"9223372036854775808", false, false, 7, 0},
       {"99999999999999999999", true, false, 7, 0},
       {"12x3", false, true, 12, 2},
       {"x", true, true, 0, 0},
   };
   for (const auto& c : Signed)
   {
      const char* p = c.Text;
      // 7 is a marker: where the number doesn't fit, the variable must still hold it.
      int64_t Value = 7;
      EXPECT_EQ(c.Fits, COLreadDecimalInt64(p, c.Text + std::strlen(c.Text), c.Negative, Value))
          << c.Text;
      EXPECT_EQ(c.Value, Value) << c.Text;
      // Without any digit the read succeeds with value 0 and no byte read, so the moved pointer,
      // not the result, shows whether there was a number.
      if (c.Fits)
      {
         EXPECT_EQ(c.Read, static_cast<size_t>(p - c.Text)) << c.Text;
      }
   }
   const char* Bounded = "1234";
   int64_t Two = 0;
   // The end pointer stops the read after two of the four digits.
   EXPECT_TRUE(COLreadDecimalInt64(Bounded, Bounded + 2, false, Two));
   EXPECT_EQ(12, Two);
   EXPECT_EQ('A', COLtoUpperChar('a'));
}

// A number from outside data is the whole text or nothing: what is no number, or out of range,
// leaves the result as it was.
TEST(COLmath, StrictNumbersOfOutsideText)
{
   // One check for both number types: Read is the conversion under test, and the type of its
   // result is taken from the Value member of the cases.
   const auto check = [](auto Read, const auto& Good, const auto& Bad)
   {
      for (const auto& Case : Good)
      {
         // No good case has the value 99, so a reader that reports success without storing a
         // result is found.
         decltype(Case.Value) Value = 99;
         EXPECT_TRUE(Read(Case.Text, std::strlen(Case.Text), Value)) << Case.Text;
         EXPECT_EQ(Case.Value, Value) << Case.Text;
      }
      for (const char* Text : Bad)
      {
         decltype(Good[0].Value) Value = 99;
         EXPECT_FALSE(Read(Text, std::strlen(Text), Value)) << Text;
         EXPECT_EQ(99, Value) << Text;
      }
   };
   check(COLtextToInt64, COLgoodIntegers, COLbadIntegers);
   check(COLtextToDouble, COLgoodDoubles, COLbadDoubles);
   // The length bounds the text: what follows is not read.
   int64_t Integer = 0;
   // The whole text is refused as a bad case elsewhere; cut to two bytes it is the number 12.
   EXPECT_TRUE(COLtextToInt64("12abc", 2, Integer));
   EXPECT_EQ(12, Integer);
   double Double = 0;
   EXPECT_TRUE(COLtextToDouble("2.5e1x", 5, Double));
   EXPECT_EQ(25.0, Double);
   // A decimal comma of the process locale changes nothing.
   const char* pOld = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
   EXPECT_TRUE(COLtextToDouble("1.25", 4, Double));
   EXPECT_EQ(1.25, Double);
   // A null result means that the locale isn't installed: nothing was switched, and nothing needs
   // to be set back.
   if (pOld)
      std::setlocale(LC_NUMERIC, "C");
}

TEST(COLmath, MultiByteStepping)
{
   std::setlocale(LC_ALL, "C.UTF-8");
   // The first character takes two bytes in UTF-8. Stepping returns the length and moves the
   // pointer past it: 2, then 1 for the x, which leaves it at the terminator.
   const char* text = "\xC3\xA9x";
   EXPECT_EQ(2, COLmultiByteCharLength(text));
   EXPECT_EQ(2, COLnextMultiByteChar(text));
   EXPECT_EQ(1, COLnextMultiByteChar(text));
   EXPECT_EQ(1, COLmultiByteCharLength(text)); // the terminator
   // The first byte announces a second one, but the bracket can't continue a sequence.
   const char* bad = "\xC3(";
   try
   {
      COLnextMultiByteChar(bad);
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ("Invalid multibyte sequence", e.description().c_str());
      EXPECT_EQ(0x80000100u, e.code());
   }
   std::setlocale(LC_ALL, "C");
}

TEST(COLmath, FindBytes)
{
   const char block[] = "abcd";
   EXPECT_EQ(block + 1, COLfindBytes(block, 4, "bc", 2));
   // The match would start at c and run past the four bytes given, so it doesn't count.
   EXPECT_EQ(nullptr, COLfindBytes(block, 4, "cde", 3));
   EXPECT_EQ(block + 3, COLfindBytes(block, 4, "d", 1));
   // An empty pattern is found nowhere, and a null block gives null whatever its length.
   EXPECT_EQ(nullptr, COLfindBytes(block, 4, "", 0));
   EXPECT_EQ(nullptr, COLfindBytes(nullptr, 4, "a", 1));
}

TEST(COLstrerror, Texts)
{
   EXPECT_STREQ("No error info. (errno may not have been set - it was 0)",
                COLstrerror(0).c_str());
   EXPECT_STREQ(std::strerror(ENOENT), COLstrerror(ENOENT).c_str());
   // For 0 this variant gives the system's own text, not the special one above.
   EXPECT_STREQ(std::strerror(0), COLstrerrorUnlocked(0).c_str());
}

TEST(COLreadWholeFile, ReadsAllBytesOrReportsErrno)
{
   // mkstemp writes the name it chose over the X characters, so this must be a writable array.
   char path[] = "/tmp/colreadXXXXXX";
   const int fd = mkstemp(path);
   ASSERT_GE(fd, 0);
   const char content[] = "line1\n\0line2";
   ASSERT_EQ(static_cast<ssize_t>(sizeof content - 1), write(fd, content, sizeof content - 1));
   close(fd);
   COLstring text("old");
   int error = 0;
   EXPECT_TRUE(COLreadWholeFile(path, text, error));
   // The zero byte in the middle counts: 6 bytes up to the line feed, the zero and 5 more. The old
   // text is replaced, not extended.
   EXPECT_EQ(12, text.size());
   EXPECT_EQ(0, std::memcmp(content, text.c_str(), 12));
   EXPECT_TRUE(COLfileAccessible(path, R_OK));
   unlink(path);
   EXPECT_FALSE(COLreadWholeFile(path, text, error));
   EXPECT_EQ(ENOENT, error);
   EXPECT_FALSE(COLfileAccessible(path, F_OK));
}
