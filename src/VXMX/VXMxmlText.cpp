#include "VXMxmlText.h"

#include "VXMxmlLimits.h"

#include "../COL/COLerror.h"
#include "../COL/COLutf8.h"
#include "../XML/XMLiosStream.h"
#include "../XML/XMLtextMode.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
bool VXMisBlank(char C)
{
   return C == ' ' || C == '\t' || C == '\n' || C == '\r';
}

const char* VXMblankReference(char C)
{
   switch (C)
   {
   case ' ':
      return "&#x20;";
   case '\t':
      return "&#x09;";
   case '\n':
      return "&#x0A;";
   default:
      return "&#x0D;";
   }
}

// Whether a character of the code point may stand in an XML 1.0 document (the control
// characters never reach this test: the data filter writes them as references).
bool VXMisXmlCharacter(unsigned long CodePoint)
{
   return CodePoint < 0xD800 || (CodePoint >= 0xE000 && CodePoint <= 0xFFFD) ||
          (CodePoint >= 0x10000 && CodePoint <= 0x10FFFF);
}

const char PlainDeclaration[] = "<?xml version=\"1.0\"?>";
const char Latin1Declaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
} // namespace

void VXMwriteXmlText(XMLiosStream& Stream, const char* pText, unsigned Length)
{
   bool Blank = Length > 0;
   for (unsigned i = 0; i < Length && Blank; ++i)
      Blank = VXMisBlank(pText[i]);
   if (!Blank)
   {
      Stream.write(pText, Length);
      return;
   }
   Stream << XMLiosUnescaped;
   for (unsigned i = 0; i < Length; ++i)
      Stream << VXMblankReference(pText[i]);
   Stream << XMLiosCloseTag;
}

void VXMwriteXmlText(XMLiosStream& Stream, const COLstring& Text)
{
   VXMwriteXmlText(Stream, Text.c_str(), static_cast<unsigned>(Text.size()));
}

bool VXMisXmlUtf8(const char* pText, unsigned Length)
{
   const unsigned char* p = reinterpret_cast<const unsigned char*>(pText);
   const unsigned char* End = p + Length;
   while (p < End)
   {
      // Bytes below 0x80 are each a character XML holds: a document is mostly such bytes, so
      // they are passed over eight at a time, and one at a time before a longer sequence.
      while (End - p >= 8)
      {
         uint64_t Eight = 0;
         std::memcpy(&Eight, p, 8);
         if ((Eight & 0x8080808080808080u) != 0)
            break;
         p += 8;
      }
      while (p < End && *p < 0x80)
         ++p;
      if (p == End)
         break;
      uint32_t CodePoint = 0;
      int Size = 0;
      if (COLutf8decode(p, End, CodePoint, Size) != COLutf8Ok || !VXMisXmlCharacter(CodePoint))
         return false;
      p += Size;
   }
   return true;
}

namespace
{
// Refuses a document whose text is not UTF-8 while the engine's text is, or holds a character
// that does not read back as itself: it cannot be written as XML that reads back the same.
// Names the first byte or character that does not and where it stands.
[[noreturn]] void refuseNonUtf8(const COLstring& Xml)
{
   const unsigned char* Begin = reinterpret_cast<const unsigned char*>(Xml.c_str());
   const unsigned char* End = Begin + Xml.size();
   const unsigned char* p = Begin;
   unsigned Line = 1;
   const unsigned char* LineStart = Begin;
   uint32_t CodePoint = 0;
   bool Utf8 = true;
   while (p < End)
   {
      int Size = 0;
      Utf8 = COLutf8decode(p, End, CodePoint, Size) == COLutf8Ok;
      if (!Utf8 || !VXMisXmlCharacter(CodePoint) || (CodePoint >= 0xE000 && CodePoint <= 0xE01F))
         break;
      if (*p == '\n')
      {
         ++Line;
         LineStart = p + 1;
      }
      p += Size;
   }
   // What stands there: a byte that is no part of a UTF-8 character, or a character that XML
   // cannot hold or that the readers take for a control byte's stand-in.
   char What[160];
   if (!Utf8 || p == End)
      std::snprintf(What, sizeof What, "text that is not UTF-8 characters, the byte 0x%02X",
                    p < End ? static_cast<unsigned>(*p) : 0u);
   else if (CodePoint >= 0xE000 && CodePoint <= 0xE01F)
      std::snprintf(What, sizeof What,
                    "the character U+%04X, which the readers take for the stand-in of the "
                    "control byte 0x%02X,",
                    static_cast<unsigned>(CodePoint), static_cast<unsigned>(CodePoint - 0xE000));
   else
      std::snprintf(What, sizeof What,
                    "the character U+%04X, which an XML 1.0 document cannot hold,",
                    static_cast<unsigned>(CodePoint));
   // The line's text before the byte, at most 20 bytes of it.
   const int32_t At = static_cast<int32_t>(p - Begin);
   const int32_t LineFrom = static_cast<int32_t>(LineStart - Begin);
   const int32_t From = At - LineFrom > 20 ? At - 20 : LineFrom;
   COLstring Description("The XML written holds ");
   Description += What;
   Description += " on line ";
   Description += COLstring::fromNumber(Line);
   Description += " column ";
   Description += COLstring::fromNumber(static_cast<unsigned>(p - LineStart));
   Description += " (after '";
   Description += COLstring(Xml, From, static_cast<int32_t>(p - Begin) - From);
   Description += "'): with _VXMoptimizeForUtf8 on, the engine's text is UTF-8, so the message "
                  "cannot be written as XML that reads back the same.";
   throw COLerror(Description, 0x80000500);
}

bool VXMisAscii(const COLstring& Xml)
{
   const unsigned char* p = reinterpret_cast<const unsigned char*>(Xml.c_str());
   for (int32_t i = 0; i < Xml.size(); ++i)
      if (p[i] >= 0x80)
         return false;
   return true;
}

// Whether UTF-8 text holds a character U+E000 to U+E01F as it stands: the readers take it for
// the stand-in of a control byte. Each such character begins with the bytes 0xEE 0x80.
bool VXMholdsStandIn(const COLstring& Xml)
{
   const unsigned char* p = reinterpret_cast<const unsigned char*>(Xml.c_str());
   for (int32_t i = 0; i + 2 < Xml.size(); ++i)
      if (p[i] == 0xEE && p[i + 1] == 0x80 && p[i + 2] <= 0x9F)
         return true;
   return false;
}
} // namespace

void VXMdeclareXmlEncoding(COLstring& Xml)
{
   if (XMLutf8Text())
   {
      // UTF-8 text is written as it is: its characters are the message's.
      if (!VXMisXmlUtf8(Xml.c_str(), static_cast<unsigned>(Xml.size())) || VXMholdsStandIn(Xml))
         refuseNonUtf8(Xml);
      return;
   }
   // 8-bit text: each byte is the character of its value, which an ISO-8859-1 document holds
   // byte for byte.
   if (VXMisAscii(Xml))
      return;
   const int32_t PlainLength = static_cast<int32_t>(sizeof(PlainDeclaration) - 1);
   COLstring Declared(Latin1Declaration);
   if (Xml.size() >= PlainLength && std::memcmp(Xml.c_str(), PlainDeclaration, PlainLength) == 0)
      Declared += COLstring(Xml, PlainLength);
   else
   {
      Declared += "\r\n";
      Declared += Xml;
   }
   Xml.swap(Declared);
}

void VXMfinishXmlDocument(COLstring& Xml, unsigned DeepestLevel)
{
   VXMdeclareXmlEncoding(Xml);
   VXMcheckWrittenXml(Xml, DeepestLevel);
}
