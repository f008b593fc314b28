/*
 * Compares MD5 digests, written as upper case hex, with the RFC 1321 test suite, through one-call
 * functions and through a hasher fed in pieces. Asking the hasher for its digest ends the message:
 * later writes change nothing until it is reset, so the tests reset it before each new text.
 */
#include "SFImd5.h"

#include "../../src/COL/COLsimpleBuffer.h"
#include "SFIhex.h"
#include "SFItestSupport.h"

namespace
{
// The test suite of RFC 1321, appendix A.5.
const std::pair<const char*, const char*> Rfc1321Suite[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
};

std::string digestText(SFImd5Hasher& Hasher)
{
   const COLsimpleBuffer& Digest = Hasher.digest();
   return SFIstd(SFIhexEncode(Digest.data(), Digest.size()));
}
} // namespace

TEST(SFImd5, Rfc1321TestSuite)
{
   for (const auto& [Text, Digest] : Rfc1321Suite)
   {
      EXPECT_EQ(SFIstd(SFImd5Hex(Text, static_cast<unsigned>(strlen(Text)))), Digest) << Text;
      EXPECT_EQ(SFIstd(SFImd5Hex(COLstring(Text))), Digest) << Text;
      EXPECT_EQ(SFIstd(SFIhexEncode(SFImd5Raw(COLstring(Text)))), Digest) << Text;
      EXPECT_EQ(SFImd5Raw(Text, static_cast<unsigned>(strlen(Text))).size(), 16);
   }
}

TEST(SFImd5, HasherGivesTheSameDigestInEverySplitAndAcrossBlocks)
{
   const char* Text = Rfc1321Suite[6].first; // 80 bytes: more than one block
   SFImd5Hasher Hasher;
   // The text is cut into three pieces, the first cut at every position and the second in steps of
   // 7. Pieces may be empty, and the cuts fall on both sides of the 64-byte block limit.
   for (size_t First = 0; First <= 80; ++First)
      for (size_t Second = First; Second <= 80; Second += 7)
      {
         Hasher.reset();
         Hasher.write(Text, static_cast<unsigned>(First));
         Hasher.write(Text + First, static_cast<unsigned>(Second - First));
         Hasher.write(Text + Second, static_cast<unsigned>(80 - Second));
         ASSERT_EQ(digestText(Hasher), Rfc1321Suite[6].second) << First << " " << Second;
      }
   // A million "a": the length field crosses many blocks.
   Hasher.reset();
   std::string Block(1000, 'a');
   // Each piece of 1000 bytes ends inside a block at first, since 1000 is not a multiple of 64.
   // The total fills exactly 15625 blocks, so the padding needs a block of its own.
   for (int i = 0; i < 1000; ++i)
      Hasher.write(Block.data(), 1000);
   EXPECT_EQ(digestText(Hasher), "7707D6AE4E027C70EEA2A935C2296F21");
}

TEST(SFImd5, DigestIsFixedUntilReset)
{
   SFImd5Hasher Hasher;
   Hasher.write("abc", 3);
   const std::string First = digestText(Hasher);
   Hasher.write("more", 4);
   EXPECT_EQ(digestText(Hasher), First);
   // The value is that of "abc" alone, so the late write left no trace.
   EXPECT_EQ(First, Rfc1321Suite[2].second);
   Hasher.reset();
   // After a reset without any write, the digest is that of the empty text.
   EXPECT_EQ(digestText(Hasher), Rfc1321Suite[0].second);
}
