#include "TREinstanceTasks.h"

#include "TREinstanceComplex.h"
#include "TREreferenceStep.h"
#include "TRErootInstance.h"

bool TREinstanceTaskIdList::enterComplexPair(TREinstance& Source, TREinstance& Copy,
                                             TREinstanceIterationParameters&)
{
   TREinstanceComplex& S = static_cast<TREinstanceComplex&>(Source);
   TREinstanceComplex& C = static_cast<TREinstanceComplex&>(Copy);
   if (S.objectId() == 0 || !C.hasType())
      return true;
   C.assignObjectId();
   Ids[C.type()->name()][S.objectId()] = C.objectId();
   return true;
}

bool TREinstanceTaskFixIds::enterComplex(TREinstance& Instance, TREinstanceIterationParameters&)
{
   TREinstanceComplex& Complex = static_cast<TREinstanceComplex&>(Instance);
   if (!Complex.hasType() || Complex.type()->name() != std::string("ReferenceStepId"))
      return true;
   TREreferenceStepId Step;
   Step.attachInstance(&Complex);
   auto Type = Ids.find(Step.TypeName.get().c_str());
   if (Type == Ids.end())
      return true;
   uint32_t Id = Step.ObjectId.get();
   // A chain ends at an id without entry; a loop of entries ends where it started.
   for (size_t Steps = 0; Steps <= Type->second.size(); ++Steps)
   {
      auto Found = Type->second.find(Id);
      if (Found == Type->second.end())
         break;
      Id = Found->second;
      if (!FollowChains)
         break;
   }
   if (Id != Step.ObjectId.get())
      Step.ObjectId.set(Id);
   return true;
}

void TREfixCopiedIds(TREinstanceComplex& Source, TREinstanceComplex& Copy)
{
   TREinstanceTaskIdList List;
   TREinstanceIterationDepthFirstPair Pairs;
   Pairs.iterate(Source, Copy, List);
   if (Copy.root() == nullptr)
      return;
   TREinstanceTaskFixIds Fix(List.Ids);
   TREinstanceIterationDepthFirst Walk;
   Walk.iterate(Copy.root()->instance(), Fix);
}
