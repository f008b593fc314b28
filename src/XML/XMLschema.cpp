#include "XMLschema.h"

#include "../COL/COLerror.h"
#include "../LEG/LEGvector.h"

// The index checks compare an unsigned index with the vector's int size, never negative.
#pragma GCC diagnostic ignored "-Wsign-compare"

class XMLschemaPrivate
{
public:
   LEGvector<XMLschemaPointer<XMLschemaType>> Types;
   LEGvector<XMLschemaPointer<XMLschemaElement>> Elements;
};

XMLschema::XMLschema() : pMember(new XMLschemaPrivate) {}

XMLschema::~XMLschema()
{
   // Elements first: they may refer to the global types.
   while (pMember->Elements.size() > 0)
      pMember->Elements.remove(pMember->Elements.size() - 1);
   while (pMember->Types.size() > 0)
      pMember->Types.remove(pMember->Types.size() - 1);
   delete pMember;
}

void XMLschema::addType(XMLschemaType* Type)
{
   pMember->Types.push_back(XMLschemaPointer<XMLschemaType>(Type, true));
}

unsigned XMLschema::countOfTypes() const
{
   return static_cast<unsigned>(pMember->Types.size());
}

const XMLschemaType* XMLschema::type(unsigned Index) const
{
   COL_PRE(Index < pMember->Types.size());
   return pMember->Types[Index].get();
}

XMLschemaType* XMLschema::type(unsigned Index)
{
   COL_PRE(Index < pMember->Types.size());
   return pMember->Types[Index].get();
}

XMLschemaType* XMLschema::findType(const COLstring& Name) const
{
   for (int i = 0; i < pMember->Types.size(); ++i)
      if (pMember->Types[i]->name() == Name)
         return pMember->Types[i].get();
   return nullptr;
}

void XMLschema::addElement(XMLschemaElement* Element)
{
   pMember->Elements.push_back(XMLschemaPointer<XMLschemaElement>(Element, true));
}

unsigned XMLschema::countOfElements() const
{
   return static_cast<unsigned>(pMember->Elements.size());
}

const XMLschemaElement* XMLschema::element(unsigned Index) const
{
   COL_PRE(Index < pMember->Elements.size());
   return pMember->Elements[Index].get();
}

XMLschemaElement* XMLschema::element(unsigned Index)
{
   COL_PRE(Index < pMember->Elements.size());
   return pMember->Elements[Index].get();
}

XMLschemaElement* XMLschema::findElement(const COLstring& Name) const
{
   for (int i = 0; i < pMember->Elements.size(); ++i)
      if (pMember->Elements[i]->name() == Name)
         return pMember->Elements[i].get();
   return nullptr;
}
