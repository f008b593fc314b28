/*
 * Converts text to integers and doubles, and adds random numbers, integer powers, multibyte steps
 * and a byte search. COLdecimalToUInt64() and COLtextToUInt16() report unusable text through
 * special values, while the converters that return bool answer false and leave Result alone.
 * COLtextToInt64() handles the sign and the extent around COLreadDecimalInt64(); COLtextToDouble()
 * checks the syntax before COLleadingDouble() converts.
 */
#include "COLmath.h"

#include "COLascii.h"
#include "COLcLocale.h"
#include "COLerror.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

void COLseedRandom() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

int COLrandom(int Max)
{
   COL_PRE(Max < RAND_MAX);
   return std::rand() % Max;
}

// A product beyond 64 bits wraps around: 10 to the power 19 still fits, 10 to the power 20 does
// not. Exponent 0 gives 1.
uint64_t COLpower(uint64_t Base, int Exponent)
{
   COL_PRE(Exponent >= 0);
   uint64_t Result = 1;
   for (int i = 0; i < Exponent; ++i)
      Result *= Base;
   return Result;
}

// Empty text or a non-digit gives 0, a value that does not fit gives the largest uint64_t; both
// are also the results of valid numbers. Signs and spaces count as non-digits.
uint64_t COLdecimalToUInt64(const char* Text, size_t Length)
{
   const uint64_t Overflow = ~static_cast<uint64_t>(0);
   if (Length == 0)
      return 0;
   // Twenty digits starting with 2 exceed 18446744073709551615. Past this test the leading digit
   // of a 20-digit number is at most 1, so no contribution below can wrap. Leading zeros count
   // towards the length.
   if (Length > 20 || (Length == 20 && Text[0] >= '2' && Text[0] <= '9'))
      return Overflow;
   uint64_t Sum = 0;
   for (size_t i = 0; i < Length; ++i)
   {
      const char c = Text[i];
      if (c < '0' || c > '9')
         return 0;
      const uint64_t Digit = static_cast<uint64_t>(c - '0');
      const uint64_t Contribution = Digit * COLpower(10, static_cast<int>(Length - 1 - i));
      // Compared by subtraction, because the sum itself would wrap before it could be tested.
      if (Sum > Overflow - Contribution)
         return Overflow;
      Sum += Contribution;
   }
   return Sum;
}

uint16_t COLtextToUInt16(const char* Text)
{
   if (Text == nullptr)
      return 0;
   while (*Text == ' ' || *Text == '\t')
      ++Text;
   if (*Text == '\0' || *Text == '-')
      return 0;
   const int Value = std::atoi(Text);
   // Values above 65535 give 0 rather than being cut to 16 bits, so 65536 and 65537 both read as
   // 0.
   return Value > 65535 ? 0 : static_cast<uint16_t>(Value);
}

int64_t COLstringToInt64(const char* Text) { return std::atoll(Text); }

// Reads digits up to End or the first other character and leaves Text there. No digits at all
// succeeds with 0, so a caller that needs one must compare positions.
bool COLreadDecimalInt64(const char*& Text, const char* End, bool Negative, int64_t& Result)
{
   // Accumulated on the negative side, which holds one more value than the positive.
   int64_t Value = 0;
   for (; Text < End && *Text >= '0' && *Text <= '9'; ++Text)
   {
      const int Digit = *Text - '0';
      // Division rounds toward zero, which makes this the exact limit. With Value at
      // -922337203685477580 a next digit 8 reaches INT64_MIN and passes, while 9 is refused.
      if (Value < (INT64_MIN + Digit) / 10)
         return false;
      Value = Value * 10 - Digit;
   }
   if (!Negative)
   {
      // INT64_MIN has no positive counterpart, so negating it would overflow.
      if (Value == INT64_MIN)
         return false;
      Value = -Value;
   }
   Result = Value;
   return true;
}

bool COLtextToInt64(const char* Text, size_t Length, int64_t& Result)
{
   const char* p = Text;
   const char* const End = Text + Length;
   bool Negative = false;
   if (p < End && (*p == '+' || *p == '-'))
      Negative = *p++ == '-';
   const char* const Digits = p;
   int64_t Value = 0;
   // The whole text must be used: a lone sign fails because p stays at Digits, and trailing
   // characters fail because p stops before End.
   if (!COLreadDecimalInt64(p, End, Negative, Value) || p == Digits || p != End)
      return false;
   Result = Value;
   return true;
}

namespace
{
bool isDecimalDigit(char Byte) { return Byte >= '0' && Byte <= '9'; }

// The length of the run of decimal digits at p, up to End.
size_t countDigits(const char* p, const char* End)
{
   const char* Start = p;
   while (p < End && isDecimalDigit(*p))
      ++p;
   return static_cast<size_t>(p - Start);
}
} // namespace

bool COLtextToDouble(const char* Text, size_t Length, double& Result)
{
   const char* p = Text;
   const char* const End = Text + Length;
   if (p < End && (*p == '+' || *p == '-'))
      ++p;
   size_t Mantissa = countDigits(p, End);
   p += Mantissa;
   if (p < End && *p == '.')
   {
      const size_t Fraction = countDigits(p + 1, End);
      p += 1 + Fraction;
      Mantissa += Fraction;
   }
   // Digits on either side of the point are enough, so "5." and ".5" pass while "." does not.
   // Forms such as "inf", "nan" or hexadecimal, which strtod would take, fail this scan.
   if (Mantissa == 0)
      return false;
   if (p < End && (*p == 'e' || *p == 'E'))
   {
      ++p;
      if (p < End && (*p == '+' || *p == '-'))
         ++p;
      const size_t Exponent = countDigits(p, End);
      if (Exponent == 0)
         return false;
      p += Exponent;
   }
   if (p != End)
      return false;
   // The syntax is checked above; strtod reads a copy that ends where the number does.
   const std::string Copy(Text, Length);
   const double Value = COLleadingDouble(Copy.c_str());
   // A number too large for a double, such as 1e999, comes back from strtod as infinity.
   if (!std::isfinite(Value))
      return false;
   Result = Value;
   return true;
}

// strtod follows the decimal point of the current locale; passing a locale explicitly avoids that,
// and plain strtod serves only when there is none.
double COLleadingDouble(const char* Text)
{
   const locale_t Locale = COLcLocale();
   return Locale == static_cast<locale_t>(0) ? std::strtod(Text, nullptr)
                                             : ::strtod_l(Text, nullptr, Locale);
}

signed char COLtoUpperChar(char Byte) { return static_cast<signed char>(COLasciiUpper(Byte)); }

int COLmultiByteCharLength(const char* Text)
{
   if (*Text == '\0')
      return 1;
   const int Length = std::mblen(Text, MB_CUR_MAX);
   if (Length < 0)
      throw COLerror("Invalid multibyte sequence", __LINE__, "COLmath", 0x80000100);
   return Length == 0 ? 1 : Length;
}

// Steps over the terminator too, since its length counts as 1, so a loop must test for the end
// first. When an invalid sequence throws, TextPointer has not moved.
int COLnextMultiByteChar(const char*& TextPointer)
{
   const int Length = COLmultiByteCharLength(TextPointer);
   TextPointer += Length;
   return Length;
}

const void* COLfindBytes(const void* Block, size_t BlockLength, const void* Pattern,
                         size_t PatternLength)
{
   if (Block == nullptr || Pattern == nullptr || BlockLength == 0 || PatternLength == 0 ||
       PatternLength > BlockLength)
      return nullptr;
   const unsigned char* Bytes = static_cast<const unsigned char*>(Block);
   const unsigned char* Wanted = static_cast<const unsigned char*>(Pattern);
   // The last position where the pattern still fits: offset 7 for 3 bytes in 10. Limiting memchr
   // to it keeps the memcmp below inside the block.
   const unsigned char* Last = Bytes + (BlockLength - PatternLength);
   for (const unsigned char* p = Bytes; p <= Last; ++p)
   {
      p = static_cast<const unsigned char*>(std::memchr(p, Wanted[0], Last - p + 1));
      if (p == nullptr)
         return nullptr;
      if (std::memcmp(p + 1, Wanted + 1, PatternLength - 1) == 0)
         return p;
   }
   return nullptr;
}
