// Text conversions of the database layer: UTF-8, UTF-16 and UTF-32 after the encoding forms of
// the Unicode standard, the wide-text buffers the ODBC driver exchanges with its driver
// manager, a lower-case hexadecimal writer and an ASCII test.
#pragma once
#include "COLstring.h"

#include <cstdint>

class COLsink;

typedef unsigned long DButf32; // 64 bits on the target platform
typedef uint16_t DButf16;
typedef uint8_t DButf8;

enum DBconversionResult
{
   conversionOK = 0,    // conversion successful
   sourceExhausted = 1, // the source ends inside a character
   targetExhausted = 2, // no room in the target for the next character
   sourceIllegal = 3    // illegal sequence in the source
};

enum DBconversionFlags
{
   DBconversionStrict = 0,
   DBconversionLenient = 1
};

// "conversionOK" and so on; null for any other value.
const char* DBconversionResultName(int Result);

DBconversionResult ConvertUTF8toUTF16(const DButf8** SourceStart, const DButf8* SourceEnd,
                                      DButf16** TargetStart, DButf16* TargetEnd,
                                      DBconversionFlags Flags);
DBconversionResult ConvertUTF16toUTF8(const DButf16** SourceStart, const DButf16* SourceEnd,
                                      DButf8** TargetStart, DButf8* TargetEnd,
                                      DBconversionFlags Flags);
DBconversionResult ConvertUTF32toUTF16(const DButf32** SourceStart, const DButf32* SourceEnd,
                                       DButf16** TargetStart, DButf16* TargetEnd,
                                       DBconversionFlags Flags);
DBconversionResult ConvertUTF16toUTF32(const DButf16** SourceStart, const DButf16* SourceEnd,
                                       DButf32** TargetStart, DButf32* TargetEnd,
                                       DBconversionFlags Flags);
DBconversionResult ConvertUTF32toUTF8(const DButf32** SourceStart, const DButf32* SourceEnd,
                                      DButf8** TargetStart, DButf8* TargetEnd,
                                      DBconversionFlags Flags);
DBconversionResult ConvertUTF8toUTF32(const DButf8** SourceStart, const DButf8* SourceEnd,
                                      DButf32** TargetStart, DButf32* TargetEnd,
                                      DBconversionFlags Flags);

// Wide text of 32-bit units, each holding one UTF-16 code unit; the block ends in a zero unit.
class DBwideBuffer
{
public:
   DBwideBuffer() : pData(nullptr), Count(0) {}
   ~DBwideBuffer() { clear(); }
   DBwideBuffer(const DBwideBuffer&) = delete;
   DBwideBuffer& operator=(const DBwideBuffer&) = delete;

   void clear();
   uint32_t* data() const { return pData; }
   uint32_t count() const { return Count; }
   // A null Source gives Count zero units.
   void assign(const uint32_t* Source, uint32_t Count);
   void assign(const uint16_t* Source, uint32_t Count);
   // Throws COLerror 0x80000100 naming the result when the text is not legal UTF-8; the
   // buffer then keeps its contents.
   void assignUtf8(const COLstring& Text);
   COLstring toUtf8() const;

private:
   uint32_t* pData;
   uint32_t Count;
};

// The same with 16-bit units.
class DButf16Buffer
{
public:
   DButf16Buffer() : pData(nullptr), Count(0) {}
   ~DButf16Buffer() { clear(); }
   DButf16Buffer(const DButf16Buffer&) = delete;
   DButf16Buffer& operator=(const DButf16Buffer&) = delete;

   void clear();
   uint16_t* data() const { return pData; }
   uint32_t count() const { return Count; }
   void assign(const uint16_t* Source, uint32_t Count);
   // Keeps the low 16 bits of each unit.
   void assign(const uint32_t* Source, uint32_t Count);

private:
   uint16_t* pData;
   uint32_t Count;
};

// The bytes as lower-case hexadecimal pairs, written in chunks of 256 characters.
void DBwriteHex(COLsink& Sink, const unsigned char* Data, unsigned Length);
// True when Text is empty or every byte is below 0x80.
bool DBisAscii(const COLstring& Text);
