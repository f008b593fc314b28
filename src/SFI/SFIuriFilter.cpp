/*
 * Percent-encodes and decodes a byte stream as sink filters. The encoder looks up each byte in
 * UriCharClass and needs no state between writes. The decoder is a small state machine: State 0 is
 * plain text, 1 and 2 await the first and second hex digit, and an escape may be split across
 * writes. Its close raises an error unless State is 0, and otherwise closes the next sink.
 */
#include "SFIuriFilter.h"

#include "../COL/COLerror.h"

#include <array>
#include <cstdlib>

namespace
{
// Bit 1: unreserved; bit 2: one of the marks that KeepMarks adds.
constexpr std::array<unsigned char, 256> UriCharClass = []
{
   std::array<unsigned char, 256> Table{};
   for (int c = 'A'; c <= 'Z'; ++c)
      Table[c] = 1;
   for (int c = 'a'; c <= 'z'; ++c)
      Table[c] = 1;
   for (int c = '0'; c <= '9'; ++c)
      Table[c] = 1;
   for (unsigned char c : {'-', '.', '_', '~'})
      Table[c] = 1;
   for (unsigned char c : {'!', '\'', '(', ')', '*'})
      Table[c] = 2;
   return Table;
}();

constexpr char HexDigits[] = "0123456789ABCDEF";

// The C locale's hex digit class.
bool isHexDigit(unsigned char Byte)
{
   return (Byte >= '0' && Byte <= '9') || (Byte >= 'A' && Byte <= 'F') ||
          (Byte >= 'a' && Byte <= 'f');
}
} // namespace

SFIuriEscapeFilter::~SFIuriEscapeFilter() = default;

unsigned SFIuriEscapeFilter::write(const void* Data, unsigned Size)
{
   return writeEscaped(Data, Size, true, false);
}

unsigned SFIuriEscapeFilter::writeEscaped(const void* Data, unsigned Size, bool SpaceAsPlus,
                                          bool KeepMarks)
{
   // A mask of 3 accepts both classes, 1 only the unreserved characters.
   const unsigned char Kept = KeepMarks ? 3 : 1;
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   for (unsigned i = 0; i < Size; ++i)
   {
      const unsigned char Byte = Bytes[i];
      if (UriCharClass[Byte] & Kept)
         next()->write(&Byte, 1);
      else if (Byte == ' ' && SpaceAsPlus)
         next()->write("+", 1);
      else
      {
         // The high four bits come first: a slash, 0x2F, becomes %2F.
         const char Escape[3] = {'%', HexDigits[Byte >> 4], HexDigits[Byte & 15]};
         next()->write(Escape, 3);
      }
   }
   return Size;
}

SFIuriUnescapeFilter::SFIuriUnescapeFilter(COLsink* Next)
    : COLfilter(Next), State(0), Digits{0, 0, 0}
{
}

SFIuriUnescapeFilter::~SFIuriUnescapeFilter() = default;

unsigned SFIuriUnescapeFilter::write(const void* Data, unsigned Size)
{
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   char Chunk[1024];
   unsigned Used = 0;
   for (unsigned i = 0; i < Size; ++i)
   {
      const unsigned char Byte = Bytes[i];
      switch (State)
      {
      case 0:
         if (Byte == '%')
         {
            State = 1;
            continue;
         }
         // Only a literal plus becomes a space; %2B is stored as a plus below.
         Chunk[Used++] = Byte == '+' ? ' ' : static_cast<char>(Byte);
         break;
      case 1:
      case 2:
         if (!isHexDigit(Byte))
            throw COLerror("Invalid %xx sequence.", 0x80000100);
         Digits[State - 1] = static_cast<char>(Byte);
         if (State == 1)
         {
            State = 2;
            continue;
         }
         // The third element of Digits stays 0 and ends the string for strtol: '4' and '1' give
         // 0x41, 'A'.
         Chunk[Used++] = static_cast<char>(strtol(Digits, nullptr, 16));
         State = 0;
         break;
      default:
         COL_PRE_MSG(false, "Invalid state.");
      }
      // Each pass adds at most one character, so testing here keeps Used within Chunk.
      if (Used == sizeof Chunk)
      {
         next()->write(Chunk, Used);
         Used = 0;
      }
   }
   if (Used != 0)
      next()->write(Chunk, Used);
   return Size;
}

void SFIuriUnescapeFilter::close()
{
   if (State != 0)
      throw COLerror("Incomplete %xx sequence.", 0x80000100);
   next()->close();
}

void SFIuriUnescapeFilter::reset()
{
   // Digits can stay, since both digits are written again before strtol reads them.
   State = 0;
}
