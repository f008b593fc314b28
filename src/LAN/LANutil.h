// Small text helpers and the range checks of the script bridge's index arguments.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

// True when the text is empty or made only of space, CR, LF and TAB bytes.
bool LANisBlank(const COLstring& Text);
// Every line end becomes CR LF, and a non-empty text ends with one.
void LANnormalizeLineEnds(COLstring& Text);
// Removes every CR byte.
void LANremoveCarriageReturns(COLstring& Text);
bool LANisDigit(char Byte);

// Throw COLerror 0x80000100 "Range index error. ..." unless Value >= Minimum, or Value < Limit.
void LANrequireAtLeast(int64_t Value, int64_t Minimum, const char* Name);
void LANrequireBelow(int64_t Value, int64_t Limit, const char* Name);
