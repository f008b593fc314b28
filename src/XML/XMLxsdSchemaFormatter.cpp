/*
 * Turns a schema into an XSD document by walking its elements and types and writing one tag at a
 * time through an XMLtextWriter. Each write runs on a formatter of its own, which carries two
 * pieces of state: the writer, and whether the element in hand is global. The element methods open
 * an xsd:element tag, add name and occurrence attributes while the start tag is still open, then
 * either name the type or nest it. Collection types lead to sequences, whose nodes lead back to
 * elements, so nested content is written by recursion.
 */
#include "XMLxsdSchemaFormatter.h"

#include "../COL/COLerror.h"
#include "XMLschema.h"
#include "XMLtextWriter.h"

namespace
{
const char XsdPrefix[] = "xsd";
const char XmlSchemaNamespace[] = "http://www.w3.org/2001/XMLSchema";
} // namespace

void XMLxsdSchemaFormatter::write(const XMLschema& Schema, COLostream& Out,
                                  const XMLschemaNamespaceSettings& Settings) const
{
   // The print methods need m_pWriter and GlobalElement, which this const method cannot change on
   // its own object. A local formatter takes the state instead, so nothing of one write carries
   // over into another.
   XMLxsdSchemaFormatter Call;
   Call.writeSchema(Schema, Out, Settings);
}

void XMLxsdSchemaFormatter::writeSchema(const XMLschema& Schema, COLostream& Out,
                                        const XMLschemaNamespaceSettings& Settings)
{
   // m_pWriter points at this local, so the print methods can work only while this call runs.
   XMLtextWriter Writer(Out);
   m_pWriter = &Writer;

   Writer.xmlDeclaration();

   Writer.openTag(XsdPrefix, "schema");
   // An empty setting leaves its attribute out. Shared types and references are written further
   // down without a prefix, so a reader looks their names up in this default namespace.
   if (Settings.xmlNamespace().size() > 0)
      Writer.attribute("xmlns", Settings.xmlNamespace().c_str());
   if (Settings.targetNamespace().size() > 0)
      Writer.attribute("targetNamespace", Settings.targetNamespace().c_str());
   if (Settings.elementFormDefault().size() > 0)
      Writer.attribute("elementFormDefault", Settings.elementFormDefault().c_str());
   // Prefix and name join to xmlns:xsd, the declaration that the xsd: tags and type names such as
   // xsd:string depend on.
   Writer.attribute("xmlns", XsdPrefix, XmlSchemaNamespace);
   Writer.closeStartTag();

   for (unsigned i = 0; i < Schema.countOfElements(); ++i)
   {
      // Set again for each element, as printCollectionElement clears it before writing nested
      // content.
      GlobalElement = true;
      printElement(*Schema.element(i), Out);
   }
   // Types need the flag off: their sequences would fail the precondition in printOccurs, and
   // their elements would lose minOccurs and maxOccurs.
   GlobalElement = false;
   for (unsigned i = 0; i < Schema.countOfTypes(); ++i)
      printType(*Schema.type(i), Out);
   Writer.endTag();
}

// TypeName is written as it is, so the caller supplies the xsd: prefix.
void XMLxsdSchemaFormatter::printSimpleElement(const char* TypeName,
                                               const XMLschemaElement& Element)
{
   m_pWriter->openTag(XsdPrefix, "element");
   m_pWriter->attribute("name", Element.name().c_str());
   m_pWriter->attribute("type", TypeName);
   printOccurs(Element);
   m_pWriter->closeEmptyTag();
}

void XMLxsdSchemaFormatter::printStringElement(const XMLschemaSimple&,
                                               const XMLschemaElement& Element, COLostream&)
{
   printSimpleElement("xsd:string", Element);
}

void XMLxsdSchemaFormatter::printIntegerElement(const XMLschemaSimple&,
                                                const XMLschemaElement& Element, COLostream&)
{
   printSimpleElement("xsd:integer", Element);
}

void XMLxsdSchemaFormatter::printDoubleElement(const XMLschemaSimple&,
                                               const XMLschemaElement& Element, COLostream&)
{
   printSimpleElement("xsd:double", Element);
}

// The date-time text of the system's XML (XMLschemaSimple::DateTime): xsd:dateTime would want
// a colon in the zone.
void XMLxsdSchemaFormatter::printDateTimeElement(const XMLschemaSimple&,
                                                 const XMLschemaElement& Element, COLostream&)
{
   // The element gets an anonymous string type narrowed by a pattern. XSD matches a pattern
   // against the whole value, so extra text around a date-time does not pass.
   m_pWriter->openTag(XsdPrefix, "element");
   m_pWriter->attribute("name", Element.name().c_str());
   printOccurs(Element);
   m_pWriter->closeStartTag();
   m_pWriter->openTag(XsdPrefix, "simpleType");
   m_pWriter->closeStartTag();
   m_pWriter->openTag(XsdPrefix, "restriction");
   m_pWriter->attribute("base", "xsd:string");
   m_pWriter->closeStartTag();
   m_pWriter->openTag(XsdPrefix, "pattern");
   m_pWriter->attribute("value", XMLschemaSimple::DateTimePattern);
   m_pWriter->closeEmptyTag();
   // Closes restriction, simpleType and element, innermost first; pattern was an empty tag and has
   // no end tag.
   m_pWriter->endTag();
   m_pWriter->endTag();
   m_pWriter->endTag();
}

void XMLxsdSchemaFormatter::printEnumerationElement(const XMLschemaEnumeration& Type,
                                                    const XMLschemaElement& Element,
                                                    COLostream& Out)
{
   m_pWriter->openTag(XsdPrefix, "element");
   m_pWriter->attribute("name", Element.name().c_str());
   printOccurs(Element);
   // A type that is not shared is written inside the element; a shared one is referred to by name,
   // while the start tag is still open for attributes.
   if (!Element.typeIsShared())
   {
      m_pWriter->closeStartTag();
      printEnumerationType(Type, Out);
      m_pWriter->endTag();
   }
   else
   {
      m_pWriter->attribute("type", Type.name().c_str());
      m_pWriter->closeEmptyTag();
   }
}

void XMLxsdSchemaFormatter::printCollectionElement(const XMLschemaCollection& Type,
                                                   const XMLschemaElement& Element, COLostream& Out)
{
   m_pWriter->openTag(XsdPrefix, "element");
   m_pWriter->attribute("name", Element.name().c_str());
   printOccurs(Element);
   if (!Element.typeIsShared())
   {
      m_pWriter->closeStartTag();
      // Cleared only after printOccurs has seen the flag for this element. Left on, the sequence
      // inside would fail its precondition and nested elements would be written without their
      // occurrence attributes.
      GlobalElement = false;
      printCollectionType(Type, Out);
      m_pWriter->endTag();
   }
   else
   {
      m_pWriter->attribute("type", Type.name().c_str());
      m_pWriter->closeEmptyTag();
   }
}

void XMLxsdSchemaFormatter::printReference(const XMLschemaReference& Reference, COLostream&)
{
   m_pWriter->openTag(XsdPrefix, "element");
   m_pWriter->attribute("ref", Reference.element()->name().c_str());
   // The occurrence counts are those of the reference, not of the element it names.
   printOccurs(Reference);
   m_pWriter->closeEmptyTag();
}

void XMLxsdSchemaFormatter::printEnumerationType(const XMLschemaEnumeration& Type, COLostream&)
{
   m_pWriter->openTag(XsdPrefix, "simpleType");
   // A type with an empty name is written without the attribute, the XSD form of an anonymous
   // type.
   if (Type.name().size() > 0)
      m_pWriter->attribute("name", Type.name().c_str());
   m_pWriter->closeStartTag();
   m_pWriter->openTag(XsdPrefix, "restriction");
   m_pWriter->attribute("base", "xsd:string");
   m_pWriter->closeStartTag();
   for (unsigned i = 0; i < Type.countOfValues(); ++i)
   {
      m_pWriter->openTag(XsdPrefix, "enumeration");
      m_pWriter->attribute("value", Type.value(i).c_str());
      m_pWriter->closeEmptyTag();
   }
   m_pWriter->endTag();
   m_pWriter->endTag();
}

void XMLxsdSchemaFormatter::printCollectionType(const XMLschemaCollection& Type, COLostream& Out)
{
   m_pWriter->openTag(XsdPrefix, "complexType");
   if (Type.name().size() > 0)
      m_pWriter->attribute("name", Type.name().c_str());
   if (Type.isMixed())
      m_pWriter->attribute("mixed", "true");
   m_pWriter->closeStartTag();
   // The cast below is valid only for an eSequence node.
   if (Type.mainNode().nodeType() != XMLschemaNode::eSequence)
      throw COLerror("Only Sequence Main Nodes supported", __LINE__, "XMLxsdSchemaFormatter", 0);
   printSequence(static_cast<const XMLschemaSequence&>(Type.mainNode()), Out);
   m_pWriter->endTag();
}

void XMLxsdSchemaFormatter::printSequence(const XMLschemaSequence& Sequence, COLostream& Out)
{
   // Sequence and choice share one node kind and differ only in the tag. Either may hold further
   // ones, through the eSequence case below.
   m_pWriter->openTag(XsdPrefix, Sequence.isChoice() ? "choice" : "sequence");
   printOccurs(Sequence);
   m_pWriter->closeStartTag();
   for (unsigned i = 0; i < Sequence.countOfNodes(); ++i)
   {
      const XMLschemaNode& Node = *Sequence.node(i);
      switch (Node.nodeType())
      {
      case XMLschemaNode::eElement:
         printElement(static_cast<const XMLschemaElement&>(Node), Out);
         break;
      case XMLschemaNode::eSequence:
         printSequence(static_cast<const XMLschemaSequence&>(Node), Out);
         break;
      case XMLschemaNode::eReference:
         printReference(static_cast<const XMLschemaReference&>(Node), Out);
         break;
      default:
         throw COLerror("Unknown node type", __LINE__, "XMLxsdSchemaFormatter", 0);
      }
   }
   m_pWriter->endTag();
}

void XMLxsdSchemaFormatter::printOccurs(const XMLschemaNode& Node)
{
   switch (Node.nodeType())
   {
   case XMLschemaNode::eElement:
   case XMLschemaNode::eReference:
      // XSD allows no occurrence attributes on a global element.
      if (GlobalElement)
         return;
      break;
   case XMLschemaNode::eSequence:
      COL_PRE(!GlobalElement);
      break;
   default:
      throw COLerror("Occurs only supported for elements and sequences", __LINE__,
                     "XMLxsdSchemaFormatter", 0);
   }
   // Both counts default to 1 in XSD, so a 1 is left out. Counts of 0 and 1 give only
   // minOccurs="0"; 2 and XMLschemaUnbounded give minOccurs="2" maxOccurs="unbounded".
   if (Node.minOccurs != 1)
      m_pWriter->attribute("minOccurs", Node.minOccurs);
   if (Node.maxOccurs == 1)
      return;
   if (Node.maxOccurs == XMLschemaUnbounded)
      m_pWriter->attribute("maxOccurs", "unbounded");
   else
      m_pWriter->attribute("maxOccurs", Node.maxOccurs);
}
