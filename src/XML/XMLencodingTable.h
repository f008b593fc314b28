#pragma once
// The encodings a document may declare beyond the four expat reads itself (UTF-8, UTF-16,
// ISO-8859-1, US-ASCII, under those spellings): the names tools write ("ASCII", "LATIN1",
// "UTF8", "windows-1252", "ISO-8859-15", ...) are looked up in the C library's iconv, which
// knows every name and alias of a charset, and each byte's character is taken from it. An
// encoding of one byte to a character that keeps ASCII as it is becomes a table for expat;
// another name of UTF-8 is read as UTF-8; anything else is not read, for the reason given.

#include "../COL/COLstring.h"

#include <cstdint>

enum class XMLencodingKind
{
   SingleByte,        // the table holds the character of each byte, -1 where it has none
   Utf8,              // another name of UTF-8
   Unknown,           // iconv knows no such name
   MultiByte,         // characters of several bytes, or a state between them
   NotAsciiBased,     // a byte below 0x80 is not its ASCII character (EBCDIC and the like)
   SeveralCharacters, // a byte is read as more than one character
   BeyondTable,       // a byte is read as a character above U+FFFF, which a table cannot hold
   MarkupElsewhere,   // a byte from 0x80 up is read as a character of XML's markup or blanks
};

// The byte an encoding is not read for and the (first) character it reads as; Byte is -1 when
// the reason names no byte.
struct XMLencodingCause
{
   int Byte = -1;
   uint32_t Character = 0;
};

// Classifies the encoding Name and, for a single-byte one, fills Table with the character of
// each byte; Cause names the byte of a refusal that has one. Never throws nor allocates; a
// thread may call it while others do.
XMLencodingKind XMLmakeEncodingTable(const char* Name, int (&Table)[256],
                                     XMLencodingCause& Cause) noexcept;

// Whether a table reads a byte as one of U+E000 to U+E01F, the characters the writers stand in
// with for the control bytes 0x00 to 0x1F.
bool XMLtableReadsStandIns(const int (&Table)[256]);

// Why an encoding of the kind is not read: a phrase that follows its name ("..., which ...").
COLstring XMLencodingRefusal(XMLencodingKind Kind, const XMLencodingCause& Cause);
