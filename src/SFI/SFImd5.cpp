/*
 * Computes MD5 digests in three layers. SFImd5Context keeps the running state, the bit count and a
 * partly filled block, and passes each complete 64-byte block to transform. SFImd5Hasher wraps one
 * context as a sink and caches the digest once it is asked for. The one-shot functions run a
 * temporary hasher and return its digest as hex text or raw bytes. A context needs init before
 * update, and init again after final, because final feeds the padding through the same state.
 */
#include "SFImd5.h"

#include "SFIhexFilter.h"

#include "../COL/COLsimpleBuffer.h"
#include "../COL/COLsinkString.h"
#include "../COL/COLstring.h"

#include <cstring>

namespace
{
// Bits must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit value; Shifts
// holds 4 to 23.
constexpr uint32_t rotateLeft(uint32_t Value, int Bits)
{
   return (Value << Bits) | (Value >> (32 - Bits));
}

// Per-step shift amounts and sine-derived constants of RFC 1321.
constexpr int Shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

void transform(uint32_t State[4], const unsigned char Block[64])
{
   uint32_t X[16];
   // Words are assembled least significant byte first, so the result does not depend on the
   // machine's byte order or on the alignment of Block.
   for (int i = 0; i < 16; ++i)
      X[i] = uint32_t(Block[4 * i]) | (uint32_t(Block[4 * i + 1]) << 8) |
             (uint32_t(Block[4 * i + 2]) << 16) | (uint32_t(Block[4 * i + 3]) << 24);

   uint32_t A = State[0], B = State[1], C = State[2], D = State[3];
   for (int i = 0; i < 64; ++i)
   {
      uint32_t F;
      int Word;
      // Each group of 16 steps reads all 16 words once, in its own order: step 16 takes word (5 *
      // 16 + 1) % 16 = 1, step 17 word 6, step 32 word 5.
      switch (i / 16)
      {
      case 0:
         F = (B & C) | (~B & D);
         Word = i;
         break;
      case 1:
         F = (D & B) | (~D & C);
         Word = (5 * i + 1) % 16;
         break;
      case 2:
         F = B ^ C ^ D;
         Word = (3 * i + 5) % 16;
         break;
      default:
         F = C ^ (B | ~D);
         Word = (7 * i) % 16;
         break;
      }
      // The old D is saved first because D, C and B are each overwritten before A receives it; B
      // still reads the old A.
      const uint32_t Next = D;
      D = C;
      C = B;
      B = B + rotateLeft(A + F + Sines[i] + X[Word], Shifts[i]);
      A = Next;
   }
   State[0] += A;
   State[1] += B;
   State[2] += C;
   State[3] += D;
}
} // namespace

void SFImd5Context::init()
{
   Count[0] = Count[1] = 0;
   State[0] = 0x67452301;
   State[1] = 0xefcdab89;
   State[2] = 0x98badcfe;
   State[3] = 0x10325476;
   memset(Block, 0, sizeof Block);
}

void SFImd5Context::update(const void* Data, int32_t Size)
{
   if (Size <= 0)
      return;
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   // The byte offset in Block follows from the bit count, so it must be read before Count
   // advances.
   unsigned Used = (Count[0] >> 3) & 63;
   const uint64_t Bits = (uint64_t(Count[1]) << 32 | Count[0]) + (uint64_t(Size) << 3);
   Count[0] = static_cast<uint32_t>(Bits);
   Count[1] = static_cast<uint32_t>(Bits >> 32);

   unsigned Remaining = static_cast<unsigned>(Size);
   if (Used != 0)
   {
      // With 60 bytes pending and 10 arriving, Take is 4: the block is completed and hashed, and
      // the other 6 bytes go to the start of Block below.
      unsigned Take = 64 - Used < Remaining ? 64 - Used : Remaining;
      memcpy(Block + Used, Bytes, Take);
      Used += Take;
      Bytes += Take;
      Remaining -= Take;
      if (Used < 64)
         return;
      transform(State, Block);
   }
   for (; Remaining >= 64; Remaining -= 64, Bytes += 64)
      transform(State, Bytes);
   if (Remaining != 0)
      memcpy(Block, Bytes, Remaining);
}

void SFImd5Context::final(unsigned char Digest[16])
{
   // The length must be captured before the padding goes through update, which advances Count.
   unsigned char Length[8];
   for (int i = 0; i < 4; ++i)
   {
      Length[i] = static_cast<unsigned char>(Count[0] >> (8 * i));
      Length[4 + i] = static_cast<unsigned char>(Count[1] >> (8 * i));
   }
   // A one bit, zeros up to 56 bytes modulo 64, then the length.
   static const unsigned char Padding[64] = {0x80};
   const unsigned Used = (Count[0] >> 3) & 63;
   // Between 1 and 64 bytes are added: 3 pending bytes take 53, 56 take 64. The 8 length bytes
   // then complete the last block, so nothing is left pending when State is read.
   update(Padding, static_cast<int32_t>(Used < 56 ? 56 - Used : 120 - Used));
   update(Length, 8);
   for (int i = 0; i < 4; ++i)
      for (int b = 0; b < 4; ++b)
         Digest[4 * i + b] = static_cast<unsigned char>(State[i] >> (8 * b));
}

struct SFImd5HasherPrivate
{
   SFImd5HasherPrivate() : Digest(16) { start(); }
   void start()
   {
      Context.init();
      memset(Digest.data(), 0, 16);
      Finished = false;
   }

   SFImd5Context Context;
   COLsimpleBuffer Digest;
   bool Finished;
};

SFImd5Hasher::SFImd5Hasher() : pMember(new SFImd5HasherPrivate) {}

SFImd5Hasher::~SFImd5Hasher()
{
   delete pMember;
}

unsigned SFImd5Hasher::write(const void* Data, unsigned Size)
{
   // The context counts in signed 32-bit steps.
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   for (unsigned Left = Size; Left != 0;)
   {
      const unsigned Step = Left > 0x40000000u ? 0x40000000u : Left;
      pMember->Context.update(Bytes, static_cast<int32_t>(Step));
      Bytes += Step;
      Left -= Step;
   }
   return Size;
}

void SFImd5Hasher::reset()
{
   pMember->start();
}

const COLsimpleBuffer& SFImd5Hasher::digest()
{
   // final may run only once per message, since it alters the context; later calls return the
   // cached bytes.
   if (!pMember->Finished)
   {
      pMember->Context.final(pMember->Digest.data());
      pMember->Finished = true;
   }
   return pMember->Digest;
}

namespace
{
void md5(const void* Data, unsigned Size, unsigned char Digest[16])
{
   SFImd5Hasher Hasher;
   Hasher.write(Data, Size);
   memcpy(Digest, Hasher.digest().data(), 16);
}
} // namespace

COLstring SFImd5Hex(const void* Data, unsigned Size)
{
   unsigned char Digest[16];
   md5(Data, Size, Digest);
   COLstring Text;
   COLsinkString Sink(Text);
   SFIhexEncodeFilter Hex(&Sink);
   Hex.write(Digest, 16);
   return Text;
}

COLstring SFImd5Hex(const COLstring& Input)
{
   return SFImd5Hex(Input.c_str(), static_cast<unsigned>(Input.size()));
}

COLstring SFImd5Raw(const void* Data, unsigned Size)
{
   unsigned char Digest[16];
   md5(Data, Size, Digest);
   // The explicit length keeps zero bytes inside the digest.
   return COLstring(reinterpret_cast<const char*>(Digest), 16);
}

COLstring SFImd5Raw(const COLstring& Input)
{
   return SFImd5Raw(Input.c_str(), static_cast<unsigned>(Input.size()));
}
