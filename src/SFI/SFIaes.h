// SFIaes: the AES block cipher (FIPS-197) with 128-, 192- and 256-bit keys in the
// table-driven form. Single 16-byte blocks only: no chaining mode, no padding.
//
// An SFIaes encrypts; an SFIaesDecryptor holds the decryption schedule and decrypts. Both are
// read-only after construction, so several threads may share one.
#pragma once

#include <cstdint>

struct SFIaesPrivate;

class SFIaes
{
public:
   // KeyLength in bytes: 16, 24 or 32 (precondition "KeyLength == keyLength(KeyLength)").
   SFIaes(const unsigned char* Key, unsigned KeyLength);
   virtual ~SFIaes();
   SFIaes(const SFIaes&) = delete;
   SFIaes& operator=(const SFIaes&) = delete;

   // The supported key length nearest above Length: 16 below 16, 32 above 32, otherwise
   // Length rounded up to a multiple of 8.
   static unsigned keyLength(unsigned Length);

   // Encrypts one block; In and Out may be the same buffer. Returns Out.
   unsigned char* encrypt(const unsigned char* In, unsigned char* Out) const;

   // 10, 12 or 14.
   int32_t rounds() const;
   // The expanded key: 4 x (rounds + 1) words, each column most significant byte first.
   unsigned roundKeyCount() const;
   const uint32_t* roundKeys() const;

protected:
   SFIaesPrivate* pMember;
};

class SFIaesDecryptor : public SFIaes
{
public:
   SFIaesDecryptor(const unsigned char* Key, unsigned KeyLength);
   ~SFIaesDecryptor() override;

   // Decrypts one block; In and Out may be the same buffer. Returns Out.
   unsigned char* decrypt(const unsigned char* In, unsigned char* Out) const;
};
