/*
 * Writes and resolves the references that reflected members keep to instances elsewhere. Each
 * operation binds a temporary TREreference to the instance that stores the reference and then
 * either evaluates it or clears and refills its Element list. Id references end in a step with
 * type name and object id. Path references are worked out from the parent chains of target and
 * start, and the builder is called back for each step below their common part. Steps are added to
 * the reference first and filled afterwards.
 */
#include "TREcppRelationship.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "TREinstanceComplex.h"
#include "TREinstanceVector.h"
#include "TREreferenceExpression.h"
#include "TREreferenceStep.h"
#include "TRErootInstance.h"

#include <vector>

namespace
{
const TREinstance::EClassType eComplex = TREinstance::eComplex;

// A reference object bound to ReferenceInstance for the time of one operation.
struct BoundReference
{
   // The cast is unchecked, so callers test for eComplex before they bind.
   explicit BoundReference(TREinstance& ReferenceInstance)
   {
      Reference.attachInstance(static_cast<TREinstanceComplex*>(&ReferenceInstance));
   }
   TREreference Reference;
};

TREreferenceStepId* idStep(TREinstance& To)
{
   TREinstanceComplex& Target = static_cast<TREinstanceComplex&>(To);
   // A target that already has an id keeps it; otherwise it draws a new one, which needs a root.
   // The step comes back empty and unowned: the caller hands it to addElement and then calls
   // fillIdStep.
   Target.assignObjectId();
   auto* pStep = new TREreferenceStepId;
   return pStep;
}

void fillIdStep(TREreferenceStepId& Step, TREinstance& To)
{
   TREinstanceComplex& Target = static_cast<TREinstanceComplex&>(To);
   Step.TypeName.set(Target.type()->name());
   Step.ObjectId.set(Target.objectId());
}

// The instance, its parent, ... up to and excluding the top of its tree.
std::vector<TREinstance*> chainOf(TREinstance& Instance)
{
   // Innermost first: for top/a/b the chain of b is {b, a}. The chain of the top instance is
   // empty.
   std::vector<TREinstance*> Chain;
   for (TREinstance* p = &Instance; p != nullptr && p->parent() != nullptr; p = p->parent())
      Chain.push_back(p);
   return Chain;
}

// The parent of Child adds the step that leads to Child.
void buildReferenceStep(TREinstance& Child, TREreference& Reference, TREcppRelationshipReference& Builder)
{
   // Not null, because chainOf leaves out the instance without a parent.
   TREinstance* pParent = Child.parent();
   if (pParent->classType() == TREinstance::eComplex)
   {
      Builder.addMemberStep(Child, Reference,
                            static_cast<TREinstanceComplex*>(pParent)->memberNameOf(&Child));
      return;
   }
   if (pParent->classType() == TREinstance::eVector)
   {
      TREinstanceVector* pVector = static_cast<TREinstanceVector*>(pParent);
      // The position is found by comparing addresses, so an element with equal content is not
      // mistaken for Child.
      for (uint32_t i = 0; i < pVector->size(); ++i)
         if (pVector->element(i) == &Child)
         {
            Builder.addElementStep(Child, Reference, i);
            return;
         }
      COL_PRE_AT("TREinstanceVector", false);
   }
   throw COLerror("Cannot create a reference for a child of a simple object.", 0x80000500);
}
} // namespace

TREtype* TREcppRelationshipReference::typeFor(TREtype*)
{
   return TREtypeComplex::lookup("Reference", &TREreference::create);
}

TREinstance* TREcppRelationshipReference::resolve(TREinstance& Instance, TREinstance& Context)
{
   COL_PRE(Instance.classType() == eComplex);
   BoundReference Bound(Instance);
   return Bound.Reference.evaluate(&Context);
}

void TREcppRelationshipReferenceId::makeReference(TREinstance& To, TREinstance& ReferenceInstance,
                                                  TREinstance& From)
{
   COL_PRE(To.classType() == eComplex);
   COL_PRE(From.classType() == eComplex);
   BoundReference Bound(ReferenceInstance);
   // The old elements go first, so writing a reference again replaces it instead of extending it.
   Bound.Reference.Element.clear();
   TREreferenceStepId* pStep = idStep(To);
   Bound.Reference.addElement(pStep);
   fillIdStep(*pStep, To);
}

void TREcppRelationshipReferenceGlobalId::makeReference(TREinstance& To,
                                                        TREinstance& ReferenceInstance,
                                                        TREinstance& From)
{
   COL_PRE(To.classType() == eComplex);
   COL_PRE(From.classType() == eComplex);
   BoundReference Bound(ReferenceInstance);
   Bound.Reference.Element.clear();
   COL_PRE(To.root() != NULL);
   // An object id counts within one root, so the reference needs the root's registered name in
   // front of the id step. An empty name means that there is none.
   const COLstring Name = TREreferenceGlobals::nameOf(&To.root()->instance());
   if (Name.size() == 0)
      throw COLerror("Instance is not globally registered", 45,
                     "TREcppRelationshipReferenceGlobalId", 0);
   auto* pGlobal = new TREreferenceStepGlobal;
   Bound.Reference.addElement(pGlobal);
   pGlobal->Name.set(Name);
   TREreferenceStepId* pStep = idStep(To);
   Bound.Reference.addElement(pStep);
   fillIdStep(*pStep, To);
}

void TREcppRelationshipReferenceStepIndex::addElementStep(TREinstance&, TREreference& Reference,
                                                          uint32_t Index)
{
   // The index goes into the expression of the step written last, not into a step of its own:
   // element 2 of member Items is the member step Items carrying index 2. That is why a step must
   // already exist.
   const uint32_t Count = Reference.Element.size();
   COL_PRE(Count > 0);
   auto* pIndex = new TREreferenceExpressionIndex;
   Reference.Element[Count - 1]->Expression.replace(pIndex);
   pIndex->Index.set(Index);
}

void TREcppRelationshipReferenceStepIndex::addMemberStep(TREinstance&, TREreference& Reference,
                                                         const COLstring& MemberName)
{
   auto* pStep = new TREreferenceStepMember;
   Reference.addElement(pStep);
   pStep->Name.set(MemberName);
}

void TREcppRelationshipReferenceStepNamed::addElementStep(TREinstance& Element,
                                                          TREreference& Reference, uint32_t Index)
{
   // A complex element is referred to by the value of its first identity member of simple type,
   // which does not depend on its position. Simple elements, and types without such a member, fall
   // back to the index.
   if (Element.classType() != TREinstance::eComplex)
   {
      TREcppRelationshipReferenceStepIndex::addElementStep(Element, Reference, Index);
      return;
   }
   TREinstanceComplex* pComplexChild = static_cast<TREinstanceComplex*>(&Element);
   COL_PRE(pComplexChild->hasType());
   TREtypeComplex* pType = pComplexChild->type();
   for (uint16_t i = 0; i < pType->countOfIdentity(); ++i)
   {
      const uint16_t Member = pType->identityMemberIndex(i);
      if (pType->member(Member).type()->classType() != TREtype::eSimple)
         continue;
      const COLstring Value =
          static_cast<TREinstanceSimple*>(pComplexChild->child(Member))->value().asString();
      auto* pEqual = new TREreferenceExpressionEqual_Old;
      const uint32_t Count = Reference.Element.size();
      COL_PRE(Count > 0);
      Reference.Element[Count - 1]->Expression.replace(pEqual);
      pEqual->ChildMemberName.set(pType->member(Member).Name);
      pEqual->Value.set(Value);
      return;
   }
   TREcppRelationshipReferenceStepIndex::addElementStep(Element, Reference, Index);
}

void TREmakePathReference(TREcppRelationshipReference& Builder, bool Absolute, TREinstance& To,
                          TREinstance& ReferenceInstance, TREinstance& From)
{
   if (To.parent() == nullptr)
      return; // the top instance: nothing is written
   const std::vector<TREinstance*> A = chainOf(To);
   std::vector<TREinstance*> B;
   size_t Common = 0;
   if (!Absolute)
   {
      B = chainOf(From);
      // Shared ancestors are counted from the outer end of both chains. With To = top/a/b and From
      // = top/a/c, A is {b, a} and B is {c, a}, so Common is 1: one parent step, then the step to
      // b.
      while (Common < A.size() && Common < B.size() &&
             A[A.size() - 1 - Common] == B[B.size() - 1 - Common])
         ++Common;
   }
   COL_PRE(ReferenceInstance.classType() == eComplex);
   BoundReference Bound(ReferenceInstance);
   Bound.Reference.Element.clear();
   if (Absolute)
      Bound.Reference.addElement(new TREreferenceStepRoot);
   else if (B.size() > Common)
   {
      // Not reached when From is To or one of its ancestors, since then nothing of B lies below
      // the common part.
      auto* pParent = new TREreferenceStepParent;
      Bound.Reference.addElement(pParent);
      pParent->CountOfStep.set(uint16_t(B.size() - Common));
   }
   // Runs from the outermost instance that is not shared down to To itself. The decrement inside
   // the condition lets the unsigned index stop after 0.
   for (size_t i = A.size() - Common; i-- > 0;)
      buildReferenceStep(*A[i], Bound.Reference, Builder);
}
