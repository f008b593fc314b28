// The decimal text of a double as every part of the library writes it (message fields made from
// tables, table XML, table getters and dumps, database values, error texts): fixed notation with
// a decimal point and never an exponent, whatever locale the process has set.
//
// Six decimals ("%f" of the C locale) where that text reads back as the same double, which is
// what most values give; otherwise the fewest decimals that read back as the same double, so that
// 0.0000001 is not written as 0.000000 nor 1.23456789 as 1.234568. Infinities and NaN are written
// as "%f" writes them ("inf", "-inf", "nan", "-nan").
#pragma once

#include <cstddef>

class COLstring;

// Room for the longest text: the six-decimal text of the largest double is 316 bytes, the
// shortest round-trip text of the smallest denormal ("0.000...0005") 326.
constexpr size_t COLdoubleTextCapacity = 400;

// Writes the text of Value at Buffer (COLdoubleTextCapacity bytes, no terminator added) and
// returns its length.
size_t COLwriteDouble(double Value, char* Buffer);
// The text of Value, replacing Text.
void COLdoubleText(double Value, COLstring& Text);
COLstring COLdoubleText(double Value);
// The same for a float: six decimals where they read back as the same float.
size_t COLwriteFloat(float Value, char* Buffer);
COLstring COLfloatText(float Value);
// What "%g" writes in the "C" locale (six significant digits, an exponent for very large or small
// values), for texts meant for people, never for a value to be read back.
COLstring COLshortDoubleText(double Value);
