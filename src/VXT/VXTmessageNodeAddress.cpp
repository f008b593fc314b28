/*
 * Stores the path to a node in a message as two parallel lists, a node index and a repeat index
 * for each level, and builds identifiers and map items on top of it. The accessor objects hold no
 * values: they pass each call, with their level number, back to the address, which reads or writes
 * the lists. Both lists must keep the same length, so levels are added to both together. The
 * accessors are built when an instance is attached, so the members have to be bound first.
 */
#include "VXTmessageNodeAddress.h"

#include "VXTenumerationGrammar.h"

uint32_t VXTmessageNodeAddressNode::nodeIndex() const
{
   return pAddress->nodeIndex(Level);
}

uint32_t VXTmessageNodeAddressNode::repeatIndex() const
{
   return pAddress->repeatIndex(Level);
}

void VXTmessageNodeAddressNode::setNodeIndex(uint32_t Value)
{
   pAddress->setNodeIndex(Level, Value);
}

void VXTmessageNodeAddressNode::setRepeatIndex(uint32_t Value)
{
   pAddress->setRepeatIndex(Level, Value);
}

struct VXTmessageNodeAddress::Members
{
   // Entry i of this list and entry i of RepeatIndex together describe level i.
   VXTsimpleVector<unsigned int> NodeIndex;
   VXTsimpleVector<unsigned int> RepeatIndex;
   // Each accessor points back to the address that made it and must not be used after that address
   // is gone.
   LEGvector<VXTmessageNodeAddressNode> Nodes; // not stored
};

VXTmessageNodeAddress::VXTmessageNodeAddress() : pMember(std::make_unique<Members>()) {}

VXTmessageNodeAddress::~VXTmessageNodeAddress()
{
   pMember->Nodes.clear();
}

uint16_t VXTmessageNodeAddress::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                                  uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(pMember->NodeIndex, "NodeIndex");
   List.add(pMember->RepeatIndex, "RepeatIndex");
   return List.next();
}

void VXTmessageNodeAddress::instanceAttached()
{
   // The depth comes from the stored list, so an address read with 3 levels gets accessors for
   // levels 0, 1 and 2.
   const uint32_t Depth = depth();
   for (uint32_t Level = 0; Level < Depth; ++Level)
      pMember->Nodes.push_back(VXTmessageNodeAddressNode(this, Level));
}

VXTmessageNodeAddress& VXTmessageNodeAddress::operator=(const VXTmessageNodeAddress& Original)
{
   // Unequal lists would make the loop below read past the end of the shorter one, or drop entries
   // of the longer one.
   COL_PRE(Original.pMember->NodeIndex.size() == Original.pMember->RepeatIndex.size());
   // Without this test, an address assigned to itself would be cleared before its values were
   // read.
   if (&Original == this)
      return *this;
   // The values are written to the store, so the target must already be bound to an instance.
   COL_PRE(pInstance != NULL);
   // The levels are rewritten value by value: the accessors keep pointing at this address.
   const uint32_t Depth = Original.depth();
   pMember->NodeIndex.clear();
   pMember->RepeatIndex.clear();
   for (uint32_t Level = 0; Level < Depth; ++Level)
   {
      // Level equals the current size on each pass, so both inserts append. Node indexes 2 and 5
      // with repeat indexes 0 and 1 are written as 2 and 0 for the first level, then 5 and 1 for
      // the second.
      pMember->NodeIndex.insert(Level, Original.nodeIndex(Level));
      pMember->RepeatIndex.insert(Level, Original.repeatIndex(Level));
   }
   COL_POST(pMember->NodeIndex.size() == pMember->RepeatIndex.size());
   return *this;
}

// Counts the stored levels by the node list alone, relying on the repeat list being equally long;
// countOfNode counts the accessors instead.
uint32_t VXTmessageNodeAddress::depth() const
{
   return pMember->NodeIndex.size();
}

uint32_t VXTmessageNodeAddress::nodeIndex(uint32_t LevelIndex) const
{
   return pMember->NodeIndex.get(LevelIndex);
}

uint32_t VXTmessageNodeAddress::repeatIndex(uint32_t LevelIndex) const
{
   return pMember->RepeatIndex.get(LevelIndex);
}

void VXTmessageNodeAddress::setNodeIndex(uint32_t LevelIndex, uint32_t Value)
{
   pMember->NodeIndex.set(LevelIndex, Value);
}

void VXTmessageNodeAddress::setRepeatIndex(uint32_t LevelIndex, uint32_t Value)
{
   pMember->RepeatIndex.set(LevelIndex, Value);
}

void VXTmessageNodeAddress::insertLevel(uint32_t LevelIndex)
{
   // A new level starts as node 0, repeat 0, at the same position in both lists so that later
   // levels stay paired. LevelIndex equal to the depth appends.
   pMember->NodeIndex.insert(LevelIndex, 0);
   pMember->RepeatIndex.insert(LevelIndex, 0);
   const uint32_t Level = uint32_t(pMember->Nodes.size());
   pMember->Nodes.insert(VXTmessageNodeAddressNode(this, Level), int(LevelIndex));
}

VXTmessageNodeAddressNode& VXTmessageNodeAddress::node(uint32_t LevelIndex)
{
   return pMember->Nodes[int(LevelIndex)];
}

const VXTmessageNodeAddressNode& VXTmessageNodeAddress::node(uint32_t LevelIndex) const
{
   return pMember->Nodes[int(LevelIndex)];
}

uint32_t VXTmessageNodeAddress::countOfNode() const
{
   return uint32_t(pMember->Nodes.size());
}

void VXTmessageNodeAddress::removeNode(uint32_t LevelIndex)
{
   pMember->Nodes.remove(int(LevelIndex));
}

void VXTmessageNodeAddress::clearNodes()
{
   pMember->Nodes.clear();
}

struct VXTidentifier::Members
{
   TREcppMemberSimple<COLstring> Value;
   TREcppMemberSimple<COLstring> Segment;
   TREcppMemberComplex<VXTmessageNodeAddress> NodeAddress;
};

VXTidentifier::VXTidentifier() : pMember(std::make_unique<Members>()) {}

VXTidentifier::~VXTidentifier() = default;

uint16_t VXTidentifier::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(pMember->Value, "Value", true);
   // A segment name still null in the store becomes "MSH"; a stored name is kept.
   VXTaddWithDefault(List, pInstance, pMember->Segment, "Segment", COLstring("MSH"));
   List.add(pMember->NodeAddress, "NodeAddress");
   return List.next();
}

VXTidentifier& VXTidentifier::operator=(const VXTidentifier& Other)
{
   // Self-assignment ends here, before a setter is given a reference to the very text it
   // overwrites.
   if (&Other == this)
      return *this;
   // Copies through the setters, so this identifier keeps its own instance and both sides have to
   // be bound.
   setValue(Other.value());
   setSegment(Other.segment());
   nodeAddress() = Other.nodeAddress();
   return *this;
}

const COLstring& VXTidentifier::value() const
{
   return VXTtextOf(pMember->Value);
}

void VXTidentifier::setValue(const COLstring& Pattern)
{
   pMember->Value.set(Pattern);
}

const COLstring& VXTidentifier::segment() const
{
   return VXTtextOf(pMember->Segment);
}

void VXTidentifier::setSegment(const COLstring& SegmentName)
{
   pMember->Segment.set(SegmentName);
}

VXTmessageNodeAddress& VXTidentifier::nodeAddress()
{
   return *pMember->NodeAddress.value();
}

// Hands out the same owned address as the other overload, but read-only. Constness does not pass
// through unique_ptr, so the member can be used here as it is there.
const VXTmessageNodeAddress& VXTidentifier::nodeAddress() const
{
   return *pMember->NodeAddress.value();
}

struct VXTmapItem::Members
{
   TREcppMemberComplex<VXTmessageNodeAddress> NodeAddress;
};

VXTmapItem::VXTmapItem() : pMember(std::make_unique<Members>()) {}

VXTmapItem::~VXTmapItem() = default;

uint16_t VXTmapItem::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   // The address is the item's identity member, whereas in VXTidentifier that role belongs to
   // "Value".
   List.add(pMember->NodeAddress, "NodeAddress", true);
   return List.next();
}

VXTmessageNodeAddress& VXTmapItem::nodeAddress()
{
   return *pMember->NodeAddress.value();
}

void VXTmapItem::setNodeAddress(const VXTmessageNodeAddress& Address)
{
   VXTmessageNodeAddress& Mine = nodeAddress();
   // Passing the item's own address, as returned by nodeAddress(), changes nothing.
   if (&Mine != &Address)
      Mine.copy(Address);
}
