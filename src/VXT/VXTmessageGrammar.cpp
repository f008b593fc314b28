/*
 * Implements one node of a message's grammar tree on top of its stored instance. Children are
 * owned by the stored vector, while the segment grammar is only referred to and may be gone.
 * Upward links exist in two forms: the parent pointer, which setParent and subGrammar fill in, and
 * the chain of stored instances, which message() climbs. Call setParent on the root after the tree
 * is bound, so that the links are set and segment nodes take their current names.
 */
#include "VXTmessageGrammar.h"

struct VXTmessageGrammar::Members
{
   TREcppMemberSimple<COLstring> GrammarName;
   TREcppMemberSimple<unsigned int> MaximumRepeat;
   TREcppMemberSimple<bool> IsNode;
   TREcppMemberSimple<bool> IsOptional;
   TREcppMemberSimple<bool> IsRepeating;
   TREcppMemberSimple<bool> IgnoreSegmentOrder;
   TREcppMemberVector<VXTmessageGrammar> SubGrammar;
   TREcppMemberReference<VXTsegmentGrammar, TREcppRelationshipReferenceId> Segment;
   // Null for a root and also for a node that neither setParent nor subGrammar has reached yet.
   VXTmessageGrammar* pParent = nullptr; // not stored
};

VXTmessageGrammar::VXTmessageGrammar() : pMember(std::make_unique<Members>()) {}

VXTmessageGrammar::~VXTmessageGrammar() = default;

uint16_t VXTmessageGrammar::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                              uint16_t First)
{
   Members& M = *pMember;
   TREmemberList List(pInstance, pType, First);
   // The defaults fill only values that are still null, so a stored name is kept and a new node is
   // called "Message". MaximumRepeat gets no default here.
   VXTaddWithDefault(List, pInstance, M.GrammarName, "GrammarName", COLstring("Message"), true);
   List.add(M.MaximumRepeat, "MaximumRepeat");
   VXTaddWithDefault(List, pInstance, M.IsNode, "IsNode", false);
   VXTaddWithDefault(List, pInstance, M.IsOptional, "IsOptional", false);
   VXTaddWithDefault(List, pInstance, M.IsRepeating, "IsRepeating", false);
   VXTaddWithDefault(List, pInstance, M.IgnoreSegmentOrder, "IgnoreSegmentOrder", false);
   List.add(M.SubGrammar, "SubGrammar");
   List.add(M.Segment, "Segment", true);
   return List.next();
}

const COLstring& VXTmessageGrammar::grammarName() const
{
   return VXTtextOf(pMember->GrammarName);
}

void VXTmessageGrammar::setGrammarName(const COLstring& Name)
{
   pMember->GrammarName.set(Name);
}

unsigned int VXTmessageGrammar::maximumRepeat() const
{
   return pMember->MaximumRepeat.get();
}

void VXTmessageGrammar::setMaximumRepeat(unsigned int Count)
{
   pMember->MaximumRepeat.set(Count);
}

bool VXTmessageGrammar::isOptional() const
{
   return pMember->IsOptional.get();
}

void VXTmessageGrammar::setIsOptional(bool Flag)
{
   pMember->IsOptional.set(Flag);
}

bool VXTmessageGrammar::isRepeating() const
{
   return pMember->IsRepeating.get();
}

void VXTmessageGrammar::setIsRepeating(bool Flag)
{
   pMember->IsRepeating.set(Flag);
}

bool VXTmessageGrammar::ignoreSegmentOrder() const
{
   return pMember->IgnoreSegmentOrder.get();
}

void VXTmessageGrammar::setIgnoreSegmentOrder(bool Flag)
{
   pMember->IgnoreSegmentOrder.set(Flag);
}

// Answers from the reference and not from the stored "IsNode" flag, so it stays true after
// setSegment(nullptr) as long as the target exists.
bool VXTmessageGrammar::isNode()
{
   return segment() != nullptr;
}

VXTsegmentGrammar* VXTmessageGrammar::segment()
{
   return VXTreferenceTarget(pMember->Segment);
}

void VXTmessageGrammar::setSegment(VXTsegmentGrammar* pSegment)
{
   if (pSegment == nullptr)
   {
      pMember->IsNode.set(false);
      return;
   }
   // The reference is set before the flag, so if this call throws, "IsNode" keeps its old value.
   pMember->Segment.set(*pSegment);
   pMember->IsNode.set(true);
}

uint32_t VXTmessageGrammar::countOfSubGrammar() const
{
   return pMember->SubGrammar.size();
}

VXTmessageGrammar* VXTmessageGrammar::subGrammar(uint32_t GrammarIndex)
{
   COL_PRE(GrammarIndex < pMember->SubGrammar.size());
   VXTmessageGrammar* pChild = pMember->SubGrammar[GrammarIndex];
   // Sets the link on each access, so a child reached this way knows its parent even if setParent
   // has not run since it was inserted.
   pChild->pMember->pParent = this;
   return pChild;
}

// The new child's parent link is not set here; fetching it with subGrammar or running setParent
// does that.
VXTmessageGrammar* VXTmessageGrammar::insertSubGrammar(uint32_t GrammarIndex)
{
   return pMember->SubGrammar.insert(GrammarIndex);
}

void VXTmessageGrammar::removeSubGrammar(uint32_t GrammarIndex)
{
   pMember->SubGrammar.remove(GrammarIndex);
}

void VXTmessageGrammar::clearSubGrammar()
{
   pMember->SubGrammar.clear();
}

VXTmessageGrammar* VXTmessageGrammar::parent() const
{
   return pMember->pParent;
}

void VXTmessageGrammar::updateGrammarName()
{
   // An unbound node has no stored members to read or write.
   if (!isBound())
      return;
   VXTsegmentGrammar* pSegment = segment();
   // Both the target and the flag are needed: a group, or a node whose flag setSegment(nullptr)
   // cleared, keeps the name it has.
   if (pSegment != nullptr && pMember->IsNode.get())
      pMember->GrammarName.set(pSegment->name());
}

void VXTmessageGrammar::setParent(VXTmessageGrammar* pParent)
{
   pMember->pParent = pParent;
   updateGrammarName();
   // Each child gets this node as its parent and then handles its own children, so the recursion
   // goes as deep as the tree.
   for (uint32_t i = 0; i < pMember->SubGrammar.size(); ++i)
      pMember->SubGrammar[i]->setParent(this);
}

#include "VXTmessageDefinitionInternal.h"

// Climbs the stored instances, not the parent pointers, so it works before setParent has run. From
// a child grammar the way leads over the vector holding it and the grammars above up to the
// message definition. The class is only declared in the header, which is why its full definition
// is included just above.
VXTmessageDefinitionInternal* VXTmessageGrammar::message()
{
   TREtypeComplex* pMessageType = VXTmessageDefinitionInternal::registerType();
   for (TREinstance* pUp = instance().parent(); pUp != nullptr; pUp = pUp->parent())
   {
      // Vectors lie between a node and its parent grammar; they are passed over because only
      // complex instances can be tested against the type.
      if (pUp->classType() != TREinstance::eComplex)
         continue;
      TREinstanceComplex* pInstanceComplex = static_cast<TREinstanceComplex*>(pUp);
      if (!pInstanceComplex->isInstanceOf(pMessageType))
         continue;
      // The stored instance alone is not enough, since the caller gets the C++ object attached to
      // it.
      COL_PRE(pInstanceComplex->cppClass() != 0);
      return dynamic_cast<VXTmessageDefinitionInternal*>(pInstanceComplex->cppClass());
   }
   return nullptr;
}
