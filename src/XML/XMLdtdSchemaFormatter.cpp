#include "XMLdtdSchemaFormatter.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "XMLschema.h"
#include "XMLtextWriter.h"

namespace
{
// "?", "*", "+" or nothing, from the node's occurrence bounds.
const char* occurrenceMark(const XMLschemaNode& Node)
{
   if (Node.minOccurs != 0)
      return Node.maxOccurs < 2 ? "" : "+";
   return Node.maxOccurs == 1 ? "?" : "*";
}

const XMLschemaSequence& mainSequence(const XMLschemaCollection& Collection)
{
   const XMLschemaNode& MainNode = Collection.mainNode();
   COL_PRE(MainNode.nodeType() == XMLschemaNode::eSequence);
   return static_cast<const XMLschemaSequence&>(MainNode);
}

const XMLschemaElement& referencedElement(const XMLschemaNode& Node)
{
   const XMLschemaReference* pReference = dynamic_cast<const XMLschemaReference*>(&Node);
   COL_PRE(pReference);
   return *pReference->element();
}

const XMLschemaElement& elementNode(const XMLschemaNode& Node)
{
   const XMLschemaElement* pElementToPrint = dynamic_cast<const XMLschemaElement*>(&Node);
   COL_PRE(pElementToPrint);
   return *pElementToPrint;
}
} // namespace

void XMLdtdSchemaFormatter::write(const XMLschema& Schema, COLostream& Out,
                                  const XMLschemaNamespaceSettings&)
{
   for (unsigned i = 0; i < Schema.countOfElements(); ++i)
      printElement(*Schema.element(i), Out);
   for (unsigned i = 0; i < Schema.countOfTypes(); ++i)
      printType(*Schema.type(i), Out);
}

void XMLdtdSchemaFormatter::printSimpleDeclaration(const XMLschemaElement& Element, COLostream& Out)
{
   XMLtextWriter Writer(Out);
   Writer.declaration("ELEMENT");
   Out << " " << Element.name() << " (#PCDATA)";
   Writer.closeStartTag();
}

void XMLdtdSchemaFormatter::printReference(const XMLschemaReference&, COLostream&) {}

void XMLdtdSchemaFormatter::printStringElement(const XMLschemaSimple&,
                                               const XMLschemaElement& Element, COLostream& Out)
{
   printSimpleDeclaration(Element, Out);
}

void XMLdtdSchemaFormatter::printIntegerElement(const XMLschemaSimple&,
                                                const XMLschemaElement& Element, COLostream& Out)
{
   printSimpleDeclaration(Element, Out);
}

void XMLdtdSchemaFormatter::printDoubleElement(const XMLschemaSimple&,
                                               const XMLschemaElement& Element, COLostream& Out)
{
   printSimpleDeclaration(Element, Out);
}

void XMLdtdSchemaFormatter::printDateTimeElement(const XMLschemaSimple&,
                                                 const XMLschemaElement& Element, COLostream& Out)
{
   printSimpleDeclaration(Element, Out);
}

void XMLdtdSchemaFormatter::printEnumerationElement(const XMLschemaEnumeration&,
                                                    const XMLschemaElement& Element,
                                                    COLostream& Out)
{
   printSimpleDeclaration(Element, Out);
}

void XMLdtdSchemaFormatter::printCollectionElement(const XMLschemaCollection& Type,
                                                   const XMLschemaElement& Element, COLostream& Out)
{
   const XMLschemaSequence& Sequence = mainSequence(Type);
   {
      XMLtextWriter Writer(Out);
      Writer.declaration("ELEMENT");
      Out << " " << Element.name() << " (";
      printSequence(Sequence, Out);
      Out << ")";
      Writer.closeStartTag();
   }
   // The containing element is declared before its children.
   if (!Element.typeIsShared())
      printRecordDeclarations(Sequence, Out);
}

void XMLdtdSchemaFormatter::printSequence(const XMLschemaSequence& Sequence, COLostream& Out)
{
   for (unsigned i = 0; i < Sequence.countOfNodes(); ++i)
   {
      if (i > 0)
         Out << ", ";
      const XMLschemaNode& Node = *Sequence.node(i);
      switch (Node.nodeType())
      {
      case XMLschemaNode::eElement:
         Out << elementNode(Node).name() << occurrenceMark(Node);
         break;
      case XMLschemaNode::eReference:
         Out << referencedElement(Node).name() << occurrenceMark(Node);
         break;
      case XMLschemaNode::eSequence:
         Out << " (";
         printSequence(static_cast<const XMLschemaSequence&>(Node), Out);
         Out << ")" << occurrenceMark(Node);
         break;
      default:
         throw COLerror("Unknown Nodes", __LINE__, "XMLdtdSchemaFormatter", 0);
      }
   }
}

void XMLdtdSchemaFormatter::printEnumerationType(const XMLschemaEnumeration&, COLostream&) {}

void XMLdtdSchemaFormatter::printCollectionType(const XMLschemaCollection& Type, COLostream& Out)
{
   printRecordDeclarations(mainSequence(Type), Out);
}

void XMLdtdSchemaFormatter::printRecordDeclarations(const XMLschemaSequence& Sequence,
                                                    COLostream& Out)
{
   for (unsigned i = 0; i < Sequence.countOfNodes(); ++i)
   {
      const XMLschemaNode& Node = *Sequence.node(i);
      switch (Node.nodeType())
      {
      case XMLschemaNode::eElement:
         printElement(elementNode(Node), Out);
         break;
      case XMLschemaNode::eReference:
         printReference(static_cast<const XMLschemaReference&>(Node), Out);
         break;
      case XMLschemaNode::eSequence:
         printRecordDeclarations(static_cast<const XMLschemaSequence&>(Node), Out);
         break;
      default:
         throw COLerror("Unknown Node", __LINE__, "XMLdtdSchemaFormatter", 0);
      }
   }
}
