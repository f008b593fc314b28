#include "XMLschemaFormatter.h"

#include "../COL/COLerror.h"
#include "XMLschema.h"

void XMLschemaFormatter::printElement(const XMLschemaElement& Element, COLostream& Out)
{
   const XMLschemaType& Type = *Element.type();
   switch (Type.typeKind())
   {
   case XMLschemaType::eCollection:
      printCollectionElement(static_cast<const XMLschemaCollection&>(Type), Element, Out);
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
