#include "ARFXreader.h"

#include "ARFXminiDom.h"

ARFXreader::ARFXreader(const char* pText, int32_t Size) : pCurrent(&Root)
{
   ARFXminiDom Dom(Arena);
   Dom.parse(pText, Size, Root);
}

bool ARFXreader::doBeginElement(ARFelement& Element)
{
   for (ARFXnode* pChild = pCurrent->firstChild(); pChild; pChild = pChild->nextSibling())
   {
      if (pChild->name == Element.name && pChild->attributeName == Element.attribute.name)
      {
         Element.attribute.value = pChild->attributeValue.toString();
         pCurrent = pChild;
         return true;
      }
   }
   return false;
}

bool ARFXreader::doEndElement(const ARFelement& Element)
{
   if (pCurrent == &Root || !(pCurrent->name == Element.name) ||
       !(pCurrent->attributeName == Element.attribute.name))
      return false;
   ARFXnode* pParent = pCurrent->parent;
   // A finished element is dropped from the tree: it can never match again, and later scans
   // of its siblings do not pass over it.
   pParent->removeChild(*pCurrent);
   pCurrent = pParent;
   return true;
}

bool ARFXreader::doReadProperty(ARFproperty& Property)
{
   for (ARFXnode* pChild = pCurrent->firstChild(); pChild; pChild = pChild->nextSibling())
   {
      if (pChild->name == Property.name && pChild->attributeName.Size == 0)
      {
         Property.value = pChild->text.toString();
         pCurrent->removeChild(*pChild);
         return true;
      }
   }
   return false;
}
