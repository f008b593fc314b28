// Hash functions of COLhashmap. Their values fix the iteration order of every
// hash map, which callers see when they write maps out, so they must not
// change.
#ifndef COLHASH_H
#define COLHASH_H

#include "COLstring.h"

#include <cstdint>

template <class K> struct COLhash;

// 32-bit rotations of the hash functions.
inline uint32_t COLrotateLeft32(uint32_t Value, unsigned Shift)
{
   Shift &= 31;
   return Shift ? (Value << Shift) | (Value >> (32 - Shift)) : Value;
}
inline uint32_t COLrotateRight32(uint32_t Value, unsigned Shift)
{
   Shift &= 31;
   return Shift ? (Value >> Shift) | (Value << (32 - Shift)) : Value;
}

// Bytes 1 to 7 of the little-endian form (byte 0 is not used), folded by
// rotate-left-5 and xor.
inline uint64_t COLhashUInt64(uint64_t Key)
{
   uint32_t Hash = 0;
   for (int i = 1; i < 8; ++i)
      Hash = COLrotateLeft32(Hash, 5) ^ static_cast<uint8_t>(Key >> (8 * i));
   return Hash;
}

// Words of four bytes over the first (length & 0xFFFC) bytes, then the
// remaining bytes one by one as signed chars.
uint64_t COLhashString(const char* Text, int32_t Length);

template <> struct COLhash<COLstring>
{
   uint64_t operator()(const COLstring& Key) const
   {
      return COLhashString(Key.c_str(), Key.size());
   }
};

template <> struct COLhash<unsigned long long>
{
   uint64_t operator()(unsigned long long Key) const { return COLhashUInt64(Key); }
};

// Bytes 1 to 3; the lowest byte is not used, so keys 0 to 255 share a hash.
template <> struct COLhash<int>
{
   uint64_t operator()(int Key) const
   {
      const uint32_t Bits = static_cast<uint32_t>(Key);
      const uint64_t Byte1 = (Bits >> 8) & 0xFF, Byte2 = (Bits >> 16) & 0xFF, Byte3 = Bits >> 24;
      return (((Byte1 * 32) ^ Byte2) * 32) ^ Byte3;
   }
};

template <> struct COLhash<unsigned short>
{
   uint64_t operator()(unsigned short Key) const { return Key >> 8; }
};

template <> struct COLhash<unsigned char>
{
   uint64_t operator()(unsigned char Key) const
   {
      const uint64_t b = Key;
      return (b + 3) * b;
   }
};

template <> struct COLhash<char>
{
   uint64_t operator()(char Key) const
   {
      const int64_t b = static_cast<signed char>(Key);
      return static_cast<uint64_t>((b + 3) * b);
   }
};

// A pointer to const hashes to its own value.
template <class T> struct COLhash<const T*>
{
   uint64_t operator()(const T* Key) const { return reinterpret_cast<uintptr_t>(Key); }
};

// A pointer hashed with the 8-byte hash of its value; keys compare by identity.
template <class P> struct COLhashPointer
{
   uint64_t operator()(P Key) const { return COLhashUInt64(reinterpret_cast<uintptr_t>(Key)); }
};

#endif
