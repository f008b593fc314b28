/*
 * Gives a map item a node address from construction on, and archives the item as that address and
 * nothing else.
 */
#include "VXARmapItem.h"

#include "VXARarchive.h"
#include "VXARarchiveVector.h"
#include "VXARcheck.h"
#include "VXARtableDefinitionInternal.h"

VXARmapItem::VXARmapItem() : pNodeAddress(new VXARmessageNodeAddress) {}

void VXARmapItem::serialize(VXARarchive& Archive, unsigned long)
{
   VXAR_PRE(pNodeAddress.get() != NULL, "pMember->pNodeAddress.get() != NULL");
   pNodeAddress->serializeObject(Archive);
}
