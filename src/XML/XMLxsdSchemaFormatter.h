#pragma once
// Writes a schema as a W3C XML Schema (XSD) document.

#include "XMLschemaFormatter.h"

class XMLschemaNode;
class XMLtextWriter;

class XMLxsdSchemaFormatter final : public XMLschemaFormatter
{
public:
   const char* name() const override { return "XSD Schema"; }
   const char* extension() const override { return ".xsd"; }
   // Writes through a formatter of this class made for the call.
   void write(const XMLschema& Schema, COLostream& Out,
              const XMLschemaNamespaceSettings& Settings) const override;

   void printReference(const XMLschemaReference& Reference, COLostream& Out) override;
   void printStringElement(const XMLschemaSimple& Type, const XMLschemaElement& Element,
                           COLostream& Out) override;
   void printIntegerElement(const XMLschemaSimple& Type, const XMLschemaElement& Element,
                            COLostream& Out) override;
   void printDoubleElement(const XMLschemaSimple& Type, const XMLschemaElement& Element,
                           COLostream& Out) override;
   void printDateTimeElement(const XMLschemaSimple& Type, const XMLschemaElement& Element,
                             COLostream& Out) override;
   void printEnumerationElement(const XMLschemaEnumeration& Type, const XMLschemaElement& Element,
                                COLostream& Out) override;
   void printCollectionElement(const XMLschemaCollection& Type, const XMLschemaElement& Element,
                               COLostream& Out) override;
   void printSequence(const XMLschemaSequence& Sequence, COLostream& Out) override;
   void printEnumerationType(const XMLschemaEnumeration& Type, COLostream& Out) override;
   void printCollectionType(const XMLschemaCollection& Type, COLostream& Out) override;

   virtual void printSimpleElement(const char* TypeName, const XMLschemaElement& Element);
   // minOccurs and maxOccurs attributes; nothing for a global element.
   virtual void printOccurs(const XMLschemaNode& Node);

private:
   // The write itself, on the call's own formatter.
   void writeSchema(const XMLschema& Schema, COLostream& Out,
                    const XMLschemaNamespaceSettings& Settings);
   XMLtextWriter* m_pWriter = nullptr; // the writer of the current write call
   bool GlobalElement = false;         // a global element of the schema is being written
};
