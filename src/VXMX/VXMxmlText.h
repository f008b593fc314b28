// How the message and table encodings carry text in XML, byte for byte. Values go through the
// XMLiosByteDataFilter: tab, line feed and the bytes from 0x7F stay as they are, carriage
// returns and the other control bytes become references. A value made only of white space is
// written as references, since the readers drop literal white space between tags as layout.
// A finished document whose text is not UTF-8 holds bytes of a single-byte character set: it
// is declared ISO-8859-1, and the readers (XMLexpatParser::setTextAsBytes) give each of its
// characters back as that byte.
#pragma once

#include "../COL/COLstring.h"

class XMLiosStream;

// Writes Text as element data.
void VXMwriteXmlText(XMLiosStream& Stream, const char* pText, unsigned Length);
void VXMwriteXmlText(XMLiosStream& Stream, const COLstring& Text);

// True when the bytes are UTF-8 that an XML document can hold: well-formed sequences of
// characters allowed in XML 1.0.
bool VXMisXmlUtf8(const char* pText, unsigned Length);

// Declares the finished document ISO-8859-1 when its text is not UTF-8: the declaration at its
// start gets the encoding, or one is put in front of a document that has none.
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
