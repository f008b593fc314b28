// Character classes and case of ASCII bytes, the same under every locale: what <cctype> answers
// in the "C" locale. Names, keywords and encoding labels are compared with these, so that a host
// running under a Turkish locale (where upper-case 'i' is not 'I') or a Latin-1 locale (where
// 0xE9 is a letter) sees the same answers as one running under "C". Bytes from 0x80 are in no
// class and have no case.
#pragma once

constexpr bool COLisAsciiDigit(char Byte) { return Byte >= '0' && Byte <= '9'; }
constexpr bool COLisAsciiUpper(char Byte) { return Byte >= 'A' && Byte <= 'Z'; }
constexpr bool COLisAsciiLower(char Byte) { return Byte >= 'a' && Byte <= 'z'; }
constexpr bool COLisAsciiAlpha(char Byte) { return COLisAsciiUpper(Byte) || COLisAsciiLower(Byte); }
constexpr bool COLisAsciiAlnum(char Byte) { return COLisAsciiAlpha(Byte) || COLisAsciiDigit(Byte); }
// Blank, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool COLisAsciiSpace(char Byte) { return Byte == ' ' || (Byte >= '\t' && Byte <= '\r'); }
// From the blank to the tilde.
constexpr bool COLisAsciiPrint(char Byte) { return Byte >= ' ' && Byte <= '~'; }
// Below the blank, and DEL.
constexpr bool COLisAsciiControl(char Byte)
{
   return (Byte >= '\0' && Byte < ' ') || Byte == '\x7F';
}
constexpr char COLasciiUpper(char Byte) { return COLisAsciiLower(Byte) ? char(Byte - 'a' + 'A') : Byte; }
constexpr char COLasciiLower(char Byte) { return COLisAsciiUpper(Byte) ? char(Byte - 'A' + 'a') : Byte; }
