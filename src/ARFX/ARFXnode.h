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
   ARFXtext text;
   ARFXtext attributeName;
   ARFXtext attributeValue;
   ARFXnode* parent = nullptr;
   // The line of the document its start tag stands on, from 1.
   uint32_t line = 0;

private:
   ARFXnode* pFirstChild = nullptr;
   ARFXnode* pLastChild = nullptr;
   ARFXnode* pPrevious = nullptr;
   ARFXnode* pNext = nullptr;
};
