// VXMsepInfo: one separator level of a configuration. Level 0 is the outermost delimiter (the
// segment terminator); each following level nests inside the one before. Positions count from
// the start of the header segment and say where a message states its own character; npos
// (0xFFFFFFFF) means the default character applies.
#pragma once

#include <cstdint>

class VXMsepInfo
{
public:
   static constexpr uint32_t npos = 0xFFFFFFFF;

   VXMsepInfo() = default;

   // Stores the six fields in this order, then validates the level: a position stated for a
   // character that has no default is a COLerror with code 0x80000800 (the fields keep the
   // values just stored).
   void set(char SepChar, char RepeatChar, char SepEscapedChar, char EscapedRepeatChar,
            uint32_t SepCharPosition, uint32_t RepeatCharPosition);

   // The exported interface and the definition reader access the fields directly.
   char SepChar = 0;           // 0: none
   char RepeatChar = 0;        // 0: the level has no repeat separator
   char SepEscapedChar = 0;    // escape-sequence letter of the separator
   char EscapedRepeatChar = 0; // escape-sequence letter of the repeat character
   uint32_t SepCharPosition = npos;
   uint32_t RepeatCharPosition = npos;
};
