// UTF-8 characters read and written one at a time: the one place that knows the byte layout.
// Readers come in two strengths: the checked reader accepts only well-formed UTF-8 (no
// overlong form, no surrogate, nothing past U+10FFFF); the unchecked reader assembles the bits
// of text that a parser has checked already and never refuses a byte.
#pragma once

#include "COLstring.h"

#include <cstddef>
#include <cstdint>

enum COLutf8Result
{
   COLutf8Ok,
   COLutf8Truncated, // the lead byte announces more bytes than remain
   COLutf8Illegal    // the bytes are no well-formed UTF-8 character
};

// Reads the character at Text, before End (Text < End). Length is set to the number of bytes
// the lead byte announces, after the original scheme of up to six bytes (1 for ASCII and for a
// stray continuation byte), whatever the result; CodePoint is set only on COLutf8Ok. A sequence
// cut off by End is COLutf8Truncated even when its bytes so far are already illegal.
COLutf8Result COLutf8decode(const unsigned char* Text, const unsigned char* End,
                            uint32_t& CodePoint, int& Length);

// The offset of the first byte of Text that is no part of a well-formed UTF-8 character, or
// Size when every byte is.
size_t COLutf8firstIllegal(const char* Text, size_t Size);

// Reads the character at Text, before End (Text < End), without checking it: lead bytes from
// 0xF0 up take four bytes, from 0xE0 three, from 0xC0 two, any other byte stands for itself.
// A sequence cut off by End gives the bits that are there. Returns the bytes read.
int COLutf8decodeUnchecked(const unsigned char* Text, const unsigned char* End,
                           uint32_t& CodePoint);

// The bytes the encoding of CodePoint takes: 1 to 4, or 0 past U+10FFFF. Surrogates take their
// three bytes (a lenient conversion passes a lone one on).
int COLutf8encodedLength(uint32_t CodePoint);
// Writes the encoding of CodePoint to Target, which has room for 4 bytes; returns the bytes
// written, 0 (nothing written) past U+10FFFF.
int COLutf8encode(uint32_t CodePoint, unsigned char* Target);
// Appends the encoding of CodePoint to Text; appends nothing past U+10FFFF.
void COLutf8append(COLstring& Text, uint32_t CodePoint);

// Appends the UTF-8 of the ISO-8859-1 text of Size bytes at Latin1 (each byte the character of
// its value) to Text.
void COLutf8appendLatin1(COLstring& Text, const char* Latin1, size_t Size);
// Keeps Text when it is well-formed UTF-8; else reads it as ISO-8859-1 and puts its UTF-8 in its
// place, what a text of bytes that names no encoding holds when an 8-bit tool wrote it. Answers
// whether Text changed.
bool COLutf8fromUtf8OrLatin1(COLstring& Text);
