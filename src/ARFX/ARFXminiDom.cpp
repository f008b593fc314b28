#include "ARFXminiDom.h"

#include "ARFXnode.h"

#include "../COL/COLerror.h"
#include "../XML/XMLnesting.h"

void ARFXminiDom::parse(const char* pText, int32_t Size, ARFXnode& Root)
{
   pCurrent = &Root;
   Depth = 0;
   Text.clear();
   XMLexpatAnsiParser::parse(COLstring(pText, Size));
   pCurrent = nullptr;
}

void ARFXminiDom::startElement(const char* Name, const char** Attributes)
{
   ARFattribute Attribute;
   if (Attributes && Attributes[0])
   {
      Attribute.name = Attributes[0];
      Attribute.value = Attributes[1];
   }
   if (++Depth > ARFXmaximumDepth)
      throw XMLnestedTooDeepError(ARFXmaximumDepth, currentLineNumber(), currentColumnNumber());
   Text.clear();
   pCurrent->children.emplace_back(COLstring(Name), Attribute, pCurrent);
   pCurrent = &pCurrent->children.back();
}

void ARFXminiDom::endElement(const char*)
{
   pCurrent->text = Text;
   pCurrent = pCurrent->parent;
   --Depth;
}

void ARFXminiDom::characterData(const char* Data, int Length)
{
   Text.append(Data, Length);
}
