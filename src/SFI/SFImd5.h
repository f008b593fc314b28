// MD5 (RFC 1321): the digest state, a sink that hashes every byte written to it, and one-shot
// functions.
#pragma once

#include "../COL/COLsink.h"

#include <cstdint>

class COLsimpleBuffer;
class COLstring;

struct SFImd5Context
{
   // Message length in bits, low word first.
   uint32_t Count[2];
   // A, B, C, D.
   uint32_t State[4];
   unsigned char Block[64];

   void init();
   // Adds Size bytes; a size of 0 or less does nothing.
   void update(const void* Data, int32_t Size);
   // Pads, and writes the 16-byte digest (A first, each word least significant byte first).
   void final(unsigned char Digest[16]);
};

struct SFImd5HasherPrivate;

class SFImd5Hasher : public COLsink
{
public:
   SFImd5Hasher();
   ~SFImd5Hasher() override;
   SFImd5Hasher(const SFImd5Hasher&) = delete;
   SFImd5Hasher& operator=(const SFImd5Hasher&) = delete;

   unsigned write(const void* Data, unsigned Size) override;
   // Starts a new digest.
   void reset();
   // The 16-byte digest of the bytes written so far, computed by the first call after
   // construction or reset; later writes do not change it until reset.
   const COLsimpleBuffer& digest();

private:
   SFImd5HasherPrivate* pMember;
};

// The digest as 32 upper-case hex digits.
COLstring SFImd5Hex(const void* Data, unsigned Size);
COLstring SFImd5Hex(const COLstring& Input);
// The 16 digest bytes.
COLstring SFImd5Raw(const void* Data, unsigned Size);
COLstring SFImd5Raw(const COLstring& Input);
