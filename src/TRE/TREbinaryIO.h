// Little-endian, unaligned fields of the binary stream, written to a sink or read from a
// reading sink.
#pragma once

#include "COLsink.h"
#include "COLsinkReading.h"

#include <cstdint>

inline void TREwriteU8(COLsink& Sink, uint8_t Value)
{
   Sink.write(&Value, 1);
}

inline void TREwriteU16(COLsink& Sink, uint16_t Value)
{
   // Shifting makes the order independent of the host: 0x1234 is written as 34 12.
   const uint8_t Bytes[2] = {uint8_t(Value), uint8_t(Value >> 8)};
   Sink.write(Bytes, 2);
}

inline void TREwriteU32(COLsink& Sink, uint32_t Value)
{
   const uint8_t Bytes[4] = {uint8_t(Value), uint8_t(Value >> 8), uint8_t(Value >> 16),
                             uint8_t(Value >> 24)};
   Sink.write(Bytes, 4);
}

inline void TREwriteU64(COLsink& Sink, uint64_t Value)
{
   // Low half first, the order in which TREreadU64 takes the halves back.
   TREwriteU32(Sink, uint32_t(Value));
   TREwriteU32(Sink, uint32_t(Value >> 32));
}

inline uint8_t TREreadU8(COLsinkReading& Source)
{
   uint8_t Value;
   Source.read(&Value, 1);
   return Value;
}

inline uint16_t TREreadU16(COLsinkReading& Source)
{
   uint8_t Bytes[2];
   Source.read(Bytes, 2);
   return uint16_t(Bytes[0] | (Bytes[1] << 8));
}

inline uint32_t TREreadU32(COLsinkReading& Source)
{
   uint8_t Bytes[4];
   Source.read(Bytes, 4);
   // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
   // overflow into the sign bit.
   return uint32_t(Bytes[0]) | (uint32_t(Bytes[1]) << 8) | (uint32_t(Bytes[2]) << 16) |
          (uint32_t(Bytes[3]) << 24);
}

inline uint64_t TREreadU64(COLsinkReading& Source)
{
   // Read in its own statement, because the operands of | have no fixed evaluation order and the
   // halves could be swapped.
   const uint64_t Low = TREreadU32(Source);
   return Low | (uint64_t(TREreadU32(Source)) << 32);
}
