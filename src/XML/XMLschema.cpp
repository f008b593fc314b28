#include "XMLschema.h"

#include "../COL/COLerror.h"
#include "../LEG/LEGvector.h"

#include <string>
#include <unordered_map>

// The index checks compare an unsigned index with the vector's int size, never negative.
#pragma GCC diagnostic ignored "-Wsign-compare"

class XMLschemaPrivate
{
public:
   LEGvector<XMLschemaPointer<XMLschemaType>> Types;
   LEGvector<XMLschemaPointer<XMLschemaElement>> Elements;
   // The index of the first global element of each name. The schema builders look a name up
   // before each element they add, which a scan of the elements made quadratic in their
   // number. An element renamed anywhere makes the index be built again on the next lookup.
   std::unordered_map<std::string, int> FirstOfName;
   unsigned long long IndexedRenames = 0;

   // Names compare as C texts, up to a first null byte.
   static std::string key(const COLstring& Name) { return std::string(Name.c_str()); }

   void index(int Position)
   {
      FirstOfName.emplace(key(Elements[Position]->name()), Position);
   }

   void reindex()
   {
      FirstOfName.clear();
      IndexedRenames = XMLschemaElement::renames();
      for (int i = 0; i < Elements.size(); ++i)
         index(i);
   }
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
   if (pMember->IndexedRenames == XMLschemaElement::renames())
      pMember->index(pMember->Elements.size() - 1);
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
   if (pMember->IndexedRenames != XMLschemaElement::renames())
      pMember->reindex();
   const auto Found = pMember->FirstOfName.find(XMLschemaPrivate::key(Name));
   return Found == pMember->FirstOfName.end() ? nullptr : pMember->Elements[Found->second].get();
}
