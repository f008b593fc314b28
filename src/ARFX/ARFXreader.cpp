#include "ARFXreader.h"

#include "ARFXminiDom.h"

ARFXreader::ARFXreader(const char* pText, int32_t Size) : pCurrent(&Root)
{
   ARFXminiDom Dom;
   Dom.parse(pText, Size, Root);
}

bool ARFXreader::doBeginElement(ARFelement& Element)
{
   for (ARFXnode& Child : pCurrent->children)
   {
      if (Child.parent == pCurrent && Child.name == Element.name &&
          Child.attribute.name == Element.attribute.name)
      {
         Element.attribute.value = Child.attribute.value;
         pCurrent = &Child;
         return true;
      }
   }
   return false;
}

bool ARFXreader::doEndElement(const ARFelement& Element)
{
   if (pCurrent == &Root || pCurrent->name != Element.name ||
       pCurrent->attribute.name != Element.attribute.name)
      return false;
   ARFXnode* pParent = pCurrent->parent;
   // A finished element is dropped from the tree: it can never match again, and later scans
   // of its siblings do not pass over it.
   for (auto Child = pParent->children.begin(); Child != pParent->children.end(); ++Child)
   {
      if (&*Child == pCurrent)
      {
         pParent->children.erase(Child);
         break;
      }
   }
   pCurrent = pParent;
   return true;
}

bool ARFXreader::doReadProperty(ARFproperty& Property)
{
   for (auto Child = pCurrent->children.begin(); Child != pCurrent->children.end(); ++Child)
   {
      if (Child->name == Property.name && Child->attribute.name.size() == 0)
      {
         Property.value = Child->text;
         pCurrent->children.erase(Child);
         return true;
      }
   }
   return false;
}
