#include "VXMmapItem.h"

#include "../COL/COLostream.h"
#include "VXMdefinitionHandle.h"
#include "VXMdefinitionVersion.h"
#include "VXMmessageNodeAddress.h"

VXMmapItem::VXMmapItem() : pAddress(new VXMmessageNodeAddress) {}

VXMmapItem::VXMmapItem(const VXMmapItem& Other)
    : pAddress(new VXMmessageNodeAddress(*Other.pAddress))
{
}

// The source is left without an address; it makes a fresh empty one if used again.
VXMmapItem::VXMmapItem(VXMmapItem&& Other) noexcept : pAddress(Other.pAddress)
{
   Other.pAddress = nullptr;
}

VXMmapItem& VXMmapItem::operator=(const VXMmapItem& Other)
{
   VXMdefinitionChanged();
   if (this != &Other)
      address() = Other.address();
   return *this;
}

VXMmapItem::~VXMmapItem()
{
   VXMdefinitionHandleEnds(this, VXMdefinitionKind::MapItem);
   delete pAddress;
}

VXMmessageNodeAddress& VXMmapItem::address() const
{
   if (!pAddress)
      pAddress = new VXMmessageNodeAddress;
   return *pAddress;
}

// The caller may change the address through the reference it gets.
VXMmessageNodeAddress& VXMmapItem::nodeAddress()
{
   VXMdefinitionChanged();
   return address();
}

const VXMmessageNodeAddress& VXMmapItem::nodeAddress() const
{
   return address();
}

void VXMmapItem::setNodeAddress(const VXMmessageNodeAddress& Address)
{
   VXMdefinitionChanged();
   address() = Address;
}

void VXMmapItem::clearNodeAddress()
{
   VXMdefinitionChanged();
   address().clear();
}

COLostream& operator<<(COLostream& Stream, const VXMmapItem& Item)
{
   return Stream << Item.nodeAddress();
}
