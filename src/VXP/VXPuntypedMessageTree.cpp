#include "VXPuntypedMessageTree.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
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
using NodeRef = COLref<VXMuntypedMessageTree>;

const COLstring& emptyString()
{
   static const COLstring Empty;
   return Empty;
}

// A list of counted nodes whose entries beyond the used size stay alive after a clear, so that
// the next growth reuses them.
class NodeList
{
public:
   unsigned size() const { return static_cast<unsigned>(Used); }
   NodeRef& operator[](unsigned Index) { return Items[Index]; }

   // Grows to Count entries: kept entries come back cleared, new ones are null.
   void growTo(size_t Count)
   {
      for (size_t i = Used; i < Count; ++i)
      {
         if (i < Items.size())
         {
            if (Items[i].get())
               Items[i]->clear();
         }
         else
         {
            Items.emplace_back();
         }
      }
      if (Count > Used)
         Used = Count;
   }
   // Drops the entries from Count on, releasing them.
   void shrinkTo(size_t Count)
   {
      for (size_t i = Count; i < Items.size(); ++i)
         Items[i] = nullptr;
      if (Count < Used)
         Used = Count;
   }
   void clearKeep() { Used = 0; }
   void clearFree() { shrinkTo(0); }

private:
   std::vector<NodeRef> Items;
   size_t Used = 0;
};

// The part a node gets with its first label, segment, buffer or error.
struct LabelPart
{
   VXMsegmentGrammar* pSegment = nullptr;
   std::unique_ptr<COLstring> pLabel;
   VXPmessageBuffer* pBuffer = nullptr;
   std::unique_ptr<std::vector<uint32_t>> pErrorCode;
   std::unique_ptr<std::vector<COLstring>> pErrorDescription;

   ~LabelPart()
   {
      if (pBuffer)
         pBuffer->release();
   }
   void clearErrorList()
   {
      if (pErrorCode)
      {
         pErrorCode->clear();
         pErrorDescription->clear();
      }
   }
};
} // namespace

class VXMuntypedMessageTreePrivate
{
public:
   NodeList& subNode()
   {
      if (!pSubNode)
         pSubNode = std::make_unique<NodeList>();
      return *pSubNode;
   }
   NodeList& repeatNode()
   {
      if (!pRepeatNode)
         pRepeatNode = std::make_unique<NodeList>();
      return *pRepeatNode;
   }
   unsigned countOfSubNode() const { return pSubNode ? pSubNode->size() : 0; }
   unsigned countOfRepeatEntry() const { return pRepeatNode ? pRepeatNode->size() : 0; }
   LabelPart& labelPart()
   {
      if (!pLabelPart)
         pLabelPart = std::make_unique<LabelPart>();
      return *pLabelPart;
   }

   const char* pValue = nullptr;
   std::unique_ptr<COLstring> pOwnText;
   std::unique_ptr<NodeList> pRepeatNode;
   std::unique_ptr<NodeList> pSubNode;
   std::unique_ptr<LabelPart> pLabelPart;
};

VXMuntypedMessageTree::VXMuntypedMessageTree() : pMember(new VXMuntypedMessageTreePrivate)
{
}

VXMuntypedMessageTree::~VXMuntypedMessageTree()
{
   delete pMember;
}

VXMuntypedMessageTree::NodeType VXMuntypedMessageTree::nodeType() const
{
   return pMember->pLabelPart ? eLabelNode : eNode;
}

bool VXMuntypedMessageTree::isNull() const
{
   return pMember->pValue == nullptr;
}

const char* VXMuntypedMessageTree::getValue() const
{
   COL_PRE(!isNull());
   return pMember->pValue;
}

void VXMuntypedMessageTree::setValue(const char* pValue)
{
   pMember->pValue = pValue;
}

void VXMuntypedMessageTree::setNull()
{
   pMember->pValue = nullptr;
}

void VXMuntypedMessageTree::setStringValue(const COLstring& Value)
{
   if (Value.is_null())
   {
      if (pMember->pOwnText)
         pMember->pOwnText->clear();
      pMember->pValue = "";
      return;
   }
   if (!pMember->pOwnText)
      pMember->pOwnText = std::make_unique<COLstring>();
   if (pMember->pOwnText.get() != &Value)
      *pMember->pOwnText = Value;
   pMember->pValue = pMember->pOwnText->c_str();
}

const char* VXMuntypedMessageTree::firstLeafValue() const
{
   const VXMuntypedMessageTree* pNode = this;
   while (pNode->countOfSubNode() > 0)
      pNode = &pNode->constNode(0, 0);
   return pNode->isNull() ? "" : pNode->pMember->pValue;
}

void VXMuntypedMessageTree::setFirstLeafValue(const COLstring& Value)
{
   VXMuntypedMessageTree* pNode = this;
   while (pNode->countOfSubNode() > 0)
      pNode = &pNode->node(0, 0);
   pNode->setStringValue(Value);
}

unsigned VXMuntypedMessageTree::countOfSubNode() const
{
   return pMember->countOfSubNode();
}

unsigned VXMuntypedMessageTree::countOfRepeat() const
{
   return pMember->countOfRepeatEntry() + 1;
}

VXMuntypedMessageTree& VXMuntypedMessageTree::node(unsigned SubNodeIndex, unsigned RepeatIndex)
{
   NodeList& SubNodes = pMember->subNode();
   if (SubNodes.size() <= SubNodeIndex)
      SubNodes.growTo(static_cast<size_t>(SubNodeIndex) + 1);
   NodeRef& Entry = SubNodes[SubNodeIndex];
   if (!Entry.get())
      Entry = new VXMuntypedMessageTree;
   if (RepeatIndex == 0)
      return *Entry;
   return Entry->repeatedNode(RepeatIndex);
}

const VXMuntypedMessageTree& VXMuntypedMessageTree::constNode(unsigned SubNodeIndex,
                                                            unsigned RepeatNodeIndex) const
{
   TREE_PRE(SubNodeIndex < pMember->countOfSubNode(), "SubNodeIndex < pMember->subNode().size()");
   NodeRef& Entry = pMember->subNode()[SubNodeIndex];
   if (!Entry.get())
      Entry = new VXMuntypedMessageTree;
   if (RepeatNodeIndex == 0)
      return *Entry;
   TREE_PRE(RepeatNodeIndex <= Entry->pMember->countOfRepeatEntry(),
            "RepeatNodeIndex <= pMember->subNode()[SubNodeIndex]->pMember->repeatNode().size()");
   return Entry->constRepeatedNode(RepeatNodeIndex);
}

VXMuntypedMessageTree& VXMuntypedMessageTree::repeatedNode(unsigned RepeatIndex)
{
   if (RepeatIndex == 0)
      return *this;
   NodeList& Repeats = pMember->repeatNode();
   if (Repeats.size() < RepeatIndex)
      Repeats.growTo(RepeatIndex);
   NodeRef& Entry = Repeats[RepeatIndex - 1];
   if (!Entry.get())
      Entry = new VXMuntypedMessageTree;
   return *Entry;
}

const VXMuntypedMessageTree& VXMuntypedMessageTree::constRepeatedNode(unsigned NodeIndex) const
{
   if (NodeIndex == 0)
      return *this;
   TREE_PRE(NodeIndex <= pMember->countOfRepeatEntry(), "NodeIndex <= pMember->repeatNode().size()");
   NodeRef& Entry = pMember->repeatNode()[NodeIndex - 1];
   if (!Entry.get())
      Entry = new VXMuntypedMessageTree;
   return *Entry;
}

void VXMuntypedMessageTree::addSubNode()
{
   NodeList& SubNodes = pMember->subNode();
   SubNodes.growTo(static_cast<size_t>(SubNodes.size()) + 1);
}

void VXMuntypedMessageTree::setNode(unsigned SubNodeIndex, unsigned RepeatIndex,
                                    VXMuntypedMessageTree* pTree)
{
   NodeList& SubNodes = pMember->subNode();
   if (SubNodes.size() <= SubNodeIndex)
      SubNodes.growTo(static_cast<size_t>(SubNodeIndex) + 1);
   if (RepeatIndex == 0)
   {
      SubNodes[SubNodeIndex] = pTree;
      return;
   }
   NodeRef& Entry = SubNodes[SubNodeIndex];
   if (!Entry.get())
      Entry = new VXMuntypedMessageTree;
   NodeList& Repeats = Entry->pMember->repeatNode();
   if (Repeats.size() < RepeatIndex)
      Repeats.growTo(RepeatIndex);
   Repeats[RepeatIndex - 1] = pTree;
}

void VXMuntypedMessageTree::setCountOfSubNode(unsigned Count)
{
   const unsigned Current = countOfSubNode();
   if (Count < Current)
      pMember->subNode().shrinkTo(Count);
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
      pMember->repeatNode().shrinkTo(Count - 1);
   }
}

void VXMuntypedMessageTree::clear()
{
   if (pMember->pSubNode)
      pMember->pSubNode->clearKeep();
   if (pMember->pRepeatNode)
      pMember->pRepeatNode->clearKeep();
   pMember->pValue = nullptr;
   if (pMember->pOwnText)
      pMember->pOwnText->clear();
   if (LabelPart* pLabel = pMember->pLabelPart.get())
   {
      pLabel->pSegment = nullptr;
      if (pLabel->pLabel)
         pLabel->pLabel->clear();
      pLabel->clearErrorList();
   }
}

void VXMuntypedMessageTree::clearAndFree()
{
   clear();
   if (pMember->pSubNode)
      pMember->pSubNode->clearFree();
   if (pMember->pRepeatNode)
      pMember->pRepeatNode->clearFree();
}

void VXMuntypedMessageTree::setLabel(const COLstring& Label)
{
   LabelPart& Part = pMember->labelPart();
   if (!Part.pLabel)
      Part.pLabel = std::make_unique<COLstring>();
   *Part.pLabel = Label;
}

const COLstring& VXMuntypedMessageTree::label() const
{
   const LabelPart* pPart = pMember->pLabelPart.get();
   return pPart && pPart->pLabel ? *pPart->pLabel : emptyString();
}

void VXMuntypedMessageTree::setSegment(VXMsegmentGrammar* pSegment)
{
   pMember->labelPart().pSegment = pSegment;
}

VXMsegmentGrammar* VXMuntypedMessageTree::segment() const
{
   return pMember->pLabelPart ? pMember->pLabelPart->pSegment : nullptr;
}

void VXMuntypedMessageTree::setBuffer(VXPmessageBuffer* pBuffer)
{
   COL_PRE(pBuffer != NULL);
   LabelPart& Part = pMember->labelPart();
   pBuffer->addRef();
   if (Part.pBuffer)
      Part.pBuffer->release();
   Part.pBuffer = pBuffer;
}

VXPmessageBuffer* VXMuntypedMessageTree::buffer() const
{
   const LabelPart* pCastMember = pMember->pLabelPart.get();
   if (!pCastMember)
      return nullptr;
   TREE_PRE(pCastMember->pBuffer != NULL, "pCastMember->buffer() != NULL");
   return pCastMember->pBuffer;
}

void VXMuntypedMessageTree::addError(uint32_t Code, const COLstring& Description)
{
   LabelPart& Part = pMember->labelPart();
   if (!Part.pErrorCode)
   {
      Part.pErrorCode = std::make_unique<std::vector<uint32_t>>();
      Part.pErrorDescription = std::make_unique<std::vector<COLstring>>();
   }
   TREE_PRE(Part.pErrorCode->size() == Part.pErrorDescription->size(),
            "pCastMember->errorCode().size() == pCastMember->errorDescription().size()");
   Part.pErrorCode->push_back(Code);
   Part.pErrorDescription->push_back(Description);
}

unsigned VXMuntypedMessageTree::countOfError() const
{
   const LabelPart* pPart = pMember->pLabelPart.get();
   if (!pPart || !pPart->pErrorCode)
      return 0;
   return static_cast<unsigned>(pPart->pErrorCode->size());
}

uint32_t VXMuntypedMessageTree::errorCode(unsigned ErrorIndex) const
{
   const LabelPart* pPart = pMember->pLabelPart.get();
   if (!pPart)
      throw COLerror("Node ErrorIndex", 0x80000500);
   COL_CHECK_IMPL_(0, ErrorIndex < countOfError(), "ItemIndex < m_Size", nullptr, "../LEG/LEGrefVect");
   return (*pPart->pErrorCode)[ErrorIndex];
}

const COLstring& VXMuntypedMessageTree::errorDescription(unsigned ErrorIndex) const
{
   const LabelPart* pPart = pMember->pLabelPart.get();
   if (!pPart)
      throw COLerror("Node ErrorIndex", 0x80000500);
   COL_CHECK_IMPL_(0, ErrorIndex < countOfError(), "ItemIndex < m_Size", nullptr, "../LEG/LEGrefVect");
   return (*pPart->pErrorDescription)[ErrorIndex];
}

void VXMuntypedMessageTree::clearErrors()
{
   // Every node is visited: a node without errors may still have descendants with errors.
   if (pMember->pLabelPart)
      pMember->pLabelPart->clearErrorList();
   for (unsigned i = 0; i < countOfSubNode(); ++i)
   {
      NodeRef& Entry = pMember->subNode()[i];
      if (!Entry.get())
         continue;
      for (unsigned r = 0; r < Entry->countOfRepeat(); ++r)
         Entry->repeatedNode(r).clearErrors();
   }
}

VXMuntypedMessageTree* VXMuntypedMessageTree::firstErrorNode(VXMmessageNodeAddress& Address)
{
   const unsigned Depth = Address.depth();
   for (unsigned i = 0; i < countOfSubNode(); ++i)
   {
      NodeRef& Entry = pMember->subNode()[i];
      if (!Entry.get())
         continue;
      for (unsigned r = 0; r < Entry->countOfRepeat(); ++r)
      {
         VXMuntypedMessageTree& Candidate = Entry->repeatedNode(r);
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
      Stream << "'" << pMember->pValue << "'";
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
      const char* pText = pMember->pOwnText && !pMember->pOwnText->is_null()
                             ? pMember->pOwnText->c_str()
                             : pMember->pValue;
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
