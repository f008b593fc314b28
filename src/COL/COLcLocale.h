// The "C" locale as an object for the C library's *_l functions (strtod_l, strftime_l), so that
// what the library reads and writes never follows the locale a host or a script has set for the
// process.
#pragma once

#include <cstddef>
#include <locale.h>

// Made once, on first use; never freed. Null only when the C library cannot make it, in which
// case callers fall back to the process locale.
locale_t COLcLocale();

struct tm;

// strftime in the "C" locale: English month and day names, the C formats of %c, %x and %X. The
// seconds of %s come from COLmakeTime (strftime's would come from mktime, which sets the C
// library's zone state); %Z reads the zone name only from a time whose tm_isdst is negative.
size_t COLstrftime(char* Buffer, size_t Size, const char* Format, const struct tm* Time);
