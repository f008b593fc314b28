// A small DOM for the XML-to-message conversion: element and text nodes with the line and
// column where each began. The text of an element that holds no element is its text node,
// blanks included; text made only of space, tab, line feed and carriage return between
// elements is dropped; comments vanish and CDATA arrives as ordinary text.
//
// SGXxmlDomParser reads a document into a caller's root element through the expat wrapper,
// which fetches no external entity or DTD subset. A document larger than
// SGXmaximumDocumentSize, or with elements nested deeper than SGXmaximumDepth, is refused; the
// depth is checked as each element opens, so a refused document never grows the tree past it.
// A failed read is not thrown: it becomes one SGXerror.
//
// A tree is freed without recursion, so freeing one takes no stack in proportion to its depth.
#pragma once

#include "SGXerror.h"

#include "../COL/COLauto.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGvector.h"
#include "../XML/XMLexpatParser.h"
#include "../XML/XMLmemoryBudget.h"
#include "../XML/XMLelementText.h"

#include <cstdint>

class XMLiosStream;
class SGXxmlDomNodeData;
class SGXxmlDomNodeElement;

// The largest document the reader takes, in bytes, and the deepest nesting of its elements: the
// limits of every reader of message XML.
const uint32_t SGXmaximumDocumentSize = 64u * 1024u * 1024u;
const unsigned SGXmaximumDepth = 256;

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

   // Empties the name, deletes the children and the attributes; the position and the parent
   // stay.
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
   // The pending text becomes a data node of the current element; blank text only when
   // IsValue (the text of an element that holds no element).
   void flushText(bool IsValue);
   // Charges what a node takes, and what the conversion builds for it, to the budget.
   void charge(uint64_t Bytes);
   [[noreturn]] void refuseDepth();

   unsigned TextLine = 0;
   unsigned TextColumn = 0;
   // Elements open around the current position.
   unsigned Depth = 0;
   // The refusal of an element too deep, or of a document that would take more memory than its
   // size allows, kept whatever the rest of the document holds.
   COLauto<SGXerror> pDepthError;
   XMLmemoryBudget Budget;
   // The text since the last tag.
   COLstring Text;
   SGXxmlDomNodeElement* pCurrentNode = nullptr;
   SGXxmlDomNodeElement* pRoot = nullptr;
   COLauto<SGXerror> pError;
};

// A readable dump, every line indented by Indent spaces.
void SGXxmlDomDump(const SGXxmlDomNode& Node, COLostream& Stream, unsigned Indent);
// The node written back as XML.
void SGXxmlDomWrite(const SGXxmlDomNode& Node, XMLiosStream& Stream, unsigned Indent);
