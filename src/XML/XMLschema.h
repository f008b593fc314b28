#pragma once
// An in-memory schema, independent of any schema notation: global named types and global
// elements, in the order they were added (the order formatters write them). It owns what is
// added to it.

#include "XMLschemaNode.h"
#include "XMLschemaType.h"

class XMLschemaPrivate;

class XMLschema
{
public:
   XMLschema();
   virtual ~XMLschema();
   XMLschema(const XMLschema&) = delete;
   XMLschema& operator=(const XMLschema&) = delete;

   void addType(XMLschemaType* Type);
   unsigned countOfTypes() const;
   const XMLschemaType* type(unsigned Index) const;
   XMLschemaType* type(unsigned Index);
   // The first type of that name, or null.
   XMLschemaType* findType(const COLstring& Name) const;

   void addElement(XMLschemaElement* Element);
   unsigned countOfElements() const;
   const XMLschemaElement* element(unsigned Index) const;
   XMLschemaElement* element(unsigned Index);
   // The first global element of that name, or null.
   XMLschemaElement* findElement(const COLstring& Name) const;

private:
   XMLschemaPrivate* pMember;
};

// Namespace attributes of an XSD schema's root element; empty ones are not written.
class XMLschemaNamespaceSettings
{
public:
   void setXmlNamespace(const char* Text) { m_XmlNamespace = Text; }
   void setTargetNamespace(const char* Text) { m_TargetNamespace = Text; }
   void setElementFormDefault(const char* Text) { m_ElementFormDefault = Text; }
   const COLstring& xmlNamespace() const { return m_XmlNamespace; }
   const COLstring& targetNamespace() const { return m_TargetNamespace; }
   const COLstring& elementFormDefault() const { return m_ElementFormDefault; }

private:
   COLstring m_XmlNamespace;
   COLstring m_TargetNamespace;
   COLstring m_ElementFormDefault;
};
