#pragma once
// Binary dump: bytes shown 16 per line as hexadecimal digits and as printable characters.
//
//   00 01 02 03 04 05 06 07   08 09 0A 0B 0C 0D 0E 0F   ........ ........
//
// The character column always starts 52 characters into the line.

class COLsink;
class COLostream;
template <class A, class B, class C> class COLostreamManip3;

// One dump line of at most 16 bytes, without a line end.
void FMTbinaryDumpLine(COLsink& Sink, const void* Data, unsigned Length);
// Every byte, 16 per line, each line followed by LineEnd. A count of 0 writes nothing.
void FMTbinaryDump(COLsink& Sink, const void* Data, unsigned long Count, const char* LineEnd);
// The same into the stream's sink, each line followed by the stream's newline text.
void FMTbinaryDump(COLostream& Stream, const void* Data, unsigned long Count);
void FMTbinaryDump(COLostream& Stream, const void* Data, unsigned long Count, const char* LineEnd);

// A new manipulator that dumps the bytes with the given line end when applied to a stream.
COLostreamManip3<const void*, unsigned long, const char*>*
FMTbinaryDumpManip(const void* Data, unsigned long Count, const char* LineEnd);
