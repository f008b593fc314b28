#pragma once
// The encodings a document may declare beyond the four expat reads itself (UTF-8, UTF-16,
// ISO-8859-1, US-ASCII, under those spellings): the names tools write ("ASCII", "LATIN1",
// "UTF8", "windows-1252", "ISO-8859-15", ...) are looked up in the C library's iconv, which
// knows every name and alias of a charset, and each byte's character is taken from it. An
// encoding of one byte to a character that keeps ASCII as it is becomes a table for expat;
// another name of UTF-8 is read as UTF-8; anything else is not read, for the reason given.

enum class XMLencodingKind
{
   SingleByte,    // the table holds the character of each byte, -1 where it has none
   Utf8,          // another name of UTF-8
   Unknown,       // iconv knows no such name
   MultiByte,     // characters of several bytes, or a state between them
   NotAsciiBased, // a byte below 0x80 is not its ASCII character (EBCDIC and the like)
};

// Classifies the encoding Name and, for a single-byte one, fills Table with the character of
// each byte. Never throws; a thread may call it while others do.
XMLencodingKind XMLmakeEncodingTable(const char* Name, int (&Table)[256]) noexcept;

// Why an encoding of the kind is not read: a phrase that follows its name ("..., which ...").
const char* XMLencodingRefusal(XMLencodingKind Kind);
