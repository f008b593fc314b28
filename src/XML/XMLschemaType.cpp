/*
 * Implements the types of the schema model: the shared built-in simple types, enumerations as
 * ordered lists of values, and collections as a wrapper around one main sequence. Each add
 * operation of a collection ends in addNode, which passes the node and its ownership to that
 * sequence. Deleting a collection therefore deletes the main sequence and the nodes it owns.
 */
#include "XMLschemaType.h"

#include "../COL/COLerror.h"
#include "../LEG/LEGvector.h"

// The index checks compare an unsigned index with the vector's int size, never negative.
#pragma GCC diagnostic ignored "-Wsign-compare"

const COLstring& XMLschemaType::name() const
{
   return m_Name;
}

// Built at start-up in this order and destroyed at exit.
XMLschemaSimple XMLschemaSimple::String(XMLschemaSimple::eString);
XMLschemaSimple XMLschemaSimple::Integer(XMLschemaSimple::eInteger);
XMLschemaSimple XMLschemaSimple::Double(XMLschemaSimple::eDouble);
XMLschemaSimple XMLschemaSimple::DateTime(XMLschemaSimple::eDateTime);
// Matches 2024-01-31T08:05:00 and 2024-01-31T08:05:00-0500, but not a zone written as Z or -05:00,
// nor fractions of a second. It checks digits, not ranges, so month 13 passes.
const char* const XMLschemaSimple::DateTimePattern =
    "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}([+\\-][0-9]{4})?";

class XMLschemaEnumerationPrivate
{
public:
   LEGvector<COLstring> Enumeration;
};

XMLschemaEnumeration::XMLschemaEnumeration()
    : XMLschemaType(COLstring()), pMember(new XMLschemaEnumerationPrivate)
{
}

XMLschemaEnumeration::XMLschemaEnumeration(const COLstring& Name)
    : XMLschemaType(Name), pMember(new XMLschemaEnumerationPrivate)
{
}

XMLschemaEnumeration::~XMLschemaEnumeration()
{
   delete pMember;
}

void XMLschemaEnumeration::addValue(const COLstring& Value)
{
   // Values keep the order in which they are added, and duplicates are kept too.
   pMember->Enumeration.push_back(Value);
}

unsigned XMLschemaEnumeration::countOfValues() const
{
   return static_cast<unsigned>(pMember->Enumeration.size());
}

const COLstring& XMLschemaEnumeration::value(unsigned EnumIndex) const
{
   COL_PRE(EnumIndex < pMember->Enumeration.size());
   return pMember->Enumeration[EnumIndex];
}

// The reference leads into the stored list, so assigning to it changes the enumeration itself.
COLstring& XMLschemaEnumeration::value(unsigned EnumIndex)
{
   COL_PRE(EnumIndex < pMember->Enumeration.size());
   return pMember->Enumeration[EnumIndex];
}

class XMLschemaCollectionPrivate
{
public:
   // The main node is a sequence from the start and is not replaced afterwards; countOfNodes()
   // relies on this when it casts without a check.
   XMLschemaCollectionPrivate() : MainNode(new XMLschemaSequence) {}
   virtual ~XMLschemaCollectionPrivate() { delete MainNode; }
   XMLschemaNode* MainNode;
   bool Mixed = false;
};

XMLschemaCollection::XMLschemaCollection()
    : XMLschemaType(COLstring()), pMember(new XMLschemaCollectionPrivate)
{
}

XMLschemaCollection::XMLschemaCollection(const COLstring& Name)
    : XMLschemaType(Name), pMember(new XMLschemaCollectionPrivate)
{
}

XMLschemaCollection::~XMLschemaCollection()
{
   delete pMember;
}

const XMLschemaNode& XMLschemaCollection::mainNode() const
{
   return *pMember->MainNode;
}
XMLschemaNode& XMLschemaCollection::mainNode()
{
   return *pMember->MainNode;
}

bool XMLschemaCollection::isMixed() const
{
   return pMember->Mixed;
}
void XMLschemaCollection::setMixed(bool Mixed)
{
   pMember->Mixed = Mixed;
}

unsigned XMLschemaCollection::countOfNodes() const
{
   return static_cast<const XMLschemaSequence*>(pMember->MainNode)->countOfNodes();
}

void XMLschemaCollection::addNode(XMLschemaNode* Node)
{
   COL_PRE(pMember->MainNode->nodeType() == XMLschemaNode::eSequence);
   // The node must come from new and must not be added twice, because this pair claims it. The
   // append moves the claim to the sequence; if the pair still holds it when the scope ends, the
   // node is deleted here.
   XMLschemaPointer<XMLschemaNode> Owned(Node, true);
   static_cast<XMLschemaSequence*>(pMember->MainNode)->addNode(Owned);
}

void XMLschemaCollection::addElement(XMLschemaElement* Element)
{
   addNode(Element);
}
void XMLschemaCollection::addSequence(XMLschemaSequence* Sequence)
{
   addNode(Sequence);
}
void XMLschemaCollection::addReference(XMLschemaReference* Reference)
{
   // The sequence owns the reference node, but not the element the reference names.
   addNode(Reference);
}
