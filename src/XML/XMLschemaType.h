#pragma once
// Types of the schema model: the four built-in simple types, enumerations of allowed
// values, and collections (a sequence of nodes).

#include "../COL/COLstring.h"
#include "XMLschemaNode.h"

class XMLschemaEnumerationPrivate;
class XMLschemaCollectionPrivate;

class XMLschemaType
{
public:
   enum ETypeKind
   {
      eSimple = 0,
      eEnumeration = 1,
      eCollection = 2
   };

   explicit XMLschemaType(const COLstring& Name) : m_Name(Name) {}
   virtual ~XMLschemaType() = default;
   XMLschemaType(const XMLschemaType&) = delete;
   XMLschemaType& operator=(const XMLschemaType&) = delete;
   virtual ETypeKind typeKind() const = 0;
   virtual const COLstring& name() const;

private:
   COLstring m_Name;
};

class XMLschemaSimple : public XMLschemaType
{
public:
   enum EBuiltIn
   {
      eString = 0,
      eInteger = 1,
      eDouble = 2,
      eDateTime = 3
   };

   explicit XMLschemaSimple(EBuiltIn Kind) : XMLschemaType(COLstring()), m_Kind(Kind) {}
   ETypeKind typeKind() const override { return eSimple; }
   EBuiltIn builtInKind() const { return m_Kind; }

   // The built-in types, shared by every schema (elements point at them with SharedType set).
   // DateTime is the date-time text of the system's XML: YYYY-MM-DDThh:mm:ss, then a zone
   // +hhmm or -hhmm when the value has one (DateTimePattern, as an XSD pattern).
   static XMLschemaSimple String;
   static XMLschemaSimple Integer;
   static XMLschemaSimple Double;
   static XMLschemaSimple DateTime;
   static const char* const DateTimePattern;

private:
   EBuiltIn m_Kind;
};

class XMLschemaEnumeration : public XMLschemaType
{
public:
   XMLschemaEnumeration();
   explicit XMLschemaEnumeration(const COLstring& Name);
   ~XMLschemaEnumeration() override;
   ETypeKind typeKind() const override { return eEnumeration; }

   void addValue(const COLstring& Value);
   unsigned countOfValues() const;
   const COLstring& value(unsigned EnumIndex) const;
   COLstring& value(unsigned EnumIndex);

private:
   XMLschemaEnumerationPrivate* pMember;
};

class XMLschemaCollection : public XMLschemaType
{
public:
   // Without a name the type is anonymous. Both create the main sequence.
   XMLschemaCollection();
   explicit XMLschemaCollection(const COLstring& Name);
   ~XMLschemaCollection() override;
   ETypeKind typeKind() const override { return eCollection; }

   const XMLschemaNode& mainNode() const;
   XMLschemaNode& mainNode();
   unsigned countOfNodes() const;
   // Append to the main sequence, which takes ownership.
   void addElement(XMLschemaElement* Element);
   void addSequence(XMLschemaSequence* Sequence);
   void addReference(XMLschemaReference* Reference);
   void addNode(XMLschemaNode* Node);
   // Mixed content: the element holds text where its children are left out.
   bool isMixed() const;
   void setMixed(bool Mixed);

private:
   XMLschemaCollectionPrivate* pMember;
};
