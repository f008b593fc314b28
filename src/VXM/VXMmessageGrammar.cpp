#include "VXMmessageGrammar.h"
#include "VXMdefinitionHandle.h"

#include "../COL/COLauto.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLref.h"
#include "../COL/COLsharedString.h"
#include "../LEG/LEGvector.h"
#include "VXMdefinitionVersion.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMsegmentGrammar.h"

#include <utility>
#include <vector>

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
   // The group's name last handed out as a shared string (sharedGrammarName); not part of the
   // definition.
   mutable COLref<COLsharedString> SharedGroupName;

   // Copies the settings and the subtree of Other; the copies' parents point into this tree.
   // The whole copy is made before this node's subtree is replaced, so that a failed copy
   // changes nothing and Other may lie below this node.
   void copyFrom(const VXMmessageGrammarPrivate& Other, VXMmessageGrammar* pOwner)
   {
      VXMmessageGrammarList Children;
      copySubtrees(Other, Children);
      SubGrammarVector.clear();
      for (COLauto<VXMmessageGrammar>& Child : Children)
      {
         Child->pMember->pParent = pOwner;
         SubGrammarVector.push_back(std::move(Child));
      }
      copySettings(Other);
   }

   // Copies of the children of Other, each with its subtree, into Children. The nodes still to
   // copy are kept in a list rather than on the call stack: a tree nests as deep as its
   // definition file does.
   static void copySubtrees(const VXMmessageGrammarPrivate& Other, VXMmessageGrammarList& Children)
   {
      struct Pending
      {
         const VXMmessageGrammar* pSource;
         VXMmessageGrammar* pCopy;
      };
      std::vector<Pending> Work;
      for (const COLauto<VXMmessageGrammar>& Child : Other.SubGrammarVector)
      {
         COLauto<VXMmessageGrammar>& Copy =
             Children.push_back(COLauto<VXMmessageGrammar>(new VXMmessageGrammar));
         Work.push_back(Pending{Child.get(), Copy.get()});
      }
      while (!Work.empty())
      {
         const Pending Next = Work.back();
         Work.pop_back();
         VXMmessageGrammarPrivate& Copy = *Next.pCopy->pMember;
         const VXMmessageGrammarPrivate& Source = *Next.pSource->pMember;
         Copy.copySettings(Source);
         Copy.pMessage = Source.pMessage;
         for (const COLauto<VXMmessageGrammar>& Child : Source.SubGrammarVector)
         {
            COLauto<VXMmessageGrammar>& ChildCopy =
                Copy.SubGrammarVector.push_back(COLauto<VXMmessageGrammar>(new VXMmessageGrammar));
            ChildCopy->pMember->pParent = Next.pCopy;
            Work.push_back(Pending{Child.get(), ChildCopy.get()});
         }
      }
   }

   void copySettings(const VXMmessageGrammarPrivate& Other)
   {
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
   // The descendants are destroyed leaves first, walking down to the last child of each node
   // and back up through the parent links set on the way down: destroying them through the
   // nested lists would take a stack frame per level, and a list of pending nodes would
   // allocate, which a destructor must not. Each node destroyed has no children left.
   VXMmessageGrammar* pCurrent = this;
   for (;;)
   {
      VXMmessageGrammarList& Children = pCurrent->pMember->SubGrammarVector;
      if (Children.size() > 0)
      {
         VXMmessageGrammar* pLast = Children[static_cast<int>(Children.size() - 1)].get();
         pLast->pMember->pParent = pCurrent;
         pCurrent = pLast;
         continue;
      }
      if (pCurrent == this)
         break;
      VXMmessageGrammar* pParent = pCurrent->pMember->pParent;
      VXMmessageGrammarList& Siblings = pParent->pMember->SubGrammarVector;
      Siblings.remove(static_cast<int>(Siblings.size() - 1));
      pCurrent = pParent;
   }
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

COLsharedString& VXMmessageGrammar::sharedGrammarName() const
{
   if (pMember->IsNode && pMember->pSegment != nullptr)
      return pMember->pSegment->sharedName();
   return *COLsharedString::of(pMember->SharedGroupName, pMember->GroupName);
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
   // Depth first, last child first: each node is removed once it has no children left, after
   // the table grammar bindings to it are cleared. The walk goes down and up the parent links
   // instead of recursing, so that the stack does not grow with the depth of the subtree.
   VXMmessageGrammar* pTop = subGrammar(GrammarIndex);
   VXMmessageGrammar* pNode = pTop;
   for (;;)
   {
      if (pNode->countOfSubGrammar() > 0)
      {
         pNode = pNode->subGrammar(pNode->countOfSubGrammar() - 1);
         continue;
      }
      if (pNode == pTop)
         break;
      VXMmessageGrammar* pParent = pNode->pMember->pParent;
      if (pParent->pMember->pMessage != nullptr)
         pParent->pMember->pMessage->clearTableGrammarBindings(pNode);
      pParent->pMember->SubGrammarVector.remove(
          static_cast<int>(pParent->countOfSubGrammar() - 1));
      pNode = pParent;
   }
   if (pMember->pMessage != nullptr)
      pMember->pMessage->clearTableGrammarBindings(pTop);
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

namespace
{
// Whether a node of the subtree at Top, searched below a node only while Descend says so,
// meets Found. The nodes still to search are kept in a list rather than on the call stack: a
// tree nests as deep as its definition file does.
template <class FoundFunction, class DescendFunction>
bool anyInSubtree(const VXMmessageGrammar& Top, FoundFunction Found, DescendFunction Descend)
{
   std::vector<const VXMmessageGrammar*> Pending{&Top};
   while (!Pending.empty())
   {
      const VXMmessageGrammar* pNode = Pending.back();
      Pending.pop_back();
      if (Found(*pNode))
         return true;
      if (Descend(*pNode))
         for (unsigned i = pNode->countOfSubGrammar(); i-- > 0;)
            Pending.push_back(pNode->subGrammar(i));
   }
   return false;
}
} // namespace

bool VXMmessageGrammar::containsOptional() const
{
   // A segment node, an optional node and an empty group answer for themselves.
   if (pMember->IsNode || pMember->IsOptional || countOfSubGrammar() == 0)
      return pMember->IsOptional;
   return anyInSubtree(
       *this, [](const VXMmessageGrammar& Node) { return Node.isOptional(); },
       [](const VXMmessageGrammar& Node) { return !Node.isNode(); });
}

bool VXMmessageGrammar::containsSegment() const
{
   if (pMember->IsNode)
      return true;
   return anyInSubtree(
       *this, [](const VXMmessageGrammar& Node) { return Node.isNode(); },
       [](const VXMmessageGrammar&) { return true; });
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
   // The pairs of nodes still to compare, in a list rather than on the call stack.
   std::vector<std::pair<const VXMmessageGrammar*, const VXMmessageGrammar*>> Pending{
       {this, &Other}};
   while (!Pending.empty())
   {
      const VXMmessageGrammarPrivate& Left = *Pending.back().first->pMember;
      const VXMmessageGrammarPrivate& Right = *Pending.back().second->pMember;
      Pending.pop_back();
      if (Left.IsNode != Right.IsNode)
         return false;
      if (Left.IsNode)
      {
         if (Left.pSegment != Right.pSegment)
            return false;
         continue;
      }
      if (Left.SubGrammarVector.size() != Right.SubGrammarVector.size())
         return false;
      for (unsigned i = Left.SubGrammarVector.size(); i-- > 0;)
         Pending.emplace_back(Left.SubGrammarVector[static_cast<int>(i)].get(),
                              Right.SubGrammarVector[static_cast<int>(i)].get());
   }
   return true;
}

namespace
{
// The brackets of a node: "[...]" optional, "{...}" repeating, "[{...}]" both.
void bracketsOf(const VXMmessageGrammar& Grammar, const char*& pOpen, const char*& pClose)
{
   pOpen = "";
   pClose = "";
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
}
} // namespace

// The groups being written are kept in a list rather than on the call stack: a tree nests as
// deep as its definition file does.
COLostream& operator<<(COLostream& Stream, const VXMmessageGrammar& Grammar)
{
   struct OpenGroup
   {
      const VXMmessageGrammar* pGroup;
      unsigned NextChild;
   };
   std::vector<OpenGroup> Open;
   const VXMmessageGrammar* pNode = &Grammar;
   for (;;)
   {
      const char* pOpen;
      const char* pClose;
      if (pNode != nullptr)
      {
         bracketsOf(*pNode, pOpen, pClose);
         if (pNode->isNode())
         {
            Stream << pOpen;
            if (pNode->segment() != nullptr)
               Stream << pNode->segment()->name();
            else
               Stream << "Empty";
            Stream << pClose;
         }
         else if (pNode->countOfSubGrammar() > 0)
         {
            Stream << pOpen;
            Open.push_back(OpenGroup{pNode, 0});
         }
         else
            Stream << pOpen << " Empty Group " << pClose << " ";
      }
      if (Open.empty())
         break;
      OpenGroup& Top = Open.back();
      if (Top.NextChild < Top.pGroup->countOfSubGrammar())
      {
         if (Top.NextChild > 0)
            Stream << " ";
         pNode = Top.pGroup->subGrammar(Top.NextChild++);
         continue;
      }
      bracketsOf(*Top.pGroup, pOpen, pClose);
      Stream << pClose << " ";
      Open.pop_back();
      pNode = nullptr;
   }
   return Stream;
}
