// VXTmessageNodeAddress ("NodeAddress"): the address of a node in a message tree, one level
// per step from the root: the node's index among its siblings and the repeat index.
// VXTidentifier ("Identifier"): a value pattern a field must match, the segment holding the
// field and the field's address. VXTmapItem ("MapItem"): the address of the message node
// that fills one table column.
#pragma once

#include "LEGvector.h"
#include "TREclassRegistration.h"
#include "VXTmember.h"

#include <memory>

class VXTmessageNodeAddress;

// One level of an address: reads and writes the two indexes of its level.
class VXTmessageNodeAddressNode
{
public:
   VXTmessageNodeAddressNode() = default;
   VXTmessageNodeAddressNode(VXTmessageNodeAddress* pAddress, uint32_t Level)
       : pAddress(pAddress), Level(Level)
   {
   }
   virtual ~VXTmessageNodeAddressNode() = default;

   uint32_t level() const { return Level; }
   uint32_t nodeIndex() const;
   uint32_t repeatIndex() const;
   void setNodeIndex(uint32_t Value);
   void setRepeatIndex(uint32_t Value);

private:
   VXTmessageNodeAddress* pAddress = nullptr;
   uint32_t Level = 0;
};

class VXTmessageNodeAddress : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTmessageNodeAddress, void, "NodeAddress", false)
public:
   VXTmessageNodeAddress();
   ~VXTmessageNodeAddress() override;
   void* self() override { return this; }
   // Builds one level accessor per stored level (appended to the list).
   void instanceAttached() override;
   // Copies Original's levels into this address's stored data.
   VXTmessageNodeAddress& operator=(const VXTmessageNodeAddress& Original);

   uint32_t depth() const;
   uint32_t nodeIndex(uint32_t LevelIndex) const;
   uint32_t repeatIndex(uint32_t LevelIndex) const;
   void setNodeIndex(uint32_t LevelIndex, uint32_t Value);
   void setRepeatIndex(uint32_t LevelIndex, uint32_t Value);
   // Inserts a level of zeros at LevelIndex and a level accessor at that position.
   void insertLevel(uint32_t LevelIndex);

   VXTmessageNodeAddressNode& node(uint32_t LevelIndex);
   const VXTmessageNodeAddressNode& node(uint32_t LevelIndex) const;
   uint32_t countOfNode() const;
   // The accessors only: the stored levels are left as they are.
   void removeNode(uint32_t LevelIndex);
   void clearNodes();

private:
   struct Members;
   std::unique_ptr<Members> pMember;
};

class VXTidentifier : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTidentifier, void, "Identifier", false)
public:
   VXTidentifier();
   ~VXTidentifier() override;
   void* self() override { return this; }
   VXTidentifier& operator=(const VXTidentifier& Other);

   const COLstring& value() const;
   void setValue(const COLstring& Pattern);
   // "MSH" when the stored identifier names no segment.
   const COLstring& segment() const;
   void setSegment(const COLstring& SegmentName);
   VXTmessageNodeAddress& nodeAddress();
   const VXTmessageNodeAddress& nodeAddress() const;

private:
   struct Members;
   std::unique_ptr<Members> pMember;
};

class VXTmapItem : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTmapItem, void, "MapItem", false)
public:
   VXTmapItem();
   ~VXTmapItem() override;
   void* self() override { return this; }
   VXTmapItem& operator=(const VXTmapItem& Other)
   {
      copy(Other);
      return *this;
   }

   VXTmessageNodeAddress& nodeAddress();
   void setNodeAddress(const VXTmessageNodeAddress& Address);

private:
   struct Members;
   std::unique_ptr<Members> pMember;
};
