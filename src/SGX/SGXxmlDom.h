// A small DOM for the XML-to-message conversion: element and text nodes with the line and
// column where each began. Text made only of space, tab, line feed and carriage return between
// elements is dropped; comments vanish and CDATA arrives as ordinary text.
//
// SGXxmlDomParser reads a document into a caller's root element through the expat wrapper,
// which fetches no external entity or DTD subset. A document larger than
// SGXmaximumDocumentSize is refused. A failed read is not thrown: it becomes one SGXerror.
#pragma once

#include "SGXerror.h"

#include "../COL/COLauto.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGvector.h"
#include "../XML/XMLexpatParser.h"
#include "../XML/XMLtextRun.h"

#include <cstdint>

class XMLiosStream;
class SGXxmlDomNodeData;
class SGXxmlDomNodeElement;

// The largest document the reader takes, in bytes.
const uint32_t SGXmaximumDocumentSize = 64u * 1024u * 1024u;

class SGXxmlDomNode
{
public:
   explicit SGXxmlDomNode(SGXxmlDomNodeElement* pParentElement) : pParent(pParentElement) {}
   virtual ~SGXxmlDomNode();

   virtual SGXxmlDomNodeData* dataNode() { return nullptr; }
   virtual const SGXxmlDomNodeData* dataNode() const { return nullptr; }
   virtual SGXxmlDomNodeElement* elementNode() { return nullptr; }
   virtual const SGXxmlDomNodeElement* elementNode() const { return nullptr; }

   unsigned Line = 0;
   unsigned Column = 0;
   SGXxmlDomNodeElement* pParent;
};

class SGXxmlDomNodeData : public SGXxmlDomNode
{
public:
   explicit SGXxmlDomNodeData(SGXxmlDomNodeElement* pParentElement)
       : SGXxmlDomNode(pParentElement)
   {
   }
   SGXxmlDomNodeData* dataNode() override { return this; }
   const SGXxmlDomNodeData* dataNode() const override { return this; }

   COLstring Data;
};

struct SGXxmlDomElementAttributes
{
   COLstring Name;
   COLstring Value;
};

class SGXxmlDomNodeElement : public SGXxmlDomNode
{
public:
   explicit SGXxmlDomNodeElement(SGXxmlDomNodeElement* pParentElement = nullptr)
       : SGXxmlDomNode(pParentElement)
   {
   }
   ~SGXxmlDomNodeElement() override;
   SGXxmlDomNodeElement* elementNode() override { return this; }
   const SGXxmlDomNodeElement* elementNode() const override { return this; }

   // Empties the name, deletes the children (the last first) and the attributes; the position
   // and the parent stay.
   void clear();

   COLstring Name;
   LEGvector<SGXxmlDomElementAttributes> Attributes;
   LEGvector<COLauto<SGXxmlDomNode> > Children;

private:
   void deleteChildren();
};

class SGXxmlDomParser : private XMLexpatParser
{
public:
   SGXxmlDomParser();
   ~SGXxmlDomParser() override;

   // Reads the document into Root (cleared first). False when error() holds the failure.
   bool parse(const char* Text, unsigned Length, SGXxmlDomNodeElement& Root);
   const SGXerror& error() const;

private:
   void startElement(const char* Name, const char** Attributes) override;
   void endElement(const char* Name) override;
   void characterData(const char* Data, int Length) override;
   XMLexpatParserError createError(const COLstring& Message, unsigned Line, unsigned Column,
                                   long ByteIndex, int ByteCount) override;
   void flushText();

   unsigned TextLine = 0;
   unsigned TextColumn = 0;
   // The run of text since the last tag; it becomes a data node unless it is only layout.
   XMLtextRun Text;
   SGXxmlDomNodeElement* pCurrentNode = nullptr;
   SGXxmlDomNodeElement* pRoot = nullptr;
   COLauto<SGXerror> pError;
};

// A readable dump, every line indented by Indent spaces.
void SGXxmlDomDump(const SGXxmlDomNode& Node, COLostream& Stream, unsigned Indent);
// The node written back as XML.
void SGXxmlDomWrite(const SGXxmlDomNode& Node, XMLiosStream& Stream, unsigned Indent);
