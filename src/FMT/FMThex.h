#pragma once
// Hexadecimal digits: writing a byte as two upper-case digits and reading digits back.

class COLsink;
class COLostream;

// Writes the two upper-case hexadecimal digits of Byte.
void FMTwriteHexByte(COLsink& Sink, unsigned char Byte);
// The same onto a stream, as raw bytes: the stream's number base does not matter.
void FMTwriteHexByte(COLostream& Stream, unsigned char Byte);

// Value 0 to 15 of '0'-'9', 'A'-'F' or 'a'-'f'; any other character throws
// "Invalid Hex Character: " followed by the character.
unsigned FMThexDigitValue(char Digit);
bool FMTisHexDigit(char Digit);
bool FMTisHexPair(char High, char Low);
// High digit times 16 plus the low digit.
unsigned char FMThexPairValue(char High, char Low);
