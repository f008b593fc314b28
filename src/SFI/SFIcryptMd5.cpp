/*
 * Computes a salted MD5 hash in stages that share the 16-byte buffer Final. A digest of password,
 * salt and password feeds a second digest, whose result then goes through 1000 rounds, each
 * starting from the result of the one before. appendBase64 turns the last result into text. The
 * order and the length of every update are part of the hash format: any change makes existing
 * hashes stop matching.
 */
#include "SFIcrypt.h"

#include "SFImd5.h"
#include "SFIrandom.h"

#include "../COL/COLstring.h"

// The extern declaration in SFIcrypt.h gives this constant external linkage; without it a const
// would be local to this file and SFIcryptDes could not use it.
const COLstring
    SFIcryptAlphabet("./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

namespace
{
// Count characters of the alphabet, six bits each, least significant first.
void appendBase64(COLstring& Result, uint32_t Value, int Count)
{
   // Taking the low six bits first means the value 64 with a Count of 2 gives "./".
   while (Count-- > 0)
   {
      Result += SFIcryptAlphabet[static_cast<int32_t>(Value & 63)];
      Value >>= 6;
   }
}
} // namespace

void SFIcryptMd5(const COLstring& Password, const COLstring* Salt, COLstring& Result)
{
   static const COLstring Magic("$1$");

   COLstring SaltUsed;
   if (Salt == nullptr)
   {
      unsigned char Random[8];
      SFIrandomStrongBytes(Random, sizeof Random);
      for (unsigned char Byte : Random)
         SaltUsed += SFIcryptAlphabet[Byte & 63];
   }
   else
      SaltUsed = COLstring(Salt->c_str(), Salt->size() < 8 ? Salt->size() : 8);

   // These pointers are used until the last round, so SaltUsed must not change from here on.
   const char* Pw = Password.c_str();
   const int32_t PwLength = Password.size();
   const char* S = SaltUsed.c_str();
   const int32_t SLength = SaltUsed.size();

   SFImd5Context Alternate;
   Alternate.init();
   Alternate.update(Pw, PwLength);
   Alternate.update(S, SLength);
   Alternate.update(Pw, PwLength);
   unsigned char Final[16];
   Alternate.final(Final);

   SFImd5Context Context;
   Context.init();
   Context.update(Pw, PwLength);
   Context.update(Magic.c_str(), Magic.size());
   Context.update(S, SLength);
   // Takes as many digest bytes as the password has: a length of 20 adds 16 bytes, then 4.
   for (int32_t Left = PwLength; Left > 0; Left -= 16)
      Context.update(Final, Left > 16 ? 16 : Left);
   // One byte for each binary digit of the length, lowest first: length 5 (binary 101) adds a zero
   // byte, the first password byte, a zero byte. An empty password adds nothing.
   for (int32_t Bits = PwLength; Bits != 0; Bits >>= 1)
   {
      const char Zero = 0;
      Context.update((Bits & 1) ? &Zero : Pw, 1);
   }
   Context.final(Final);

   // 1000 rounds that mix the password, the salt and the previous result.
   for (int Round = 0; Round < 1000; ++Round)
   {
      SFImd5Context Step;
      Step.init();
      // Round 0 hashes Final and then the password; round 1 hashes password, salt, password,
      // Final.
      if (Round & 1)
         Step.update(Pw, PwLength);
      else
         Step.update(Final, 16);
      if (Round % 3)
         Step.update(S, SLength);
      if (Round % 7)
         Step.update(Pw, PwLength);
      if (Round & 1)
         Step.update(Final, 16);
      else
         Step.update(Pw, PwLength);
      Step.final(Final);
   }

   COLstring Text(Magic);
   Text += SaltUsed;
   Text += "$";
   // Fifteen of the 16 bytes, regrouped in threes to four characters each. Byte 11 is left over
   // and gives the last two, 22 in all.
   static const int Order[5][3] = {{0, 6, 12}, {1, 7, 13}, {2, 8, 14}, {3, 9, 15}, {4, 10, 5}};
   for (const auto& Triple : Order)
      appendBase64(Text,
                   (uint32_t(Final[Triple[0]]) << 16) | (uint32_t(Final[Triple[1]]) << 8) |
                       Final[Triple[2]],
                   4);
   appendBase64(Text, Final[11], 2);
   Result = Text;
}
