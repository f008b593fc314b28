#pragma once
// A small indenting writer of XML text onto a COLostream, one tag per line, nested content
// indented by one tab per level. Attribute values are escaped (XMLwriteAttributeValue).

class COLostream;
class XMLtextWriterPrivate;

// Writes Value for a double-quoted attribute of a document declared UTF-8: '&', '<' and '"' as
// references, and tab, LF and CR as character references, which a reader would otherwise fold
// into spaces. Bytes from 0x80 follow the text mode (XMLtextMode.h): in 8-bit text each is the
// character of its value, written as UTF-8; in UTF-8 text they pass as they are, and a byte that
// is not part of a UTF-8 character is refused, as is a control character (COLerror 0x80000500).
void XMLwriteAttributeValue(COLostream& Out, const char* Value);

class XMLtextWriter
{
public:
   explicit XMLtextWriter(COLostream& Out);
   ~XMLtextWriter();
   XMLtextWriter(const XMLtextWriter&) = delete;
   XMLtextWriter& operator=(const XMLtextWriter&) = delete;

   void declaration(const char* Text);             // "<!" Text
   void processingInstruction(const char* Target); // "<?" Target
   void endProcessingInstruction();                // "?>" and the line end
   void xmlDeclaration(); // <?xml version="1.0" encoding="UTF-8"?> and the line end
   void openTag(const char* Name);                 // indentation, "<" Name
   void openTag(const char* Prefix, const char* Name);
   void closeStartTag(); // ">" and the line end; one level deeper
   void closeEmptyTag(); // "/>" and the line end
   void endTag();        // one level up; indentation, "</" the open tag's name, ">", line end
   void attribute(const char* Name, const char* Value);
   void attribute(const char* Prefix, const char* Name, const char* Value);
   void attribute(const char* Name, unsigned Value);
   void attribute(const char* Prefix, const char* Name, unsigned Value);

private:
   XMLtextWriterPrivate* pMember;
};
