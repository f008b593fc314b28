/*
 * Keeps references that name an object by numeric id pointing into the right tree after a copy.
 * TREfixCopiedIds first walks source and copy as a pair, gives the copied objects new ids and
 * records old to new under the type name; a second walk rewrites the ids found in that table. The
 * copy-references task needs no table: it finds a target's counterpart by path, or appends a copy
 * of the target where a vector should hold it.
 */
#include "TREinstanceTasks.h"

#include "TREinstanceComplex.h"
#include "TREcppRelationship.h"
#include "TREinstanceVector.h"
#include "TREreferenceStep.h"
#include "TRErootInstance.h"

bool TREinstanceTaskIdList::enterComplexPair(TREinstance& Source, TREinstance& Copy,
                                             TREinstanceIterationParameters&)
{
   TREinstanceComplex& S = static_cast<TREinstanceComplex&>(Source);
   TREinstanceComplex& C = static_cast<TREinstanceComplex&>(Copy);
   // Id 0 means the source has no id, so there is nothing a reference could name and the copy gets
   // no entry in the table.
   if (S.objectId() == 0 || !C.hasType())
      return true;
   C.assignObjectId();
   Ids[C.type()->name()][S.objectId()] = C.objectId();
   return true;
}

void TREinstanceTaskFixIds::remap(TREinstanceComplex& Complex)
{
   if (!Complex.hasType() || Complex.type()->name() != std::string("ReferenceStepId"))
      return;
   TREreferenceStepId Step;
   Step.attachInstance(&Complex);
   auto Type = Ids.find(Step.TypeName.get().c_str());
   if (Type == Ids.end())
      return;
   // With entries 5 to 9 and 9 to 12, id 5 becomes 9 after one lookup, or 12 when FollowChains is
   // set. The loop bound makes a cyclic table finish.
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
   // Writing only a changed id keeps an unmapped step from being touched.
   if (Id != Step.ObjectId.get())
      Step.ObjectId.set(Id);
}

bool TREinstanceTaskFixIds::enterComplex(TREinstance& Instance, TREinstanceIterationParameters&)
{
   TREinstanceComplex& Complex = static_cast<TREinstanceComplex&>(Instance);
   TRErootInstance* pRoot = Complex.root();
   if (!AllVersions || pRoot == nullptr || pRoot->countOfVersion() < 2)
   {
      remap(Complex);
      return true;
   }
   // The step reads and writes the root's current version, so each version is made current in turn
   // and the caller's version is restored afterwards.
   const uint16_t Saved = pRoot->currentVersion();
   bool Seen = false;
   for (uint16_t v = 0; v < pRoot->countOfVersion(); ++v)
   {
      pRoot->setCurrentVersion(v);
      if (Complex.hasType() && Complex.type()->name() == std::string("ReferenceStepId"))
      {
         remap(Complex);
         Seen = true;
      }
   }
   pRoot->setCurrentVersion(Saved);
   if (Seen)
      Complex.compactVersions();
   return true;
}

void TREfixCopiedIds(TREinstanceComplex& Source, TREinstanceComplex& Copy)
{
   TREinstanceTaskIdList List;
   TREinstanceIterationDepthFirstPair Pairs;
   Pairs.iterate(Source, Copy, List);
   if (Copy.root() == nullptr)
      return;
   // This walk starts at the root, not at Copy, so references elsewhere in the tree that hold an
   // old id are redirected too. It must follow the pair walk, which fills the table.
   TREinstanceTaskFixIds Fix(List.Ids);
   TREinstanceIterationDepthFirst Walk;
   Walk.iterate(Copy.root()->instance(), Fix);
}

bool TREinstanceTaskCopyReferences::enterComplexPair(TREinstance& Left, TREinstance& Right,
                                                     TREinstanceIterationParameters&)
{
   TREinstanceComplex& L = static_cast<TREinstanceComplex&>(Left);
   if (!L.hasType() || L.type()->name() != std::string("Reference"))
      return true;
   TREreference Reference;
   Reference.attachInstance(&L);
   if (Reference.Element.size() == 0)
      return true;
   TREreferenceStepId* pStep = dynamic_cast<TREreferenceStepId*>(Reference.Element[0]->Step.tryValue());
   if (pStep == nullptr)
      return true;
   // The id is resolved in the right tree, where it still has its meaning; the left tree may use
   // the same number for another object.
   TREinstance* pTarget = Reference.evaluate(&Right);
   if (pTarget == nullptr || pTarget->parent() == nullptr)
      return true;

   // The same place in the left tree, by member names and identity values.
   TRErootInstance Scratch;
   Scratch.instance().setType(TREtypeComplex::lookup("Reference", &TREreference::create));
   TREcppRelationshipReferenceT<TREcppRelationshipReferenceStepNamed,
                                TREcppRelationshipReferencePathAbsolute>
       Absolute;
   Absolute.makeReference(*pTarget, Scratch.instance());
   TREreference Path;
   Path.attachInstance(&Scratch.instance());
   TREinstance* pLast = nullptr;
   TREinstance* pCounterpart = Path.evaluate(&Left, nullptr, &pLast);
   if (pCounterpart != nullptr && pCounterpart->classType() == TREinstance::eComplex)
   {
      TREinstanceComplex* pFound = static_cast<TREinstanceComplex*>(pCounterpart);
      pFound->assignObjectId();
      pStep->ObjectId.set(pFound->objectId());
      return true;
   }
   if (pLast != nullptr && pLast->classType() == TREinstance::eVector)
   {
      TREinstanceVector* pVector = static_cast<TREinstanceVector*>(pLast);
      auto* pNew = static_cast<TREinstanceComplex*>(pVector->addElement(*pTarget));
      pNew->assignObjectId();
      pStep->ObjectId.set(pNew->objectId());
      // The appended copy can itself contain references by id, so the same task runs over the new
      // element paired with its original.
      TREinstanceTaskCopyReferences Nested;
      TREinstanceIterationDepthFirstPair Pairs;
      Pairs.iterate(*pNew, *pTarget, Nested);
   }
   return true;
}
