/*
 * Compares MD5 and DES password hashes with known outputs and checks how each treats its salt. The
 * wrappers pass a null salt on as a null pointer, which makes the function choose a random one.
 * The result carries the salt in readable form, so hashing again with the salt cut out of it must
 * give the same text.
 */
#include "SFIcrypt.h"

#include "SFItestSupport.h"

namespace
{
std::string md5Crypt(const std::string& Password, const char* Salt)
{
   // The old text shows that the result is replaced, not appended to: it would otherwise turn up
   // in every comparison.
   COLstring Result("old");
   COLstring SaltText(Salt);
   SFIcryptMd5(SFIcol(Password), Salt ? &SaltText : nullptr, Result);
   return SFIstd(Result);
}

std::string desCrypt(const std::string& Password, const char* Salt)
{
   COLstring Result("old");
   COLstring SaltText(Salt);
   SFIcryptDes(SFIcol(Password), Salt ? &SaltText : nullptr, Result);
   return SFIstd(Result);
}

bool inAlphabet(const std::string& Text)
{
   return Text.find_first_not_of(SFIstd(SFIcryptAlphabet)) == std::string::npos;
}
} // namespace

TEST(SFIcrypt, Md5CryptKnownOutputs)
{
   // The first from the OpenSSL passwd manual; the others as the C library's crypt gives them.
   EXPECT_EQ(md5Crypt("password", "xxxxxxxx"), "$1$xxxxxxxx$UYCIxa628.9qXjpQCjM4a.");
   EXPECT_EQ(md5Crypt("password", "saltsalt"), "$1$saltsalt$qjXMvbEw8oaL.CzflDtaK/");
   EXPECT_EQ(md5Crypt("", ""), "$1$$qRPK7m23GJusamGpoGLby/");
   EXPECT_EQ(md5Crypt(std::string(40, 'a'), "12345678"), "$1$12345678$beiWYJUUHF.ZVo9A4ag9w0");
   EXPECT_EQ(md5Crypt("x", "ab"), "$1$ab$e2KlfqG5YBMTjSz7XF.Eu1");
}

TEST(SFIcrypt, Md5CryptUsesAtMostEightSaltCharactersAsTheyAre)
{
   EXPECT_EQ(md5Crypt("password", "saltsaltEXTRA"), md5Crypt("password", "saltsalt"));
   const std::string Dollar = md5Crypt("pw", "$1$ab");
   // The salt is not parsed. The result is the prefix "$1$", the five characters "$1$ab" as they
   // stand and a "$", nine in all, then the hash.
   EXPECT_EQ(Dollar.substr(0, 9), "$1$$1$ab$");
   EXPECT_EQ(Dollar.size(), 9u + 22);
}

TEST(SFIcrypt, Md5CryptMakesARandomSalt)
{
   const std::string First = md5Crypt("pw", nullptr);
   const std::string Second = md5Crypt("pw", nullptr);
   // Prefix, salt, "$" and hash: 128 bits at six bits a character need 22 characters.
   ASSERT_EQ(First.size(), 3u + 8 + 1 + 22);
   EXPECT_EQ(First.substr(0, 3), "$1$");
   EXPECT_EQ(First[11], '$');
   EXPECT_TRUE(inAlphabet(First.substr(3, 8)));
   EXPECT_TRUE(inAlphabet(First.substr(12)));
   EXPECT_NE(First.substr(3, 8), Second.substr(3, 8));
   // The salt made is the salt used.
   EXPECT_EQ(md5Crypt("pw", First.substr(3, 8).c_str()), First);
}

// The literal with the byte 0x01 is split in two because the letters "abc" would otherwise be read
// as further hex digits of the escape.
TEST(SFIcrypt, DesCryptKnownOutputs)
{
   // As the C library's crypt gives them.
   const std::tuple<std::string, const char*, const char*> Cases[] = {
       {"password", "ab", "abJnggxhB/yWI"},
       {"test", "aa", "aaqPiZY5xR5l."},
       {"", "..", "..X8NBuQ4l6uQ"},
       {"12345678", "zz", "zzRtj6pNdfpLE"},
       {"hello world", "/.", "/.W2oXH8hmpsg"},
       {"\x7f\x01"
        "abc",
        "A9", "A9gPese39BIvw"},
   };
   for (const auto& [Password, Salt, Hash] : Cases)
      EXPECT_EQ(desCrypt(Password, Salt), Hash) << Password;
}

TEST(SFIcrypt, DesCryptUsesEightPasswordBytesAndTwoSaltCharacters)
{
   // The ninth password byte changes nothing.
   EXPECT_EQ(desCrypt("123456789", "zz"), desCrypt("12345678", "zz"));
   EXPECT_EQ(desCrypt("password", "abcdef"), "abJnggxhB/yWI");
   EXPECT_NE(desCrypt("password", "ba"), desCrypt("password", "ab"));
}

TEST(SFIcrypt, DesCryptMakesARandomSalt)
{
   const std::string Hash = desCrypt("secret", nullptr);
   // Two salt characters and 11 of hash, since 64 bits at six bits a character need 11.
   ASSERT_EQ(Hash.size(), 13u);
   EXPECT_TRUE(inAlphabet(Hash));
   EXPECT_EQ(desCrypt("secret", Hash.substr(0, 2).c_str()), Hash);
}

TEST(SFIcrypt, DesCryptRejectsAnUnusableSalt)
{
   const char* Message = "Invalid DES crypt salt: two characters below 0x80 are needed.";
   // The three salts fail in different ways: one character short, empty, and a second byte of
   // 0xE9, which is not below 0x80.
   SFIexpectError([&] { desCrypt("pw", "a"); }, Message);
   SFIexpectError([&] { desCrypt("pw", ""); }, Message);
   SFIexpectError([&] { desCrypt("pw", "a\xE9"); }, Message);
}
