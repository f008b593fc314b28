/*
 * Runs the AES rounds on four 32-bit columns, with byte substitution and column mixing merged into
 * lookup tables built at compile time. The SFIaes constructor expands the key into round keys,
 * which encrypt reads from front to back. SFIaesDecryptor lets that constructor finish, then
 * rewrites the same array in place into the schedule decrypt needs. From then on the inherited
 * roundKeys returns the decryption schedule, so encrypting takes a plain SFIaes.
 */
#include "SFIaes.h"

#include "../COL/COLerror.h"

#include <array>

namespace
{
// The tables follow from the standard; they are computed at compile time.
struct AesTables
{
   std::array<unsigned char, 256> Sbox{};
   std::array<unsigned char, 256> InvSbox{};
   // Round tables: column contributions of one byte, and their rotations.
   std::array<uint32_t, 256> Te[4]{};
   std::array<uint32_t, 256> Td[4]{};
};

// Multiplies by x in GF(2^8): when the top bit is shifted out, the field polynomial is reduced
// away with 0x1B, so 0x80 becomes 0x1B.
constexpr unsigned char xtime(unsigned char a)
{
   return static_cast<unsigned char>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
}

// Shift-and-add product in the same field: a doubles once per bit of b, and the doublings at set
// bits are XORed together. For b = 3 the result is a ^ xtime(a).
constexpr unsigned char multiply(unsigned char a, unsigned char b)
{
   unsigned char Product = 0;
   for (; b != 0; b >>= 1, a = xtime(a))
      if (b & 1)
         Product ^= a;
   return Product;
}

constexpr uint32_t rotateRight(uint32_t Word, int Bits)
{
   return (Word >> Bits) | (Word << (32 - Bits));
}

constexpr AesTables makeTables()
{
   AesTables T;
   // Powers and logarithms of the generator 3 give the multiplicative inverses.
   unsigned char Exp[256] = {}, Log[256] = {};
   unsigned char x = 1;
   for (int i = 0; i < 255; ++i)
   {
      Exp[i] = x;
      Log[x] = static_cast<unsigned char>(i);
      x = multiply(x, 3);
   }
   for (int i = 0; i < 256; ++i)
   {
      // With i = 3^k the inverse is 3^(255 - k). The modulo serves i = 1, whose logarithm 0 would
      // otherwise select Exp[255], which the loop above never fills. Zero has no inverse and maps
      // to itself.
      const unsigned char Inverse = i == 0 ? 0 : Exp[(255 - Log[i]) % 255];
      unsigned char s = Inverse;
      // XORs the inverse with its left rotations by 1 to 4 bits. For i = 1 this gives 0x1F, and
      // the constant 0x63 turns it into the S-box entry 0x7C.
      for (int Shift = 1; Shift <= 4; ++Shift)
         s ^= static_cast<unsigned char>((Inverse << Shift) | (Inverse >> (8 - Shift)));
      s ^= 0x63;
      T.Sbox[i] = s;
      T.InvSbox[s] = static_cast<unsigned char>(i);
   }
   for (int i = 0; i < 256; ++i)
   {
      const unsigned char s = T.Sbox[i];
      // One word holds the substituted byte times the MixColumns factors 2, 1, 1, 3, so a round
      // needs only four lookups and XORs per column. The inverse word below does the same with 14,
      // 9, 13, 11.
      const uint32_t e =
          uint32_t(multiply(s, 2)) << 24 | uint32_t(s) << 16 | uint32_t(s) << 8 | multiply(s, 3);
      const unsigned char v = T.InvSbox[i];
      const uint32_t d = uint32_t(multiply(v, 14)) << 24 | uint32_t(multiply(v, 9)) << 16 |
                         uint32_t(multiply(v, 13)) << 8 | multiply(v, 11);
      for (int r = 0; r < 4; ++r)
      {
         // Row 0 skips rotateRight because a count of 0 would shift by 32 bits, which is undefined
         // for a 32-bit word.
         T.Te[r][i] = r == 0 ? e : rotateRight(e, 8 * r);
         T.Td[r][i] = r == 0 ? d : rotateRight(d, 8 * r);
      }
   }
   return T;
}

constexpr AesTables Tables = makeTables();
constexpr uint32_t RoundConstants[10] = {0x01000000, 0x02000000, 0x04000000, 0x08000000,
                                         0x10000000, 0x20000000, 0x40000000, 0x80000000,
                                         0x1B000000, 0x36000000};

uint32_t loadWord(const unsigned char* p)
{
   return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void storeWord(unsigned char* p, uint32_t Word)
{
   p[0] = static_cast<unsigned char>(Word >> 24);
   p[1] = static_cast<unsigned char>(Word >> 16);
   p[2] = static_cast<unsigned char>(Word >> 8);
   p[3] = static_cast<unsigned char>(Word);
}

uint32_t subWord(uint32_t Word)
{
   const auto& S = Tables.Sbox;
   return uint32_t(S[Word >> 24]) << 24 | uint32_t(S[(Word >> 16) & 0xFF]) << 16 |
          uint32_t(S[(Word >> 8) & 0xFF]) << 8 | S[Word & 0xFF];
}

unsigned char byteOf(uint32_t Word, int Index) // 0 is the most significant
{
   return static_cast<unsigned char>(Word >> (24 - 8 * Index));
}
} // namespace

struct SFIaesPrivate
{
   int32_t Rounds;
   uint32_t RoundKeyCount;
   uint32_t* RoundKeys;
};

unsigned SFIaes::keyLength(unsigned Length)
{
   if (Length < 16)
      return 16;
   if (Length > 32)
      return 32;
   return (Length + 7) / 8 * 8;
}

SFIaes::SFIaes(const unsigned char* Key, unsigned KeyLength) : pMember(nullptr)
{
   // Only 16, 24 and 32 are left unchanged by keyLength, so this admits exactly those sizes.
   COL_PRE(KeyLength == keyLength(KeyLength));
   const unsigned KeyWords = KeyLength / 4;
   const int32_t Rounds = static_cast<int32_t>(KeyWords) + 6;
   // One four-word key for the initial XOR and one per round: a 16-byte key has 4 words, 10 rounds
   // and 44 round key words.
   const unsigned Count = 4 * (static_cast<unsigned>(Rounds) + 1);
   pMember = new SFIaesPrivate{Rounds, Count, new uint32_t[Count]};

   uint32_t* w = pMember->RoundKeys;
   for (unsigned i = 0; i < KeyWords; ++i)
      w[i] = loadWord(Key + 4 * i);
   for (unsigned i = KeyWords; i < Count; ++i)
   {
      uint32_t Word = w[i - 1];
      // The first word of each key-sized group is rotated left by one byte (24 bits right),
      // substituted and XORed with a round constant. Keys of 8 words get an extra substitution
      // halfway through each group.
      if (i % KeyWords == 0)
         Word = subWord(rotateRight(Word, 24)) ^ RoundConstants[i / KeyWords - 1];
      else if (KeyWords == 8 && i % KeyWords == 4)
         Word = subWord(Word);
      w[i] = w[i - KeyWords] ^ Word;
   }
}

SFIaes::~SFIaes()
{
   delete[] pMember->RoundKeys;
   delete pMember;
}

int32_t SFIaes::rounds() const
{
   return pMember->Rounds;
}

unsigned SFIaes::roundKeyCount() const
{
   return pMember->RoundKeyCount;
}

const uint32_t* SFIaes::roundKeys() const
{
   return pMember->RoundKeys;
}

unsigned char* SFIaes::encrypt(const unsigned char* In, unsigned char* Out) const
{
   const auto& Te = Tables.Te;
   const auto& S = Tables.Sbox;
   const uint32_t* rk = pMember->RoundKeys;
   uint32_t s[4], t[4];
   for (int i = 0; i < 4; ++i)
      s[i] = loadWord(In + 4 * i) ^ rk[i];
   for (int Round = 1; Round < pMember->Rounds; ++Round)
   {
      rk += 4;
      // Taking byte n from column i + n performs ShiftRows within the lookup. The results go to t
      // because every new column still reads old columns of s.
      for (int i = 0; i < 4; ++i)
         t[i] = Te[0][byteOf(s[i], 0)] ^ Te[1][byteOf(s[(i + 1) % 4], 1)] ^
                Te[2][byteOf(s[(i + 2) % 4], 2)] ^ Te[3][byteOf(s[(i + 3) % 4], 3)] ^ rk[i];
      for (int i = 0; i < 4; ++i)
         s[i] = t[i];
   }
   rk += 4;
   // The last round has no MixColumns, so it uses the plain S-box instead of the round tables.
   for (int i = 0; i < 4; ++i)
      t[i] = (uint32_t(S[byteOf(s[i], 0)]) << 24 | uint32_t(S[byteOf(s[(i + 1) % 4], 1)]) << 16 |
              uint32_t(S[byteOf(s[(i + 2) % 4], 2)]) << 8 | S[byteOf(s[(i + 3) % 4], 3)]) ^
             rk[i];
   for (int i = 0; i < 4; ++i)
      storeWord(Out + 4 * i, t[i]);
   return Out;
}

SFIaesDecryptor::SFIaesDecryptor(const unsigned char* Key, unsigned KeyLength)
    : SFIaes(Key, KeyLength)
{
   // The equivalent inverse cipher: round keys in reverse order, InvMixColumns applied to all
   // but the first and the last.
   uint32_t* rk = pMember->RoundKeys;
   const int Rounds = pMember->Rounds;
   // Swaps whole four-word keys from both ends. The order of the words within a key must stay, as
   // each belongs to one column.
   for (int i = 0, j = 4 * Rounds; i < j; i += 4, j -= 4)
      for (int k = 0; k < 4; ++k)
      {
         const uint32_t Swap = rk[i + k];
         rk[i + k] = rk[j + k];
         rk[j + k] = Swap;
      }
   const auto& Td = Tables.Td;
   const auto& S = Tables.Sbox;
   // Td already contains the inverse S-box, so passing each byte through S first cancels it and
   // leaves InvMixColumns alone.
   for (int i = 4; i < 4 * Rounds; ++i)
      rk[i] = Td[0][S[byteOf(rk[i], 0)]] ^ Td[1][S[byteOf(rk[i], 1)]] ^ Td[2][S[byteOf(rk[i], 2)]] ^
              Td[3][S[byteOf(rk[i], 3)]];
}

SFIaesDecryptor::~SFIaesDecryptor() = default;

unsigned char* SFIaesDecryptor::decrypt(const unsigned char* In, unsigned char* Out) const
{
   const auto& Td = Tables.Td;
   const auto& Si = Tables.InvSbox;
   const uint32_t* rk = pMember->RoundKeys;
   uint32_t s[4], t[4];
   for (int i = 0; i < 4; ++i)
      s[i] = loadWord(In + 4 * i) ^ rk[i];
   for (int Round = 1; Round < pMember->Rounds; ++Round)
   {
      rk += 4;
      // The inverse row shift moves the other way: byte 1 comes from column i + 3 and byte 3 from
      // column i + 1.
      for (int i = 0; i < 4; ++i)
         t[i] = Td[0][byteOf(s[i], 0)] ^ Td[1][byteOf(s[(i + 3) % 4], 1)] ^
                Td[2][byteOf(s[(i + 2) % 4], 2)] ^ Td[3][byteOf(s[(i + 1) % 4], 3)] ^ rk[i];
      for (int i = 0; i < 4; ++i)
         s[i] = t[i];
   }
   rk += 4;
   for (int i = 0; i < 4; ++i)
      t[i] = (uint32_t(Si[byteOf(s[i], 0)]) << 24 | uint32_t(Si[byteOf(s[(i + 3) % 4], 1)]) << 16 |
              uint32_t(Si[byteOf(s[(i + 2) % 4], 2)]) << 8 | Si[byteOf(s[(i + 1) % 4], 3)]) ^
             rk[i];
   for (int i = 0; i < 4; ++i)
      storeWord(Out + 4 * i, t[i]);
   return Out;
}
