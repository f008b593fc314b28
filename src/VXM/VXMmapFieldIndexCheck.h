// The check a mapping or a generation makes of the field a table grammar node reads from the
// segment it is bound to. Edits (_VXMsegmentRemoveField) may leave a node's field index past
// its segment's fields, and the table lookups would then meet an index past their lists; the
// road that meets it refuses instead (VXM_ERROR_GENERAL), naming the value as a definition
// file's load does: the element, its value and where it stands. (A map item's address past
// what its grammar has is no fault: its column stays empty on a parse and its cell is not
// written on a generation, as a message that lacks the node.)
#pragma once

class VXMtableGrammarInternal;

// The node's field index (0xFFFFFFFF: none) names a field of the segment it is bound to.
void VXMcheckMapFieldIndex(const VXMtableGrammarInternal& Node);
