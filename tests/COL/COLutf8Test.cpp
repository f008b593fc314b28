/*
 * Checks the UTF-8 readers and writers against tables of bytes and code points, then sends every
 * scalar value through encoder and checked decoder. The checked reader tells valid, illegal and
 * truncated input apart, while the unchecked one assembles bits from whatever it finds. The last
 * test covers the conversion that keeps valid UTF-8 and otherwise reads the text as ISO-8859-1.
 */
#include "../../src/COL/COLutf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
struct DecodeCase
{
   const char* What;
   std::string Bytes;
   COLutf8Result Result;
   // Lead bytes F8 and FF announce 5 and 6 bytes although no such form is legal. Input shorter
   // than the announced length counts as truncated even when its lead byte is illegal, as with C0
   // alone.
   int Length;              // announced by the lead byte
   uint32_t CodePoint;      // of the checked reader, on COLutf8Ok
   int UncheckedLength;     // bytes the unchecked reader takes
   uint32_t UncheckedPoint; // bits the unchecked reader assembles
};

// The unchecked reader takes the payload bits of the lead byte and shifts in the low six bits of
// each byte after it, whatever its top bits are: C3 41 gives (3 << 6) | 1 = 0xC1. It takes at most
// four bytes, and fewer when the text ends: F0 9F 98 gives (0x1F << 6) | 0x18 = 0x7D8.
const DecodeCase DecodeCases[] = {
    {"one byte", "A", COLutf8Ok, 1, 0x41, 1, 0x41},
    {"two bytes", "\xC3\xA9", COLutf8Ok, 2, 0xE9, 2, 0xE9},
    {"three bytes", "\xE2\x82\xAC", COLutf8Ok, 3, 0x20AC, 3, 0x20AC},
    {"four bytes", "\xF0\x9F\x98\x80", COLutf8Ok, 4, 0x1F600, 4, 0x1F600},
    {"last scalar", "\xF4\x8F\xBF\xBF", COLutf8Ok, 4, 0x10FFFF, 4, 0x10FFFF},
    {"last before surrogates", "\xED\x9F\xBF", COLutf8Ok, 3, 0xD7FF, 3, 0xD7FF},
    {"stray continuation byte", "\x80", COLutf8Illegal, 1, 0, 1, 0x80},
    {"bad continuation byte", "\xC3\x41", COLutf8Illegal, 2, 0, 2, 0xC1},
    {"lead byte FF", "\xFF\x80\x80\x80\x80\x80", COLutf8Illegal, 6, 0, 4, 0x1C0000},
    {"five-byte form", "\xF8\x88\x80\x80\x80", COLutf8Illegal, 5, 0, 4, 0x8000},
    {"truncated two bytes", "\xC3", COLutf8Truncated, 2, 0, 1, 0x03},
    {"truncated four bytes", "\xF0\x9F\x98", COLutf8Truncated, 4, 0, 3, 0x7D8},
    {"truncated illegal lead", "\xC0", COLutf8Truncated, 2, 0, 1, 0x00},
    {"truncated five-byte form", "\xF8\x88", COLutf8Truncated, 5, 0, 2, 0x08},
    {"overlong two bytes", "\xC1\x81", COLutf8Illegal, 2, 0, 2, 0x41},
    {"overlong NUL", "\xC0\x80", COLutf8Illegal, 2, 0, 2, 0x00},
    {"overlong three bytes", "\xE0\x83\xA9", COLutf8Illegal, 3, 0, 3, 0xE9},
    {"overlong four bytes", "\xF0\x80\x83\xA9", COLutf8Illegal, 4, 0, 4, 0xE9},
    {"high surrogate", "\xED\xA0\x80", COLutf8Illegal, 3, 0, 3, 0xD800},
    {"low surrogate", "\xED\xBF\xBF", COLutf8Illegal, 3, 0, 3, 0xDFFF},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", COLutf8Illegal, 4, 0, 4, 0x110000},
    {"lead byte F5", "\xF5\x80\x80\x80", COLutf8Illegal, 4, 0, 4, 0x140000},
};

TEST(COLutf8, DecodeTable)
{
   for (const DecodeCase& Case : DecodeCases)
   {
      const unsigned char* Text = reinterpret_cast<const unsigned char*>(Case.Bytes.data());
      const unsigned char* End = Text + Case.Bytes.size();
      uint32_t CodePoint = 0xDEAD;
      int Length = 0;
      EXPECT_EQ(Case.Result, COLutf8decode(Text, End, CodePoint, Length)) << Case.What;
      EXPECT_EQ(Case.Length, Length) << Case.What;
      // For other results the table's code point of 0 is a filler and is not compared.
      if (Case.Result == COLutf8Ok)
      {
         EXPECT_EQ(Case.CodePoint, CodePoint) << Case.What;
      }
      uint32_t Unchecked = 0;
      EXPECT_EQ(Case.UncheckedLength, COLutf8decodeUnchecked(Text, End, Unchecked)) << Case.What;
      EXPECT_EQ(Case.UncheckedPoint, Unchecked) << Case.What;
   }
}

// Only the bytes before End are read: a character cut off inside a longer buffer.
TEST(COLutf8, DecodeStopsAtEnd)
{
   const unsigned char Text[] = {0xE2, 0x82, 0xAC};
   uint32_t CodePoint = 0;
   int Length = 0;
   EXPECT_EQ(COLutf8Truncated, COLutf8decode(Text, Text + 2, CodePoint, Length));
   // The payloads of E2 and 82 are both 2, so two bytes assemble to (2 << 6) | 2 = 0x82.
   EXPECT_EQ(2, COLutf8decodeUnchecked(Text, Text + 2, CodePoint));
   EXPECT_EQ(0x82u, CodePoint);
}

struct EncodeCase
{
   uint32_t CodePoint;
   std::string Bytes; // empty: not encodable
};

// The values sit on both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
// and 0x10000. The zero byte is built with a count because the literal "\0" would make an empty
// string, which here means not encodable.
const EncodeCase EncodeCases[] = {
    {0x00, std::string(1, '\0')},
    {0x7F, "\x7F"},
    {0x80, "\xC2\x80"},
    {0xFF, "\xC3\xBF"},
    {0x7FF, "\xDF\xBF"},
    {0x800, "\xE0\xA0\x80"},
    {0xE01F, "\xEE\x80\x9F"},
    {0xD800, "\xED\xA0\x80"}, // a lone surrogate keeps its three bytes
    {0xFFFF, "\xEF\xBF\xBF"},
    {0x10000, "\xF0\x90\x80\x80"},
    {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    {0x110000, ""},
    {0xFFFFFFFF, ""},
};

TEST(COLutf8, EncodeTable)
{
   for (const EncodeCase& Case : EncodeCases)
   {
      const int Size = static_cast<int>(Case.Bytes.size());
      EXPECT_EQ(Size, COLutf8encodedLength(Case.CodePoint)) << std::hex << Case.CodePoint;
      // No expected byte is 0xAA, so a byte the encoder failed to write shows up in the
      // comparison.
      unsigned char Target[4] = {0xAA, 0xAA, 0xAA, 0xAA};
      ASSERT_EQ(Size, COLutf8encode(Case.CodePoint, Target)) << std::hex << Case.CodePoint;
      EXPECT_EQ(0, std::memcmp(Case.Bytes.data(), Target, Size)) << std::hex << Case.CodePoint;
      // The leading x shows that existing text is kept, and that a code point which cannot be
      // encoded adds nothing.
      COLstring Text("x");
      COLutf8append(Text, Case.CodePoint);
      EXPECT_EQ("x" + Case.Bytes, std::string(Text.c_str(), Text.size()))
          << std::hex << Case.CodePoint;
   }
}

// Every scalar value written comes back through the checked reader.
TEST(COLutf8, EveryScalarValueRoundTrips)
{
   for (uint32_t CodePoint = 0; CodePoint <= 0x10FFFF; ++CodePoint)
   {
      // Jumps over the surrogates D800 to DFFF. The encoder writes them as three bytes but the
      // checked reader refuses them, so they cannot round trip.
      if (CodePoint == 0xD800)
         CodePoint = 0xE000;
      unsigned char Bytes[4];
      const int Size = COLutf8encode(CodePoint, Bytes);
      uint32_t Back = 0;
      int Length = 0;
      ASSERT_EQ(COLutf8Ok, COLutf8decode(Bytes, Bytes + Size, Back, Length)) << CodePoint;
      ASSERT_EQ(Size, Length);
      ASSERT_EQ(CodePoint, Back);
   }
}
} // namespace

// A text of bytes that names no encoding: kept when it is UTF-8, else read as ISO-8859-1.
TEST(COLutf8, FromUtf8OrLatin1Table)
{
   struct Case
   {
      std::string Bytes;
      std::string Utf8;
   };
   // One invalid sequence decides for the whole text: in C3 A9 E9 the first two bytes are valid
   // UTF-8, yet each of the three is converted by itself. A byte from 0x80 up becomes two, as E9
   // turns into C0 | (E9 >> 6) = C3 and 80 | (E9 & 3F) = A9.
   const Case Cases[] = {
       {"", ""},
       {"Plain", "Plain"},
       {"caf\xC3\xA9", "caf\xC3\xA9"},                             // UTF-8: kept
       {"\xE2\x82\xAC", "\xE2\x82\xAC"},                           // UTF-8: kept
       {"caf\xE9", "caf\xC3\xA9"},                                 // ISO-8859-1
       {"\xFF\x80", "\xC3\xBF\xC2\x80"},                           // ISO-8859-1, C1 control
       {"\xC3", "\xC3\x83"},                                       // a lead byte cut off
       {"\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"},               // not UTF-8 as a whole
       {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},               // a surrogate is no UTF-8
       {std::string("a\0\xE9", 3), std::string("a\0\xC3\xA9", 4)}, // a zero byte is a character
   };
   for (const Case& Text : Cases)
   {
      COLstring Value(Text.Bytes.data(), static_cast<int32_t>(Text.Bytes.size()));
      // The function returns true exactly when it changed the text.
      EXPECT_EQ(Text.Bytes != Text.Utf8, COLutf8fromUtf8OrLatin1(Value));
      EXPECT_EQ(Text.Utf8, std::string(Value.c_str(), Value.size()));
   }
}
