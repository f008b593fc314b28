#include "VXMsimpleComposite.h"

#include "VXMcompositeGrammar.h"
#include "VXMcompositeNesting.h"
#include "VXMdataType.h"

bool VXMisSimpleComposite(const VXMcompositeGrammar* pType)
{
   // A loaded definition may nest a composite in its own only sub-field: the walk gives up
   // after as many steps as a walk nests composites.
   for (unsigned Steps = 0; pType != nullptr; ++Steps)
   {
      if (pType->countOfField() == 0)
         return true;
      if (pType->countOfField() > 1)
         return false;
      if (pType->fieldDataType(0) != VXMcompositeType || Steps > VXMmaximumCompositeNesting)
         return true;
      pType = pType->fieldCompositeType(0);
   }
   return true;
}
