// The value encodings of the XML definition file and the reading and writing of single
// properties in them:
//   flag      "True" / "False"; reads true exactly for "True"
//   number    decimal; a signed character is written -128 to 127, an unsigned one 0 to 255
//   index     a 32-bit value where 0xFFFFFFFF (none) is written "-1"
//   text      escaped element text
//   code      text in a CDATA section (scripts, expressions, a path; an expression or a path
//             that holds a carriage return is written as text)
// Numbers are decimal digits after an optional minus sign, nothing else (no blanks, no plus
// sign, no other base, no fraction, not empty): another text fails the load, naming the
// property. They are then cut to the field's width, so "-1" fills a 32-bit field with
// 0xFFFFFFFF. A number that does not fit the field even so fails the load.
// An absent property reads as false, 0 or "".
#pragma once

#include "../ARF/ARFarchive.h"
#include "../COL/COLstring.h"
#include "../VXM/VXMquotedName.h"

#include <cstdint>

class VXMengineInternal;
class VXMmessageNodeAddress;

const char* ANTboolText(bool Value);
COLstring ANTintText(int Value);
COLstring ANTunsignedText(unsigned Value);
COLstring ANTshortText(unsigned short Value);
COLstring ANTindexText(uint32_t Value);

bool ANTtextIsTrue(const COLstring& Text);
// The value of Text, read as atoi reads it (leading blanks and a sign, the digits up to the
// first other byte, 0 without digits); one outside Minimum .. Maximum fails the load with an
// error naming the property.
int64_t ANTtextToNumber(const COLstring& Text, const char* PropertyName, int64_t Minimum,
                        int64_t Maximum);
// Fields of 32, 16 and 8 bits, from their signed minimum to their unsigned maximum.
uint32_t ANTtextToInt(const COLstring& Text, const char* PropertyName);
uint16_t ANTtextToShort(const COLstring& Text, const char* PropertyName);
char ANTtextToChar(const COLstring& Text, const char* PropertyName);

// Reads a property; the text, or "" when absent (Reader.success() tells which).
COLstring ANTreadValue(ARFreader& Reader, const ARFelement& Parent, const char* Name);
bool ANTreadFlag(ARFreader& Reader, const ARFelement& Parent, const char* Name);
uint32_t ANTreadInt(ARFreader& Reader, const ARFelement& Parent, const char* Name);
uint16_t ANTreadShort(ARFreader& Reader, const ARFelement& Parent, const char* Name);
char ANTreadChar(ARFreader& Reader, const ARFelement& Parent, const char* Name);

void ANTwriteText(ARFwriter& Writer, const ARFelement& Parent, const char* Name,
                  const COLstring& Value);
void ANTwriteCode(ARFwriter& Writer, const ARFelement& Parent, const char* Name,
                  const COLstring& Value);
// A text that must read back byte for byte (a regular expression, a path): written as code,
// or as escaped text when it holds a carriage return. Scripts need no such care: setting a
// script makes every line end CR LF again.
void ANTwriteExpression(ARFwriter& Writer, const ARFelement& Parent, const char* Name,
                        const COLstring& Value);
void ANTwriteFlag(ARFwriter& Writer, const ARFelement& Parent, const char* Name, bool Value);
void ANTwriteIndex(ARFwriter& Writer, const ARFelement& Parent, const char* Name, uint32_t Value);
void ANTwriteUnsigned(ARFwriter& Writer, const ARFelement& Parent, const char* Name,
                      unsigned Value);
void ANTwriteInt(ARFwriter& Writer, const ARFelement& Parent, const char* Name, int Value);

// A node address: "node_address" holding one "pair" (node_index, repeat_index) per level.
void ANTwriteNodeAddress(ARFwriter& Writer, const ARFelement& Parent,
                         const VXMmessageNodeAddress& Address);
// Appends the levels of the next node_address to Address (a pair lacking either value adds
// nothing); returns false, leaving Address alone, when there is none.
bool ANTreadNodeAddress(ARFreader& Reader, const ARFelement& Parent,
                        VXMmessageNodeAddress& Address);

// Every load error: COLerror with code 0x80000100 and the source file of the reader.
[[noreturn]] void ANTthrow(const COLstring& Description, int Line, const char* File);

// The name of the configuration being read, quoted, for the place a load error names.
COLstring ANTcurrentConfigQuoted(const VXMengineInternal& Engine);
