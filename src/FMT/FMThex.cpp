/*
 * Converts between bytes and pairs of hexadecimal digits: the writers look up one upper-case digit
 * per half byte, and the readers accept both cases.
 */
#include "FMThex.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLsink.h"
#include "../COL/COLstring.h"

namespace
{
const char HexDigits[] = "0123456789ABCDEF";
}

void FMTwriteHexByte(COLsink& Sink, unsigned char Byte)
{
   const char Digits[2] = {HexDigits[Byte >> 4], HexDigits[Byte & 0x0F]};
   Sink.write(Digits, 2);
}

void FMTwriteHexByte(COLostream& Stream, unsigned char Byte)
{
   const char Digits[2] = {HexDigits[Byte >> 4], HexDigits[Byte & 0x0F]};
   Stream.write(Digits, 2);
}

bool FMTisHexDigit(char Digit)
{
   return (Digit >= '0' && Digit <= '9') || (Digit >= 'A' && Digit <= 'F') ||
          (Digit >= 'a' && Digit <= 'f');
}

bool FMTisHexPair(char High, char Low)
{
   return FMTisHexDigit(High) && FMTisHexDigit(Low);
}

unsigned FMThexDigitValue(char Digit)
{
   if (Digit >= '0' && Digit <= '9')
      return Digit - '0';
   if (Digit >= 'A' && Digit <= 'F')
      return Digit - 'A' + 10;
   if (Digit >= 'a' && Digit <= 'f')
      return Digit - 'a' + 10;
   // Reached for a character outside the three ranges; a caller that wants no exception tests with
   // FMTisHexDigit or FMTisHexPair first.
   COLstring Text("Invalid Hex Character: ");
   Text.append(1, Digit);
   throw COLerror(Text, 0x80000100);
}

unsigned char FMThexPairValue(char High, char Low)
{
   // The pair "A7" gives 10 * 16 + 7 = 167; the largest, "FF", gives 255 and still fits.
   return static_cast<unsigned char>(FMThexDigitValue(High) * 16 + FMThexDigitValue(Low));
}
