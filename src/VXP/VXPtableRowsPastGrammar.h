// A message generated from a result table gets one segment, or one field repeat, per row of a
// table that its table grammar binds there. A table may hold any number of rows (the host fills
// it, or the table XML reader does), so rows past what the message grammar allows are a fault of
// the table, not of the definition: these find such a table and say so in the host's terms,
// naming the table, its rows and what the grammar takes (code 0x80000100).
#pragma once

class VXMmessageDefinitionInternal;
class VXMmessageGrammar;
class VXMsegmentGrammar;
class VXMtableInternal;

// Throws when a table of Table's tree, bound to the segment node Grammar (which does not
// repeat), holds more than one row. Returns when no table's rows are the cause.
void VXPrefuseRowsPastSegment(const VXMmessageDefinitionInternal& Message,
                              const VXMtableInternal& Table, const VXMmessageGrammar& Grammar);
// Throws when a table of Table's tree, bound to field FieldIndex of Segment, holds more rows than
// the field's repeats allow. Returns when no table's rows are the cause.
void VXPrefuseRowsPastField(const VXMmessageDefinitionInternal& Message,
                            const VXMtableInternal& Table, const VXMsegmentGrammar& Segment,
                            unsigned FieldIndex);
