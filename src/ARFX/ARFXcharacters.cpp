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
   const unsigned char* Begin = reinterpret_cast<const unsigned char*>(Text.c_str());
   const unsigned char* End = Begin + Text.size();
   Characters.clear();
   if (!Utf8)
   {
      for (const unsigned char* p = Begin; p < End; ++p)
         COLutf8append(Characters, *p);
      return true;
   }
   for (const unsigned char* p = Begin; p < End;)
   {
      uint32_t CodePoint = *p;
      int Length = 1;
      if (CodePoint >= 0x80 &&
          (COLutf8decode(p, End, CodePoint, Length) != COLutf8Ok || isStandIn(CodePoint)))
      {
         RefusedAt = static_cast<int32_t>(p - Begin);
         return false;
      }
      p += Length;
   }
   Characters = Text;
   return true;
}
