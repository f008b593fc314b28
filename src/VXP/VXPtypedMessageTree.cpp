#include "VXPtypedMessageTree.h"

#include "../COL/COLerror.h"
#include "../COL/COLobjectPool.h"
#include "../COL/COLostream.h"
#include "../COL/COLsharedString.h"
#include "../VXM/VXMdateTimeInternal.h"

#include <cstring>
#include <memory>

// A precondition whose text names the members as the tree's callers know them.
#define TREE_PRE(Cond, Text) COL_CHECK_IMPL_(0, (Cond), Text, nullptr, __FILE__)
// The list preconditions keep the text and file of the list template the lists once were.
#define LIST_PRE(Cond, Text) COL_CHECK_IMPL_(0, (Cond), Text, nullptr, "../LEG/LEGrefVect")

namespace
{
const COLstring& emptyString()
{
   static const COLstring Empty;
   return Empty;
}

// A list of counted nodes: each entry holds one reference, or is empty until the node is made.
// The entries sit in one array from the object pool, so a message's many short lists cost no
// heap call; growing moves the pointers without touching the counts.
//
// Clearing keeps the nodes in their places: when the list grows over a place again, its node
// becomes a spare, marked in the low bit of its entry. A spare counts as an empty entry, and
// the next access to its place makes it a new node again (reset in place) instead of
// allocating one, so a tree cleared and filled again with a message of the same shape makes no
// node. A spare still held elsewhere (shared into another tree, or counted by a caller) is
// released there instead, never reused under its holder.
class NodeList
{
public:
   NodeList() = default;
   NodeList(const NodeList&) = delete;
   NodeList& operator=(const NodeList&) = delete;
   ~NodeList()
   {
      for (uint32_t i = 0; i < Capacity; ++i)
         if (pItems[i])
            untag(pItems[i])->Release();
      if (pItems)
         COLfreeObject(pItems, Capacity * sizeof(Entry));
   }

   uint32_t size() const { return Size; }
   // The node at Index; null when the entry is empty.
   VXMtypedMessageTree* at(uint32_t Index) const
   {
      LIST_PRE(Index < Size, "ItemIndex < m_Size");
      return isSpare(pItems[Index]) ? nullptr : pItems[Index];
   }
   // The node at Index, made (or a spare made new) with pParent as its parent when empty.
   VXMtypedMessageTree& make(uint32_t Index, VXMtypedMessageTree* pParent)
   {
      LIST_PRE(Index < Size, "ItemIndex < m_Size");
      Entry& Item = pItems[Index];
      if (Item && !isSpare(Item))
         return *Item;
      if (Item)
      {
         VXMtypedMessageTree* pSpare = untag(Item);
         if (VXMtypedMessageTree::isUnshared(*pSpare))
         {
            Item = pSpare;
            pSpare->renew(pParent);
            // The next place is usually made next: its spare's state is fetched ahead.
            if (Index + 1 < Capacity && pItems[Index + 1])
               VXMtypedMessageTree::prefetchState(*untag(pItems[Index + 1]));
            return *pSpare;
         }
         Item = nullptr;
         pSpare->Release();
      }
      VXMtypedMessageTree* pNode = new VXMtypedMessageTree(pParent);
      pNode->AddRef();
      Item = pNode;
      return *pNode;
   }
   // Puts pNode at Index (a reference of its own), releasing what was there.
   void set(uint32_t Index, VXMtypedMessageTree* pNode)
   {
      LIST_PRE(Index < Size, "ItemIndex < m_Size");
      if (pNode)
         pNode->AddRef();
      Entry Old = pItems[Index];
      pItems[Index] = pNode;
      if (Old)
         untag(Old)->Release();
   }
   // Lengthens the list to Count entries; the new entries are empty (a node kept in a place
   // becomes a spare there).
   void growTo(uint32_t Count)
   {
      if (Count <= Size)
         return;
      if (Count > Capacity)
         reserve(Count);
      for (uint32_t i = Size; i < Count; ++i)
         if (pItems[i])
            pItems[i] = tag(pItems[i]);
      Size = Count;
   }
   void removeLast()
   {
      LIST_PRE(Size > 0, "m_Size > 0");
      Entry Old = pItems[--Size];
      pItems[Size] = nullptr;
      if (Old)
         untag(Old)->Release();
   }
   // Asks for the nodes of the list, kept ones included, or for their states, to be fetched
   // into the cache. The tree of a large message is far out of the cache when it is walked
   // again; one pass over the list overlaps the fetches that the walk would make one after the
   // other.
   void prefetchNodes() const
   {
      for (uint32_t i = 0; i < Capacity; ++i)
         if (pItems[i])
            __builtin_prefetch(untag(pItems[i]));
   }
   void prefetchStates() const
   {
      for (uint32_t i = 0; i < Size; ++i)
         if (pItems[i] && !isSpare(pItems[i]))
            VXMtypedMessageTree::prefetchState(*pItems[i]);
   }
   // Empties the list. The nodes stay in their places, to become spares when the list grows
   // over them again.
   void clear() { Size = 0; }
   // Empties the list and lets go of every node it holds, spares included.
   void releaseAll()
   {
      for (uint32_t i = 0; i < Capacity; ++i)
         if (pItems[i])
         {
            Entry Old = pItems[i];
            pItems[i] = nullptr;
            untag(Old)->Release();
         }
      Size = 0;
   }
   // Lets go of the nodes kept past the used entries and of the array's room for them, when
   // more than TrimFloor and four times the used ones are kept: a list that held a large
   // message's segments keeps a small message's worth once it holds a small one.
   void trimKept() noexcept
   {
      constexpr uint32_t TrimFloor = 64;
      if (Capacity <= TrimFloor || Capacity / 4 <= Size)
         return;
      const uint32_t Keep = Size > TrimFloor ? Size : TrimFloor;
      uint32_t NewCapacity = 2;
      while (NewCapacity < Keep)
         NewCapacity *= 2;
      for (uint32_t i = Keep; i < Capacity; ++i)
         if (pItems[i])
         {
            Entry Old = pItems[i];
            pItems[i] = nullptr;
            untag(Old)->Release();
         }
      Entry* pNew = nullptr;
      try
      {
         pNew = static_cast<Entry*>(COLallocateObject(NewCapacity * sizeof(Entry)));
      }
      catch (...)
      {
         return;
      }
      std::memcpy(pNew, pItems, NewCapacity * sizeof(Entry));
      COLfreeObject(pItems, Capacity * sizeof(Entry));
      pItems = pNew;
      Capacity = NewCapacity;
   }
   // Calls Action on every node the list holds, spares included.
   template <class Function> void forEachHeld(Function Action) const
   {
      for (uint32_t i = 0; i < Capacity; ++i)
         if (pItems[i])
            Action(*untag(pItems[i]));
   }

private:
   using Entry = VXMtypedMessageTree*;

   static bool isSpare(Entry Item) { return (reinterpret_cast<uintptr_t>(Item) & 1) != 0; }
   static Entry tag(Entry Item)
   {
      return reinterpret_cast<Entry>(reinterpret_cast<uintptr_t>(Item) | 1);
   }
   static VXMtypedMessageTree* untag(Entry Item)
   {
      return reinterpret_cast<VXMtypedMessageTree*>(reinterpret_cast<uintptr_t>(Item) &
                                                    ~uintptr_t(1));
   }

   void reserve(uint32_t Required)
   {
      pItems = COLgrowPointerArray(pItems, Capacity, Required);
   }

   Entry* pItems = nullptr;
   uint32_t Size = 0;
   uint32_t Capacity = 0;
};
} // namespace

// The state of a node. The value is held by type: an integer or a double in place, a
// date-time in an object of its own, a string in the string member, which holds the text a
// number or a date-time was read from for the other types. valueAsString prints those into a
// scratch text of their own, made on its first use.
class VXMtypedMessageTreePrivate : public COLrefCounted, public COLpooled
{
public:
   explicit VXMtypedMessageTreePrivate(VXMtypedMessageTree* pParent) : pParent(pParent)
   {
      Value.Integer = 0;
   }
   ~VXMtypedMessageTreePrivate() override { clearValue(); }

   // Changing the type drops the old value and starts the new type at its initial value.
   void setType(VXMdataType NewType)
   {
      if (NewType == Type)
         return;
      clearValue();
      Value.Integer = 0;
      Type = NewType;
      initValue();
   }
   // The value a type starts from: 0, 0.0, the null date-time or the empty string.
   void initValue()
   {
      if (Type == VXMdateTimeType)
      {
         if (!Value.pDateTime)
            Value.pDateTime = new VXMdateTimeInternal();
         Value.pDateTime->setNull();
      }
      else if (Type != VXMstringType)
      {
         Value.Integer = 0;
      }
      String.clear();
   }
   void clearValue()
   {
      if (Type == VXMdateTimeType)
      {
         delete Value.pDateTime;
         Value.pDateTime = nullptr;
      }
      else
      {
         Value.Integer = 0;
      }
      String.clear();
   }
   void printValue(COLostream& Stream) const
   {
      switch (Type)
      {
      case VXMstringType:
         Stream << String;
         break;
      case VXMintegerType:
         // The whole 64-bit value is printed.
         Stream << static_cast<long long>(Value.Integer);
         break;
      case VXMdoubleType:
         Stream << Value.Double;
         break;
      case VXMdateTimeType:
         if (Value.pDateTime)
            VXMdateTimeInternalDump(Stream, *Value.pDateTime);
         break;
      default:
         break;
      }
   }

   VXMtypedMessageTree* pParent;
   VXMsegmentGrammar* pSegmentGrammar = nullptr;
   union
   {
      int64_t Integer;
      double Double;
      VXMdateTimeInternal* pDateTime;
   } Value;
   NodeList SubNodes;
   NodeList Repeats;
   // Shared with the definition that named the node, or a string of its own; null: no label.
   COLref<COLsharedString> pLabel;
   std::unique_ptr<COLstring> pPrinted;
   COLstring String;
   int32_t State = VXMtypedMessageTree::NotConvertible;
   VXMdataType Type = VXMintegerType;
   bool IsNull = true;
   bool Present = false;
};

// ---------------------------------------------------------------------------------------------

void* VXMtypedMessageTree::operator new(size_t Size)
{
   return COLallocateObject(Size);
}

void VXMtypedMessageTree::operator delete(void* pObject, size_t Size) noexcept
{
   COLfreeObject(pObject, Size);
}

VXMtypedMessageTree::VXMtypedMessageTree(VXMtypedMessageTree* pParent)
    : pMember(new VXMtypedMessageTreePrivate(pParent))
{
}

VXMtypedMessageTree::~VXMtypedMessageTree() = default;

VXMdataType VXMtypedMessageTree::type() const
{
   return pMember->Type;
}

bool VXMtypedMessageTree::isNull() const
{
   TREE_PRE(!(pMember->IsNull == true && countOfSubNode() > 0),
            "!(pMember->IsNull == true && countOfSubNode() > 0)");
   return pMember->IsNull;
}

void VXMtypedMessageTree::setNull()
{
   pMember->IsNull = true;
}

const COLstring& VXMtypedMessageTree::getString() const
{
   COL_PRE(pMember->IsNull == false);
   TREE_PRE(pMember->Type == VXMstringType, "pMember->pType->type() == VXMstringType");
   return pMember->String;
}

int64_t VXMtypedMessageTree::getInteger() const
{
   COL_PRE(pMember->IsNull == false);
   TREE_PRE(pMember->Type == VXMintegerType, "pMember->pType->type() == VXMintegerType");
   return pMember->Value.Integer;
}

double VXMtypedMessageTree::getDouble() const
{
   COL_PRE(pMember->IsNull == false);
   TREE_PRE(pMember->Type == VXMdoubleType, "pMember->pType->type() == VXMdoubleType");
   return pMember->Value.Double;
}

const VXMdateTimeInternal& VXMtypedMessageTree::getDateTime() const
{
   COL_PRE(pMember->IsNull == false);
   TREE_PRE(pMember->Type == VXMdateTimeType, "pMember->pType->type() == VXMdateTimeType");
   return *pMember->Value.pDateTime;
}

void VXMtypedMessageTree::setString(const COLstring& Value)
{
   pMember->setType(VXMstringType);
   if (&pMember->String != &Value)
      pMember->String = Value;
   pMember->IsNull = false;
}

void VXMtypedMessageTree::setString(const char* pText, int32_t Size)
{
   pMember->setType(VXMstringType);
   pMember->String.assign(pText, Size);
   pMember->IsNull = false;
}

void VXMtypedMessageTree::setInteger(int64_t Value)
{
   pMember->setType(VXMintegerType);
   pMember->Value.Integer = Value;
   pMember->String.clear();
   pMember->IsNull = false;
}

void VXMtypedMessageTree::setDouble(double Value)
{
   pMember->setType(VXMdoubleType);
   pMember->Value.Double = Value;
   pMember->String.clear();
   pMember->IsNull = false;
}

void VXMtypedMessageTree::setDateTime(const VXMdateTimeInternal& Value)
{
   pMember->setType(VXMdateTimeType);
   *pMember->Value.pDateTime = Value;
   pMember->String.clear();
   pMember->IsNull = false;
}

const COLstring& VXMtypedMessageTree::sentText() const
{
   return pMember->String;
}

void VXMtypedMessageTree::setSentText(const char* pText, int32_t Size)
{
   TREE_PRE(pMember->Type != VXMstringType, "pMember->pType->type() != VXMstringType");
   pMember->String.assign(pText, Size);
}

const COLstring& VXMtypedMessageTree::valueAsString() const
{
   VXMtypedMessageTreePrivate& Member = *pMember;
   if (Member.Type == VXMstringType)
      return Member.String;
   if (!Member.pPrinted)
      Member.pPrinted.reset(new COLstring);
   Member.pPrinted->clear();
   COLostream Stream(*Member.pPrinted);
   Member.printValue(Stream);
   return *Member.pPrinted;
}

int32_t VXMtypedMessageTree::valueState() const
{
   return pMember->State;
}

void VXMtypedMessageTree::setValueState(int32_t State)
{
   pMember->State = State;
}

unsigned VXMtypedMessageTree::countOfSubNode() const
{
   return pMember->SubNodes.size();
}

void VXMtypedMessageTree::addSubNode()
{
   pMember->SubNodes.growTo(pMember->SubNodes.size() + 1);
   pMember->IsNull = false;
}

VXMtypedMessageTree& VXMtypedMessageTree::subNodeAt(unsigned SubNodeIndex) const
{
   return pMember->SubNodes.make(SubNodeIndex, const_cast<VXMtypedMessageTree*>(this));
}

// Repeat RepeatIndex (from 1) of this node; an empty entry gets a new node whose parent is
// pParent.
VXMtypedMessageTree& VXMtypedMessageTree::repeatAt(unsigned RepeatIndex,
                                                   VXMtypedMessageTree* pParent) const
{
   return pMember->Repeats.make(RepeatIndex - 1, pParent);
}

VXMtypedMessageTree& VXMtypedMessageTree::node(unsigned SubNodeIndex, unsigned RepeatIndex)
{
   COL_PRE(SubNodeIndex < countOfSubNode());
   if (RepeatIndex > 0)
   {
      const VXMtypedMessageTree* pEntry = pMember->SubNodes.at(SubNodeIndex);
      TREE_PRE(RepeatIndex < (pEntry ? pEntry->countOfRepeat() : 1u),
               "RepeatIndex < pMember->subNode()[SubNodeIndex]->countOfRepeat()");
   }
   VXMtypedMessageTree& Sub = subNodeAt(SubNodeIndex);
   if (RepeatIndex == 0)
      return Sub;
   return Sub.repeatAt(RepeatIndex, this);
}

const VXMtypedMessageTree& VXMtypedMessageTree::constNode(unsigned SubNodeIndex,
                                                          unsigned RepeatIndex) const
{
   return const_cast<VXMtypedMessageTree*>(this)->node(SubNodeIndex, RepeatIndex);
}

VXMtypedMessageTree& VXMtypedMessageTree::makeNode(unsigned SubNodeIndex, unsigned RepeatIndex)
{
   NodeList& SubNodes = pMember->SubNodes;
   if (SubNodes.size() < SubNodeIndex + 1u)
   {
      SubNodes.growTo(SubNodeIndex + 1u);
      pMember->IsNull = false;
   }
   VXMtypedMessageTree& Sub = subNodeAt(SubNodeIndex);
   VXMtypedMessageTree* pResult = &Sub;
   if (RepeatIndex > 0)
   {
      // Every repeat up to RepeatIndex is made.
      NodeList& Repeats = Sub.pMember->Repeats;
      while (Repeats.size() < RepeatIndex)
      {
         Repeats.growTo(Repeats.size() + 1);
         Repeats.make(Repeats.size() - 1, this);
      }
      pResult = &Sub.repeatAt(RepeatIndex, this);
   }
   TREE_PRE(!(pMember->IsNull == true && pMember->SubNodes.size() > 0),
            "!(pMember->IsNull == true && pMember->subNode().size() > 0)");
   return *pResult;
}

void VXMtypedMessageTree::setNode(unsigned SubNodeIndex, unsigned RepeatIndex,
                                  VXMtypedMessageTree* pTree)
{
   NodeList& SubNodes = pMember->SubNodes;
   if (SubNodes.size() < SubNodeIndex + 1u)
   {
      SubNodes.growTo(SubNodeIndex + 1u);
      pMember->IsNull = false;
   }
   if (RepeatIndex == 0)
   {
      SubNodes.set(SubNodeIndex, pTree);
      return;
   }
   VXMtypedMessageTree& Sub = subNodeAt(SubNodeIndex);
   TREE_PRE(pMember->SubNodes.at(SubNodeIndex) != NULL,
            "pMember->subNode()[SubNodeIndex].get() != NULL");
   NodeList& Repeats = Sub.pMember->Repeats;
   Repeats.growTo(RepeatIndex);
   Repeats.set(RepeatIndex - 1, pTree);
   if (pTree)
      pTree->pMember->pParent = this;
   TREE_PRE(!(pMember->IsNull == true && pMember->SubNodes.size() > 0),
            "!(pMember->IsNull == true && pMember->subNode().size() > 0)");
}

unsigned VXMtypedMessageTree::countOfRepeat() const
{
   return 1 + pMember->Repeats.size();
}

VXMtypedMessageTree& VXMtypedMessageTree::repeatNode(unsigned NodeIndex)
{
   if (NodeIndex == 0)
      return *this;
   TREE_PRE(NodeIndex <= pMember->Repeats.size(), "NodeIndex <= pMember->repeatNode().size()");
   return repeatAt(NodeIndex, this);
}

const VXMtypedMessageTree& VXMtypedMessageTree::repeatNode(unsigned NodeIndex) const
{
   return const_cast<VXMtypedMessageTree*>(this)->repeatNode(NodeIndex);
}

VXMtypedMessageTree& VXMtypedMessageTree::makeRepeatNode(unsigned RepeatIndex)
{
   if (RepeatIndex == 0)
      return *this;
   pMember->Repeats.growTo(RepeatIndex);
   return repeatAt(RepeatIndex, this);
}

void VXMtypedMessageTree::addRepeat()
{
   NodeList& Repeats = pMember->Repeats;
   Repeats.growTo(Repeats.size() + 1);
   Repeats.make(Repeats.size() - 1, this);
}

bool VXMtypedMessageTree::isUnshared(const VXMtypedMessageTree& Node)
{
   return Node.referenceCount() == 1 && Node.pMember->referenceCount() == 1;
}

void VXMtypedMessageTree::prefetchState(const VXMtypedMessageTree& Node)
{
   __builtin_prefetch(Node.pMember.get());
}

void VXMtypedMessageTree::prefetchSubNodes() const
{
   pMember->SubNodes.prefetchStates();
}

void VXMtypedMessageTree::renew(VXMtypedMessageTree* pParent)
{
   VXMtypedMessageTreePrivate& Member = *pMember;
   // The places are about to be made again.
   Member.SubNodes.prefetchNodes();
   Member.SubNodes.clear();
   Member.Repeats.clear();
   Member.setType(VXMintegerType);
   Member.Value.Integer = 0;
   Member.String.clear();
   Member.pLabel = nullptr;
   Member.pParent = pParent;
   Member.pSegmentGrammar = nullptr;
   Member.State = NotConvertible;
   Member.IsNull = true;
   Member.Present = false;
}

void VXMtypedMessageTree::trimKeptSubNodes() noexcept
{
   pMember->SubNodes.trimKept();
}

void VXMtypedMessageTree::releaseRepeatsOfSubNodes()
{
   pMember->SubNodes.forEachHeld(
       [](VXMtypedMessageTree& Sub)
       {
          if (isUnshared(Sub))
             Sub.pMember->Repeats.releaseAll();
       });
}

unsigned VXMtypedMessageTree::ensureRepeatCount(unsigned Count)
{
   while (countOfRepeat() < Count)
      addRepeat();
   return countOfRepeat();
}

void VXMtypedMessageTree::removeLastRepeat()
{
   pMember->Repeats.removeLast();
}

void VXMtypedMessageTree::clear()
{
   VXMtypedMessageTreePrivate& Member = *pMember;
   Member.Repeats.clear();
   Member.SubNodes.clear();
   Member.IsNull = true;
   Member.initValue();
}

bool VXMtypedMessageTree::isTreeNull() const
{
   const NodeList& SubNodes = pMember->SubNodes;
   if (SubNodes.size() == 0)
      return pMember->IsNull;
   for (unsigned i = 0; i < SubNodes.size(); ++i)
   {
      const VXMtypedMessageTree* pEntry = SubNodes.at(i);
      if (!pEntry)
         continue; // a node never created holds nothing
      if (!pEntry->isTreeNull())
         return false;
      const NodeList& Repeats = pEntry->pMember->Repeats;
      for (unsigned r = 0; r < Repeats.size(); ++r)
      {
         const VXMtypedMessageTree* pRepeat = Repeats.at(r);
         if (pRepeat && !pRepeat->isTreeNull())
            return false;
      }
   }
   return true;
}

void VXMtypedMessageTree::share(VXMtypedMessageTree& Other)
{
   if (Other.pMember.get() == pMember.get())
      return;
   VXMtypedMessageTree* pFormerParent = pMember->pParent;
   pMember = Other.pMember.get();
   pMember->pParent = pFormerParent;
}

const COLstring& VXMtypedMessageTree::label() const
{
   return pMember->pLabel ? pMember->pLabel->text() : emptyString();
}

void VXMtypedMessageTree::setLabel(const COLstring& Label)
{
   if (Label.is_null())
      pMember->pLabel = nullptr;
   else
      pMember->pLabel = new COLsharedString(Label);
}

void VXMtypedMessageTree::setLabel(COLsharedString& Label)
{
   pMember->pLabel = &Label;
}

VXMsegmentGrammar* VXMtypedMessageTree::segmentGrammar() const
{
   return pMember->pSegmentGrammar;
}

void VXMtypedMessageTree::setSegmentGrammar(VXMsegmentGrammar* pGrammar)
{
   pMember->pSegmentGrammar = pGrammar;
}

bool VXMtypedMessageTree::isPresent() const
{
   return pMember->Present;
}

void VXMtypedMessageTree::setPresent(bool Flag)
{
   pMember->Present = Flag;
}

void VXMtypedMessageTree::setPresentUpwards()
{
   for (VXMtypedMessageTree* pNode = this; pNode; pNode = pNode->pMember->pParent)
      pNode->pMember->Present = true;
}

VXMtypedMessageTree* VXMtypedMessageTree::parent() const
{
   return pMember->pParent;
}

void VXMtypedMessageTree::dump(COLostream& Stream, const COLstring& Indent,
                               const char* LineEnd) const
{
   Stream << Indent;
   if (!label().is_null())
      Stream << " " << label() << " ";
   else
      Stream << " NoLabel ";
   if (countOfSubNode() == 0)
   {
      if (pMember->IsNull)
         Stream << "<NULL>";
      else
         pMember->printValue(Stream);
   }
   if (pMember->Present)
      Stream << " *PRESENT*";
   Stream << LineEnd;

   const COLstring SubIndent = Indent + "   ";
   for (unsigned i = 0; i < countOfSubNode(); ++i)
   {
      Stream << i << " ";
      constNode(i, 0).dump(Stream, SubIndent, LineEnd);
   }
   COLstring RepeatIndent("R");
   if (!Indent.is_null())
   {
      RepeatIndent = Indent;
      RepeatIndent[RepeatIndent.size() - 1] = 'R';
   }
   for (unsigned r = 1; r < countOfRepeat(); ++r)
   {
      Stream << r;
      repeatNode(r).dump(Stream, RepeatIndent, LineEnd);
   }
}

COLostream& operator<<(COLostream& Stream, const VXMtypedMessageTree& Tree)
{
   Tree.dump(Stream, COLstring(), "\r\n");
   return Stream;
}
