// VXMmapItem: where one column's value lies in a message, as a node address relative to the
// grammar root of the table grammar node that uses the item's map set. An empty address leaves
// the column unmapped.
#pragma once

class COLostream;
class VXMmessageNodeAddress;

class VXMmapItem
{
public:
   VXMmapItem();
   VXMmapItem(const VXMmapItem& Other);
   VXMmapItem(VXMmapItem&& Other) noexcept;
   VXMmapItem& operator=(const VXMmapItem& Other);
   virtual ~VXMmapItem();

   VXMmessageNodeAddress& nodeAddress();
   const VXMmessageNodeAddress& nodeAddress() const;
   void setNodeAddress(const VXMmessageNodeAddress& Address);
   void clearNodeAddress();

private:
   // Made when first asked for (a moved-from item has none).
   VXMmessageNodeAddress& address() const;
   mutable VXMmessageNodeAddress* pAddress;
};

COLostream& operator<<(COLostream& Stream, const VXMmapItem& Item);
