// Escaping text for a JSON string, and testing whether a text can stand between quotes.
#pragma once

#include <cstdint>

class COLsink;
class COLstring;

// The text escaped for a JSON string, without the enclosing quotation marks: "\b", "\t", "\n",
// "\f", "\r", "\"" and "\\", other control characters as "\u00XX"; slash is not escaped. A
// length of 0 or less writes nothing; the string form appends.
void SFIjsonEscape(const char* Text, int32_t Length, COLsink& Target);
void SFIjsonEscape(const char* Text, int32_t Length, COLstring& Output);

// True when the text can stand unchanged between two Quote characters (0: no quote allowed at
// all): every byte printable, quote characters other than Quote allowed, a backslash followed
// by a printable byte. True for a length of 0 or less.
bool SFIisQuotable(const char* Text, int64_t Length, char Quote);
