// ARFXnode: one element of a parsed definition document: its name, its first attribute, the
// text it held and its children in document order. Nodes and their texts live in the page
// arena of the reader that parsed them (see COLpageArena.h) and end with it: a node is never
// destroyed on its own. The reader unlinks an element it has finished with from its parent.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>
#include <cstring>

// Bytes in the arena, UTF-8 as the XML reader hands them on; not NUL-terminated as far as the
// reader is concerned.
struct ARFXtext
{
   const char* pBytes = "";
   int32_t Size = 0;

   bool operator==(const COLstring& Other) const
   {
      return Size == Other.size() && std::memcmp(pBytes, Other.c_str(), size_t(Size)) == 0;
   }
   COLstring toString() const { return COLstring(pBytes, Size); }
};

class ARFXnode
{
public:
   ARFXnode() = default;
   ARFXnode(const ARFXnode&) = delete;
   ARFXnode& operator=(const ARFXnode&) = delete;

   void appendChild(ARFXnode& Child)
   {
      Child.parent = this;
      Child.pPrevious = pLastChild;
      Child.pNext = nullptr;
      (pLastChild ? pLastChild->pNext : pFirstChild) = &Child;
      pLastChild = &Child;
   }
   void removeChild(ARFXnode& Child)
   {
      (Child.pPrevious ? Child.pPrevious->pNext : pFirstChild) = Child.pNext;
      (Child.pNext ? Child.pNext->pPrevious : pLastChild) = Child.pPrevious;
      Child.pPrevious = Child.pNext = nullptr;
   }
   ARFXnode* firstChild() const { return pFirstChild; }
   ARFXnode* nextSibling() const { return pNext; }

   ARFXtext name;
   // What its character data held after its last child element (all of it for a leaf).
   ARFXtext text;
   ARFXtext attributeName;
   ARFXtext attributeValue;
   // The name of a second attribute, which no element of the format has.
   ARFXtext extraAttributeName;
   ARFXnode* parent = nullptr;
   // The line of the document its start tag stands on, from 1.
   uint32_t line = 0;
   // The line where the first text other than blanks and line ends stands, in text (0: none).
   uint32_t textLine = 0;
   // The first text other than blanks and line ends beside its child elements, blanks around
   // it left out, and the line it stands on (0: none).
   ARFXtext strayText;
   uint32_t strayTextLine = 0;

private:
   ARFXnode* pFirstChild = nullptr;
   ARFXnode* pLastChild = nullptr;
   ARFXnode* pPrevious = nullptr;
   ARFXnode* pNext = nullptr;
};
