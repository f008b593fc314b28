// VXPrepeatedDelimiter: a message header that gives one character to two delimiters cannot be
// read, since which delimiter a byte of the message stands for is not known. Every parser
// version refuses such a header (code 0x80001201) with the text made here, which names both
// delimiters, where each was taken from and the character.
#pragma once

#include "../COL/COLstring.h"

#include <cstddef>
#include <cstdint>

// One delimiter as a parser settled it for a message. Its name is made only for a refusal, so
// that a message read costs no text.
struct VXPdelimiterSource
{
   enum Kind : uint8_t
   {
      Separator,
      Repeat,
      Escape
   };
   Kind What;
   unsigned Level;    // the separator level of a separator or repeat character
   uint32_t Position; // the header position it was read from; VXPconfiguredDelimiter if none
   char Character;    // 0: the delimiter is not in use
};

constexpr uint32_t VXPconfiguredDelimiter = 0xFFFFFFFF;

// The refusal of the first delimiter (in the order given) whose character an earlier one has,
// or an empty text when every delimiter in use has a character of its own: "Some delimiters in
// the message were repeated: the component separator (header position 4) and the repeat
// character (header position 5) are both '^', so the message cannot be read." A delimiter not
// read from the header is "(from the configuration)"; a byte that is no printable character is
// named by its number ("the byte 0x0D").
COLstring VXPrepeatedDelimiterText(const VXPdelimiterSource* pSources, size_t Count);
