// Escaping text for an SQL string literal in the backslash form of MySQL: a backslash before
// each quotation mark, apostrophe and backslash. Quotes are not doubled, so the result is
// meant for servers that read backslash escapes.
#pragma once

#include <cstdint>

class COLstring;

// The length of the escaped text: the input's plus one per quotation mark, apostrophe and
// backslash.
int32_t SFIsqlEscapedSize(const COLstring& Input);

// Writes the escaped text into the storage of *pEscaped, which the caller has sized to NewSize
// (SFIsqlEscapedSize of the input); returns the position after the last byte written. An
// output of another size, or one too small for the text, ends the process through a fatal
// assertion.
char* SFIsqlEscape(const COLstring& Input, COLstring* pEscaped, unsigned NewSize);
