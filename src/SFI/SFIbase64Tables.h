// The alphabet and the lookup tables shared by the Base64 filters and functions.
#pragma once

#include <array>
#include <cstdint>

inline constexpr char SFIbase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value used for "=" and for every byte outside the alphabet.
inline constexpr unsigned char SFIbase64Marker = 127;

// Each alphabet character to its index, every other byte ("=" included) to the marker.
inline constexpr std::array<unsigned char, 256> SFIbase64DecodeTable = []
{
   std::array<unsigned char, 256> Table{};
   for (auto& Value : Table)
      Value = SFIbase64Marker;
   for (unsigned i = 0; i < 64; ++i)
      Table[static_cast<unsigned char>(SFIbase64Alphabet[i])] = static_cast<unsigned char>(i);
   return Table;
}();

// The 65 characters a Base64 decoder accepts: the alphabet and "=".
inline constexpr std::array<bool, 256> SFIbase64Accepted = []
{
   std::array<bool, 256> Table{};
   for (unsigned i = 0; i < 64; ++i)
      Table[static_cast<unsigned char>(SFIbase64Alphabet[i])] = true;
   Table['='] = true;
   return Table;
}();

// Three bytes to four alphabet characters.
inline void SFIbase64EncodeGroup(const unsigned char* In, char* Out)
{
   Out[0] = SFIbase64Alphabet[In[0] >> 2];
   Out[1] = SFIbase64Alphabet[((In[0] & 3) << 4) | (In[1] >> 4)];
   Out[2] = SFIbase64Alphabet[((In[1] & 15) << 2) | (In[2] >> 6)];
   Out[3] = SFIbase64Alphabet[In[2] & 63];
}

// The last one or two bytes, filled with zero bytes and padded with "=".
inline void SFIbase64EncodeFinalGroup(const unsigned char* In, unsigned Count, char* Out)
{
   unsigned char Group[3] = {In[0], Count > 1 ? In[1] : static_cast<unsigned char>(0), 0};
   SFIbase64EncodeGroup(Group, Out);
   Out[3] = '=';
   if (Count == 1)
      Out[2] = '=';
}

// Four decoded values (0 to 63, or the marker for "=") to bytes. Returns the number of bytes
// (0 to 3), or -1 when an "=" stands before a character that is not "=". Three or four "="
// give no bytes.
inline int SFIbase64DecodeGroup(const unsigned char* Values, unsigned char* Out)
{
   int Padding = 0;
   while (Padding < 4 && Values[3 - Padding] == SFIbase64Marker)
      ++Padding;
   for (int i = 0; i < 4 - Padding; ++i)
      if (Values[i] == SFIbase64Marker)
         return -1;
   if (Padding >= 3)
      return 0;
   uint32_t Bits = (uint32_t(Values[0]) << 18) | (uint32_t(Values[1]) << 12);
   if (Padding < 2)
      Bits |= uint32_t(Values[2]) << 6;
   if (Padding < 1)
      Bits |= Values[3];
   Out[0] = static_cast<unsigned char>(Bits >> 16);
   Out[1] = static_cast<unsigned char>(Bits >> 8);
   Out[2] = static_cast<unsigned char>(Bits);
   return 3 - Padding;
}
