#pragma once
// A 16-byte GUID record with a random generator and its 8-4-4-4-12 text form.

#include "../COL/COLstring.h"

#include <cstdint>

struct FMTguid
{
   uint32_t firstPart; // machine byte order
   uint16_t secondPart;
   uint16_t thirdPart;
   uint8_t lastPart[8];
};

// Fills the record with random bytes (each from 0 to 254).
void FMTguidGenerate(FMTguid& Guid);
// The 36-character upper-case text, for example "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9".
COLstring FMTguidToString(const FMTguid& Guid);
// Reads the text form; false for a text shorter than 36 characters or a non-hexadecimal
// digit. The four separator positions are not examined.
bool FMTguidFromString(const COLstring& Text, FMTguid& Guid);
// True when all 16 bytes are equal.
bool FMTguidEqual(const FMTguid& Left, const FMTguid& Right);
