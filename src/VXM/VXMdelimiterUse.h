// The delimiters of a configuration: the separator of every level, the repeat character of the
// levels that have one and the escape character. A message states them in its header and the
// parsers split on them, so no two of them may be one character: a field separator that is
// also a component separator turns components into fields, and the parsers refuse a header
// that repeats a delimiter. Each stands at its own position in the header (none when the
// character is none), and positions are bounded as a message's header is.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

class VXMconfig;

// A header position stands within the header's first bytes, or is none (0xFFFFFFFF).
constexpr uint32_t VXMmaximumHeaderPosition = 1023;

struct VXMdelimiterUse
{
   enum Kind
   {
      None,
      Separator, // the separator of Level
      Repeat,    // the repeat character of Level
      Escape     // the escape character
   };
   Kind What = None;
   unsigned Level = 0;
};

// The delimiter What of Level (the level is not used for the escape character).
VXMdelimiterUse VXMdelimiterOf(VXMdelimiterUse::Kind What, unsigned Level);

// The first delimiter of Config that is Char, skipping the delimiter Self (the one being set);
// None when no other delimiter is Char. The zero byte is no delimiter and never found.
VXMdelimiterUse VXMfindDelimiter(const VXMconfig& Config, char Char, VXMdelimiterUse Self);

// The first delimiter of Config stated at header Position, skipping Self; None for none
// (0xFFFFFFFF) or when no other delimiter stands there.
VXMdelimiterUse VXMfindDelimiterAt(const VXMconfig& Config, uint32_t Position,
                                   VXMdelimiterUse Self);

// A character for error texts: "`|' (124)" when printable, else its number ("13").
COLstring VXMdelimiterText(char Char);

// "the separator of level 1", "the repeat character of level 1", "the escape character".
COLstring VXMdelimiterHolderText(const VXMdelimiterUse& Use);

// The checks a delimiter's new character passes, shared by the configuration's setters and the
// scripts' setters, which change the same configuration: a separator is no zero byte, a repeat
// or escape character stated in the header is none of zero, and no two delimiters are one
// character. Each throws COLerror 0x80000100 naming the delimiter, its configuration and why.
void VXMcheckSeparatorChar(const VXMconfig& Config, unsigned Level, char Char);
void VXMcheckRepeatChar(const VXMconfig& Config, unsigned Level, char Char);
void VXMcheckEscapeChar(const VXMconfig& Config, char Char);
