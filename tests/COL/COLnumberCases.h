// The numbers that outside data sends, shared by the tests of every reader of numbers: texts
// that are a number and its value, and texts that are none or are out of range, which a reader
// refuses rather than clamp, cut short or default.
#pragma once

#include <cfloat>
#include <cstdint>

struct COLintegerCase
{
   const char* Text;
   int64_t Value;
};

struct COLdoubleCase
{
   const char* Text;
   double Value;
};

inline const COLintegerCase COLgoodIntegers[] = {
    {"0", 0},
    {"-0", 0},
    {"+7", 7},
    {"007", 7},
    {"-42", -42},
    {"9223372036854775807", INT64_MAX},
    {"-9223372036854775808", INT64_MIN},
};

inline const char* const COLbadIntegers[] = {
    "12abc", "0x10", "1e400", "1.5", "abc", "", "+", "-", "1 2", "--1", "+-1",
    "99999999999999999999999999", "-99999999999999999999999999", "9223372036854775808",
    "-9223372036854775809",
};

inline const COLdoubleCase COLgoodDoubles[] = {
    {"0", 0.0},
    {"-1.5", -1.5},
    {".5", 0.5},
    {"5.", 5.0},
    {"+2", 2.0},
    {"1e3", 1000.0},
    {"1E-3", 0.001},
    {"72.500000", 72.5},
    {"12", 12.0},
    {"1.7976931348623157e308", DBL_MAX},
};

inline const char* const COLbadDoubles[] = {
    "abc", "1e999", "-1e999", "inf", "-inf", "nan", "infinity", "0x10", "1e", "1e+", ".", "-",
    "", "1.2.3", "12abc", "1,5", "e5", "1 e5", "1e5x",
};
