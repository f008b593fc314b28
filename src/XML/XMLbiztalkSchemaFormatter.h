#pragma once
// Writes a schema as an XML-Data Reduced (XDR) schema with Microsoft BizTalk Server
// annotations. Every element becomes one global ElementType; nested elements are declared
// before the element that contains them.

#include "XMLschemaFormatter.h"

class XMLschemaNode;
class XMLtextWriter;

class XMLbiztalkSchemaFormatter final : public XMLschemaFormatter
{
public:
   const char* name() const override { return "Microsoft Biztalk XML Schema"; }
   const char* extension() const override { return ".xml"; }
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
   // A group of element lines with the sequence's occurrence bounds.
   void printSequence(const XMLschemaSequence& Sequence, COLostream& Out) override;
   void printEnumerationType(const XMLschemaEnumeration& Type, COLostream& Out) override;
   void printCollectionType(const XMLschemaCollection& Type, COLostream& Out) override;

private:
   // The write itself, on the call's own formatter.
   void writeSchema(const XMLschema& Schema, COLostream& Out,
                    const XMLschemaNamespaceSettings& Settings);
   void printTextElement(const XMLschemaElement& Element, const char* DataType);
   void printOccurs(const XMLschemaNode& Node);
   XMLtextWriter* m_pWriter = nullptr; // the writer of the current write call
};
