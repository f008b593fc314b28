/*
 * Hashes text in 32-bit arithmetic, adding each word or byte and then rotating by an amount taken
 * from it.
 */
#include "COLhash.h"

uint64_t COLhashString(const char* Text, int32_t Length)
{
   uint32_t Hash = 0;
   // Length 7 gives one word and 3 single bytes. The mask also drops the bits above 16: length
   // 65540 gives one word and 65536 single bytes.
   const uint32_t WordBytes = static_cast<uint32_t>(Length) & 0xFFFC;
   const unsigned char* Bytes = reinterpret_cast<const unsigned char*>(Text);
   for (uint32_t i = 0; i < WordBytes; i += 4)
   {
      const uint32_t Word = Bytes[i] | (uint32_t(Bytes[i + 1]) << 8) |
                            (uint32_t(Bytes[i + 2]) << 16) | (uint32_t(Bytes[i + 3]) << 24);
      const uint32_t Sum = uint32_t(Bytes[i]) + Bytes[i + 1] + Bytes[i + 2] + Bytes[i + 3];
      Hash += Word;
      // The shift is from 1 to 31, never 0.
      Hash = COLrotateRight32(Hash, Sum % 31 + 1);
   }
   for (uint32_t i = WordBytes; i < static_cast<uint32_t>(Length); ++i)
   {
      const int32_t c = static_cast<signed char>(Text[i]);
      Hash += static_cast<uint32_t>(c);
      Hash = COLrotateRight32(Hash, (i + static_cast<uint32_t>(c)) % 31 + 1);
   }
   return Hash;
}
