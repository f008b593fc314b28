#include "VXPtypedMessageTree.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LEG/LEGrefVect.h"
#include "../VXM/VXMdateTimeInternal.h"

#include <memory>

// A precondition whose text names the members as the tree's callers know them.
#define TREE_PRE(Cond, Text) COL_CHECK_IMPL_(0, (Cond), Text, nullptr, __FILE__)

namespace
{
using NodeList = LEGrefVect<COLref<VXMtypedMessageTree>>;

const COLstring& emptyString()
{
   static const COLstring Empty;
   return Empty;
}
} // namespace

class VXMtypedTreePrivateType;

class VXMtypedMessageTreePrivate : public COLrefCounted
{
public:
   explicit VXMtypedMessageTreePrivate(VXMtypedMessageTree* pParent);
   ~VXMtypedMessageTreePrivate() override;
   virtual void clear();
   void setType(VXMdataType Type);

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
   uint64_t countOfSubNode() const { return pSubNode ? pSubNode->size() : 0; }
   uint64_t countOfRepeatEntry() const { return pRepeatNode ? pRepeatNode->size() : 0; }

   VXMtypedMessageTree* pParent;
   const VXMtypedTreePrivateType* pType;
   bool IsNull = true;
   bool Present = false;
   union
   {
      int64_t Integer;
      double* pDouble;
      VXMdateTimeInternal* pDateTime;
   } Value;
   int32_t State = VXMtypedMessageTree::NotConvertible;
   VXMsegmentGrammar* pSegmentGrammar = nullptr;
   std::unique_ptr<COLstring> pLabel;
   std::unique_ptr<COLstring> pString;
   std::unique_ptr<NodeList> pRepeatNode;
   std::unique_ptr<NodeList> pSubNode;
};

// The value type strategies: one process-wide instance per type.
class VXMtypedTreePrivateType
{
public:
   virtual ~VXMtypedTreePrivateType() = default;
   virtual VXMdataType type() const = 0;
   virtual void clearValue(VXMtypedMessageTreePrivate& Node) const = 0;
   virtual void initValue(VXMtypedMessageTreePrivate& Node) const = 0;
   virtual void printValue(COLostream& Stream, const VXMtypedMessageTreePrivate& Node) const = 0;

   static const VXMtypedTreePrivateType* instance(VXMdataType Type);
};

namespace
{
class VXMtypedTreePrivateTypeString : public VXMtypedTreePrivateType
{
public:
   VXMdataType type() const override { return VXMstringType; }
   void clearValue(VXMtypedMessageTreePrivate& Node) const override { Node.pString.reset(); }
   void initValue(VXMtypedMessageTreePrivate& Node) const override
   {
      if (Node.pString)
         Node.pString->clear();
   }
   void printValue(COLostream& Stream, const VXMtypedMessageTreePrivate& Node) const override
   {
      if (Node.pString)
         Stream << *Node.pString;
   }
};

class VXMtypedTreePrivateTypeInteger : public VXMtypedTreePrivateType
{
public:
   VXMdataType type() const override { return VXMintegerType; }
   void clearValue(VXMtypedMessageTreePrivate& Node) const override { Node.Value.Integer = 0; }
   void initValue(VXMtypedMessageTreePrivate& Node) const override { Node.Value.Integer = 0; }
   void printValue(COLostream& Stream, const VXMtypedMessageTreePrivate& Node) const override
   {
      // The whole 64-bit value is printed.
      Stream << static_cast<long long>(Node.Value.Integer);
   }
};

class VXMtypedTreePrivateTypeDouble : public VXMtypedTreePrivateType
{
public:
   VXMdataType type() const override { return VXMdoubleType; }
   void clearValue(VXMtypedMessageTreePrivate& Node) const override
   {
      delete Node.Value.pDouble;
      Node.Value.pDouble = nullptr;
   }
   void initValue(VXMtypedMessageTreePrivate& Node) const override
   {
      if (!Node.Value.pDouble)
         Node.Value.pDouble = new double(0);
      *Node.Value.pDouble = 0;
   }
   void printValue(COLostream& Stream, const VXMtypedMessageTreePrivate& Node) const override
   {
      Stream << (Node.Value.pDouble ? *Node.Value.pDouble : 0.0);
   }
};

class VXMtypedTreePrivateTypeDateTime : public VXMtypedTreePrivateType
{
public:
   VXMdataType type() const override { return VXMdateTimeType; }
   void clearValue(VXMtypedMessageTreePrivate& Node) const override
   {
      delete Node.Value.pDateTime;
      Node.Value.pDateTime = nullptr;
   }
   void initValue(VXMtypedMessageTreePrivate& Node) const override
   {
      if (!Node.Value.pDateTime)
         Node.Value.pDateTime = new VXMdateTimeInternal();
      Node.Value.pDateTime->setNull();
   }
   void printValue(COLostream& Stream, const VXMtypedMessageTreePrivate& Node) const override
   {
      if (Node.Value.pDateTime)
         VXMdateTimeInternalDump(Stream, *Node.Value.pDateTime);
   }
};
} // namespace

const VXMtypedTreePrivateType* VXMtypedTreePrivateType::instance(VXMdataType Type)
{
   static const VXMtypedTreePrivateTypeString String;
   static const VXMtypedTreePrivateTypeInteger Integer;
   static const VXMtypedTreePrivateTypeDouble Double;
   static const VXMtypedTreePrivateTypeDateTime DateTime;
   const VXMtypedTreePrivateType* pType = nullptr;
   switch (Type)
   {
   case VXMstringType:
      pType = &String;
      break;
   case VXMintegerType:
      pType = &Integer;
      break;
   case VXMdoubleType:
      pType = &Double;
      break;
   case VXMdateTimeType:
      pType = &DateTime;
      break;
   default:
      break;
   }
   COL_PRE(pType != 0);
   return pType;
}

VXMtypedMessageTreePrivate::VXMtypedMessageTreePrivate(VXMtypedMessageTree* pParent)
    : pParent(pParent), pType(VXMtypedTreePrivateType::instance(VXMintegerType))
{
   Value.Integer = 0;
}

VXMtypedMessageTreePrivate::~VXMtypedMessageTreePrivate()
{
   pType->clearValue(*this);
}

void VXMtypedMessageTreePrivate::clear()
{
   pRepeatNode.reset();
   pSubNode.reset();
   IsNull = true;
   pType->initValue(*this);
}

void VXMtypedMessageTreePrivate::setType(VXMdataType Type)
{
   if (Type == pType->type())
      return;
   const VXMtypedTreePrivateType* pNewType = VXMtypedTreePrivateType::instance(Type);
   pType->clearValue(*this);
   Value.Integer = 0;
   pType = pNewType;
   pType->initValue(*this);
}

// ---------------------------------------------------------------------------------------------

VXMtypedMessageTree::VXMtypedMessageTree(VXMtypedMessageTree* pParent)
    : pMember(new VXMtypedMessageTreePrivate(pParent))
{
}

VXMtypedMessageTree::~VXMtypedMessageTree() = default;

VXMdataType VXMtypedMessageTree::type() const
{
   return pMember->pType->type();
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
   COL_PRE(pMember->pType->type() == VXMstringType);
   return pMember->pString ? *pMember->pString : emptyString();
}

int64_t VXMtypedMessageTree::getInteger() const
{
   COL_PRE(pMember->IsNull == false);
   COL_PRE(pMember->pType->type() == VXMintegerType);
   return pMember->Value.Integer;
}

double VXMtypedMessageTree::getDouble() const
{
   COL_PRE(pMember->IsNull == false);
   COL_PRE(pMember->pType->type() == VXMdoubleType);
   return *pMember->Value.pDouble;
}

const VXMdateTimeInternal& VXMtypedMessageTree::getDateTime() const
{
   COL_PRE(pMember->IsNull == false);
   COL_PRE(pMember->pType->type() == VXMdateTimeType);
   return *pMember->Value.pDateTime;
}

void VXMtypedMessageTree::setString(const COLstring& Value)
{
   pMember->setType(VXMstringType);
   if (Value.is_null())
   {
      if (pMember->pString)
         pMember->pString->clear();
   }
   else if (pMember->pString)
   {
      *pMember->pString = Value;
   }
   else
   {
      pMember->pString = std::make_unique<COLstring>(Value);
   }
   pMember->IsNull = false;
}

void VXMtypedMessageTree::setInteger(int64_t Value)
{
   pMember->setType(VXMintegerType);
   pMember->Value.Integer = Value;
   pMember->IsNull = false;
}

void VXMtypedMessageTree::setDouble(double Value)
{
   pMember->setType(VXMdoubleType);
   *pMember->Value.pDouble = Value;
   pMember->IsNull = false;
}

void VXMtypedMessageTree::setDateTime(const VXMdateTimeInternal& Value)
{
   pMember->setType(VXMdateTimeType);
   *pMember->Value.pDateTime = Value;
   pMember->IsNull = false;
}

const COLstring& VXMtypedMessageTree::valueAsString() const
{
   VXMtypedMessageTreePrivate& Member = *pMember;
   if (Member.pType->type() == VXMstringType)
      return Member.pString ? *Member.pString : emptyString();
   if (!Member.pString)
      Member.pString = std::make_unique<COLstring>();
   Member.pString->clear();
   COLostream Stream(*Member.pString);
   Member.pType->printValue(Stream, Member);
   return *Member.pString;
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
   return static_cast<unsigned>(pMember->countOfSubNode());
}

void VXMtypedMessageTree::addSubNode()
{
   pMember->subNode().push_back(COLref<VXMtypedMessageTree>());
   pMember->IsNull = false;
}

VXMtypedMessageTree& VXMtypedMessageTree::subNodeAt(unsigned SubNodeIndex) const
{
   COLref<VXMtypedMessageTree>& Entry = pMember->subNode()[SubNodeIndex];
   if (!Entry.get())
      Entry = new VXMtypedMessageTree(const_cast<VXMtypedMessageTree*>(this));
   return *Entry;
}

VXMtypedMessageTree& VXMtypedMessageTree::node(unsigned SubNodeIndex, unsigned RepeatIndex)
{
   COL_PRE(SubNodeIndex < countOfSubNode());
   COLref<VXMtypedMessageTree>& Entry = pMember->subNode()[SubNodeIndex];
   if (RepeatIndex > 0)
      TREE_PRE(RepeatIndex < (Entry.get() ? Entry->countOfRepeat() : 1u),
               "RepeatIndex < pMember->subNode()[SubNodeIndex]->countOfRepeat()");
   VXMtypedMessageTree& Sub = subNodeAt(SubNodeIndex);
   if (RepeatIndex == 0)
      return Sub;
   COLref<VXMtypedMessageTree>& Repeat = Sub.pMember->repeatNode()[RepeatIndex - 1];
   if (!Repeat.get())
      Repeat = new VXMtypedMessageTree(this);
   return *Repeat;
}

const VXMtypedMessageTree& VXMtypedMessageTree::constNode(unsigned SubNodeIndex,
                                                          unsigned RepeatIndex) const
{
   return const_cast<VXMtypedMessageTree*>(this)->node(SubNodeIndex, RepeatIndex);
}

VXMtypedMessageTree& VXMtypedMessageTree::makeNode(unsigned SubNodeIndex, unsigned RepeatIndex)
{
   NodeList& SubNodes = pMember->subNode();
   if (SubNodes.size() < static_cast<uint64_t>(SubNodeIndex) + 1)
   {
      while (SubNodes.size() < static_cast<uint64_t>(SubNodeIndex) + 1)
         SubNodes.push_back(COLref<VXMtypedMessageTree>());
      pMember->IsNull = false;
   }
   VXMtypedMessageTree& Sub = subNodeAt(SubNodeIndex);
   VXMtypedMessageTree* pResult = &Sub;
   if (RepeatIndex > 0)
   {
      NodeList& Repeats = Sub.pMember->repeatNode();
      while (Repeats.size() < RepeatIndex)
         Repeats.push_back(COLref<VXMtypedMessageTree>(new VXMtypedMessageTree(this)));
      COLref<VXMtypedMessageTree>& Repeat = Repeats[RepeatIndex - 1];
      if (!Repeat.get())
         Repeat = new VXMtypedMessageTree(this);
      pResult = Repeat.get();
   }
   TREE_PRE(!(pMember->IsNull == true && pMember->countOfSubNode() > 0),
            "!(pMember->IsNull == true && pMember->subNode().size() > 0)");
   return *pResult;
}

void VXMtypedMessageTree::setNode(unsigned SubNodeIndex, unsigned RepeatIndex,
                                  VXMtypedMessageTree* pTree)
{
   NodeList& SubNodes = pMember->subNode();
   if (SubNodes.size() < static_cast<uint64_t>(SubNodeIndex) + 1)
   {
      while (SubNodes.size() < static_cast<uint64_t>(SubNodeIndex) + 1)
         SubNodes.push_back(COLref<VXMtypedMessageTree>());
      pMember->IsNull = false;
   }
   if (RepeatIndex == 0)
   {
      SubNodes[SubNodeIndex] = pTree;
      return;
   }
   VXMtypedMessageTree& Sub = subNodeAt(SubNodeIndex);
   TREE_PRE(pMember->subNode()[SubNodeIndex].get() != NULL,
            "pMember->subNode()[SubNodeIndex].get() != NULL");
   NodeList& Repeats = Sub.pMember->repeatNode();
   while (Repeats.size() < RepeatIndex)
      Repeats.push_back(COLref<VXMtypedMessageTree>());
   Repeats[RepeatIndex - 1] = pTree;
   if (pTree)
      pTree->pMember->pParent = this;
   TREE_PRE(!(pMember->IsNull == true && pMember->countOfSubNode() > 0),
            "!(pMember->IsNull == true && pMember->subNode().size() > 0)");
}

unsigned VXMtypedMessageTree::countOfRepeat() const
{
   return 1 + static_cast<unsigned>(pMember->countOfRepeatEntry());
}

VXMtypedMessageTree& VXMtypedMessageTree::repeatNode(unsigned NodeIndex)
{
   if (NodeIndex == 0)
      return *this;
   TREE_PRE(NodeIndex <= pMember->countOfRepeatEntry(), "NodeIndex <= pMember->repeatNode().size()");
   COLref<VXMtypedMessageTree>& Repeat = pMember->repeatNode()[NodeIndex - 1];
   if (!Repeat.get())
      Repeat = new VXMtypedMessageTree(this);
   return *Repeat;
}

const VXMtypedMessageTree& VXMtypedMessageTree::repeatNode(unsigned NodeIndex) const
{
   return const_cast<VXMtypedMessageTree*>(this)->repeatNode(NodeIndex);
}

VXMtypedMessageTree& VXMtypedMessageTree::makeRepeatNode(unsigned RepeatIndex)
{
   if (RepeatIndex == 0)
      return *this;
   NodeList& Repeats = pMember->repeatNode();
   while (Repeats.size() < RepeatIndex)
      Repeats.push_back(COLref<VXMtypedMessageTree>());
   COLref<VXMtypedMessageTree>& Repeat = Repeats[RepeatIndex - 1];
   if (!Repeat.get())
      Repeat = new VXMtypedMessageTree(this);
   return *Repeat;
}

void VXMtypedMessageTree::addRepeat()
{
   pMember->repeatNode().push_back(COLref<VXMtypedMessageTree>(new VXMtypedMessageTree(this)));
}

unsigned VXMtypedMessageTree::ensureRepeatCount(unsigned Count)
{
   while (countOfRepeat() < Count)
      addRepeat();
   return countOfRepeat();
}

void VXMtypedMessageTree::removeLastRepeat()
{
   if (!pMember->pRepeatNode)
   {
      NodeList Empty;
      Empty.pop_back(); // fails the list's precondition "m_Size > 0"
   }
   NodeList& Repeats = *pMember->pRepeatNode;
   Repeats.pop_back() = COLref<VXMtypedMessageTree>();
   if (Repeats.size() == 0)
      pMember->pRepeatNode.reset();
}

void VXMtypedMessageTree::clear()
{
   pMember->clear();
}

bool VXMtypedMessageTree::isTreeNull() const
{
   if (pMember->countOfSubNode() == 0)
      return pMember->IsNull;
   for (unsigned i = 0; i < countOfSubNode(); ++i)
   {
      const COLref<VXMtypedMessageTree>& Entry = pMember->subNode()[i];
      if (!Entry.get())
         continue; // a node never created holds nothing
      for (unsigned r = 0; r < Entry->countOfRepeat(); ++r)
      {
         if (r > 0 && !Entry->pMember->repeatNode()[r - 1].get())
            continue;
         if (!Entry->repeatNode(r).isTreeNull())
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
   return pMember->pLabel ? *pMember->pLabel : emptyString();
}

void VXMtypedMessageTree::setLabel(const COLstring& Label)
{
   if (Label.is_null())
   {
      if (pMember->pLabel)
         pMember->pLabel->clear();
   }
   else if (pMember->pLabel)
   {
      *pMember->pLabel = Label;
   }
   else
   {
      pMember->pLabel = std::make_unique<COLstring>(Label);
   }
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
         pMember->pType->printValue(Stream, *pMember);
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
