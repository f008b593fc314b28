// The value encodings of the XML definition file and the reading and writing of single
// properties in them:
//   flag      "True" / "False"
//   number    decimal; a signed character is written -128 to 127, an unsigned one 0 to 255
//   index     a 32-bit value where 0xFFFFFFFF (none) is written "-1"
//   text      escaped element text
//   code      text in a CDATA section (scripts, expressions, a path; an expression or a path
//             that holds a carriage return is written as text); a script's characters are
//             held as LANsourceText.h says
// A number is decimal digits after an optional sign, with blanks around it allowed; any other
// text (trailing letters, another base, a fraction, no digits at all) fails the load, naming
// the property, its text and its line. Numbers are then cut to the field's width, so "-1"
// fills a 32-bit field with 0xFFFFFFFF; a number that does not fit the field even so fails the
// load. A flag is "True" or "False"; another text fails the load the same way.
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

// The value of Text, a number as above, of the property (or attribute) PropertyName that
// stands on line Line of the document (0: unknown); no number, or one outside Minimum ..
// Maximum, fails the load with an error naming the property, its text and its line.
int64_t ANTtextToNumber(const COLstring& Text, const char* PropertyName, int64_t Minimum,
                        int64_t Maximum, unsigned Line);
// Fields of 32, 16 and 8 bits, from their signed minimum to their unsigned maximum.
uint32_t ANTtextToInt(const COLstring& Text, const char* PropertyName, unsigned Line);
uint16_t ANTtextToShort(const COLstring& Text, const char* PropertyName, unsigned Line);
char ANTtextToChar(const COLstring& Text, const char* PropertyName, unsigned Line);
// "True" or "False"; another text fails the load as a number does.
bool ANTtextToFlag(const COLstring& Text, const char* PropertyName, unsigned Line);

// " on line N" for a load error's text; "" when the line is unknown (0).
COLstring ANTonLine(unsigned Line);
// "Element on line N": where a value of a load error stands.
COLstring ANTwhere(const char* Element, unsigned Line);
// The end of a load error's text: " (Where)." when there is a place to name, else ".".
COLstring ANTplaced(const COLstring& Where);
// The same for "Element on line N"; "." when Element is null.
COLstring ANTplaced(const char* Element, unsigned Line);
// Fails the load with "illegal Element `Value' on line N (Owner): Reason.", the part in
// parentheses only when Owner is not empty.
[[noreturn]] void ANTrefuse(const char* Element, const COLstring& Value, unsigned Line,
                            const COLstring& Owner, const COLstring& Reason);

// Reads a property; the text, or "" when absent (Reader.success() tells which, and
// Reader.line() where it stands or, when absent, where its element stands).
COLstring ANTreadValue(ARFreader& Reader, const ARFelement& Parent, const char* Name);
// Reads a script: its characters, held in the engine's text mode as a script is
// (LANsourceText.h), so that a file's script means what the same text set by a host means.
COLstring ANTreadCode(ARFreader& Reader, const ARFelement& Parent, const char* Name);
bool ANTreadFlag(ARFreader& Reader, const ARFelement& Parent, const char* Name);
uint32_t ANTreadInt(ARFreader& Reader, const ARFelement& Parent, const char* Name);
uint16_t ANTreadShort(ARFreader& Reader, const ARFelement& Parent, const char* Name);
char ANTreadChar(ARFreader& Reader, const ARFelement& Parent, const char* Name);

void ANTwriteText(ARFwriter& Writer, const ARFelement& Parent, const char* Name,
                  const COLstring& Value);
// Writes a script by its characters, without the line 8-bit text put before it at load
// (LANsourceText.h), so that a definition saves to the same file in either mode.
void ANTwriteCode(ARFwriter& Writer, const ARFelement& Parent, const char* Name,
                  const COLstring& Value);
// A text that must read back byte for byte (a regular expression, a path): written as code,
// or as escaped text when it holds a carriage return. Scripts need no such care: setting a
// script makes every line end CR LF again.
void ANTwriteExpression(ARFwriter& Writer, const ARFelement& Parent, const char* Name,
                        const COLstring& Value);
void ANTwriteFlag(ARFwriter& Writer, const ARFelement& Parent, const char* Name, bool Value);
// The offset of the first byte of Value that the writers above would refuse to write, or Value's
// size when they write it all (ARFXfirstUnwritable): a zero byte; in UTF-8 text a byte that is
// no part of a UTF-8 character or a character U+E000 to U+E01F, U+FFFE or U+FFFF; in 8-bit text
// such a byte or character only in a script (Code) that declares UTF-8. Asked before a value is
// taken, so that what is taken can be saved and the file loads.
int32_t ANTfirstUnsavable(const COLstring& Value, bool Code);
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
