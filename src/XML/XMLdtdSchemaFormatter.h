#pragma once
// Writes a schema as DTD element declarations, one per line: every element becomes one
// declaration, a collection's sequence its content model. A DTD declares each name once, where
// a schema may give one name two contents (a local element of the same name in two places):
// such a name is declared once, with a content that takes the children of all of them in any
// order.

#include "XMLschemaFormatter.h"

class XMLdtdSchemaFormatter final : public XMLschemaFormatter
{
public:
   const char* name() const override { return "DTD Schema"; }
   const char* extension() const override { return ".dtd"; }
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
   // The content model: the nodes with their occurrence marks, separated by ", ".
   void printSequence(const XMLschemaSequence& Sequence, COLostream& Out) override;
   void printEnumerationType(const XMLschemaEnumeration& Type, COLostream& Out) override;
   void printCollectionType(const XMLschemaCollection& Type, COLostream& Out) override;

private:
   // The write itself, on the call's own formatter.
   void writeSchema(const XMLschema& Schema, COLostream& Out,
                    const XMLschemaNamespaceSettings& Settings);
   void printSimpleDeclaration(const XMLschemaElement& Element, COLostream& Out);

   // The declarations gathered while a schema is written.
   class Declarations;
   Declarations* m_pDeclarations = nullptr;
};
