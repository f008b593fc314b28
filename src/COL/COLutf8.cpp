#include "COLutf8.h"

namespace
{
// The original scheme: 110xxxxx starts two bytes, 1110xxxx three, up to 1111110x six.
int announcedLength(unsigned char Lead)
{
   if (Lead < 0xC0)
      return 1;
   if (Lead < 0xE0)
      return 2;
   if (Lead < 0xF0)
      return 3;
   if (Lead < 0xF8)
      return 4;
   if (Lead < 0xFC)
      return 5;
   return 6;
}

// Whether the Length bytes form one well-formed character (the table of well-formed byte
// sequences: the second byte's range narrows after E0, ED, F0 and F4, which shuts out overlong
// forms, surrogates and values past U+10FFFF).
bool isWellFormed(const unsigned char* Text, int Length)
{
   const unsigned char Lead = Text[0];
   if (Length == 1)
      return Lead < 0x80;
   if (Length > 4 || Lead < 0xC2 || Lead > 0xF4)
      return false;
   unsigned char Low = 0x80;
   unsigned char High = 0xBF;
   if (Lead == 0xE0)
      Low = 0xA0;
   else if (Lead == 0xED)
      High = 0x9F;
   else if (Lead == 0xF0)
      Low = 0x90;
   else if (Lead == 0xF4)
      High = 0x8F;
   if (Text[1] < Low || Text[1] > High)
      return false;
   for (int k = 2; k < Length; ++k)
      if (Text[k] < 0x80 || Text[k] > 0xBF)
         return false;
   return true;
}

// The value bits of a sequence of Length bytes whose lead byte announces Announced bytes.
uint32_t assemble(const unsigned char* Text, int Length, int Announced)
{
   uint32_t Value = Announced == 1 ? Text[0] : Text[0] & (0x7F >> Announced);
   for (int k = 1; k < Length; ++k)
      Value = (Value << 6) | (Text[k] & 0x3F);
   return Value;
}
} // namespace

COLutf8Result COLutf8decode(const unsigned char* Text, const unsigned char* End,
                            uint32_t& CodePoint, int& Length)
{
   Length = announcedLength(Text[0]);
   if (End - Text < Length)
      return COLutf8Truncated;
   if (!isWellFormed(Text, Length))
      return COLutf8Illegal;
   CodePoint = assemble(Text, Length, Length);
   return COLutf8Ok;
}

size_t COLutf8firstIllegal(const char* Text, size_t Size)
{
   const unsigned char* Begin = reinterpret_cast<const unsigned char*>(Text);
   const unsigned char* End = Begin + Size;
   const unsigned char* p = Begin;
   while (p < End)
   {
      // ASCII runs first: most text is.
      if (*p < 0x80)
      {
         ++p;
         continue;
      }
      uint32_t CodePoint = 0;
      int Length = 0;
      if (COLutf8decode(p, End, CodePoint, Length) != COLutf8Ok)
         break;
      p += Length;
   }
   return static_cast<size_t>(p - Begin);
}

int COLutf8decodeUnchecked(const unsigned char* Text, const unsigned char* End, uint32_t& CodePoint)
{
   const int Announced = Text[0] >= 0xF0 ? 4 : announcedLength(Text[0]);
   const int Length = End - Text < Announced ? static_cast<int>(End - Text) : Announced;
   CodePoint = assemble(Text, Length, Announced);
   return Length;
}

int COLutf8encodedLength(uint32_t CodePoint)
{
   if (CodePoint < 0x80)
      return 1;
   if (CodePoint < 0x800)
      return 2;
   if (CodePoint < 0x10000)
      return 3;
   return CodePoint <= 0x10FFFF ? 4 : 0;
}

int COLutf8encode(uint32_t CodePoint, unsigned char* Target)
{
   static const unsigned char LeadMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
   const int Length = COLutf8encodedLength(CodePoint);
   if (Length == 1)
   {
      Target[0] = static_cast<unsigned char>(CodePoint);
      return 1;
   }
   for (int k = Length - 1; k > 0; --k)
   {
      Target[k] = static_cast<unsigned char>(0x80 | (CodePoint & 0x3F));
      CodePoint >>= 6;
   }
   if (Length > 0)
      Target[0] = static_cast<unsigned char>(LeadMark[Length] | CodePoint);
   return Length;
}

void COLutf8append(COLstring& Text, uint32_t CodePoint)
{
   unsigned char Bytes[4];
   const int Length = COLutf8encode(CodePoint, Bytes);
   Text.append(reinterpret_cast<const char*>(Bytes), Length);
}

void COLutf8appendLatin1(COLstring& Text, const char* Latin1, size_t Size)
{
   const unsigned char* p = reinterpret_cast<const unsigned char*>(Latin1);
   const unsigned char* const End = p + Size;
   while (p < End)
   {
      // A run of ASCII bytes is the same in UTF-8: appended at once, not byte by byte.
      const unsigned char* Run = p;
      while (p < End && *p < 0x80)
         ++p;
      if (p > Run)
         Text.append(reinterpret_cast<const char*>(Run), static_cast<int32_t>(p - Run));
      if (p < End)
         COLutf8append(Text, *p++);
   }
}

bool COLutf8fromUtf8OrLatin1(COLstring& Text)
{
   const size_t Size = static_cast<size_t>(Text.size());
   if (COLutf8firstIllegal(Text.c_str(), Size) == Size)
      return false;
   COLstring Converted;
   Converted.reserve(static_cast<int32_t>(Size * 2));
   COLutf8appendLatin1(Converted, Text.c_str(), Size);
   Text.swap(Converted);
   return true;
}
