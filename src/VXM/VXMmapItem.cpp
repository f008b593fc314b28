#include "VXMmapItem.h"

#include "../COL/COLostream.h"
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
   if (this != &Other)
      nodeAddress() = Other.nodeAddress();
   return *this;
}

VXMmapItem::~VXMmapItem()
{
   delete pAddress;
}

VXMmessageNodeAddress& VXMmapItem::nodeAddress()
{
   if (!pAddress)
      pAddress = new VXMmessageNodeAddress;
   return *pAddress;
}

const VXMmessageNodeAddress& VXMmapItem::nodeAddress() const
{
   return const_cast<VXMmapItem*>(this)->nodeAddress();
}

void VXMmapItem::setNodeAddress(const VXMmessageNodeAddress& Address)
{
   nodeAddress() = Address;
}

void VXMmapItem::clearNodeAddress()
{
   nodeAddress().clear();
}

COLostream& operator<<(COLostream& Stream, const VXMmapItem& Item)
{
   return Stream << Item.nodeAddress();
}
