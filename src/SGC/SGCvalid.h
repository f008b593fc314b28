// Value validation of parser version 2: double, integer and date-time leaves checked and
// converted straight from the value's bytes. Digits are '0' to '9' only; no operation reads
// beyond the value's size or depends on the process locale.
#pragma once

#include <cstdint>

class SGMvalue;
class VXMdateTimeGrammar;
class VXMdateTimeInternal;

// Empty is valid; else an optional sign or a digit, then digits only ("1a" is not valid), of a
// number that fits in 64 bits.
bool SGCisValidInteger(const SGMvalue& Value);
// Empty is valid; else sign, point or digit, digits, an optional point and digits, and an
// optional exponent mark followed by a sign or a digit and then digits, of a value within the
// range of a double ("1e999" is not valid).
bool SGCisValidDouble(const SGMvalue& Value);
bool SGCisValidDateTime(const SGMvalue& Value, const VXMdateTimeGrammar& Grammar);

// Set only when valid (a number beyond 64 bits, or beyond the range of a double, is not); empty
// gives 0.
bool SGCtoInteger(const SGMvalue& Value, int64_t& Result);
bool SGCtoDouble(const SGMvalue& Value, double& Result);
// Always sets Result; empty gives null and true.
bool SGCtoDateTime(const SGMvalue& Value, const VXMdateTimeGrammar& Grammar,
                   VXMdateTimeInternal& Result);
// Reads the value by the grammar's mask. Empty or "" (two double quotes) is null. A value that
// ends before the mask under a grammar that requires all fields throws COLerror 0x80000600.
bool SGCparseDateTime(const VXMdateTimeGrammar& Grammar, const SGMvalue& Value,
                      VXMdateTimeInternal& Result);
