#include "VXMxmlText.h"

#include "VXMxmlLimits.h"

#include "../COL/COLutf8.h"
#include "../XML/XMLiosStream.h"

#include <cstdint>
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

void VXMdeclareXmlEncoding(COLstring& Xml)
{
   if (VXMisXmlUtf8(Xml.c_str(), static_cast<unsigned>(Xml.size())))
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
