// XML in the current configuration's encoding ("xml_translation_type") turned back into
// message text: table XML through a result table and message generation, the validating
// full-tree reader for "Full Tree Validation" with validation on, the converter's own reader
// into an untyped tree otherwise. The result is the parse context's message text, valid until
// the next operation on the same engine changes it.
#pragma once
#include "../COL/COLstring.h"
class VXJparseState;

// Failures after the converter lookup carry the diagnostic report, with the XML as message.
// With the full-tree reader every problem it records counts: they are reported together as
// "Some errors were encountered during conversion: " and one line per problem (0x80000500);
// a document it cannot read at all fails with the reader's own reason, as on the other roads.
const char* VXJxmlToHl7(VXJparseState& State, const COLstring& Xml, bool Validate);
// The same, validating as the configuration's "validate_data_for_xml_to_hl7" says.
const char* VXJxmlToHl7(VXJparseState& State, const COLstring& Xml);
