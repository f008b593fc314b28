#include "ARFXwriter.h"

#include "../COL/COLostream.h"
#include "../COL/COLutf8.h"

ARFXwriter::ARFXwriter(COLostream& Output)
    : Output(Output), LineSink(Line), DataFilter(&LineSink), AttributeFilter(&LineSink)
{
}

void ARFXwriter::startLine()
{
   Line.clear();
   Line.append(static_cast<int32_t>(Depth * 3), ' ');
}

void ARFXwriter::endLine()
{
   Output.write(Line.c_str(), static_cast<unsigned>(Line.size()));
   Output << COLendl;
}

void ARFXwriter::doBeginElement(const ARFelement& Element)
{
   startLine();
   ++Depth;
   Line.append("<");
   Line.append(Element.name);
   if (Element.attribute.name.size() != 0)
   {
      Line.append(" ");
      Line.append(Element.attribute.name);
      Line.append("=\"");
      AttributeFilter.m_SpaceFlag = false;
      AttributeFilter.write(Element.attribute.value.c_str(),
                            static_cast<unsigned>(Element.attribute.value.size()));
      Line.append("\"");
   }
   Line.append(">");
   endLine();
}

void ARFXwriter::doEndElement(const ARFelement& Element)
{
   if (Depth > 0)
      --Depth;
   startLine();
   Line.append("</");
   Line.append(Element.name);
   Line.append(">");
   endLine();
}

void ARFXwriter::doWriteProperty(const ARFproperty& Property)
{
   startLine();
   Line.append("<");
   Line.append(Property.name);
   Line.append(">");
   DataFilter.write(Property.value.c_str(), static_cast<unsigned>(Property.value.size()));
   Line.append("</");
   Line.append(Property.name);
   Line.append(">");
   endLine();
}

void ARFXwriter::doWritePropertyCdata(const ARFproperty& Property)
{
   startLine();
   Line.append("<");
   Line.append(Property.name);
   Line.append("><![CDATA[");
   appendCdataText(Line, Property.value);
   Line.append("]]></");
   Line.append(Property.name);
   Line.append(">");
   endLine();
}

namespace
{
// XML 1.0 holds no control character but tab, line feed and carriage return.
bool isForbiddenControl(unsigned char Byte)
{
   return Byte < 0x20 && Byte != '\t' && Byte != '\n' && Byte != '\r';
}

// U+E000 + Byte in UTF-8, the reader's stand-in for a control byte.
void appendStandIn(COLstring& Line, unsigned char Byte)
{
   COLutf8append(Line, 0xE000 + Byte);
}
} // namespace

void ARFXwriter::appendCdataText(COLstring& Line, const COLstring& Text)
{
   const unsigned char* p = reinterpret_cast<const unsigned char*>(Text.c_str());
   const int32_t Size = Text.size();
   int32_t RunStart = 0;
   for (int32_t i = 0; i < Size; ++i)
   {
      const unsigned char Byte = p[i];
      const bool EndOfSection = Byte == ']' && i + 2 < Size && p[i + 1] == ']' && p[i + 2] == '>';
      const bool LoneCr = Byte == '\r' && (i + 1 >= Size || p[i + 1] != '\n');
      if (!EndOfSection && !LoneCr && Byte < 0x80 && !isForbiddenControl(Byte))
         continue;
      Line.append(reinterpret_cast<const char*>(p + RunStart), i - RunStart);
      if (EndOfSection)
      {
         // Close after "]]", write ">" as escaped text, open a new section.
         Line.append("]]>]]&gt;<![CDATA[");
         i += 2;
      }
      else if (Byte >= 0x80)
         COLutf8append(Line, Byte); // a Latin-1 byte is the code point of the same value
      else
         appendStandIn(Line, Byte);
      RunStart = i + 1;
   }
   Line.append(reinterpret_cast<const char*>(p + RunStart), Size - RunStart);
}
