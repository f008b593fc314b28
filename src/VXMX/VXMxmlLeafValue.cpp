#include "VXMxmlLeafValue.h"

#include "../VXM/VXMcompositeGrammar.h"

const VXMdateTimeGrammar* VXMleafDateTimeGrammar(const VXMcompositeGrammar* pOwner, unsigned Index)
{
   while (pOwner != nullptr && Index < pOwner->countOfField() &&
          pOwner->fieldDataType(Index) == VXMcompositeType)
   {
      pOwner = pOwner->fieldCompositeType(Index);
      Index = 0;
   }
   if (pOwner == nullptr || Index >= pOwner->countOfField())
      return nullptr;
   return pOwner->fieldDateTimeGrammar(Index);
}
