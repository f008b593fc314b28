/*
 * Hashes a name from its first two and last two bytes, so longer names that differ just in the
 * middle share a bucket.
 */
#include "TREfastHashKey.h"

uint64_t TREfastHashKey::hashOf(const char* Name)
{
   const size_t n = strlen(Name);
   if (n < 2)
      return 123432;
   const signed char* s = reinterpret_cast<const signed char*>(Name);
   const uint32_t Mixed = uint32_t(int32_t(s[1])) * 256u + uint32_t(int32_t(s[n - 2])) * 65536u +
                          uint32_t(uint8_t(Name[n - 1])) * 16777216u;
   return uint64_t(int64_t(int32_t(Mixed)) + int64_t(s[0]));
}
