// The traditional DES-based crypt(3): 25 DES encryptions of a zero block under the password,
// with the expansion permutation changed by the salt. Bits are held one per byte, as in the
// original Unix code: speed does not matter for 25 blocks, clarity does.
#include "SFIcrypt.h"

#include "SFIrandom.h"

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"

#include <cstring>

namespace
{
// The DES tables of FIPS 46-3, positions counted from 1.
constexpr unsigned char PC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                   10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                   63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                   14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// The first 24 entries are at most 28 and pick from the C half, the last 24 are above 28 and pick
// from the D half. makeKeySchedule relies on this split when it subtracts 1 or 29.
constexpr unsigned char PC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                   26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                   51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// Left rotations of both key halves before each round key is taken. They add up to 28, the length
// of a half.
constexpr unsigned char KeyShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Used in both directions by encryptBlock: read as a gather table it gives the initial
// permutation, as a scatter table the inverse, so no second table is needed.
constexpr unsigned char IP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                  62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                  57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                  61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// Widens 32 bits to 48: each group of six takes four bits of its own and one from the neighbour on
// either side, so entries repeat. SFIcryptDes changes a copy of it, not this table.
constexpr unsigned char E[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                 12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

// Entry i names the S-box output bit that lands at position i of the round result.
constexpr unsigned char P[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                 2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// Row (outer bits) by column (inner four bits).
constexpr unsigned char S[8][4][16] = {{{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
                                        {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
                                        {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
                                        {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
                                       {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
                                        {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
                                        {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
                                        {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
                                       {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
                                        {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
                                        {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
                                        {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
                                       {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
                                        {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
                                        {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
                                        {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
                                       {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
                                        {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
                                        {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
                                        {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
                                       {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
                                        {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
                                        {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
                                        {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
                                       {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
                                        {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
                                        {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
                                        {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
                                       {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
                                        {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
                                        {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
                                        {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// Exactly 64 characters, so a random byte masked with 63 reaches each of them and not the
// terminating zero. The order differs from SFIcryptAlphabet, which does no harm because it serves
// for picking characters, not for encoding values.
constexpr char SaltAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789./";

// The 16 round keys of a 64-bit key (one bit per byte).
void makeKeySchedule(const unsigned char Key[64], unsigned char Schedule[16][48])
{
   // The two 28-bit halves of the key, rotated separately from round to round.
   unsigned char C[28], D[28];
   // PC1 names no multiple of 8, so the parity places Key[7], Key[15] and so on, which SFIcryptDes
   // leaves 0, have no effect on the schedule.
   for (int i = 0; i < 28; ++i)
   {
      C[i] = Key[PC1[i] - 1];
      D[i] = Key[PC1[i + 28] - 1];
   }
   for (int Round = 0; Round < 16; ++Round)
   {
      // The rotation carries over from round to round: C and D are not reloaded from the key, so
      // the rounds must be made in this order.
      for (int Shift = 0; Shift < KeyShifts[Round]; ++Shift)
      {
         // One step of a left rotation. The first bits are saved because the move overwrites them,
         // and memmove is needed because source and target overlap.
         const unsigned char FirstC = C[0], FirstD = D[0];
         memmove(C, C + 1, 27);
         memmove(D, D + 1, 27);
         C[27] = FirstC;
         D[27] = FirstD;
      }
      // PC2 counts through C and D as one row of 56 bits. For example PC2[0] = 14 takes C[13], and
      // PC2[24] = 41 takes D[12].
      for (int i = 0; i < 48; ++i)
         Schedule[Round][i] = PC2[i] <= 28 ? C[PC2[i] - 1] : D[PC2[i] - 29];
   }
}

// One DES encryption in place, with the salted expansion table.
void encryptBlock(unsigned char Block[64], const unsigned char Schedule[16][48],
                  const unsigned char Expansion[48])
{
   // A working copy: Block is not written until the final permutation, which can therefore store
   // its result in place.
   unsigned char LR[64];
   for (int i = 0; i < 64; ++i)
      LR[i] = Block[IP[i] - 1];
   // L and R point into LR, so the copies at the end of each round update LR itself.
   unsigned char* L = LR;
   unsigned char* R = LR + 32;
   for (int Round = 0; Round < 16; ++Round)
   {
      unsigned char Mixed[48];
      // The salt takes effect here: Expansion is the table with the swapped entries, so the same
      // password gives other S-box inputs under another salt.
      for (int i = 0; i < 48; ++i)
         Mixed[i] = R[Expansion[i] - 1] ^ Schedule[Round][i];
      unsigned char Substituted[32];
      for (int Box = 0; Box < 8; ++Box)
      {
         const unsigned char* b = Mixed + 6 * Box;
         // The outer two bits choose the row and the inner four the column. For example the bits
         // 1,0,1,1,0,1 in the first box give row 3 and column 6, and S[0][3][6] is 1.
         const int Row = (b[0] << 1) | b[5];
         const int Column = (b[1] << 3) | (b[2] << 2) | (b[3] << 1) | b[4];
         const int Value = S[Box][Row][Column];
         // The four bits are stored most significant first, so a value of 1 becomes 0,0,0,1.
         for (int Bit = 0; Bit < 4; ++Bit)
            Substituted[4 * Box + Bit] = (Value >> (3 - Bit)) & 1;
      }
      unsigned char NewR[32];
      // Built in a buffer of its own because R must still be copied to L unchanged.
      for (int i = 0; i < 32; ++i)
         NewR[i] = L[i] ^ Substituted[P[i] - 1];
      // The order matters: L has to take the old R before R is overwritten.
      memcpy(L, R, 32);
      memcpy(R, NewR, 32);
   }
   // The halves are swapped once more before the final permutation, the inverse of IP.
   unsigned char Preoutput[64];
   memcpy(Preoutput, R, 32);
   memcpy(Preoutput + 32, L, 32);
   // Writes through the index that the first loop reads through: IP[0] = 58 took Block[57] to
   // LR[0], and here Preoutput[0] goes back to Block[57].
   for (int i = 0; i < 64; ++i)
      Block[IP[i] - 1] = Preoutput[i];
}

// The 6-bit value of a salt character; for the characters of the hash alphabet their place
// in it.
int saltValue(unsigned char c)
{
   // The ranges run on from each other: "." to "9" give 0 to 11, "A" to "Z" give 12 to 37, "a" to
   // "z" give 38 to 63. Characters between the ranges get values too: ":" to "@" give 5 to 11, and
   // "[" to "`" give 32 to 37. What lies outside gives 0, so the result stays within six bits.
   if (c < '.')
      return 0;
   if (c <= '9')
      return c - 46;
   if (c <= 'Z')
      return c - 53;
   if (c <= 'z')
      return c - 59;
   return 0;
}
} // namespace

// The password becomes the key schedule and the salt the expansion table; a block of zeros then
// passes through encryptBlock 25 times and is written out as text. Result is assigned at the very
// end, so it keeps its old value if the salt is refused, and it may be the same object as Password
// or the salt.
void SFIcryptDes(const COLstring& Password, const COLstring* Salt, COLstring& Result)
{
   char SaltChars[2];
   if (Salt == nullptr)
   {
      unsigned char Random[2];
      SFIrandomStrongBytes(Random, sizeof Random);
      // 256 is a multiple of 64, so the mask favours no character: four byte values lead to each.
      SaltChars[0] = SaltAlphabet[Random[0] & 63];
      SaltChars[1] = SaltAlphabet[Random[1] & 63];
   }
   else
   {
      // The size is tested first, so the two characters are read only when they exist.
      if (Salt->size() < 2 || static_cast<unsigned char>((*Salt)[0]) >= 0x80 ||
          static_cast<unsigned char>((*Salt)[1]) >= 0x80)
         throw COLerror("Invalid DES crypt salt: two characters below 0x80 are needed.",
                        0x80000100);
      SaltChars[0] = (*Salt)[0];
      SaltChars[1] = (*Salt)[1];
   }

   // The key: seven bits of each of the first 8 password bytes, the parity bit left 0.
   unsigned char Key[64] = {};
   // A shorter password leaves the remaining key bits 0.
   const int32_t KeyBytes = Password.size() < 8 ? Password.size() : 8;
   for (int32_t i = 0; i < KeyBytes; ++i)
   {
      const unsigned char c = static_cast<unsigned char>(Password[i]);
      // Bit 6 comes first and bit 7 is dropped. "A" (0x41) sets Key[0] and Key[6] of its group,
      // and the byte 0xC1 gives the same key bits.
      for (int Bit = 0; Bit < 7; ++Bit)
         Key[8 * i + Bit] = (c >> (6 - Bit)) & 1;
   }
   unsigned char Schedule[16][48];
   makeKeySchedule(Key, Schedule);

   // Each set salt bit swaps two entries of the expansion: bit j of character i swaps the
   // outputs 6i+j and 6i+j+24.
   unsigned char Expansion[48];
   memcpy(Expansion, E, sizeof Expansion);
   for (int i = 0; i < 2; ++i)
   {
      // For example "/" as the first character has the value 1, so outputs 0 and 24 change places:
      // Expansion[0] becomes 16 and Expansion[24] becomes 32. The first character touches entries
      // 0-5 and 24-29, the second 6-11 and 30-35, so no entry is swapped twice.
      const int Value = saltValue(static_cast<unsigned char>(SaltChars[i]));
      for (int j = 0; j < 6; ++j)
         if ((Value >> j) & 1)
         {
            const unsigned char Swap = Expansion[6 * i + j];
            Expansion[6 * i + j] = Expansion[6 * i + j + 24];
            Expansion[6 * i + j + 24] = Swap;
         }
   }

   // Eleven characters of six bits read 66 bits, but a block has 64. The two extra bytes stay 0
   // because encryptBlock writes the first 64 only, so the value of the last character is a
   // multiple of 4.
   unsigned char Block[66] = {};
   // Each pass encrypts the output of the one before; the schedule and the expansion stay the same
   // throughout.
   for (int Round = 0; Round < 25; ++Round)
      encryptBlock(Block, Schedule, Expansion);

   // The salt characters lead the text, so a later check can pass the stored hash itself as the
   // salt.
   COLstring Text(SaltChars, 2);
   for (int i = 0; i < 11; ++i)
   {
      int Value = 0;
      // Most significant bit first, unlike appendBase64 of the MD5 scheme: the bits 0,0,0,0,1,0
      // give 2, which is "0" in the alphabet.
      for (int Bit = 0; Bit < 6; ++Bit)
         Value = (Value << 1) | Block[6 * i + Bit];
      Text += SFIcryptAlphabet[Value];
   }
   Result = Text;
}
