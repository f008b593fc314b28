/*
 * Builds, edits, walks and stores the tree of groups and segment leaves. A parent owns its
 * children through the references in SubGrammar, while pParent and pMessage are raw back pointers,
 * so an edit has to keep both directions in step. The insert methods set the upward link through
 * the child's constructor and then list the child; setParent moves a node, and removal clears the
 * link. Lookups climb through pParent or recurse through SubGrammar. Reading rebuilds the same
 * links from the archive and refuses a record that would not give a tree.
 */
#include "VXARmessageGrammar.h"

#include "VXARarchive.h"
#include "VXARarchiveVector.h"
#include "VXARcheck.h"

#include "../COL/COLerror.h"

// IsNode keeps its default of false, so a root is a group. It gets no parent but a message
// pointer, which is where message() ends its climb.
VXARmessageGrammar::VXARmessageGrammar(VXARmessageDefinitionInternal* pMessage)
{
   COL_PRE(pMessage != NULL);
   this->pMessage = pMessage;
}

// Sets only the upward link. The parent's SubGrammar is not touched here, so the caller has to
// list the child, as insertSegmentNode does.
VXARmessageGrammar::VXARmessageGrammar(VXARsegmentGrammar* pSegment, VXARmessageGrammar* pParent)
    : pSegment(pSegment), IsNode(true), pParent(pParent)
{
   // The flag is copied once, at creation: a later change on the parent does not reach children
   // that already exist.
   IgnoreSegmentOrder = pParent ? pParent->IgnoreSegmentOrder : false;
   COL_POST(isNode() == true);
}

VXARmessageGrammar::VXARmessageGrammar(const COLstring& Name, VXARmessageGrammar* pParent)
    : GrammarName(Name), pParent(pParent)
{
   IgnoreSegmentOrder = pParent ? pParent->IgnoreSegmentOrder : false;
}

VXARmessageGrammar::~VXARmessageGrammar()
{
   // Children outlive their parent only when someone else holds them: unlink them.
   for (uint64_t i = 0; i < SubGrammar.size(); ++i)
      if (SubGrammar[i].get() && SubGrammar[i]->pParent == this)
         SubGrammar[i]->pParent = nullptr;
}

bool VXARmessageGrammar::isNode() const
{
   // The rule is that a group holds no segment grammar. A leaf without one passes, a state that
   // occurs in serialize between reading IsNode and reading the segment.
   VXAR_PRE((pSegment.get() == NULL && !IsNode) || IsNode,
            "pMember->pSegment.get() == NULL && !pMember->IsNode || pMember->IsNode");
   return IsNode;
}

VXARmessageGrammar* VXARmessageGrammar::subGrammar(unsigned long GrammarIndex) const
{
   VXAR_PRE(GrammarIndex < SubGrammar.size(), "GrammarIndex < pMember->SubGrammar.size()");
   return SubGrammar[GrammarIndex].get();
}

// A leaf asks its segment grammar on each call, so a rename there shows here at once. GrammarName
// counts for groups only.
COLstring VXARmessageGrammar::grammarName() const
{
   if (!IsNode)
      return GrammarName;
   VXAR_PRE(pSegment.get() != NULL, "pMember->pSegment.get() != NULL");
   return pSegment->name();
}

void VXARmessageGrammar::setGrammarName(const COLstring& Name)
{
   if (!IsNode)
   {
      GrammarName = Name;
      return;
   }
   VXAR_PRE(pSegment.get() != NULL, "pMember->pSegment.get() != NULL");
   // The leaf holds a reference, not a copy, so the new name is seen by everyone who shares this
   // segment grammar.
   pSegment->setName(Name);
}

void VXARmessageGrammar::setSegment(VXARsegmentGrammar* ipSegment)
{
   COL_PRE(ipSegment != NULL);
   VXAR_PRE(IsNode == true, "IsNode == true");
   pSegment = ipSegment;
}

void VXARmessageGrammar::replaceSegment(VXARsegmentGrammar* pNewSegment)
{
   // Since both names must match, grammarName() gives the same result before and after the swap. A
   // group fails here, as its segment() is null.
   VXAR_PRE(segment() && pNewSegment && segment()->name() == pNewSegment->name(),
            "segment()->name() == pSegment->name()");
   setSegment(pNewSegment);
}

VXARmessageGrammar* VXARmessageGrammar::insertSegmentNode(VXARsegmentGrammar* pNewSegment,
                                                          unsigned long GrammarIndex)
{
   // 0xFFFFFFFF asks for the end of the list: with 3 children it becomes 3, which the check below
   // allows because inserting at size() appends.
   if (GrammarIndex == 0xFFFFFFFF)
      GrammarIndex = SubGrammar.size();
   VXAR_PRE(GrammarIndex <= SubGrammar.size(), "GrammarIndex <= pMember->SubGrammar.size()");
   // The COLref owns the child from the start, so it is released if the insert throws. Afterwards
   // SubGrammar holds it and the returned pointer is borrowed.
   COLref<VXARmessageGrammar> Child(new VXARmessageGrammar(pNewSegment, this));
   SubGrammar.insert(Child, GrammarIndex);
   return Child.get();
}

VXARmessageGrammar* VXARmessageGrammar::insertGroup(const COLstring& Name,
                                                    unsigned long GrammarIndex)
{
   if (GrammarIndex == 0xFFFFFFFF)
      GrammarIndex = SubGrammar.size();
   COL_PRE(GrammarIndex <= countOfSubGrammar());
   COLref<VXARmessageGrammar> Child(new VXARmessageGrammar(Name, this));
   SubGrammar.insert(Child, GrammarIndex);
   return Child.get();
}

void VXARmessageGrammar::removeSubGrammar(unsigned long GrammarIndex)
{
   VXAR_PRE(GrammarIndex < SubGrammar.size(), "GrammarIndex < pMember->SubGrammar.size()");
   VXARmessageGrammar* pChild = SubGrammar[GrammarIndex].get();
   // Takes the subtree apart from the bottom up, last child first, so the remaining indexes stay
   // valid. Someone who still holds the removed node is left with a node without children.
   while (pChild->countOfSubGrammar())
      pChild->removeSubGrammar(pChild->countOfSubGrammar() - 1);
   // This comes before the removal below, which may drop the last reference and destroy the child.
   if (pChild->pParent == this)
      pChild->pParent = nullptr;
   SubGrammar.remove(GrammarIndex);
}

void VXARmessageGrammar::setParent(VXARmessageGrammar* pNewParent, unsigned long NewGrammarIndex)
{
   VXARmessageGrammar* pOldParent = pParent;
   COL_PRE(pOldParent != NULL);
   COL_PRE(pNewParent != NULL);
   // Keeps this node alive during the move: the old parent's list may hold the only other
   // reference.
   COLref<VXARmessageGrammar> Self(this);
   for (uint64_t i = pOldParent->SubGrammar.size(); i-- > 0;)
      if (pOldParent->SubGrammar[i].get() == this)
      {
         pOldParent->SubGrammar.remove(i);
         break;
      }
   // The index counts positions after the node has left its old list. Moving A within [A, B, C] to
   // 1 gives [B, A, C], and to 2 gives [B, C, A].
   if (NewGrammarIndex == 0xFFFFFFFF)
      NewGrammarIndex = pNewParent->countOfSubGrammar();
   COL_PRE(NewGrammarIndex <= pNewParent->countOfSubGrammar());
   pNewParent->SubGrammar.insert(Self, NewGrammarIndex);
   pParent = pNewParent;
}

unsigned long VXARmessageGrammar::indexInParent() const
{
   if (!pParent)
      throw COLerror("This message grammar is a root", __LINE__, "VXARmessageGrammar", 0x80000100);
   // The position is searched for and not stored, so inserts and removals have no index to update.
   for (uint64_t i = 0; i < pParent->SubGrammar.size(); ++i)
      if (pParent->SubGrammar[i].get() == this)
         return i;
   throw COLerror("This message isn't listed in it's parent", __LINE__, "VXARmessageGrammar",
                  0x80000100);
}

// Climbs to the nearest node with a message pointer. That pointer is not part of the record, so a
// tree read from an archive needs setMessage() on its root before this call can succeed.
VXARmessageDefinitionInternal* VXARmessageGrammar::message() const
{
   const VXARmessageGrammar* pGrammar = this;
   while (!pGrammar->pMessage && pGrammar->pParent)
      pGrammar = pGrammar->pParent;
   VXAR_POST(pGrammar->pMessage != NULL, "pGrammar->pMember->pMessage != NULL");
   return pGrammar->pMessage;
}

bool VXARmessageGrammar::containsOptional() const
{
   // A leaf answers with its own flag, and an optional group is true at once. Only a required
   // group asks its children, so an empty one gives false.
   if (IsNode || IsOptional)
      return IsOptional;
   for (uint64_t i = 0; i < SubGrammar.size(); ++i)
      if (SubGrammar[i]->containsOptional())
         return true;
   return false;
}

void VXARmessageGrammar::serialize(VXARarchive& Archive, unsigned long)
{
   if (!Archive.isReading())
   {
      Archive.writeUnsignedLong(MaximumRepeat & 0xFFFFFFFF);
      Archive.writeBool(IsNode);
      // The bits must match the tests in the reading branch: optional and ignoring order without
      // repeating gives 1 + 4 = 5.
      Archive.writeUnsignedShort((IsOptional ? 1 : 0) | (IsRepeating ? 2 : 0) |
                                 (IgnoreSegmentOrder ? 4 : 0));
      Archive.writeUnsignedLong(SubGrammar.size());
      for (uint64_t i = 0; i < SubGrammar.size(); ++i)
         Archive.writeObjectReference(SubGrammar[i].get());
      if (!IsNode)
         Archive.writeString(GrammarName);
      else
      {
         VXAR_PRE(pSegment.get() != NULL, "pMember->pSegment.get() != NULL");
         Archive.writeObjectReference(pSegment.get());
      }
      return;
   }
   BeingRead = true;
   // The destructor clears the mark on every way out, including an exception from a nested read.
   struct ReadingEnds
   {
      bool& Flag;
      ~ReadingEnds() { Flag = false; }
   } Ends{BeingRead};
   Archive.readUnsignedLong(&MaximumRepeat);
   Archive.readBool(&IsNode);
   unsigned short Flags = 0;
   Archive.readUnsignedShort(&Flags);
   IsOptional = (Flags & 1) != 0;
   IsRepeating = (Flags & 2) != 0;
   IgnoreSegmentOrder = (Flags & 4) != 0;
   const unsigned long Count = Archive.readCount(8);
   // Ends as one more than the tallest child: children of heights 1 and 3 give 4.
   Height = 1;
   VXARresize(SubGrammar, Count);
   for (unsigned long i = 0; i < Count; ++i)
   {
      VXARserializable* pRestored = nullptr;
      Archive.readObjectReference(pRestored);
      VXAR_POST(NULL != pRestored, "NULL != pRestoredGrammar");
      // static_cast checks nothing itself, so the class has to be confirmed first.
      VXAR_POST(pRestored->isA() == VXAR_CLASS_MESSAGE_GRAMMAR,
                "pRestoredGrammar->isA() == __CVXAR_MESSAGE_GRAMMAR");
      VXARmessageGrammar* pChild = static_cast<VXARmessageGrammar*>(pRestored);
      // A node listed twice, or inside its own subtree, would make a graph of the tree.
      // A tree deeper than the nesting of records allows is refused too: every walk of
      // the tree recurses once per level.
      if (pChild->BeingRead || pChild->pParent || pChild->pMessage || pChild->Height >= VXARarchive::MaximumNesting)
         throw COLerror("Invalid definition file format.", __LINE__, "VXARmessageGrammar",
                        0x80001000);
      SubGrammar[i] = pChild;
      pChild->pParent = this;
      if (pChild->Height + 1 > Height)
         Height = pChild->Height + 1;
   }
   if (!IsNode)
      Archive.readString(GrammarName);
   else
   {
      VXARserializable* pRestored = nullptr;
      Archive.readObjectReference(pRestored);
      VXAR_POST(NULL != pRestored, "NULL != pRestored");
      VXAR_POST(pRestored->isA() == VXAR_CLASS_SEGMENT_GRAMMAR,
                "pRestored->isA() == __CVXAR_SEGMENT_GRAMMAR");
      setSegment(static_cast<VXARsegmentGrammar*>(pRestored));
   }
}
