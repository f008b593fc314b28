#pragma once
// The interface of the schema formatters (XSD, DTD, BizTalk XDR): each writes a whole
// XMLschema to a stream, with one operation per kind of element, type and node. The two
// dispatch operations choose the operation for an element or a global type.
//
// write is const: the factory's formatters serve every engine and thread at once, so a write
// runs on a formatter of its own, made for the call, whose members hold that call's writer.

class COLostream;
class XMLschema;
class XMLschemaCollection;
class XMLschemaElement;
class XMLschemaEnumeration;
class XMLschemaNamespaceSettings;
class XMLschemaNode;
class XMLschemaReference;
class XMLschemaSequence;
class XMLschemaSimple;
class XMLschemaType;

class XMLschemaFormatter
{
public:
   virtual ~XMLschemaFormatter() = default;
   virtual const char* name() const = 0;
   virtual const char* extension() const = 0; // with its dot
   virtual void write(const XMLschema& Schema, COLostream& Out,
                      const XMLschemaNamespaceSettings& Settings) const = 0;

   virtual void printReference(const XMLschemaReference& Reference, COLostream& Out) = 0;
   virtual void printStringElement(const XMLschemaSimple& Type, const XMLschemaElement& Element,
                                   COLostream& Out) = 0;
   virtual void printIntegerElement(const XMLschemaSimple& Type, const XMLschemaElement& Element,
                                    COLostream& Out) = 0;
   virtual void printDoubleElement(const XMLschemaSimple& Type, const XMLschemaElement& Element,
                                   COLostream& Out) = 0;
   virtual void printDateTimeElement(const XMLschemaSimple& Type, const XMLschemaElement& Element,
                                     COLostream& Out) = 0;
   virtual void printEnumerationElement(const XMLschemaEnumeration& Type,
                                        const XMLschemaElement& Element, COLostream& Out) = 0;
   virtual void printCollectionElement(const XMLschemaCollection& Type,
                                       const XMLschemaElement& Element, COLostream& Out) = 0;
   virtual void printSequence(const XMLschemaSequence& Sequence, COLostream& Out) = 0;
   virtual void printEnumerationType(const XMLschemaEnumeration& Type, COLostream& Out) = 0;
   virtual void printCollectionType(const XMLschemaCollection& Type, COLostream& Out) = 0;

   // Calls the print operation for the element's kind of type.
   void printElement(const XMLschemaElement& Element, COLostream& Out);
   // Calls the print operation for a global collection or enumeration; a simple type
   // writes nothing.
   void printType(const XMLschemaType& Type, COLostream& Out);

protected:
   // Declares the elements inside a sequence, nested sequences included; a node of another kind
   // fails with "Unknown Node", Source named as the place.
   void printRecordDeclarations(const XMLschemaSequence& Sequence, COLostream& Out,
                                const char* Source);
};

// The sequence that a collection's content is.
const XMLschemaSequence& XMLschemaMainSequence(const XMLschemaCollection& Collection);
// The element that a reference node names.
const XMLschemaElement& XMLschemaReferencedElement(const XMLschemaNode& Node);
// The node as an element.
const XMLschemaElement& XMLschemaElementNode(const XMLschemaNode& Node);
