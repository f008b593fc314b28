#include "ARFXreader.h"

#include "ARFXcharacters.h"
#include "ARFXminiDom.h"

#include "../COL/COLerror.h"
#include "../XML/XMLtextMode.h"

#include <algorithm>
#include <vector>

namespace
{
COLstring quoted(const COLstring& Name)
{
   return COLstring("`") + Name + "'";
}

COLstring onLine(unsigned Line)
{
   return " on line " + COLstring::fromNumber(Line);
}

COLstring messageText(const ARFXtext& Text)
{
   return ARFXmessageText(Text.pBytes, Text.Size, XMLutf8Text());
}

// " in Parent on line M" for a node below the document's root element; "" for that element.
COLstring inParent(const ARFXnode& Node)
{
   const ARFXnode& Parent = *Node.parent;
   if (Parent.parent == nullptr)
      return COLstring();
   return " in " + messageText(Parent.name) + onLine(Parent.line);
}

ARFXunread unreadOf(const ARFXnode& Node)
{
   ARFXunread Unread;
   Unread.Name = messageText(Node.name);
   Unread.AttributeName = messageText(Node.attributeName);
   Unread.Line = Node.line;
   Unread.InParent = inParent(Node);
   return Unread;
}

// Fails the load: the text or, with Attribute set, the attribute value of Node holds the
// character Refused, named with the element (and attribute) and its line.
[[noreturn]] void refuseCharacter(const ARFXnode& Node, bool Attribute, uint32_t Refused)
{
   const COLstring What = Attribute ? "the attribute " + messageText(Node.attributeName) + " of " +
                                          messageText(Node.name)
                                    : messageText(Node.name);
   throw COLerror(What + onLine(Node.line) + " holds " + ARFXrefusedCharacterText(Refused) + ".",
                  __LINE__, "ARFXreader", 0x80000100);
}

// The engine's text of the text or, with Attribute set, the attribute value of Node; one that
// the text mode cannot hold fails the load.
COLstring engineText(const ARFXnode& Node, bool Attribute)
{
   const ARFXtext& Text = Attribute ? Node.attributeValue : Node.text;
   COLstring Value;
   uint32_t Refused = 0;
   if (!ARFXengineText(Text.pBytes, Text.Size, XMLutf8Text(), Value, Refused))
      refuseCharacter(Node, Attribute, Refused);
   return Value;
}

// The text of Node as UTF-8 whatever the mode; one that holds U+E000 fails the load.
COLstring characterText(const ARFXnode& Node)
{
   COLstring Value;
   uint32_t Refused = 0;
   if (!ARFXcharacterText(Node.text.pBytes, Node.text.Size, Value, Refused))
      refuseCharacter(Node, false, Refused);
   return Value;
}
} // namespace

COLstring ARFXunread::description() const
{
   COLstring Text = "unknown element " + quoted(Name);
   if (AttributeName.size() != 0)
      Text += " with the attribute " + quoted(AttributeName);
   return Text + onLine(Line) + InParent +
          ": no such element is read there (a misspelt name or attribute, or an element in the "
          "wrong place).";
}

ARFXreader::ARFXreader(const char* pText, int32_t Size) : pCurrent(&Root)
{
   ARFXminiDom Dom(Arena);
   Dom.parse(pText, Size, Root);
}

bool ARFXreader::firstUnread(ARFXunread& Unread) const
{
   if (pUnread == nullptr)
      return false;
   Unread = unreadOf(*pUnread);
   return true;
}

bool ARFXreader::firstUnknown(bool (*IsKnown)(const char*, size_t), ARFXunread& Unknown) const
{
   // In document order, without recursion (a document nests deep): down to the first child,
   // else on to the next sibling of the node or of its nearest ancestor that has one.
   const ARFXnode* pNode = Root.firstChild();
   while (pNode)
   {
      if (!IsKnown(pNode->name.pBytes, size_t(pNode->name.Size)))
      {
         Unknown = unreadOf(*pNode);
         return true;
      }
      if (pNode->firstChild())
      {
         pNode = pNode->firstChild();
         continue;
      }
      while (pNode && pNode != &Root && !pNode->nextSibling())
         pNode = pNode->parent;
      pNode = pNode && pNode != &Root ? pNode->nextSibling() : nullptr;
   }
   return false;
}

void ARFXreader::refuseOtherAttribute(const ARFXnode* pOther, const COLstring& Wanted)
{
   if (pOther == nullptr)
      return;
   if (pOther->attributeName.Size == 0)
      throw COLerror("element " + quoted(messageText(pOther->name)) + onLine(pOther->line) +
                         inParent(*pOther) + " has no attribute " + quoted(Wanted) +
                         ": an element of its kind there is written with it.",
                     __LINE__, "ARFXreader", 0x80000100);
   throw COLerror(unreadOf(*pOther).description(), __LINE__, "ARFXreader", 0x80000100);
}

void ARFXreader::refuseUnreadParts(const ARFXnode& Node, bool IsValue)
{
   // "... of `name' on line N in parent on line M", as the unread elements are named.
   const auto place = [&](const ARFXnode& Of)
   { return COLstring(" ") + messageText(Of.name) + onLine(Of.line) + inParent(Of); };
   if (Node.extraAttributeName.Size != 0)
      throw COLerror("unknown attribute " + quoted(messageText(Node.extraAttributeName)) + " of" +
                         place(Node) +
                         ": no such attribute is read there (an element of a definition file "
                         "has at most one attribute).",
                     __LINE__, "ARFXreader", 0x80000100);
   if (IsValue)
   {
      if (const ARFXnode* pInside = Node.firstChild())
         throw COLerror("element " + quoted(messageText(pInside->name)) + onLine(pInside->line) +
                            " inside the value of" + place(Node) +
                            ": a value is text, which holds no elements.",
                        __LINE__, "ARFXreader", 0x80000100);
      return;
   }
   // A leaf read for its elements keeps its text in text; one with elements beside them.
   const bool Leaf = Node.firstChild() == nullptr;
   const unsigned TextLine = Leaf ? Node.textLine : Node.strayTextLine;
   if (TextLine == 0)
      return;
   const COLstring Text = messageText(Leaf ? Node.text : Node.strayText).trimmed();
   throw COLerror("text " + quoted(COLquotedStart(Text, 64)) + onLine(TextLine) + " in" +
                      place(Node) +
                      ": no text is read there (a definition file holds text only as the value "
                      "of an element without elements).",
                  __LINE__, "ARFXreader", 0x80000100);
}

bool ARFXreader::doBeginElement(ARFelement& Element)
{
   const ARFXnode* pOther = nullptr;
   for (ARFXnode* pChild = pCurrent->firstChild(); pChild; pChild = pChild->nextSibling())
   {
      if (!(pChild->name == Element.name))
         continue;
      if (pChild->attributeName == Element.attribute.name)
      {
         refuseUnreadParts(*pChild, false);
         Element.attribute.value = engineText(*pChild, true);
         pCurrent = pChild;
         Line = pChild->line;
         return true;
      }
      if (pOther == nullptr)
         pOther = pChild;
   }
   refuseOtherAttribute(pOther, Element.attribute.name);
   Line = pCurrent->line;
   return false;
}

bool ARFXreader::doEndElement(const ARFelement& Element)
{
   if (pCurrent == &Root || !(pCurrent->name == Element.name) ||
       !(pCurrent->attributeName == Element.attribute.name))
      return false;
   // What the element still holds was never asked for.
   const ARFXnode* pLeft = pCurrent->firstChild();
   if (pLeft != nullptr && (pUnread == nullptr || pLeft->line < pUnread->line))
      pUnread = pLeft;
   ARFXnode* pParent = pCurrent->parent;
   // A finished element is dropped from the tree: it can never match again, and later scans
   // of its siblings do not pass over it.
   Line = pCurrent->line;
   pParent->removeChild(*pCurrent);
   pCurrent = pParent;
   return true;
}

bool ARFXreader::doReadProperty(ARFproperty& Property)
{
   const ARFXnode* pOther = nullptr;
   for (ARFXnode* pChild = pCurrent->firstChild(); pChild; pChild = pChild->nextSibling())
   {
      if (!(pChild->name == Property.name))
         continue;
      if (pChild->attributeName.Size == 0)
      {
         refuseUnreadParts(*pChild, true);
         Property.value = Property.utf8 ? characterText(*pChild) : engineText(*pChild, false);
         Line = pChild->line;
         pCurrent->removeChild(*pChild);
         return true;
      }
      if (pOther == nullptr)
         pOther = pChild;
   }
   refuseOtherAttribute(pOther, COLstring());
   Line = pCurrent->line;
   return false;
}
