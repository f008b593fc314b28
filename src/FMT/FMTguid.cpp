/*
 * Fills, prints, parses and compares 16-byte GUID records. Printing and parsing go through a byte
 * array that holds the most significant byte of each integer field first, so the text does not
 * depend on the machine's byte order. What the printer writes, the parser reads back to an equal
 * record.
 */
#include "FMTguid.h"

#include "../COL/COLmath.h"
#include "FMThex.h"

#include <cstring>

static_assert(sizeof(FMTguid) == 16, "a GUID record is 16 bytes");

void FMTguidGenerate(FMTguid& Guid)
{
   COLseedRandom();
   for (uint8_t& Byte : Guid.lastPart)
      Byte = static_cast<uint8_t>(COLrandom(255));
   Guid.firstPart = 0;
   for (int i = 0; i < 4; ++i)
      Guid.firstPart = (Guid.firstPart << 8) | static_cast<uint32_t>(COLrandom(255));
   Guid.secondPart = static_cast<uint16_t>((COLrandom(255) << 8) | COLrandom(255));
   Guid.thirdPart = static_cast<uint16_t>((COLrandom(255) << 8) | COLrandom(255));
}

COLstring FMTguidToString(const FMTguid& Guid)
{
   static const char Digits[] = "0123456789ABCDEF";
   uint8_t Bytes[16] = {
       static_cast<uint8_t>(Guid.firstPart >> 24), static_cast<uint8_t>(Guid.firstPart >> 16),
       static_cast<uint8_t>(Guid.firstPart >> 8),  static_cast<uint8_t>(Guid.firstPart),
       static_cast<uint8_t>(Guid.secondPart >> 8), static_cast<uint8_t>(Guid.secondPart),
       static_cast<uint8_t>(Guid.thirdPart >> 8),  static_cast<uint8_t>(Guid.thirdPart)};
   memcpy(Bytes + 8, Guid.lastPart, 8);
   // 32 digits and 4 hyphens fill this exactly; there is no terminating zero, hence the explicit
   // length below.
   char Text[36];
   int Out = 0;
   for (int i = 0; i < 16; ++i)
   {
      if (i == 4 || i == 6 || i == 8 || i == 10)
         Text[Out++] = '-';
      Text[Out++] = Digits[Bytes[i] >> 4];
      Text[Out++] = Digits[Bytes[i] & 0x0F];
   }
   return COLstring(Text, 36);
}

bool FMTguidFromString(const COLstring& Text, FMTguid& Guid)
{
   // Index of each byte's high digit; the steps from 6 to 9, 11 to 14, 16 to 19 and 21 to 24 skip
   // the separators.
   static const int PairPositions[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
   if (Text.size() < 36)
      return false;
   const char* Chars = Text.c_str();
   uint8_t Bytes[16];
   for (int i = 0; i < 16; ++i)
   {
      const char High = Chars[PairPositions[i]];
      const char Low = Chars[PairPositions[i] + 1];
      // FMThexPairValue throws on a bad digit, so the test comes first. Guid is written after the
      // loop and stays unchanged on false.
      if (!FMTisHexPair(High, Low))
         return false;
      Bytes[i] = FMThexPairValue(High, Low);
   }
   Guid.firstPart = (uint32_t(Bytes[0]) << 24) | (uint32_t(Bytes[1]) << 16) |
                    (uint32_t(Bytes[2]) << 8) | Bytes[3];
   Guid.secondPart = static_cast<uint16_t>((Bytes[4] << 8) | Bytes[5]);
   Guid.thirdPart = static_cast<uint16_t>((Bytes[6] << 8) | Bytes[7]);
   memcpy(Guid.lastPart, Bytes + 8, 8);
   return true;
}

bool FMTguidEqual(const FMTguid& Left, const FMTguid& Right)
{
   // The fields add up to 4 + 2 + 2 + 8 = 16 bytes, the asserted size, so no padding enters the
   // comparison.
   return memcmp(&Left, &Right, sizeof(FMTguid)) == 0;
}
