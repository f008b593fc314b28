#include "VXPuntypedMessageTree.h"
#include "VXMuntypedTreeBudget.h"

#include "../COL/COLerror.h"
#include "../COL/COLobjectPool.h"
#include "../COL/COLostream.h"
#include "../COL/COLref.h"
#include "../COL/COLsharedString.h"
#include "../SCC/SCCescaper.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "VXPmessageBuffer.h"

#include <cstring>
#include <memory>
#include <vector>

// A precondition whose text names the members as the tree's callers know them.
#define TREE_PRE(Cond, Text) COL_CHECK_IMPL_(0, (Cond), Text, nullptr, __FILE__)

namespace
{
const COLstring& emptyString()
{
   static const COLstring Empty;
   return Empty;
}
} // namespace

// The part a node gets with its own text or its first label, segment, buffer or error. A node
// that got it through a label operation is a labelled node (eLabelNode).
struct VXMuntypedMessageTree::Extra : public COLpooled
{
   struct ErrorLists
   {
      std::vector<uint32_t> Codes;
      std::vector<COLstring> Descriptions;
   };

   COLstring OwnText;
   // Shared with the definition that named the node, or a string of its own; null: no label.
   COLref<COLsharedString> Label;
   VXMsegmentGrammar* pSegment = nullptr;
   VXPmessageBuffer* pBuffer = nullptr;
   std::unique_ptr<ErrorLists> pErrors;
   bool Labelled = false;

   ~Extra()
   {
      if (pBuffer)
         pBuffer->release();
   }
   void clearErrorList()
   {
      if (pErrors)
      {
         pErrors->Codes.clear();
         pErrors->Descriptions.clear();
      }
   }
   // What a clear empties; the class and the buffer stay.
   void clear()
   {
      OwnText.clear();
      Label = nullptr;
      pSegment = nullptr;
      clearErrorList();
   }
};

// Grows to Count entries: kept entries come back cleared, new ones are null. Count is 64 bits
// wide so that the count after the last 32-bit index is refused, not wrapped round to 0.
void VXMuntypedMessageTree::NodeList::growTo(uint64_t Count)
{
   if (Count <= Used)
      return;
   if (Count > Capacity)
   {
      // The whole new array, which holds fewer than twice Count entries: a list made to grow
      // one entry past its room each time takes a new array of twice the room each time.
      VXMuntypedTreeBudget::charge(2 * Count * sizeof(VXMuntypedMessageTree*));
      pItems = COLgrowPointerArray(pItems, Capacity, Count);
   }
   for (uint32_t i = Used; i < Count; ++i)
      if (pItems[i])
         pItems[i]->clear();
   Used = static_cast<uint32_t>(Count);
}

// Drops the entries from Count on, releasing them.
void VXMuntypedMessageTree::NodeList::shrinkTo(uint32_t Count)
{
   for (uint32_t i = Count; i < Capacity; ++i)
   {
      VXMuntypedMessageTree* pOld = pItems[i];
      pItems[i] = nullptr;
      if (pOld)
         pOld->Release();
   }
   if (Count < Used)
      Used = Count;
}

// Lets go of the nodes kept past the used entries, and of the array's room for them, when more
// than TrimFloor and four times the used ones are kept.
void VXMuntypedMessageTree::NodeList::trimKept() noexcept
{
   constexpr uint32_t TrimFloor = 64;
   if (Capacity <= TrimFloor || Capacity / 4 <= Used)
      return;
   const uint32_t Keep = Used > TrimFloor ? Used : TrimFloor;
   uint32_t NewCapacity = 2;
   while (NewCapacity < Keep)
      NewCapacity *= 2;
   shrinkTo(Keep);
   VXMuntypedMessageTree** pNew = nullptr;
   try
   {
      pNew = static_cast<VXMuntypedMessageTree**>(
          COLallocateObject(NewCapacity * sizeof(VXMuntypedMessageTree*)));
   }
   catch (...)
   {
      return;
   }
   std::memcpy(pNew, pItems, NewCapacity * sizeof(VXMuntypedMessageTree*));
   COLfreeObject(pItems, Capacity * sizeof(VXMuntypedMessageTree*));
   pItems = pNew;
   Capacity = NewCapacity;
}

void VXMuntypedMessageTree::trimKept() noexcept
{
   SubNodes.trimKept();
   Repeats.trimKept();
}

// Releases every entry and the array.
void VXMuntypedMessageTree::NodeList::release()
{
   shrinkTo(0);
   if (pItems)
      COLfreeObject(pItems, Capacity * sizeof(VXMuntypedMessageTree*));
   pItems = nullptr;
   Capacity = 0;
}

void* VXMuntypedMessageTree::operator new(size_t Size)
{
   return COLallocateObject(Size);
}

void VXMuntypedMessageTree::operator delete(void* pObject, size_t Size) noexcept
{
   COLfreeObject(pObject, Size);
}

VXMuntypedMessageTree::VXMuntypedMessageTree() = default;

// Its class's table of virtual functions.
extern const void* const VXMuntypedMessageTreeFirstWord = [] {
   const VXMuntypedMessageTree Sample;
   const void* First = nullptr;
   std::memcpy(&First, static_cast<const void*>(&Sample), sizeof First);
   return First;
}();

VXMuntypedMessageTree::~VXMuntypedMessageTree()
{
   SubNodes.release();
   Repeats.release();
   releaseExtra();
}

void VXMuntypedMessageTree::releaseExtra() noexcept
{
   if (COLsharedString* pLabel = labelOnly())
      pLabel->Release();
   else
      delete extra();
   ExtraBits = 0;
}

// The node of a list entry, made when the entry is still null.
VXMuntypedMessageTree& VXMuntypedMessageTree::entryNode(VXMuntypedMessageTree*& Entry)
{
   if (!Entry)
   {
      VXMuntypedTreeBudget::charge(sizeof(VXMuntypedMessageTree));
      VXMuntypedMessageTree* pNode = new VXMuntypedMessageTree;
      pNode->AddRef();
      Entry = pNode;
   }
   return *Entry;
}

VXMuntypedMessageTree::Extra* VXMuntypedMessageTree::extra() const
{
   if (ExtraBits & LabelOnlyBit)
      return nullptr;
   return reinterpret_cast<Extra*>(ExtraBits & ~(StaleBit | LabelOnlyBit));
}

bool VXMuntypedMessageTree::extraIsStale() const
{
   return (ExtraBits & StaleBit) != 0;
}

COLsharedString* VXMuntypedMessageTree::labelOnly() const
{
   if (!(ExtraBits & LabelOnlyBit))
      return nullptr;
   return reinterpret_cast<COLsharedString*>(ExtraBits & ~(StaleBit | LabelOnlyBit));
}

VXMuntypedMessageTree::Extra& VXMuntypedMessageTree::usableExtra(bool Label)
{
   Extra* pExtra = extra();
   if (!pExtra)
   {
      // A node with a shared label alone was charged for its part when it got the label.
      if (!labelOnly())
         VXMuntypedTreeBudget::charge(sizeof(Extra));
      pExtra = new Extra;
      if (COLsharedString* pLabel = labelOnly())
      {
         // A node with a shared label alone: the part takes the label over (none once a clear
         // came since), and the node stays a labelled one.
         pExtra->Labelled = true;
         if (!extraIsStale())
            pExtra->Label = pLabel;
         pLabel->Release();
      }
      ExtraBits = reinterpret_cast<uintptr_t>(pExtra);
   }
   else if (extraIsStale())
   {
      pExtra->clear();
      ExtraBits = reinterpret_cast<uintptr_t>(pExtra);
   }
   if (Label)
      pExtra->Labelled = true;
   return *pExtra;
}

const COLstring& VXMuntypedMessageTree::ownText() const
{
   const Extra* pExtra = extra();
   return pExtra && !extraIsStale() ? pExtra->OwnText : emptyString();
}

VXMuntypedMessageTree::NodeType VXMuntypedMessageTree::nodeType() const
{
   if (labelOnly())
      return eLabelNode;
   const Extra* pExtra = extra();
   return pExtra && pExtra->Labelled ? eLabelNode : eNode;
}

void VXMuntypedMessageTree::setNull()
{
   pValue = nullptr;
}

void VXMuntypedMessageTree::setStringValue(const COLstring& Value)
{
   if (Value.is_null())
   {
      if (Extra* pExtra = extra(); pExtra && !extraIsStale())
         pExtra->OwnText.clear();
      pValue = "";
      return;
   }
   COLstring& OwnText = usableExtra(false).OwnText;
   if (&OwnText != &Value)
   {
      VXMuntypedTreeBudget::charge(static_cast<uint64_t>(Value.size()));
      OwnText = Value;
   }
   pValue = OwnText.c_str();
}

const char* VXMuntypedMessageTree::firstLeafValue() const
{
   const VXMuntypedMessageTree* pNode = this;
   while (pNode->countOfSubNode() > 0)
      pNode = &pNode->constNode(0, 0);
   return pNode->isNull() ? "" : pNode->pValue;
}

void VXMuntypedMessageTree::setFirstLeafValue(const COLstring& Value)
{
   VXMuntypedMessageTree* pNode = this;
   while (pNode->countOfSubNode() > 0)
      pNode = &pNode->node(0, 0);
   pNode->setStringValue(Value);
}

VXMuntypedMessageTree& VXMuntypedMessageTree::growingNode(unsigned SubNodeIndex,
                                                         unsigned RepeatIndex)
{
   if (SubNodes.Used <= SubNodeIndex)
      SubNodes.growTo(uint64_t(SubNodeIndex) + 1);
   VXMuntypedMessageTree& Sub = entryNode(SubNodes.pItems[SubNodeIndex]);
   if (RepeatIndex == 0)
      return Sub;
   return Sub.repeatedNode(RepeatIndex);
}

const VXMuntypedMessageTree& VXMuntypedMessageTree::checkedNode(unsigned SubNodeIndex,
                                                              unsigned RepeatNodeIndex) const
{
   TREE_PRE(SubNodeIndex < SubNodes.Used, "SubNodeIndex < pMember->subNode().size()");
   VXMuntypedMessageTree& Sub = entryNode(SubNodes.pItems[SubNodeIndex]);
   if (RepeatNodeIndex == 0)
      return Sub;
   TREE_PRE(RepeatNodeIndex <= Sub.Repeats.Used,
            "RepeatNodeIndex <= pMember->subNode()[SubNodeIndex]->pMember->repeatNode().size()");
   return Sub.constRepeatedNode(RepeatNodeIndex);
}

VXMuntypedMessageTree& VXMuntypedMessageTree::repeatedNode(unsigned RepeatIndex)
{
   if (RepeatIndex == 0)
      return *this;
   if (Repeats.Used < RepeatIndex)
      Repeats.growTo(RepeatIndex);
   return entryNode(Repeats.pItems[RepeatIndex - 1]);
}

const VXMuntypedMessageTree& VXMuntypedMessageTree::constRepeatedNode(unsigned NodeIndex) const
{
   if (NodeIndex == 0)
      return *this;
   TREE_PRE(NodeIndex <= Repeats.Used, "NodeIndex <= pMember->repeatNode().size()");
   return entryNode(Repeats.pItems[NodeIndex - 1]);
}

void VXMuntypedMessageTree::addSubNode()
{
   SubNodes.growTo(SubNodes.Used + 1);
}

void VXMuntypedMessageTree::setNode(unsigned SubNodeIndex, unsigned RepeatIndex,
                                    VXMuntypedMessageTree* pTree)
{
   if (SubNodes.Used <= SubNodeIndex)
      SubNodes.growTo(uint64_t(SubNodeIndex) + 1);
   VXMuntypedMessageTree** pEntry = &SubNodes.pItems[SubNodeIndex];
   if (RepeatIndex > 0)
   {
      NodeList& SubRepeats = entryNode(*pEntry).Repeats;
      if (SubRepeats.Used < RepeatIndex)
         SubRepeats.growTo(RepeatIndex);
      pEntry = &SubRepeats.pItems[RepeatIndex - 1];
   }
   // The new node gains its reference before the old one loses its own.
   if (pTree)
      pTree->AddRef();
   VXMuntypedMessageTree* pOld = *pEntry;
   *pEntry = pTree;
   if (pOld)
      pOld->Release();
}

void VXMuntypedMessageTree::setCountOfSubNode(unsigned Count)
{
   const unsigned Current = countOfSubNode();
   if (Count < Current)
      SubNodes.shrinkTo(Count);
   else if (Count > Current)
      node(Count - 1, 0);
}

void VXMuntypedMessageTree::setCountOfRepeat(unsigned Count)
{
   if (Count == 0)
      throw COLerror("Every field has a minimum on one repeat.", 0x80000100);
   const unsigned Current = countOfRepeat();
   if (Count > Current)
   {
      repeatedNode(Count - 1).setStringValue(COLstring());
   }
   else if (Count < Current)
   {
      Repeats.shrinkTo(Count - 1);
   }
}

void VXMuntypedMessageTree::clear()
{
   SubNodes.Used = 0;
   Repeats.Used = 0;
   pValue = nullptr;
   // The own text, label, segment and errors are emptied when the extra part is next used.
   if (ExtraBits)
      ExtraBits |= 1;
}

void VXMuntypedMessageTree::clearAndFree()
{
   clear();
   SubNodes.shrinkTo(0);
   Repeats.shrinkTo(0);
}

void VXMuntypedMessageTree::copyFrom(const VXMuntypedMessageTree& From)
{
   if (From.isNull())
      setNull();
   else
      setStringValue(COLstring(From.getValue()));
   if (From.nodeType() == eLabelNode)
   {
      setLabel(From.label());
      if (From.segment())
         setSegment(From.segment());
      for (unsigned e = 0; e < From.countOfError(); ++e)
         addError(From.errorCode(e), From.errorDescription(e));
   }
   for (unsigned i = 0; i < From.countOfSubNode(); ++i)
   {
      const VXMuntypedMessageTree& Sub = From.constNode(i, 0);
      const unsigned Repeats = Sub.countOfRepeat();
      for (unsigned r = 0; r < (Repeats == 0 ? 1u : Repeats); ++r)
         node(i, r).copyFrom(Sub.constRepeatedNode(r));
   }
}

void VXMuntypedMessageTree::setLabel(const COLstring& Label)
{
   // The string the node held before a clear is kept when the label is the same text: a tree
   // filled again with a document of the same shape (a reader labels every node) makes no new
   // string per node.
   COLsharedString* pHeld = labelOnly();
   if (!pHeld)
      if (const Extra* pExtra = extra())
         pHeld = pExtra->Label.get();
   if (pHeld && pHeld->hasText(Label))
   {
      const COLref<COLsharedString> Kept(pHeld);
      setLabel(*Kept);
      return;
   }
   const COLref<COLsharedString> Own(new COLsharedString(Label));
   setLabel(*Own);
}

void VXMuntypedMessageTree::setLabel(COLsharedString& Label)
{
   if (extra())
   {
      usableExtra(true).Label = &Label;
      return;
   }
   // No part, or a shared label alone: the label is all the node holds. A node's first label
   // is charged as the part it would take.
   if (!ExtraBits)
      VXMuntypedTreeBudget::charge(sizeof(Extra));
   Label.AddRef();
   COLsharedString* pFormer = labelOnly();
   ExtraBits = reinterpret_cast<uintptr_t>(&Label) | LabelOnlyBit;
   if (pFormer)
      pFormer->Release();
}

const COLstring& VXMuntypedMessageTree::label() const
{
   if (extraIsStale())
      return emptyString();
   if (const COLsharedString* pLabel = labelOnly())
      return pLabel->text();
   const Extra* pExtra = extra();
   return pExtra && pExtra->Label ? pExtra->Label->text() : emptyString();
}

void VXMuntypedMessageTree::setSegment(VXMsegmentGrammar* pSegment)
{
   usableExtra(true).pSegment = pSegment;
}

VXMsegmentGrammar* VXMuntypedMessageTree::segment() const
{
   const Extra* pExtra = extra();
   return pExtra && !extraIsStale() ? pExtra->pSegment : nullptr;
}

void VXMuntypedMessageTree::setBuffer(VXPmessageBuffer* pBuffer)
{
   COL_PRE(pBuffer != NULL);
   Extra& Part = usableExtra(true);
   pBuffer->addRef();
   if (Part.pBuffer)
      Part.pBuffer->release();
   Part.pBuffer = pBuffer;
}

VXPmessageBuffer* VXMuntypedMessageTree::buffer() const
{
   // A clear keeps the buffer: a stale part still holds it. A labelled node with a shared
   // label alone has none, as a labelled node's part without a buffer.
   TREE_PRE(!labelOnly(), "pCastMember->buffer() != NULL");
   const Extra* pCastMember = nodeType() == eLabelNode ? extra() : nullptr;
   if (!pCastMember)
      return nullptr;
   TREE_PRE(pCastMember->pBuffer != NULL, "pCastMember->buffer() != NULL");
   return pCastMember->pBuffer;
}

void VXMuntypedMessageTree::addError(uint32_t Code, const COLstring& Description)
{
   Extra& Part = usableExtra(true);
   if (!Part.pErrors)
      Part.pErrors = std::make_unique<Extra::ErrorLists>();
   TREE_PRE(Part.pErrors->Codes.size() == Part.pErrors->Descriptions.size(),
            "pCastMember->errorCode().size() == pCastMember->errorDescription().size()");
   Part.pErrors->Codes.push_back(Code);
   Part.pErrors->Descriptions.push_back(Description);
}

unsigned VXMuntypedMessageTree::countOfError() const
{
   const Extra* pExtra = extra();
   if (!pExtra || extraIsStale() || !pExtra->pErrors)
      return 0;
   return static_cast<unsigned>(pExtra->pErrors->Codes.size());
}

uint32_t VXMuntypedMessageTree::errorCode(unsigned ErrorIndex) const
{
   if (nodeType() != eLabelNode)
      throw COLerror("Node ErrorIndex", 0x80000500);
   COL_CHECK_IMPL_(0, ErrorIndex < countOfError(), "ItemIndex < m_Size", nullptr, "../LEG/LEGrefVect");
   return extra()->pErrors->Codes[ErrorIndex];
}

const COLstring& VXMuntypedMessageTree::errorDescription(unsigned ErrorIndex) const
{
   if (nodeType() != eLabelNode)
      throw COLerror("Node ErrorIndex", 0x80000500);
   COL_CHECK_IMPL_(0, ErrorIndex < countOfError(), "ItemIndex < m_Size", nullptr, "../LEG/LEGrefVect");
   return extra()->pErrors->Descriptions[ErrorIndex];
}

void VXMuntypedMessageTree::clearErrors()
{
   // Every node is visited: a node without errors may still have descendants with errors.
   if (Extra* pExtra = extra(); pExtra && !extraIsStale())
      pExtra->clearErrorList();
   for (unsigned i = 0; i < SubNodes.Used; ++i)
   {
      VXMuntypedMessageTree* pEntry = SubNodes.pItems[i];
      if (!pEntry)
         continue;
      for (unsigned r = 0; r < pEntry->countOfRepeat(); ++r)
         pEntry->repeatedNode(r).clearErrors();
   }
}

VXMuntypedMessageTree* VXMuntypedMessageTree::firstErrorNode(VXMmessageNodeAddress& Address)
{
   const unsigned Depth = Address.depth();
   for (unsigned i = 0; i < countOfSubNode(); ++i)
   {
      VXMuntypedMessageTree* pEntry = SubNodes.pItems[i];
      if (!pEntry)
         continue;
      for (unsigned r = 0; r < pEntry->countOfRepeat(); ++r)
      {
         VXMuntypedMessageTree& Candidate = pEntry->repeatedNode(r);
         Address.setNodeAndRepeatIndex(Depth, i, r);
         if (Candidate.countOfError() > 0)
            return &Candidate;
         if (VXMuntypedMessageTree* pFound = Candidate.firstErrorNode(Address))
            return pFound;
      }
      Address.setDepth(Depth);
   }
   Address.setDepth(Depth);
   return nullptr;
}

void VXMuntypedMessageTree::dump(COLostream& Stream, const COLstring& Prefix,
                                 const char* LineEnd) const
{
   Stream << Prefix;
   if (!label().is_null())
      Stream << " " << label() << " ";
   else
      Stream << " NoLabel ";
   if (isNull())
   {
      if (countOfSubNode() == 0)
         Stream << "<NULL>";
   }
   else
   {
      Stream << "'" << pValue << "'";
   }
   if (countOfError() > 0)
   {
      Stream << " *ERRORS*: ";
      for (unsigned e = 0; e < countOfError(); ++e)
         Stream << "'" << errorDescription(e) << "' ";
   }
   Stream << LineEnd;
   const COLstring SubPrefix = Prefix + "   ";
   for (unsigned i = 0; i < countOfSubNode(); ++i)
      constNode(i, 0).dump(Stream, SubPrefix, LineEnd);
   COLstring RepeatPrefix(Prefix, 0, Prefix.is_null() ? 0 : Prefix.size() - 1);
   RepeatPrefix += "R";
   for (unsigned r = 1; r < countOfRepeat(); ++r)
      constRepeatedNode(r).dump(Stream, RepeatPrefix, LineEnd);
}

void VXMuntypedMessageTree::dumpToString(COLstring& Text) const
{
   COLostream Stream(Text);
   dump(Stream, COLstring(), "\r\n");
}

void VXMuntypedMessageTree::unescapeAll(const SCCescaper& Escaper, bool ReportErrors)
{
   if (!isNull())
   {
      const char* pText = !ownText().is_null() ? ownText().c_str() : pValue;
      // A text without the escape character stays as it is.
      if (*pText != '\0' && std::strchr(pText, Escaper.decodingEscapeChar()))
      {
         COLstring Plain;
         Escaper.unescape(Plain, pText, ReportErrors);
         setStringValue(Plain);
      }
   }
   for (unsigned i = 0; i < countOfSubNode(); ++i)
   {
      VXMuntypedMessageTree& Sub = node(i, 0);
      for (unsigned r = 0; r < Sub.countOfRepeat(); ++r)
         Sub.repeatedNode(r).unescapeAll(Escaper, ReportErrors);
   }
}
