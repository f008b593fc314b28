/*
 * Holds the data behind schema elements and sequences, and settles who deletes what. An element
 * deletes its type if it owns it; a sequence keeps its nodes in owning pairs, so deleting a
 * sequence deletes the nodes it owns, nested ones included. Renames are counted across all
 * elements so that name indexes can tell when they are out of date.
 */
#include "XMLschemaNode.h"

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGvector.h"
#include "XMLschemaType.h"

#include <atomic>

// The index checks compare an unsigned index with the vector's int size, never negative.
#pragma GCC diagnostic ignored "-Wsign-compare"

class XMLschemaElementPrivate
{
public:
   COLstring Name;
   bool OwnsType;
   XMLschemaType* pType;
};

XMLschemaElement::XMLschemaElement(const COLstring& Name, XMLschemaType* Type, bool SharedType)
    : pMember(new XMLschemaElementPrivate{Name, !SharedType, Type})
{
}

XMLschemaElement::~XMLschemaElement()
{
   if (pMember->OwnsType)
      delete pMember->pType;
   delete pMember;
}

const COLstring& XMLschemaElement::name() const
{
   return pMember->Name;
}
namespace
{
std::atomic<unsigned long long> ElementRenames{0};
}

void XMLschemaElement::setName(const COLstring& Name)
{
   pMember->Name = Name;
   // Counted even when the new name equals the old one. Relaxed order makes the count itself
   // atomic but does not order access to the names between threads.
   ElementRenames.fetch_add(1, std::memory_order_relaxed);
}

unsigned long long XMLschemaElement::renames()
{
   return ElementRenames.load(std::memory_order_relaxed);
}
XMLschemaType* XMLschemaElement::type() const
{
   return pMember->pType;
}
bool XMLschemaElement::typeIsShared() const
{
   return !pMember->OwnsType;
}

void XMLschemaElement::setType(XMLschemaType* Type, bool SharedType)
{
   // Passing the type already held must not delete it, as it is stored again below; such a call
   // changes just the ownership.
   if (pMember->OwnsType && pMember->pType != Type)
      delete pMember->pType;
   pMember->pType = Type;
   pMember->OwnsType = !SharedType;
}

class XMLschemaSequencePrivate
{
public:
   LEGvector<XMLschemaPointer<XMLschemaNode>> Nodes;
   bool Choice = false;
};

XMLschemaSequence::XMLschemaSequence() : pMember(new XMLschemaSequencePrivate) {}
XMLschemaSequence::~XMLschemaSequence()
{
   delete pMember;
}

void XMLschemaSequence::setChoice(bool Choice)
{
   pMember->Choice = Choice;
}

bool XMLschemaSequence::isChoice() const
{
   return pMember->Choice;
}

void XMLschemaSequence::addNode(XMLschemaPointer<XMLschemaNode>& Node)
{
   // Copying the pair clears the ownership flag of the caller's Node, which still points at the
   // object but no longer deletes it.
   pMember->Nodes.push_back(Node);
}

void XMLschemaSequence::takeNodes(std::vector<XMLschemaPointer<XMLschemaNode>>& Nodes)
{
   // Each copy takes the ownership along, so the clear() below drops pairs that own nothing and
   // deletes no node.
   for (XMLschemaPointer<XMLschemaNode>& Node : pMember->Nodes)
      Nodes.push_back(Node);
   pMember->Nodes.clear();
}

unsigned XMLschemaSequence::countOfNodes() const
{
   return static_cast<unsigned>(pMember->Nodes.size());
}

const XMLschemaNode* XMLschemaSequence::node(unsigned NodeIndex) const
{
   // An empty sequence has no valid index, so callers go by countOfNodes() first.
   COL_PRE_AT("XMLschemaSequence", NodeIndex < pMember->Nodes.size());
   return pMember->Nodes[NodeIndex].get();
}

XMLschemaNode* XMLschemaSequence::node(unsigned NodeIndex)
{
   COL_PRE_AT("XMLschemaSequence", NodeIndex < pMember->Nodes.size());
   return pMember->Nodes[NodeIndex].get();
}
