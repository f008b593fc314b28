/*
 * Converts text both ways between the UTF-8 characters of a document and the bytes the engine
 * holds. On the reading side, the engine, character and message conversions share one loop and
 * differ in what they do with a character that cannot be held: the first two stop and report it,
 * the last writes an escape. On the writing side, the whole text is checked before any of it is
 * converted, and the offset that check gives can then be put into words for an error. Reading
 * relies on well-formed UTF-8, while the check before writing decodes with validation.
 */
#include "ARFXcharacters.h"

#include "../COL/COLutf8.h"

#include <cstdio>
#include <cstring>

namespace
{
// The character U+E000 + Byte stands for the control byte Byte, which XML cannot hold.
constexpr uint32_t ZeroStandIn = 0xE000;

bool isStandIn(uint32_t CodePoint)
{
   return CodePoint >= ZeroStandIn && CodePoint <= ZeroStandIn + 0x1F;
}

// U+FFFE and U+FFFF are no characters of XML 1.0, not even as references.
bool isNoXmlCharacter(uint32_t CodePoint)
{
   return CodePoint == 0xFFFE || CodePoint == 0xFFFF;
}

bool isPlainAscii(const unsigned char* p, int32_t Size)
{
   for (int32_t i = 0; i < Size; ++i)
      if (p[i] >= 0x80)
         return false;
   return true;
}

// Calls Take(CodePoint, Begin, Size) for each character of the well-formed UTF-8 text, the
// stand-ins of the control bytes 0x01 to 0x1F already read back as those bytes (U+E000 is left
// as it is); stops and returns false when Take does.
template <class TakeCharacter>
bool forEachCharacter(const char* pUtf8, int32_t Size, TakeCharacter&& Take)
{
   const unsigned char* p = reinterpret_cast<const unsigned char*>(pUtf8);
   const unsigned char* End = p + Size;
   while (p < End)
   {
      uint32_t CodePoint = *p;
      // An ASCII byte is its own code point; only longer characters need the decoder, which relies
      // on the text being well formed.
      const int Length = CodePoint < 0x80 ? 1 : COLutf8decodeUnchecked(p, End, CodePoint);
      if (isStandIn(CodePoint) && CodePoint != ZeroStandIn)
         CodePoint -= ZeroStandIn;
      if (!Take(CodePoint, reinterpret_cast<const char*>(p), Length))
         return false;
      p += Length;
   }
   return true;
}

// The engine's bytes for the characters of Utf8; a character 8-bit text cannot hold, and in
// either mode U+E000, goes to Unheld(CodePoint, Text), which appends what stands for it or returns
// false to stop.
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
                              else if (Utf8Text && CodePoint != ZeroStandIn)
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
                         // Set only on failure; Text then keeps what was converted before the
                         // refused character.
                         Refused = CodePoint;
                         return false;
                      });
}

bool ARFXcharacterText(const char* pUtf8, int32_t Size, COLstring& Text, uint32_t& Refused)
{
   // In UTF-8 mode only U+E000 reaches the refusal.
   return ARFXengineText(pUtf8, Size, true, Text, Refused);
}

COLstring ARFXrefusedCharacterText(uint32_t Refused)
{
   char Character[16];
   std::snprintf(Character, sizeof Character, "U+%04X", static_cast<unsigned>(Refused));
   return COLstring("the character ") + Character +
          (Refused == ZeroStandIn
               ? ", which a definition file would keep for the zero byte, and no text of the "
                 "engine holds that byte (a text ends at its first zero byte where a host or "
                 "the script compiler reads it)"
               : ", which the engine's 8-bit text cannot hold as one byte (with "
                 "_VXMoptimizeForUtf8 on, text is UTF-8 and holds it)");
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
   // On success RefusedAt equals the text's size, so callers go by the return value.
   RefusedAt = ARFXfirstUnwritable(Text, Utf8);
   if (RefusedAt != Text.size())
      return false;
   // UTF-8 text is copied unchanged, control bytes included; in 8-bit text, bytes from 0x80 up
   // need two bytes each.
   if (Utf8)
      Characters = Text;
   else
      COLutf8appendLatin1(Characters, Text.c_str(), static_cast<size_t>(Text.size()));
   return true;
}

int32_t ARFXfirstUnwritable(const COLstring& Text, bool Utf8)
{
   const unsigned char* Begin = reinterpret_cast<const unsigned char*>(Text.c_str());
   const unsigned char* End = Begin + Text.size();
   if (!Utf8)
   {
      const void* pZero = std::memchr(Begin, 0, static_cast<size_t>(Text.size()));
      return pZero ? static_cast<int32_t>(static_cast<const unsigned char*>(pZero) - Begin)
                   : Text.size();
   }
   for (const unsigned char* p = Begin; p < End;)
   {
      uint32_t CodePoint = *p;
      int Length = 1;
      // The order matters: CodePoint and Length are used only after decoding succeeds, and ASCII
      // bytes skip the decoder with Length still 1. The result is the offset of the character's
      // first byte.
      if (CodePoint == 0 ||
          (CodePoint >= 0x80 && (COLutf8decode(p, End, CodePoint, Length) != COLutf8Ok ||
                                 isStandIn(CodePoint) || isNoXmlCharacter(CodePoint))))
         return static_cast<int32_t>(p - Begin);
      p += Length;
   }
   return Text.size();
}

COLstring ARFXunwritableText(const COLstring& Text, int32_t Offset, bool Utf8Text)
{
   // Offset must be below the text's size; the size itself, the answer for no refusal, would point
   // at the closing zero and be described as a zero byte.
   const unsigned char* At = reinterpret_cast<const unsigned char*>(Text.c_str()) + Offset;
   const unsigned char* End = reinterpret_cast<const unsigned char*>(Text.c_str()) + Text.size();
   uint32_t CodePoint = 0;
   int Length = 0;
   char What[200];
   const bool IsCharacter = *At != 0 && COLutf8decode(At, End, CodePoint, Length) == COLutf8Ok;
   if (*At == 0)
      std::snprintf(What, sizeof What,
                    "the byte 0x00, which no text of a definition holds (a host and the script "
                    "compiler read a text up to it)");
   else if (IsCharacter && isNoXmlCharacter(CodePoint))
      std::snprintf(What, sizeof What,
                    "the character U+%04X, which is no character of XML 1.0: no definition file "
                    "(nor any XML document) holds it",
                    static_cast<unsigned>(CodePoint));
   else if (IsCharacter && CodePoint == ZeroStandIn)
      std::snprintf(What, sizeof What,
                    "the character U+E000, which a definition file would keep for the zero byte, "
                    "and no text of a definition holds that byte");
   else if (IsCharacter)
      std::snprintf(What, sizeof What,
                    "the character U+%04X, which a definition file keeps for the control byte "
                    "0x%02X (it would read back as that byte)",
                    static_cast<unsigned>(CodePoint),
                    static_cast<unsigned>(CodePoint - ZeroStandIn));
   else
      std::snprintf(What, sizeof What, "the byte 0x%02X, which is no part of a UTF-8 character%s",
                    static_cast<unsigned>(*At),
                    Utf8Text ? ": with _VXMoptimizeForUtf8 on, every text of a definition is UTF-8"
                             : ": the script declares UTF-8 in its first lines");
   // Offsets count from 0, the message from 1.
   return "at its byte " + COLstring::fromNumber(Offset + 1) + ", " + What;
}
