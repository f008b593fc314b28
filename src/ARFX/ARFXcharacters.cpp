#include "ARFXcharacters.h"

#include "../COL/COLutf8.h"

#include <cstdio>

namespace
{
bool isStandIn(uint32_t CodePoint)
{
   return CodePoint >= 0xE000 && CodePoint <= 0xE01F;
}

bool isPlainAscii(const unsigned char* p, int32_t Size)
{
   for (int32_t i = 0; i < Size; ++i)
      if (p[i] >= 0x80)
         return false;
   return true;
}

// Calls Take(CodePoint, Begin, Size) for each character of the well-formed UTF-8 text, the
// stand-ins already read back as control bytes; stops and returns false when Take does.
template <class TakeCharacter>
bool forEachCharacter(const char* pUtf8, int32_t Size, TakeCharacter&& Take)
{
   const unsigned char* p = reinterpret_cast<const unsigned char*>(pUtf8);
   const unsigned char* End = p + Size;
   while (p < End)
   {
      uint32_t CodePoint = *p;
      const int Length = CodePoint < 0x80 ? 1 : COLutf8decodeUnchecked(p, End, CodePoint);
      if (isStandIn(CodePoint))
         CodePoint -= 0xE000;
      if (!Take(CodePoint, reinterpret_cast<const char*>(p), Length))
         return false;
      p += Length;
   }
   return true;
}

// The engine's bytes for the characters of Utf8; a character 8-bit text cannot hold goes to
// Unheld(CodePoint, Text), which appends what stands for it or returns false to stop.
template <class UnheldCharacter>
bool engineBytes(const char* pUtf8, int32_t Size, bool Utf8Text, COLstring& Text,
                 UnheldCharacter&& Unheld)
{
   Text.clear();
   if (isPlainAscii(reinterpret_cast<const unsigned char*>(pUtf8), Size))
   {
      Text.append(pUtf8, Size);
      return true;
   }
   return forEachCharacter(pUtf8, Size,
                           [&](uint32_t CodePoint, const char* pBytes, int Length)
                           {
                              if (CodePoint < 0x80 || (!Utf8Text && CodePoint <= 0xFF))
                                 Text += static_cast<char>(CodePoint);
                              else if (Utf8Text)
                                 Text.append(pBytes, Length);
                              else
                                 return Unheld(CodePoint, Text);
                              return true;
                           });
}
} // namespace

bool ARFXengineText(const char* pUtf8, int32_t Size, bool Utf8Text, COLstring& Text,
                    uint32_t& Refused)
{
   return engineBytes(pUtf8, Size, Utf8Text, Text,
                      [&](uint32_t CodePoint, COLstring&)
                      {
                         Refused = CodePoint;
                         return false;
                      });
}

COLstring ARFXcharacterText(const char* pUtf8, int32_t Size)
{
   COLstring Text;
   uint32_t Refused = 0;
   ARFXengineText(pUtf8, Size, true, Text, Refused);
   return Text;
}

COLstring ARFXmessageText(const char* pUtf8, int32_t Size, bool Utf8Text)
{
   COLstring Text;
   engineBytes(pUtf8, Size, Utf8Text, Text,
               [](uint32_t CodePoint, COLstring& Into)
               {
                  char Escape[16];
                  if (CodePoint <= 0xFFFF)
                     std::snprintf(Escape, sizeof Escape, "\\u%04x", CodePoint);
                  else
                     std::snprintf(Escape, sizeof Escape, "\\U%08x", CodePoint);
                  Into += Escape;
                  return true;
               });
   return Text;
}

bool ARFXdocumentText(const COLstring& Text, bool Utf8, COLstring& Characters, int32_t& RefusedAt)
{
   Characters.clear();
   if (!Utf8)
   {
      COLutf8appendLatin1(Characters, Text.c_str(), static_cast<size_t>(Text.size()));
      return true;
   }
   RefusedAt = ARFXfirstUnwritable(Text, true);
   if (RefusedAt != Text.size())
      return false;
   Characters = Text;
   return true;
}

int32_t ARFXfirstUnwritable(const COLstring& Text, bool Utf8)
{
   const unsigned char* Begin = reinterpret_cast<const unsigned char*>(Text.c_str());
   const unsigned char* End = Begin + Text.size();
   if (!Utf8)
      return Text.size();
   for (const unsigned char* p = Begin; p < End;)
   {
      uint32_t CodePoint = *p;
      int Length = 1;
      if (CodePoint >= 0x80 &&
          (COLutf8decode(p, End, CodePoint, Length) != COLutf8Ok || isStandIn(CodePoint)))
         return static_cast<int32_t>(p - Begin);
      p += Length;
   }
   return Text.size();
}

COLstring ARFXunwritableText(const COLstring& Text, int32_t Offset, bool Utf8Text)
{
   const unsigned char* At = reinterpret_cast<const unsigned char*>(Text.c_str()) + Offset;
   const unsigned char* End = reinterpret_cast<const unsigned char*>(Text.c_str()) + Text.size();
   uint32_t CodePoint = 0;
   int Length = 0;
   char What[160];
   if (COLutf8decode(At, End, CodePoint, Length) == COLutf8Ok)
      std::snprintf(What, sizeof What,
                    "the character U+%04X, which a definition file keeps for the control byte "
                    "0x%02X (it would read back as that byte)",
                    static_cast<unsigned>(CodePoint), static_cast<unsigned>(CodePoint - 0xE000));
   else
      std::snprintf(What, sizeof What, "the byte 0x%02X, which is no part of a UTF-8 character%s",
                    static_cast<unsigned>(*At),
                    Utf8Text ? ": with _VXMoptimizeForUtf8 on, every text of a definition is UTF-8"
                             : ": the script declares UTF-8 in its first lines");
   return "at its byte " + COLstring::fromNumber(Offset + 1) + ", " + What;
}
