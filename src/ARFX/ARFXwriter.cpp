/*
 * Turns the begin, end and property calls of an archive into indented XML lines. Each call builds
 * its output in the shared buffer Line, between startLine and endLine, which passes it to the
 * output stream. Text goes first through characters(), which returns UTF-8 or throws, and then
 * through writeEscaped or appendCdataText, according to the form asked for. Depth ties begin and
 * end calls together, so they must come in pairs for the indentation to fit.
 */
#include "ARFXwriter.h"

#include "ARFXcharacters.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLutf8.h"
#include "../XML/XMLtextMode.h"

#include <cstdio>

// Both filters end in LineSink and so in Line, the buffer the tags are appended to directly; that
// keeps tags and text in order.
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

// Walks outward from pParent and stops at the element without a parent, so the outermost element
// is not named. An element whose attribute value is empty is given by its name alone.
COLstring ARFXplace(const COLstring& Name, const ARFelement* pParent, const COLstring* pAttribute)
{
   COLstring Place = pAttribute ? "the attribute " + *pAttribute + " of " + Name : Name;
   for (const ARFelement* p = pParent; p && p->parent; p = p->parent)
   {
      Place += " in " + p->name;
      if (p->attribute.value.size() != 0)
         Place += " `" + p->attribute.value + "'";
   }
   return Place;
}

// The result refers to the member Converted, which the next call overwrites, so it must be used up
// before another text is converted.
const COLstring& ARFXwriter::characters(const COLstring& Text, bool Utf8, const COLstring& Name,
                                        const ARFelement* pParent, const COLstring* pAttribute)
{
   const bool Utf8Text = XMLutf8Text();
   int32_t RefusedAt = 0;
   if (ARFXdocumentText(Text, Utf8 || Utf8Text, Converted, RefusedAt))
      return Converted;
   throw COLerror("The definition cannot be saved: " + ARFXplace(Name, pParent, pAttribute) +
                      " holds, " + ARFXunwritableText(Text, RefusedAt, Utf8Text) + ".",
                  __LINE__, "ARFXwriter", 0x80000100);
}

void ARFXwriter::writeEscaped(COLsink& Filter, const COLstring& Characters)
{
   const unsigned char* p = reinterpret_cast<const unsigned char*>(Characters.c_str());
   const unsigned char* End = p + Characters.size();
   while (p < End)
   {
      const unsigned char* Run = p;
      while (p < End && *p < 0x80)
         ++p;
      if (p > Run)
         Filter.write(Run, static_cast<unsigned>(p - Run));
      if (p == End)
         break;
      uint32_t CodePoint = 0;
      // Decoding without checks relies on characters() having accepted the text.
      p += COLutf8decodeUnchecked(p, End, CodePoint);
      char Reference[16];
      // The reference goes straight into Line because the filter would escape its ampersand. The
      // longest one, for U+10FFFF, takes 11 bytes with the terminator, within the 16 of the
      // buffer.
      std::snprintf(Reference, sizeof Reference, "&#x%02X;", static_cast<unsigned>(CodePoint));
      Line.append(Reference);
   }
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
      // The filter is a member reused for every attribute, so the flag is reset to keep the
      // previous value from affecting this one.
      AttributeFilter.m_SpaceFlag = false;
      writeEscaped(AttributeFilter, characters(Element.attribute.value, false, Element.name,
                                               Element.parent, &Element.attribute.name));
      Line.append("\"");
   }
   Line.append(">");
   endLine();
}

void ARFXwriter::doEndElement(const ARFelement& Element)
{
   // Depth is unsigned: without the test, an end call at depth 0 would wrap it to a huge
   // indentation.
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
   writeEscaped(DataFilter,
                characters(Property.value, Property.utf8, Property.name, Property.parent));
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
   // The flag is true whatever Property.utf8 says, since characters() has already converted the
   // text to UTF-8.
   appendCdataText(Line, characters(Property.value, Property.utf8, Property.name, Property.parent),
                   true);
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

// Copies unchanged bytes in runs: RunStart marks the first byte not yet written, and a run is
// flushed only when a byte needs replacing or the text ends.
void ARFXwriter::appendCdataText(COLstring& Line, const COLstring& Text, bool Utf8)
{
   const unsigned char* p = reinterpret_cast<const unsigned char*>(Text.c_str());
   const int32_t Size = Text.size();
   int32_t RunStart = 0;
   for (int32_t i = 0; i < Size; ++i)
   {
      const unsigned char Byte = p[i];
      const bool EndOfSection = Byte == ']' && i + 2 < Size && p[i + 1] == ']' && p[i + 2] == '>';
      const bool LoneCr = Byte == '\r' && (i + 1 >= Size || p[i + 1] != '\n');
      if (!EndOfSection && !LoneCr && (Byte < 0x80 ? !isForbiddenControl(Byte) : Utf8))
         continue;
      Line.append(reinterpret_cast<const char*>(p + RunStart), i - RunStart);
      if (EndOfSection)
      {
         // Close after "]]", write ">" as escaped text, open a new section.
         Line.append("]]>]]&gt;<![CDATA[");
         // Skips the other two bytes of the marker: found at index 5, it leaves i at 7 and the
         // next run starts at 8.
         i += 2;
      }
      else if (Byte >= 0x80)
         COLutf8append(Line, Byte); // an 8-bit byte is the code point of the same value
      else
         appendStandIn(Line, Byte);
      RunStart = i + 1;
   }
   Line.append(reinterpret_cast<const char*>(p + RunStart), Size - RunStart);
}
