/*
 * Routes each element and type of a schema to the print operation that a concrete formatter
 * supplies for its kind. printElement decides by kind of type and, for simple types, by built-in
 * kind as well; printType does the same for global types. printRecordDeclarations walks a sequence
 * and feeds its nodes to printElement and printReference. The free functions turn general nodes
 * and collections into the concrete class a caller needs, checking the kind first.
 */
#include "XMLschemaFormatter.h"

#include "../COL/COLerror.h"
#include "XMLschema.h"

void XMLschemaFormatter::printElement(const XMLschemaElement& Element, COLostream& Out)
{
   // The type is dereferenced at once, so an element must have been given one before it is
   // printed.
   const XMLschemaType& Type = *Element.type();
   switch (Type.typeKind())
   {
   case XMLschemaType::eCollection:
      printCollectionElement(static_cast<const XMLschemaCollection&>(Type), Element, Out);
      // Collections and enumerations are finished here; a simple type leaves the switch to be
      // divided further by its built-in kind.
      return;
   case XMLschemaType::eEnumeration:
      printEnumerationElement(static_cast<const XMLschemaEnumeration&>(Type), Element, Out);
      return;
   case XMLschemaType::eSimple:
      break;
   }
   const XMLschemaSimple* pSimple = dynamic_cast<const XMLschemaSimple*>(&Type);
   COL_PRE(pSimple);
   switch (pSimple->builtInKind())
   {
   case XMLschemaSimple::eString:
      printStringElement(*pSimple, Element, Out);
      break;
   case XMLschemaSimple::eInteger:
      printIntegerElement(*pSimple, Element, Out);
      break;
   case XMLschemaSimple::eDouble:
      printDoubleElement(*pSimple, Element, Out);
      break;
   case XMLschemaSimple::eDateTime:
      printDateTimeElement(*pSimple, Element, Out);
      break;
   }
}

void XMLschemaFormatter::printType(const XMLschemaType& Type, COLostream& Out)
{
   switch (Type.typeKind())
   {
   case XMLschemaType::eCollection:
      printCollectionType(static_cast<const XMLschemaCollection&>(Type), Out);
      break;
   case XMLschemaType::eEnumeration:
      printEnumerationType(static_cast<const XMLschemaEnumeration&>(Type), Out);
      break;
   case XMLschemaType::eSimple:
      break;
   }
}

const XMLschemaSequence& XMLschemaMainSequence(const XMLschemaCollection& Collection)
{
   const XMLschemaNode& MainNode = Collection.mainNode();
   // The check has to come before the static_cast, which does not test the node's class itself.
   COL_PRE(MainNode.nodeType() == XMLschemaNode::eSequence);
   return static_cast<const XMLschemaSequence&>(MainNode);
}

const XMLschemaElement& XMLschemaReferencedElement(const XMLschemaNode& Node)
{
   // For a node of another kind the cast yields null, which the precondition then catches before
   // the dereference.
   const XMLschemaReference* pReference = dynamic_cast<const XMLschemaReference*>(&Node);
   COL_PRE(pReference);
   return *pReference->element();
}

const XMLschemaElement& XMLschemaElementNode(const XMLschemaNode& Node)
{
   const XMLschemaElement* pElementToPrint = dynamic_cast<const XMLschemaElement*>(&Node);
   COL_PRE(pElementToPrint);
   return *pElementToPrint;
}

void XMLschemaFormatter::printRecordDeclarations(const XMLschemaSequence& Sequence,
                                                 COLostream& Out, const char* Source)
{
   // Nested sequences are flattened in document order: (A, (B, C)) declares A, B, then C.
   // Occurrence limits and the choice flag play no part here, and an element listed twice is
   // passed on twice.
   for (unsigned i = 0; i < Sequence.countOfNodes(); ++i)
   {
      const XMLschemaNode& Node = *Sequence.node(i);
      switch (Node.nodeType())
      {
      case XMLschemaNode::eElement:
         printElement(XMLschemaElementNode(Node), Out);
         break;
      case XMLschemaNode::eReference:
         printReference(static_cast<const XMLschemaReference&>(Node), Out);
         break;
      case XMLschemaNode::eSequence:
         printRecordDeclarations(static_cast<const XMLschemaSequence&>(Node), Out, Source);
         break;
      default:
         // The three node kinds are handled above, so this is reached when a new kind is added
         // without a case here.
         throw COLerror("Unknown Node", __LINE__, Source, 0);
      }
   }
}
