/*
 * Walks a tree of reflected instances depth first and makes each bound member object drop its
 * cached value. Simple, complex and vector instances share one helper, and VTTdetachValues starts
 * the walk.
 */
#include "VTTtreInstanceValueDetacher.h"

#include "TREcppMemberBase.h"
#include "VTTcopy.h"

bool VTTtreInstanceValueDetacher::detach(TREinstance& Instance)
{
   // Only member objects of reflected classes bind themselves to instances.
   if (Instance.boundMember() != nullptr)
      static_cast<TREcppMemberBase*>(Instance.boundMember())->invalidateValue();
   // Also true for an unbound instance, so the walk continues past it.
   return true;
}

bool VTTtreInstanceValueDetacher::visitSimple(TREinstance& Instance, TREinstanceIterationParameters&)
{
   return detach(Instance);
}

bool VTTtreInstanceValueDetacher::enterComplex(TREinstance& Instance, TREinstanceIterationParameters&)
{
   return detach(Instance);
}

bool VTTtreInstanceValueDetacher::enterVector(TREinstance& Instance, TREinstanceIterationParameters&)
{
   return detach(Instance);
}

void VTTdetachValues(TREinstance& Root)
{
   VTTtreInstanceValueDetacher Detacher;
   TREinstanceIterationDepthFirst Walk;
   Walk.iterate(Root, Detacher);
}
