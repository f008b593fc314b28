/*
 * Builds a tree of element and text nodes from an XML document in memory, and prints such a tree
 * as a readable listing or as indented XML. The parser's handler calls share a current node and a
 * text buffer: text gathers in the buffer until the next start or end tag turns it into a node or
 * drops it. Before a node is allocated, its estimated memory is taken from a budget tied to the
 * document's length. Problems inside the handlers travel as exceptions, which the parse call turns
 * into one stored error and a false result.
 */
#include "SGXxmlDom.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../XML/XMLdocumentStart.h"
#include "../XML/XMLiosStream.h"
#include "../XML/XMLnesting.h"

#include <cstring>
#include <vector>

SGXxmlDomNode::~SGXxmlDomNode() = default;

SGXxmlDomNodeElement::~SGXxmlDomNodeElement() { deleteChildren(); }

namespace
{
// Moves the owned children of Element to Pending, leaving Element without children.
void takeChildren(SGXxmlDomNodeElement& Element, std::vector<SGXxmlDomNode*>& Pending)
{
   Pending.reserve(Pending.size() + static_cast<size_t>(Element.Children.size()));
   for (COLauto<SGXxmlDomNode>& Child : Element.Children)
   {
      // Slots that do not own their node are dropped by the clear below, and the node itself is
      // not deleted here.
      if (Child.isOwner())
         Pending.push_back(Child.release());
   }
   Element.Children.clear();
}
} // namespace

// Each node is deleted only once its own children were taken from it, so no destructor reaches
// further down: the stack stays flat however deep the tree is.
void SGXxmlDomNodeElement::deleteChildren()
{
   // Nodes deleted by the loop below come back here through their destructor with an empty list,
   // so this return is what ends the recursion after one level.
   if (Children.size() == 0)
      return;
   std::vector<SGXxmlDomNode*> Pending;
   takeChildren(*this, Pending);
   while (!Pending.empty())
   {
      SGXxmlDomNode* pNode = Pending.back();
      Pending.pop_back();
      if (SGXxmlDomNodeElement* pElement = pNode->elementNode())
         takeChildren(*pElement, Pending);
      delete pNode;
   }
}

// Line and Column keep their old values; startElement overwrites them when the element is filled
// again.
void SGXxmlDomNodeElement::clear()
{
   Name.clear();
   deleteChildren();
   Attributes.clear();
}

// Values come back as the bytes that the XML writers of the system carried.
SGXxmlDomParser::SGXxmlDomParser()
{
   setTextAsBytes(true);
}

SGXxmlDomParser::~SGXxmlDomParser() = default;

// May be called only after parse returned false; after a successful parse there is no error and
// the precondition fails.
const SGXerror& SGXxmlDomParser::error() const
{
   COL_PRE_AT("SGXxmlDomParser", pError.get() != 0);
   return *pError;
}

// Root becomes the document element itself, not a holder above it. A document refused for its size
// or encoding leaves Root empty, while an error met during parsing leaves the part of the tree
// built so far.
bool SGXxmlDomParser::parse(const char* Data, unsigned Length, SGXxmlDomNodeElement& Root)
{
   Root.clear();
   pError.reset();
   TextLine = TextColumn = 0;
   Depth = 0;
   pDepthError.reset();
   Text.clear();
   pCurrentNode = &Root;
   pRoot = &Root;
   if (Length > SGXmaximumDocumentSize)
   {
      pError.reset(new SGXerror(SGXerror::eGeneralError));
      COLstring Description;
      {
         COLostream Stream(Description);
         Stream << "The XML document of " << Length << " bytes is larger than the "
                << SGXmaximumDocumentSize << " bytes that are read.";
      }
      pError->setDescription(Description);
      return false;
   }
   try
   {
      XMLrefuseUtf16Document(Data, Length);
   }
   catch (const COLerror& Error)
   {
      pError.reset(new SGXerror(SGXerror::eGeneralError));
      pError->setDescription(Error.description());
      return false;
   }
   // The budget has to be started before parseChunk, because the handlers draw on it from the
   // first element on.
   Budget.start(Length);
   parseBegin();
   try
   {
      parseChunk(Data, Length, true);
   }
   catch (const COLerror& Error)
   {
      // refuseDepth and charge store a located error before they throw, and that one takes
      // precedence. Otherwise code 1, which createError gives to the parser's own errors, marks a
      // syntax error, and other codes become general errors.
      if (pDepthError.get())
         pError.reset(pDepthError.release());
      else
      {
         pError.reset(new SGXerror(Error.code() == 1 ? SGXerror::eXmlSyntaxError
                                                     : SGXerror::eGeneralError));
         pError->setDescription(Error.description());
         pError->setLine(currentLineNumber());
         pError->setColumn(currentColumnNumber());
      }
   }
   catch (...)
   {
      // Exceptions of other types are passed on to the caller, but the parser is ended first.
      parseEnd();
      throw;
   }
   parseEnd();
   return pError.get() == nullptr;
}

// Blank text is kept only as a value. In "<a> <b> </b> </a>" the blank inside b becomes a data
// node, while those before and after b are dropped as layout.
void SGXxmlDomParser::flushText(bool IsValue)
{
   bool Keep = IsValue && Text.size() > 0;
   for (int32_t i = 0; i < Text.size() && !Keep; ++i)
   {
      const char C = Text.c_str()[i];
      Keep = C != ' ' && C != '\t' && C != '\n' && C != '\r';
   }
   if (Keep)
   {
      // Charged before the allocation, so a refusal throws while the tree is still unchanged.
      charge(sizeof(SGXxmlDomNodeData) + static_cast<uint64_t>(Text.size()));
      SGXxmlDomNodeData* pData = new SGXxmlDomNodeData(pCurrentNode);
      pCurrentNode->Children.push_back(COLauto<SGXxmlDomNode>(pData));
      pData->Data.swap(Text);
      pData->Line = TextLine;
      pData->Column = TextColumn;
   }
   TextLine = TextColumn = 0;
   Text.clear();
}

void SGXxmlDomParser::startElement(const char* Name, const char** Attributes)
{
   COL_PRE(pCurrentNode);
   // The document element has depth 1, so exactly SGXmaximumDepth nested elements are accepted.
   if (++Depth > SGXmaximumDepth)
      refuseDepth();
   // Text before this tag belongs to the enclosing element, so it must be flushed before
   // pCurrentNode moves.
   flushText(false);
   uint64_t Size = sizeof(SGXxmlDomNodeElement) + std::strlen(Name);
   for (const char** p = Attributes; p && p[0]; p += 2)
      Size += sizeof(SGXxmlDomElementAttributes) + std::strlen(p[0]) + (p[1] ? std::strlen(p[1]) : 0);
   charge(Size);
   SGXxmlDomNodeElement* pElement;
   // True only for the first element, which fills the caller's Root; pRoot is then cleared so that
   // later elements are allocated as children.
   if (pCurrentNode == pRoot)
   {
      pElement = pRoot;
      pRoot = nullptr;
   }
   else
   {
      pElement = new SGXxmlDomNodeElement(pCurrentNode);
      pCurrentNode->Children.push_back(COLauto<SGXxmlDomNode>(pElement));
   }
   for (const char** p = Attributes; p && p[0]; p += 2)
   {
      SGXxmlDomElementAttributes& Attribute = pElement->Attributes.push_back({});
      Attribute.Name = p[0];
      Attribute.Value = p[1] ? p[1] : "";
   }
   pElement->Name = Name;
   pElement->Line = currentLineNumber();
   pElement->Column = currentColumnNumber();
   pCurrentNode = pElement;
}

// Kept as the read's error, located at the element; the exception ends the handler calls, so
// the tree grows no further.
void SGXxmlDomParser::refuseDepth()
{
   const COLstring Description = XMLnestedTooDeepText(SGXmaximumDepth);
   pDepthError.reset(new SGXerror(SGXerror::eGeneralError));
   pDepthError->setDescription(Description);
   pDepthError->setLine(currentLineNumber());
   pDepthError->setColumn(currentColumnNumber());
   throw COLerror(Description, 0x80000500);
}

// A node costs its object, its place in its parent's list and the heap's own words; the
// conversion then builds about half as much again for it (its place in the maps, the segment
// list and the parsed tree).
void SGXxmlDomParser::charge(uint64_t Bytes)
{
   // For example, 152 bytes are charged as (152 + 48) * 3 / 2 = 300.
   if (Budget.take((Bytes + 48) * 3 / 2))
      return;
   const unsigned Line = currentLineNumber();
   const unsigned Column = currentColumnNumber();
   try
   {
      // Called for the error it throws, whose wording is stored with the position for parse to
      // report.
      XMLrefuseMemory(Budget.documentSize(), Budget.limit(), Line, Column);
   }
   catch (const COLerror& Error)
   {
      pDepthError.reset(new SGXerror(SGXerror::eGeneralError));
      pDepthError->setDescription(Error.description());
      pDepthError->setLine(Line);
      pDepthError->setColumn(Column);
      throw;
   }
}

void SGXxmlDomParser::endElement(const char*)
{
   COL_PRE(pCurrentNode);
   --Depth;
   // The text of an element without elements is its value, blanks included.
   flushText(pCurrentNode->Children.size() == 0);
   pCurrentNode = pCurrentNode->pParent;
}

// One run of text can arrive in several pieces. The position is taken from the first piece, with
// TextLine 0 meaning that no text is pending; flushText sets it back to 0.
void SGXxmlDomParser::characterData(const char* Data, int Length)
{
   if (TextLine == 0)
   {
      TextLine = currentLineNumber();
      TextColumn = currentColumnNumber();
   }
   Text.append(Data, Length);
}

// The code 1 is what parse tests to report eXmlSyntaxError, so the two must change together.
XMLexpatParserError SGXxmlDomParser::createError(const COLstring& Message, unsigned Line,
                                                 unsigned Column, long ByteIndex, int ByteCount)
{
   return XMLexpatParserError(Message, 1, Line, Column, ByteIndex, ByteCount);
}

// Calls itself for each child with three more blanks of indent, so its stack use grows with the
// depth of the tree.
void SGXxmlDomDump(const SGXxmlDomNode& Node, COLostream& Stream, unsigned Indent)
{
   const COLstring Pad(static_cast<int32_t>(Indent), ' ');
   Stream << Pad << "{" << COLendl;
   if (const SGXxmlDomNodeElement* pElement = Node.elementNode())
   {
      Stream << Pad << "Name : " << pElement->Name << COLendl;
      Stream << Pad << "Pos  : [" << Node.Line << ":" << Node.Column << "]" << COLendl;
      for (const SGXxmlDomElementAttributes& Attribute : pElement->Attributes)
         Stream << Pad << Attribute.Name << "=" << Attribute.Value << COLendl;
      for (const COLauto<SGXxmlDomNode>& Child : pElement->Children)
         SGXxmlDomDump(*Child, Stream, Indent + 3);
   }
   else if (const SGXxmlDomNodeData* pData = Node.dataNode())
   {
      Stream << Pad << "Data : " << pData->Data << COLendl;
      Stream << Pad << "Pos  : [" << Node.Line << ":" << Node.Column << "]" << COLendl;
   }
   Stream << Pad << "}" << COLendl;
}

void SGXxmlDomWrite(const SGXxmlDomNode& Node, XMLiosStream& Stream, unsigned Indent)
{
   const COLstring Pad(static_cast<int32_t>(Indent), ' ');
   if (const SGXxmlDomNodeData* pData = Node.dataNode())
   {
      Stream << Pad << pData->Data << XMLiosCloseTagNewline;
      return;
   }
   // A node that is not data is taken to be an element, without a check for null.
   const SGXxmlDomNodeElement& Element = *Node.elementNode();
   Stream << Pad << XMLiosOpenStartTag << Element.Name;
   for (const SGXxmlDomElementAttributes& Attribute : Element.Attributes)
      Stream.addAttribute(Attribute.Name.c_str(), Attribute.Value.c_str());
   // A lone text child is written directly between its tags, since padding or a newline there
   // would become part of the value when read back.
   if (Element.Children.size() == 1 && Element.Children[0]->dataNode())
   {
      Stream << XMLiosCloseTag << Element.Children[0]->dataNode()->Data << XMLiosOpenEndTag
             << Element.Name << XMLiosCloseTagNewline;
      return;
   }
   if (Element.Children.size() == 0)
   {
      Stream << XMLiosCloseTag << Pad << XMLiosOpenEndTag << Element.Name
             << XMLiosCloseTagNewline;
      return;
   }
   Stream << XMLiosCloseTagNewline;
   for (const COLauto<SGXxmlDomNode>& Child : Element.Children)
      SGXxmlDomWrite(*Child, Stream, Indent + 3);
   Stream << Pad << XMLiosOpenEndTag << Element.Name << XMLiosCloseTagNewline;
}
