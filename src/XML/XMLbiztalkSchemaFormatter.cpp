/*
 * Renders a schema as XDR text: a Schema tag that holds the declarations of the elements, then
 * those that come from the types. The public write hands over to a temporary formatter, and all
 * print methods share that formatter's m_pWriter for the length of the call. Simple elements end
 * in one common method that differs only by data type. Collections first declare their nested
 * elements and then refer to them by name inside groups, so the order of the calls shapes the
 * output.
 */
#include "XMLbiztalkSchemaFormatter.h"

#include "../COL/COLerror.h"
#include "XMLschema.h"
#include "XMLtextWriter.h"

void XMLbiztalkSchemaFormatter::write(const XMLschema& Schema, COLostream& Out,
                                      const XMLschemaNamespaceSettings& Settings) const
{
   // This method is const, while printing has to set m_pWriter. A local formatter carries that
   // state, so the object itself stays unchanged and two calls on it share no writer.
   XMLbiztalkSchemaFormatter Call;
   Call.writeSchema(Schema, Out, Settings);
}

// The namespace settings are not used: the three namespaces declared on the Schema tag are fixed.
void XMLbiztalkSchemaFormatter::writeSchema(const XMLschema& Schema, COLostream& Out,
                                            const XMLschemaNamespaceSettings&)
{
   // The first global element is the root; without one nothing is written.
   if (Schema.countOfElements() == 0)
      throw COLerror("A BizTalk XDR schema is named after its first element, and the schema has "
                     "none: the definition holds no message or segment to describe.",
                     __LINE__, "XMLbiztalkSchemaFormatter", 0x80000100);
   const COLstring RootName = Schema.element(0)->name();
   XMLtextWriter Writer(Out);
   // Writer lives in this stack frame, so m_pWriter may be used only until this method returns.
   // The print methods depend on it and must run inside this call.
   m_pWriter = &Writer;

   Writer.xmlDeclaration();

   Writer.openTag("Schema");
   Writer.attribute("name", RootName.c_str());
   // The prefix b is used here before the attribute that declares it. XML gives the order of
   // attributes no meaning, so the declaration covers the whole tag.
   Writer.attribute("b", "BizTalkServerEditorTool_Version", "1.0");
   Writer.attribute("b", "root_reference", RootName.c_str());
   Writer.attribute("b", "standard", "XML");
   Writer.attribute("xmlns", "urn:schemas-microsoft-com:xml-data");
   Writer.attribute("xmlns", "b", "urn:schemas-microsoft-com:BizTalkServer");
   Writer.attribute("xmlns", "d", "urn:schemas-microsoft-com:datatypes");
   Writer.closeStartTag();
   Writer.openTag("b", "SelectionFields");
   Writer.closeEmptyTag();

   for (unsigned i = 0; i < Schema.countOfElements(); ++i)
      printElement(*Schema.element(i), Out);
   for (unsigned i = 0; i < Schema.countOfTypes(); ++i)
      printType(*Schema.type(i), Out);
   // Closes the Schema tag, which stayed open around all the declarations.
   Writer.endTag();
}

// Declares an element without children. Name "Age" with DataType "int" gives an ElementType with
// name="Age", model="closed", content="textOnly" and d:type="int"; the prefix d is declared on the
// Schema tag.
void XMLbiztalkSchemaFormatter::printTextElement(const XMLschemaElement& Element,
                                                 const char* DataType)
{
   m_pWriter->openTag("ElementType");
   m_pWriter->attribute("name", Element.name().c_str());
   m_pWriter->attribute("model", "closed");
   m_pWriter->attribute("content", "textOnly");
   m_pWriter->attribute("d", "type", DataType);
   m_pWriter->closeStartTag();
   m_pWriter->openTag("b", "FieldInfo");
   m_pWriter->closeEmptyTag();
   // closeEmptyTag ended only FieldInfo; this ends the ElementType.
   m_pWriter->endTag();
}

// Nothing is declared for a reference here; printSequence looks up the referenced element and
// writes its name.
void XMLbiztalkSchemaFormatter::printReference(const XMLschemaReference&, COLostream&) {}

void XMLbiztalkSchemaFormatter::printStringElement(const XMLschemaSimple&,
                                                   const XMLschemaElement& Element, COLostream&)
{
   printTextElement(Element, "string");
}

void XMLbiztalkSchemaFormatter::printIntegerElement(const XMLschemaSimple&,
                                                    const XMLschemaElement& Element, COLostream&)
{
   printTextElement(Element, "int");
}

void XMLbiztalkSchemaFormatter::printDoubleElement(const XMLschemaSimple&,
                                                   const XMLschemaElement& Element, COLostream&)
{
   printTextElement(Element, "double");
}

// XDR's dateTime has no zone, and its dateTime.tz a zone with a colon: the system's date-time
// text (XMLschemaSimple::DateTime) is a string to it.
void XMLbiztalkSchemaFormatter::printDateTimeElement(const XMLschemaSimple&,
                                                     const XMLschemaElement& Element, COLostream&)
{
   printTextElement(Element, "string");
}

void XMLbiztalkSchemaFormatter::printEnumerationElement(const XMLschemaEnumeration&,
                                                        const XMLschemaElement& Element,
                                                        COLostream&)
{
   // The list of permitted values is not carried over: the schema describes the element as a plain
   // string.
   printTextElement(Element, "string");
}

void XMLbiztalkSchemaFormatter::printCollectionElement(const XMLschemaCollection& Type,
                                                       const XMLschemaElement& Element,
                                                       COLostream& Out)
{
   const XMLschemaSequence& Sequence = XMLschemaMainSequence(Type);
   // The nested declarations must be complete before this element's tag is opened, or they would
   // land inside it. An element with a shared type skips them, since printCollectionType writes
   // them for the type; otherwise each user of the type would declare the same names again.
   if (!Element.typeIsShared())
      printRecordDeclarations(Sequence, Out, "XMLbiztalkSchemaFormatter");
   m_pWriter->openTag("ElementType");
   m_pWriter->attribute("name", Element.name().c_str());
   m_pWriter->attribute("model", "closed");
   // Mixed content takes its children in any order.
   m_pWriter->attribute("content", Type.isMixed() ? "mixed" : "eltOnly");
   if (Type.isMixed())
      m_pWriter->attribute("order", "many");
   m_pWriter->closeStartTag();
   m_pWriter->openTag("b", "RecordInfo");
   m_pWriter->closeEmptyTag();
   // The group goes inside the ElementType, after the BizTalk annotation.
   printSequence(Sequence, Out);
   m_pWriter->endTag();
}

// Adds attributes to the tag that is currently open, so it must be called between openTag and
// closeStartTag or closeEmptyTag. Bounds of 0 and XMLschemaUnbounded give minOccurs="0" and
// maxOccurs="*".
void XMLbiztalkSchemaFormatter::printOccurs(const XMLschemaNode& Node)
{
   m_pWriter->attribute("minOccurs", Node.minOccurs);
   if (Node.maxOccurs == XMLschemaUnbounded)
      m_pWriter->attribute("maxOccurs", "*");
   else
      m_pWriter->attribute("maxOccurs", Node.maxOccurs);
}

// Calls itself for nested sequences. A choice between A and B that occurs exactly once gives a
// group with order="one" and both bounds "1", holding one element line for A and one for B.
void XMLbiztalkSchemaFormatter::printSequence(const XMLschemaSequence& Sequence, COLostream& Out)
{
   m_pWriter->openTag("group");
   m_pWriter->attribute("order", Sequence.isChoice() ? "one" : "seq");
   printOccurs(Sequence);
   m_pWriter->closeStartTag();
   for (unsigned i = 0; i < Sequence.countOfNodes(); ++i)
   {
      const XMLschemaNode& Node = *Sequence.node(i);
      const XMLschemaElement* pElement = nullptr;
      switch (Node.nodeType())
      {
      case XMLschemaNode::eSequence:
         printSequence(static_cast<const XMLschemaSequence&>(Node), Out);
         // The nested group has already written its own bounds, so the element line below is
         // skipped.
         continue;
      case XMLschemaNode::eElement:
         pElement = &XMLschemaElementNode(Node);
         break;
      case XMLschemaNode::eReference:
         pElement = &XMLschemaReferencedElement(Node);
         break;
      default:
         throw COLerror("Unknown node type", __LINE__, "XMLbiztalkSchemaFormatter", 0);
      }
      m_pWriter->openTag("element");
      m_pWriter->attribute("type", pElement->name().c_str());
      // The bounds come from Node, not from pElement: a reference keeps its own occurrence limits
      // and takes only the name from the element it refers to.
      printOccurs(Node);
      m_pWriter->closeEmptyTag();
   }
   m_pWriter->endTag();
}

// Empty because elements with an enumeration are declared as strings and refer to no type.
void XMLbiztalkSchemaFormatter::printEnumerationType(const XMLschemaEnumeration&, COLostream&) {}

// A type gets no declaration under its own name, only those of the elements nested in it. Elements
// that share the type then name these in their groups.
void XMLbiztalkSchemaFormatter::printCollectionType(const XMLschemaCollection& Type,
                                                    COLostream& Out)
{
   printRecordDeclarations(XMLschemaMainSequence(Type), Out, "XMLbiztalkSchemaFormatter");
}
