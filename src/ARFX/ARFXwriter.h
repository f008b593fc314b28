// ARFXwriter: the archive writer producing indented XML text: one element or property per
// line, three blanks per level, no XML declaration, never an empty-element tag. Property text
// is escaped with the XML data filter and attribute values with the attribute filter.
//
// Every text is written by its characters (ARFXcharacters.h): a text is in the engine's text
// mode, or UTF-8 when a property's utf8 is set. In escaped text and attribute values a character
// from U+007F is a character reference ("&#xE9;", "&#x20AC;"), so one definition is the same
// file in either mode. CDATA text is written so that the reader returns every character: "]]>"
// splits the section, and the document being UTF-8, a character from U+0080 is written as its
// UTF-8 bytes. The control bytes XML cannot hold, and a carriage return not followed by a line
// feed (XML reads it as a line feed), are written as the private-use stand-ins U+E000 + byte
// that the reader maps back. A CR LF pair stays as it is, as in every definition file: it reads
// back as a line feed, and scripts get their CR LF line ends back from the script functions.
// A text that cannot be written so (a zero byte, which no text holds; in UTF-8 text, a byte that
// is no part of a UTF-8 character, a character U+E000 to U+E01F, which would read back as a
// control byte, or U+FFFE or U+FFFF, which are no characters of XML) fails the save, naming its
// element and the byte.
#pragma once

#include "../ARF/ARFarchive.h"
#include "../COL/COLsinkString.h"
#include "../XML/XMLiosFilter.h"

#include <cstdint>

class COLostream;

// Where a value stands in the document, for an error text: the element Name (or its attribute
// *pAttribute) and the elements around it ("description in table `Result' in global `global'",
// "the attribute name of table in global `global'").
COLstring ARFXplace(const COLstring& Name, const ARFelement* pParent,
                    const COLstring* pAttribute = nullptr);

class ARFXwriter : public ARFwriter
{
public:
   explicit ARFXwriter(COLostream& Output);

   uint64_t depth() const { return Depth; }

   // The CDATA form of Text, without the section markers around it: Text is UTF-8 when Utf8
   // is set (checked by the caller), else 8-bit text, each byte the character of its value.
   static void appendCdataText(COLstring& Line, const COLstring& Text, bool Utf8 = false);

protected:
   void doBeginElement(const ARFelement& Element) override;
   void doEndElement(const ARFelement& Element) override;
   void doWriteProperty(const ARFproperty& Property) override;
   void doWritePropertyCdata(const ARFproperty& Property) override;

private:
   void startLine();
   void endLine();
   // The UTF-8 characters to write of a text of element Name (in Parent; of its attribute
   // *pAttribute when given), in Converted; refuses a text that cannot be written.
   const COLstring& characters(const COLstring& Text, bool Utf8, const COLstring& Name,
                               const ARFelement* pParent, const COLstring* pAttribute = nullptr);
   // Writes UTF-8 Characters through Filter, each character from U+0080 as a reference.
   void writeEscaped(COLsink& Filter, const COLstring& Characters);

   COLostream& Output;
   uint64_t Depth = 0;
   COLstring Line;
   COLstring Converted;
   COLsinkString LineSink;
   XMLiosDataFilter DataFilter;
   XMLiosAttributeDataFilter AttributeFilter;
};
