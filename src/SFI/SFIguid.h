// GUID text and random hex strings, both from the operating system's random source.
#pragma once

#include <cstdint>

class COLstring;

// Bits / 8 bytes as upper-case hex digits without separators: the first six bytes are the
// current time (seconds, low 32 bits, then milliseconds, each least significant byte first)
// and the rest are strong random bytes. Bits must give at least 7 bytes (precondition
// "AmountToGenerate > 0") and at most 1 MiB. Without a strong source raises COLerror
// 0x80000500.
COLstring SFIguidGenerate(int64_t Bits);

// LengthOfString upper-case hex digits from strong random bytes; the length must be even.
COLstring SFIrandomHexString(unsigned LengthOfString);
