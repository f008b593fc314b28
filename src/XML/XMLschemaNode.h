#pragma once
// Nodes of the schema model: elements, references to global elements, and sequences.

#include "XMLschemaPointer.h"

#include <vector>

class COLstring;
class XMLschemaType;
class XMLschemaElementPrivate;
class XMLschemaSequencePrivate;

class XMLschemaNode
{
public:
   enum ENodeType
   {
      eElement = 0,
      eReference = 1,
      eSequence = 2
   };

   XMLschemaNode() : minOccurs(1), maxOccurs(1) {}
   virtual ~XMLschemaNode() = default;
   virtual ENodeType nodeType() const = 0;

   unsigned minOccurs;
   unsigned maxOccurs; // XMLschemaUnbounded for no limit
};

// The maxOccurs of a node that may repeat without limit.
const unsigned XMLschemaUnbounded = 0xFFFFFFFFu;

class XMLschemaElement : public XMLschemaNode
{
public:
   // The element owns its type unless SharedType is set (a global named type or a
   // built-in simple type).
   XMLschemaElement(const COLstring& Name, XMLschemaType* Type, bool SharedType);
   ~XMLschemaElement() override;
   XMLschemaElement(const XMLschemaElement&) = delete;
   XMLschemaElement& operator=(const XMLschemaElement&) = delete;
   ENodeType nodeType() const override { return eElement; }

   const COLstring& name() const;
   void setName(const COLstring& Name);
   // How many times any element has been renamed: a schema's index of its global elements by
   // name stands while this stays the same.
   static unsigned long long renames();
   XMLschemaType* type() const;
   bool typeIsShared() const;
   // Gives the element another type; the type it owned is deleted.
   void setType(XMLschemaType* Type, bool SharedType);

private:
   XMLschemaElementPrivate* pMember;
};

class XMLschemaReference : public XMLschemaNode
{
public:
   explicit XMLschemaReference(XMLschemaElement* Element) : m_pElement(Element) {}
   ENodeType nodeType() const override { return eReference; }
   XMLschemaElement* element() const { return m_pElement; }

private:
   XMLschemaElement* m_pElement; // not owned
};

class XMLschemaSequence : public XMLschemaNode
{
public:
   XMLschemaSequence();
   ~XMLschemaSequence() override;
   XMLschemaSequence(const XMLschemaSequence&) = delete;
   XMLschemaSequence& operator=(const XMLschemaSequence&) = delete;
   ENodeType nodeType() const override { return XMLschemaNode::eSequence; }

   // A choice: each occurrence is one of the nodes (xsd:choice, "a | b" in a DTD) rather than
   // all of them in order. Off until set.
   void setChoice(bool Choice);
   bool isChoice() const;

   // Appends the node, taking over its ownership from Node.
   void addNode(XMLschemaPointer<XMLschemaNode>& Node);
   // Appends every node, with its ownership, to Nodes and leaves the sequence empty.
   void takeNodes(std::vector<XMLschemaPointer<XMLschemaNode>>& Nodes);
   unsigned countOfNodes() const;
   const XMLschemaNode* node(unsigned NodeIndex) const;
   XMLschemaNode* node(unsigned NodeIndex);

private:
   XMLschemaSequencePrivate* pMember;
};
