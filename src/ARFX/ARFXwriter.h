// ARFXwriter: the archive writer producing indented XML text: one element or property per
// line, three blanks per level, no XML declaration, never an empty-element tag. Property text
// is escaped with the XML data filter and attribute values with the attribute filter.
//
// CDATA text is written so that the reader returns every byte: "]]>" splits the section, and
// since the document is UTF-8 a byte from 0x80 is written as the UTF-8 form of the character
// with that code, which the reader turns back into the byte. The control bytes XML cannot
// hold, and a carriage return not followed by a line feed (XML reads it as a line feed), are
// written as the private-use stand-ins U+E000 + byte that the reader maps back. A CR LF pair
// stays as it is, as in every definition file: it reads back as a line feed, and scripts get
// their CR LF line ends back from the script functions.
#pragma once

#include "../ARF/ARFarchive.h"
#include "../COL/COLsinkString.h"
#include "../XML/XMLiosFilter.h"

#include <cstdint>

class COLostream;

class ARFXwriter : public ARFwriter
{
public:
   explicit ARFXwriter(COLostream& Output);

   uint64_t depth() const { return Depth; }

   // The CDATA form of Text, without the section markers around it.
   static void appendCdataText(COLstring& Line, const COLstring& Text);

protected:
   void doBeginElement(const ARFelement& Element) override;
   void doEndElement(const ARFelement& Element) override;
   void doWriteProperty(const ARFproperty& Property) override;
   void doWritePropertyCdata(const ARFproperty& Property) override;

private:
   void startLine();
   void endLine();

   COLostream& Output;
   uint64_t Depth = 0;
   COLstring Line;
   COLsinkString LineSink;
   XMLiosDataFilter DataFilter;
   XMLiosAttributeDataFilter AttributeFilter;
};
