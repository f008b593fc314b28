#include "VXMmessageGrammar.h"
#include "VXMdefinitionHandle.h"

#include "../COL/COLauto.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LEG/LEGvector.h"
#include "VXMdefinitionVersion.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMsegmentGrammar.h"

namespace
{
// The owning list of children, counted unsigned like the grammar indexes.
class VXMmessageGrammarList : public LEGvector<COLauto<VXMmessageGrammar>>
{
public:
   unsigned size() const { return static_cast<unsigned>(LEGvector::size()); }
};

const unsigned Append = 0xFFFFFFFFu;
} // namespace

class VXMmessageGrammarPrivate
{
public:
   unsigned MaximumRepeat = 0;
   bool IsNode = false;
   bool IsOptional = false;
   bool IsRepeating = false;
   bool IgnoreSegmentOrder = false;
   VXMmessageGrammarList SubGrammarVector;
   COLstring GroupName = "Message";
   VXMsegmentGrammar* pSegment = nullptr;
   VXMmessageDefinitionInternal* pMessage = nullptr;
   VXMmessageGrammar* pParent = nullptr;
   mutable COLstring QualifiedName;

   // Copies the settings and the subtree of Other; the copies' parents point into this tree.
   void copyFrom(const VXMmessageGrammarPrivate& Other, VXMmessageGrammar* pOwner)
   {
      VXMmessageGrammarList Children;
      for (const COLauto<VXMmessageGrammar>& Child : Other.SubGrammarVector)
         Children.push_back(COLauto<VXMmessageGrammar>(new VXMmessageGrammar(*Child)));
      SubGrammarVector.clear();
      for (COLauto<VXMmessageGrammar>& Child : Children)
      {
         Child->pMember->pParent = pOwner;
         SubGrammarVector.push_back(std::move(Child));
      }
      MaximumRepeat = Other.MaximumRepeat;
      IsNode = Other.IsNode;
      IsOptional = Other.IsOptional;
      IsRepeating = Other.IsRepeating;
      IgnoreSegmentOrder = Other.IgnoreSegmentOrder;
      GroupName = Other.GroupName;
      pSegment = Other.pSegment;
   }
};

VXMmessageGrammar::VXMmessageGrammar() : pMember(new VXMmessageGrammarPrivate) {}

VXMmessageGrammar::VXMmessageGrammar(const VXMmessageGrammar& Other)
    : pMember(new VXMmessageGrammarPrivate)
{
   try
   {
      pMember->copyFrom(*Other.pMember, this);
   }
   catch (...)
   {
      delete pMember;
      throw;
   }
   pMember->pMessage = Other.pMember->pMessage;
}

VXMmessageGrammar& VXMmessageGrammar::operator=(const VXMmessageGrammar& Other)
{
   VXMdefinitionChanged();
   if (this != &Other)
      pMember->copyFrom(*Other.pMember, this);
   return *this;
}

VXMmessageGrammar::~VXMmessageGrammar()
{
   VXMdefinitionHandleEnds(this, VXMdefinitionKind::MessageGrammar);
   delete pMember;
}

unsigned VXMmessageGrammar::countOfSubGrammar() const
{
   return pMember->SubGrammarVector.size();
}

VXMmessageGrammar* VXMmessageGrammar::subGrammar(unsigned GrammarIndex)
{
   return pMember->SubGrammarVector[static_cast<int>(GrammarIndex)].get();
}

const VXMmessageGrammar* VXMmessageGrammar::subGrammar(unsigned GrammarIndex) const
{
   return pMember->SubGrammarVector[static_cast<int>(GrammarIndex)].get();
}

bool VXMmessageGrammar::isNode() const
{
   return pMember->IsNode;
}
bool VXMmessageGrammar::isOptional() const
{
   return pMember->IsOptional;
}
void VXMmessageGrammar::setIsOptional(bool Flag)
{
   VXMdefinitionChanged();
   pMember->IsOptional = Flag;
}
bool VXMmessageGrammar::isRepeating() const
{
   return pMember->IsRepeating;
}
void VXMmessageGrammar::setIsRepeating(bool Flag)
{
   VXMdefinitionChanged();
   pMember->IsRepeating = Flag;
}
unsigned VXMmessageGrammar::maximumRepeat() const
{
   return pMember->MaximumRepeat;
}
void VXMmessageGrammar::setMaximumRepeat(unsigned MaximumRepeat)
{
   VXMdefinitionChanged();
   pMember->MaximumRepeat = MaximumRepeat;
}
bool VXMmessageGrammar::ignoreSegmentOrder() const
{
   return pMember->IgnoreSegmentOrder;
}
void VXMmessageGrammar::setIgnoreSegmentOrder(bool Flag)
{
   VXMdefinitionChanged();
   pMember->IgnoreSegmentOrder = Flag;
}
VXMsegmentGrammar* VXMmessageGrammar::segment() const
{
   return pMember->pSegment;
}

VXMmessageDefinitionInternal* VXMmessageGrammar::message()
{
   COL_PRE(pMember->pMessage != NULL);
   return pMember->pMessage;
}

const VXMmessageDefinitionInternal* VXMmessageGrammar::message() const
{
   COL_PRE(pMember->pMessage != NULL);
   return pMember->pMessage;
}

VXMmessageGrammar* VXMmessageGrammar::parent()
{
   return pMember->pParent;
}
const VXMmessageGrammar* VXMmessageGrammar::parent() const
{
   return pMember->pParent;
}

// ---- names

COLstring VXMmessageGrammar::grammarName() const
{
   if (pMember->IsNode && pMember->pSegment != nullptr)
      return pMember->pSegment->name();
   return pMember->GroupName;
}

void VXMmessageGrammar::setGrammarName(const COLstring& Name)
{
   VXMdefinitionChanged();
   if (pMember->IsNode)
      throw COLerror("To change the segment name, rename it in the workspace.", __LINE__,
                     "VXMmessageGrammar", 0x80000100);
   pMember->GroupName = Name;
}

COLstring VXMmessageGrammar::fullGrammarName() const
{
   if (!pMember->IsNode)
      return pMember->GroupName;
   COL_PRE(pMember->pSegment != NULL);
   return pMember->pSegment->fullName();
}

const COLstring& VXMmessageGrammar::qualifiedName() const
{
   COLstring Name = fullGrammarName();
   for (const VXMmessageGrammar* pNode = pMember->pParent; pNode != nullptr;
        pNode = pNode->pMember->pParent)
      Name = pNode->fullGrammarName() + "." + Name;
   pMember->QualifiedName.swap(Name);
   return pMember->QualifiedName;
}

// ---- building the tree

VXMmessageGrammar* VXMmessageGrammar::insertSegmentNode(VXMsegmentGrammar* pSegment,
                                                        unsigned GrammarIndex)
{
   VXMdefinitionChanged();
   if (GrammarIndex != Append)
      COL_PRE(GrammarIndex <= pMember->SubGrammarVector.size());
   VXMmessageDefinitionInternal* pMessage = message();
   COLauto<VXMmessageGrammar> Child(new VXMmessageGrammar);
   VXMmessageGrammarPrivate& New = *Child->pMember;
   New.pMessage = pMessage;
   New.pSegment = pSegment;
   New.pParent = this;
   New.IsNode = true;
   New.IsOptional = false;
   New.IsRepeating = false;
   New.IgnoreSegmentOrder = pMember->IgnoreSegmentOrder;
   New.GroupName = pSegment != nullptr ? pSegment->name() : COLstring();
   VXMmessageGrammar* pChild = Child.get();
   const unsigned Index = GrammarIndex == Append ? countOfSubGrammar() : GrammarIndex;
   pMember->SubGrammarVector.insert(std::move(Child), static_cast<int>(Index));
   COL_POST(pChild->isNode() == true);
   return pChild;
}

VXMmessageGrammar* VXMmessageGrammar::insertGroup(const COLstring& Name, unsigned GrammarIndex)
{
   VXMdefinitionChanged();
   if (GrammarIndex != Append)
      COL_PRE(GrammarIndex <= countOfSubGrammar());
   VXMmessageDefinitionInternal* pMessage = message();
   COLauto<VXMmessageGrammar> Child(new VXMmessageGrammar);
   VXMmessageGrammarPrivate& New = *Child->pMember;
   New.pMessage = pMessage;
   New.GroupName = Name;
   New.pParent = this;
   New.MaximumRepeat = 0;
   New.IgnoreSegmentOrder = pMember->IgnoreSegmentOrder;
   VXMmessageGrammar* pChild = Child.get();
   const unsigned Index = GrammarIndex == Append ? countOfSubGrammar() : GrammarIndex;
   pMember->SubGrammarVector.insert(std::move(Child), static_cast<int>(Index));
   return pChild;
}

void VXMmessageGrammar::removeSubGrammar(unsigned GrammarIndex)
{
   VXMdefinitionChanged();
   VXMmessageGrammar* pChild = subGrammar(GrammarIndex);
   while (pChild->countOfSubGrammar() > 0)
      pChild->removeSubGrammar(pChild->countOfSubGrammar() - 1);
   if (pMember->pMessage != nullptr)
      pMember->pMessage->clearTableGrammarBindings(pChild);
   pMember->SubGrammarVector.remove(static_cast<int>(GrammarIndex));
}

unsigned VXMmessageGrammar::indexInParent() const
{
   const VXMmessageGrammar* pParent = pMember->pParent;
   if (pParent == nullptr)
      throw COLerror("This message grammar is a root", 0x80000100);
   for (unsigned i = 0; i < pParent->countOfSubGrammar(); ++i)
   {
      if (pParent->subGrammar(i) == this)
         return i;
   }
   throw COLerror("This message isn't listed in its parent", 0x80000100);
}

void VXMmessageGrammar::setMessage(VXMmessageDefinitionInternal* pMessage)
{
   VXMdefinitionChanged();
   COL_PRE(pMessage != NULL);
   pMember->GroupName = "Message";
   pMember->pMessage = pMessage;
   pMember->pParent = nullptr;
}

bool VXMmessageGrammar::containsOptional() const
{
   if (pMember->IsNode || pMember->IsOptional || countOfSubGrammar() == 0)
      return pMember->IsOptional;
   for (unsigned i = 0; i < countOfSubGrammar(); ++i)
   {
      if (subGrammar(i)->containsOptional())
         return true;
   }
   return false;
}

bool VXMmessageGrammar::containsSegment() const
{
   if (pMember->IsNode)
      return true;
   for (unsigned i = 0; i < countOfSubGrammar(); ++i)
   {
      if (subGrammar(i)->containsSegment())
         return true;
   }
   return false;
}

void VXMmessageGrammar::setParent(VXMmessageGrammar* pNewParent, unsigned GrammarIndex)
{
   VXMdefinitionChanged();
   COL_PRE(pMember->pParent != NULL);
   COL_PRE(pNewParent != NULL);
   // A node cannot become a child of itself or of one of its descendants.
   for (const VXMmessageGrammar* pNode = pNewParent; pNode != nullptr;
        pNode = pNode->pMember->pParent)
      COL_PRE(pNode != this);
   VXMmessageGrammar* pOldParent = pMember->pParent;
   const unsigned OldIndex = indexInParent();
   if (GrammarIndex != Append)
   {
      unsigned Count = pNewParent->countOfSubGrammar();
      if (pNewParent == pOldParent)
         --Count;
      COL_PRE(GrammarIndex <= Count);
   }
   COLauto<VXMmessageGrammar> Moved(
       std::move(pOldParent->pMember->SubGrammarVector[static_cast<int>(OldIndex)]));
   pOldParent->pMember->SubGrammarVector.remove(static_cast<int>(OldIndex));
   const unsigned Index = GrammarIndex == Append ? pNewParent->countOfSubGrammar() : GrammarIndex;
   pNewParent->pMember->SubGrammarVector.insert(std::move(Moved), static_cast<int>(Index));
   pMember->pParent = pNewParent;
}

bool VXMmessageGrammar::operator==(const VXMmessageGrammar& Other) const
{
   if (pMember->IsNode != Other.pMember->IsNode)
      return false;
   if (pMember->IsNode)
      return pMember->pSegment == Other.pMember->pSegment;
   if (countOfSubGrammar() != Other.countOfSubGrammar())
      return false;
   for (unsigned i = 0; i < countOfSubGrammar(); ++i)
   {
      if (!(*subGrammar(i) == *Other.subGrammar(i)))
         return false;
   }
   return true;
}

COLostream& operator<<(COLostream& Stream, const VXMmessageGrammar& Grammar)
{
   const char* pOpen = "";
   const char* pClose = "";
   if (Grammar.isOptional() && Grammar.isRepeating())
   {
      pOpen = "[{";
      pClose = "}]";
   }
   else if (Grammar.isOptional())
   {
      pOpen = "[";
      pClose = "]";
   }
   else if (Grammar.isRepeating())
   {
      pOpen = "{";
      pClose = "}";
   }

   if (Grammar.isNode())
   {
      Stream << pOpen;
      if (Grammar.segment() != nullptr)
         Stream << Grammar.segment()->name();
      else
         Stream << "Empty";
      Stream << pClose;
   }
   else if (Grammar.countOfSubGrammar() > 0)
   {
      Stream << pOpen;
      for (unsigned i = 0; i < Grammar.countOfSubGrammar(); ++i)
      {
         if (i > 0)
            Stream << " ";
         Stream << *Grammar.subGrammar(i);
      }
      Stream << pClose << " ";
   }
   else
   {
      Stream << pOpen << " Empty Group " << pClose << " ";
   }
   return Stream;
}
