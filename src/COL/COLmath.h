// Small numeric and text routines: random numbers, integer power, decimal text conversions,
// multibyte character stepping and byte-pattern search.
#pragma once

#include <cstddef>
#include <cstdint>

// Seeds the C library's generator with the current time in seconds.
void COLseedRandom();
// rand() modulo Max; Max must be below RAND_MAX (failed precondition) and at least 1.
int COLrandom(int Max);
// Base to the power Exponent in wrapping unsigned 64-bit arithmetic; Exponent must not be
// negative (failed precondition).
uint64_t COLpower(uint64_t Base, int Exponent);
// The value of Length decimal digits; all bits set on overflow, 0 when a byte is not a digit.
uint64_t COLdecimalToUInt64(const char* Text, size_t Length);
// Leading blanks skipped; 0 for an empty or negative text or a value above 65535.
uint16_t COLtextToUInt16(const char* Text);
int64_t COLstringToInt64(const char* Text);
// Reads the decimal digits from Text up to End or the first other byte, negated when Negative,
// and leaves Text at the first byte not read. False, with Result untouched and Text somewhere
// in the digits, when the number does not fit in 64 bits (no other number stands in for it);
// no digits read as 0.
bool COLreadDecimalInt64(const char*& Text, const char* End, bool Negative, int64_t& Result);
// Strict readers of a number that came from outside (a document, a database result, a definition
// file): the Length bytes at Text must be the whole number, with no blank around it, and a text
// that is no number, or a number out of range, gives false with Result untouched; nothing is
// clamped, cut short or defaulted.
// An integer: an optional sign, then one or more decimal digits, of a value within 64 bits.
bool COLtextToInt64(const char* Text, size_t Length, int64_t& Result);
// A double: an optional sign, decimal digits with an optional decimal point (a digit on at least
// one side), then an optional exponent (e or E, an optional sign, digits), read in the "C" locale
// whatever the process locale is. A value beyond the range of a double is refused, never made
// infinite; "inf", "nan" and hexadecimal are no numbers.
bool COLtextToDouble(const char* Text, size_t Length, double& Result);
// The lenient reader, what atof reads in the "C" locale whatever the process locale is: leading
// blanks skipped, the longest number at the start read, 0 when there is none.
double COLleadingDouble(const char* Text);
// The upper case of an ASCII letter; any other byte unchanged, whatever the process locale is.
signed char COLtoUpperChar(char Byte);
// The length of the multibyte character at *TextPointer (the terminator counts as 1), advancing
// the pointer past it. An invalid sequence throws COLerror "Invalid multibyte sequence".
int COLnextMultiByteChar(const char*& TextPointer);
int COLmultiByteCharLength(const char* Text);
// The first occurrence of Pattern in Block, or null.
const void* COLfindBytes(const void* Block, size_t BlockLength, const void* Pattern,
                         size_t PatternLength);
