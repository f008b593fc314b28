// The two name cleaners of the definition model.
#pragma once

#include "../COL/COLstring.h"

// Makes a message or table name safe as an identifier, in place: line ends and tabs become
// blanks, leading and trailing blanks go, inner blanks become "_", and every byte that is not an
// ASCII letter, digit, "_" or "." is removed. The result may be empty.
void VXMcleanGrammarName(COLstring& Name);

// Makes an XML element name from a grammar, segment or field name: copies Input to Output,
// removes blanks and the characters / - ( ) & [ ] ' , " ` . # 0x92 * + and then the caller's
// extra character (none when pExtra is null), turns ":" and ";" into "_", and removes every
// byte from 0x80 to 0xFF. Returns Output.
COLstring& VXMcleanXmlTagName(const char* pExtra, const COLstring& Input, COLstring& Output);
