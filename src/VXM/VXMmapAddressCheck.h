// The checks a mapping or a generation makes of what a table grammar node reads from the message
// grammar it is bound to, where it reads it. A definition file refuses a map item's node_index
// only past fixed bounds, and edits (_VXMsegmentRemoveField, _VXMcompositeRemoveField) leave
// indexes behind that name a field or sub-field no longer there; files saved so may hold them.
// Such an index would leave its column empty (or drop the cell from a generated message) on
// every message, so the road that meets it refuses instead (VXM_ERROR_GENERAL), naming the
// value as a definition file's load does: the element, its value and where it stands.
#pragma once

#include <cstdint>

class VXMmessageGrammar;
class VXMmessageNodeAddress;
class VXMtableGrammarInternal;

// The node's field index (0xFFFFFFFF: none) names a field of the segment it is bound to.
void VXMcheckMapFieldIndex(const VXMtableGrammarInternal& Node);

// The address of column Column read from pFrom (and, unless FieldIndex is 0xFFFFFFFF, from that
// field of it): each level names an item of a group, a field of a segment or a sub-field of a
// composite that is there; index 0 of a composite without sub-fields is the field itself. The
// levels past a value without parts are not looked at.
void VXMcheckMapAddress(const VXMtableGrammarInternal& Node, const VXMmessageGrammar* pFrom,
                        uint32_t FieldIndex, unsigned Column, const VXMmessageNodeAddress& Address);

// The node's field index and the addresses of every column of its map set, each read from the
// node's own binding; once found sound they are not looked at again until a definition changes
// (VXMdefinitionVersion) or another configuration is current.
void VXMcheckMapAddresses(const VXMtableGrammarInternal& Node);
