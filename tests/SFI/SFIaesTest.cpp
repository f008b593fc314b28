/*
 * Checks AES block encryption, decryption and key expansion against the FIPS 197 examples. Keys
 * and blocks are written as hex, decoded to byte strings for the cipher objects, and the results
 * are encoded back to hex for comparison. Encryptor and decryptor are separate objects built from
 * the same key, and both constructors refuse unsupported key lengths.
 */
#include "SFIaes.h"

#include "SFIhex.h"
#include "SFItestSupport.h"

namespace
{
std::string bytes(const char* Hex)
{
   return SFIstd(SFIhexDecode(COLstring(Hex)));
}

std::string hex(const unsigned char* Block)
{
   return SFIstd(SFIhexEncode(Block, 16));
}

// The pointer reaches into the string, so the string must outlive its use; the tests keep keys and
// plain text in named variables.
const unsigned char* data(const std::string& Bytes)
{
   return reinterpret_cast<const unsigned char*>(Bytes.data());
}
} // namespace

TEST(SFIaes, Fips197AppendixCExamples)
{
   const std::string Plain = bytes("00112233445566778899AABBCCDDEEFF");
   const std::pair<const char*, const char*> Cases[] = {
       {"000102030405060708090A0B0C0D0E0F", "69C4E0D86A7B0430D8CDB78070B4C55A"},
       {"000102030405060708090A0B0C0D0E0F1011121314151617", "DDA97CA4864CDFE06EAF70A0EC0D7191"},
       {"000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
        "8EA2B7CA516745BFEAFC49904B496089"},
   };
   for (const auto& [KeyHex, CipherHex] : Cases)
   {
      const std::string Key = bytes(KeyHex);
      SFIaes Encryptor(data(Key), static_cast<unsigned>(Key.size()));
      SFIaesDecryptor Decryptor(data(Key), static_cast<unsigned>(Key.size()));
      unsigned char Block[16];
      EXPECT_EQ(Encryptor.encrypt(data(Plain), Block), Block);
      EXPECT_EQ(hex(Block), CipherHex) << KeyHex;
      // Input and output are one buffer, so writing result bytes before all input is read would
      // spoil the block.
      EXPECT_EQ(Decryptor.decrypt(Block, Block), Block) << "in place";
      EXPECT_EQ(hex(Block), "00112233445566778899AABBCCDDEEFF") << KeyHex;
      // A 16-byte key has 4 words and gives 10 rounds; each round and the initial step take four
      // key words, so 4 * 11 = 44.
      EXPECT_EQ(Encryptor.rounds(), static_cast<int32_t>(Key.size() / 4 + 6));
      EXPECT_EQ(Encryptor.roundKeyCount(), 4u * (Key.size() / 4 + 7));
   }
}

TEST(SFIaes, Fips197KeyExpansion)
{
   // Appendix A.1: the last word of the expanded 128-bit key 2b7e1516...
   const std::string Key = bytes("2B7E151628AED2A6ABF7158809CF4F3C");
   SFIaes Aes(data(Key), 16);
   ASSERT_EQ(Aes.roundKeyCount(), 44u);
   EXPECT_EQ(Aes.roundKeys()[0], 0x2B7E1516u);
   // Words 0 to 3 are the key itself, read high byte first, so word 4 is the first derived one.
   EXPECT_EQ(Aes.roundKeys()[4], 0xA0FAFE17u);
   EXPECT_EQ(Aes.roundKeys()[43], 0xB6630CA6u);
}

TEST(SFIaes, KeyLengths)
{
   // Lengths round up to 16, 24 or 32, so 17 gives 24; above 32 the result stays 32.
   const std::pair<unsigned, unsigned> Cases[] = {{0, 16},  {16, 16}, {17, 24}, {20, 24},
                                                  {24, 24}, {25, 32}, {32, 32}, {33, 32}};
   for (const auto& [Length, Supported] : Cases)
      EXPECT_EQ(SFIaes::keyLength(Length), Supported) << Length;

   const unsigned char Key[33] = {};
   // A length is accepted only if keyLength returns it unchanged: 20 becomes 24 and is refused.
   // The array has 33 bytes, enough for the longest length tried.
   for (unsigned Bad : {0u, 15u, 20u, 33u})
      SFIexpectError([&] { SFIaes Aes(Key, Bad); },
                     "Failed precondition: KeyLength == keyLength(KeyLength)");
   SFIexpectError([&] { SFIaesDecryptor Aes(Key, 20); },
                  "Failed precondition: KeyLength == keyLength(KeyLength)");
}
