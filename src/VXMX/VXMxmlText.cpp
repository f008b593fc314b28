#include "VXMxmlText.h"

#include "../XML/XMLiosStream.h"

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
   unsigned i = 0;
   while (i < Length)
   {
      if (p[i] < 0x80)
      {
         ++i;
         continue;
      }
      if (p[i] < 0xC2 || p[i] > 0xF4)
         return false;
      // Lead bytes C2-DF start two bytes, E0-EF three, F0-F4 four; shorter forms are refused.
      static const unsigned long Lowest[] = {0, 0, 0x80, 0x800, 0x10000};
      const unsigned Size = p[i] >= 0xF0 ? 4 : p[i] >= 0xE0 ? 3 : 2;
      unsigned long CodePoint = p[i] & (0x7F >> Size);
      if (Length - i < Size)
         return false;
      for (unsigned k = 1; k < Size; ++k)
      {
         if ((p[i + k] & 0xC0) != 0x80)
            return false;
         CodePoint = (CodePoint << 6) | (p[i + k] & 0x3F);
      }
      if (CodePoint < Lowest[Size] || !VXMisXmlCharacter(CodePoint))
         return false;
      i += Size;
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
