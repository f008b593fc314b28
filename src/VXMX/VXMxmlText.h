// How the message and table encodings carry text in XML, byte for byte. Values go through the
// XMLiosByteDataFilter: tab, line feed and the bytes from 0x7F stay as they are, carriage
// returns and the other control bytes become references. A value made only of white space is
// written as references, since the readers drop literal white space between tags as layout.
// The engine's text mode (XMLtextMode.h) decides what the bytes of a value are: in 8-bit text
// a document with bytes from 0x80 is declared ISO-8859-1, each byte the character of its value;
// in UTF-8 text it is written as UTF-8, and text that is not UTF-8 is refused. The readers
// (XMLexpatParser::setTextAsBytes) give each character back as those bytes, whatever encoding
// a tool wrote the document in afterwards.
#pragma once

#include "../COL/COLstring.h"

class XMLiosStream;

// Writes Text as element data.
void VXMwriteXmlText(XMLiosStream& Stream, const char* pText, unsigned Length);
void VXMwriteXmlText(XMLiosStream& Stream, const COLstring& Text);

// True when the bytes are UTF-8 that an XML document can hold: well-formed sequences of
// characters allowed in XML 1.0.
bool VXMisXmlUtf8(const char* pText, unsigned Length);

// In 8-bit text, declares the finished document ISO-8859-1 when it holds a byte from 0x80: the
// declaration at its start gets the encoding, or one is put in front of a document that has
// none. In UTF-8 text, refuses a document that is not UTF-8 characters (or holds a character
// that reads back as a control byte's stand-in).
void VXMdeclareXmlEncoding(COLstring& Xml);

// Finishes a document a writer wrote into Xml, its elements DeepestLevel deep: declares its
// encoding, then refuses it (VXMcheckWrittenXml) when the XML readers would not take it back.
void VXMfinishXmlDocument(COLstring& Xml, unsigned DeepestLevel);

// Writes one document into Xml through a formatter's state: Write runs between State.reset(Xml)
// and State.finish(), which runs when Write fails too; the finished text is then finished as
// VXMfinishXmlDocument says.
template <class FormatterState, class WriteDocument>
COLstring& VXMwriteXmlDocument(FormatterState& State, COLstring& Xml, WriteDocument&& Write)
{
   State.reset(Xml);
   try
   {
      Write();
   }
   catch (...)
   {
      State.finish();
      throw;
   }
   const unsigned DeepestLevel = State.Stream.deepestLevel();
   State.finish();
   VXMfinishXmlDocument(Xml, DeepestLevel);
   return Xml;
}
