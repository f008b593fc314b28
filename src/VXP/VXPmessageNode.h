// Lookups by node address (VXMmessageNodeAddress) in untyped and typed message trees, used by
// message and segment identification, mapping and generation. At any level, node index 0 on a
// node without sub-nodes addresses that node itself (its repeat by the repeat index), so
// component 0 of a field without components is the field.
#pragma once

#include "../COL/COLstring.h"

class VXMmessageGrammar;
class VXMmessageNodeAddress;
class VXMtypedMessageTree;
class VXMuntypedMessageTree;

// The node reached from Level on, or null.
VXMuntypedMessageTree* VXPfindUntypedNode(const VXMmessageNodeAddress& Address,
                                          VXMuntypedMessageTree& Node, unsigned Level);
// True with the first-leaf text of the node found; false with an empty text.
bool VXPuntypedValueAt(const VXMmessageNodeAddress& Address, COLstring& Value,
                       VXMuntypedMessageTree& Node, unsigned Level);
// The node, made level by level with the growing access.
VXMuntypedMessageTree& VXPmakeUntypedNode(const VXMmessageNodeAddress& Address,
                                          VXMuntypedMessageTree& Node, unsigned Level);
VXMtypedMessageTree* VXPfindTypedNode(const VXMmessageNodeAddress& Address,
                                      VXMtypedMessageTree& Node);
VXMtypedMessageTree& VXPmakeTypedNode(const VXMmessageNodeAddress& Address,
                                      VXMtypedMessageTree& Node, unsigned Level);
// True when the grammar node or one of its ancestors, the root excluded, is optional.
bool VXPhasOptionalAncestor(const VXMmessageGrammar* pGrammar);
