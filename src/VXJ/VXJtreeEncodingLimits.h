// What the tree encodings can carry, checked before they write, so that a document their readers
// would refuse or read as another message is never written.
//
// The tree encodings write the segments as the grammar check placed them in the message's
// structured tree. A segment that the check passed over (an unknown segment, or one the grammar
// has no place for, when the message ignores unknown segments) or placed out of the message's
// order would not come back from the XML: the conversion is refused instead, naming it.
#pragma once

#include <vector>

class COLstring;
class VXMengineInternal;
class VXMmessageDefinitionInternal;
class VXMtypedMessageTree;
class VXMuntypedMessageTree;

// The names of the message's segments in order (field 0 of each segment of the untyped tree).
std::vector<COLstring> VXJsegmentNames(const VXMuntypedMessageTree& Message);

// Throws COLerror 0x80002002 naming the first segment of Sent that the structured tree Tree
// of Message does not hold at its place, and the encoding Encoding.
void VXJcheckTreeKeepsSegments(const std::vector<COLstring>& Sent,
                               const VXMmessageDefinitionInternal& Message,
                               VXMtypedMessageTree& Tree, const char* Encoding);

// The same for an encoding that writes the message's segments as they stand, unless the grammar
// places no segment at all: then it writes none, and the first segment is named.
void VXJcheckGrammarPlacesSegments(const std::vector<COLstring>& Sent,
                                   const VXMmessageDefinitionInternal& Message,
                                   const char* Encoding);

// Throws COLerror 0x80000500 naming the first segment of the untyped message tree Message, and
// its field and parts, that holds a value below the sub-component level (a separator level past
// the fourth): the tree encodings hold fields, components and sub-components only, and would
// leave such parts out.
void VXJcheckTreeDepth(const VXMuntypedMessageTree& Message, const char* Encoding);

// Throws COLerror 0x80000500 naming the encoding, the first segment of the untyped message tree
// Message (name and position) and the place in it (field, repeat, component, sub-component)
// that holds a value the segment's definition has no place for: a field past its last field, a
// component past its composite's last sub-field, a part of a field or sub-field that holds one
// value, a repeat of a component. The tree encodings write what the definition names and would
// leave such a value out; empty parts lose nothing and pass. A segment without a definition is
// left to the segment checks.
void VXJcheckTreeKeepsValues(VXMengineInternal& Engine, VXMuntypedMessageTree& Message,
                             const char* Encoding);
