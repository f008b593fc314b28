// Composite generation: turns one field repeat of a typed message tree into the matching nodes
// of an untyped message tree, sub-field by sub-field as the field's composite grammar says.
// Values are formatted by their type and strings escaped; missing required values, ignored
// extra components and over-long values are recorded as node errors (codes 0, 2 and 3) and
// clear the caller's success flag (extra components excepted). Only contract failures throw,
// a date-time value whose sub-field has no grammar (VXMnoDateTimeGrammar) and a date-time value
// on a composite without sub-fields (VXPplainDateTimeError), which the segment generator places
// in their field. A composite without sub-fields writes its one value as a simple sub-field of
// the value's type would: a string escaped, an integer or double as its decimal text.
#pragma once

#include "VXPcompositeGenerator.h"

class SCCescaper;

// One field (or nested composite) of Typed into Untyped.
void VXPgenerateComposite(VXMtypedMessageTree& Typed, VXMuntypedMessageTree& Untyped,
                          const VXMcompositeGrammar& Grammar, const SCCescaper& Escaper,
                          bool& AllWell);
// Sub-field FieldIndex of Grammar: nested composites recurse, other types are written as a
// value.
void VXPgenerateSubField(VXMtypedMessageTree& Typed, VXMuntypedMessageTree& Untyped,
                         const VXMcompositeGrammar& Grammar, unsigned FieldIndex,
                         const SCCescaper& Escaper, bool& AllWell);
// The value of a simple sub-field, formatted by its type.
void VXPgenerateSubFieldValue(VXMtypedMessageTree& Typed, VXMuntypedMessageTree& Untyped,
                              const VXMcompositeGrammar& Grammar, unsigned FieldIndex,
                              const SCCescaper& Escaper, bool& AllWell);
// Records an over-long value of a length-restricted sub-field (code 3).
void VXPcheckSubFieldLength(const VXMcompositeGrammar& Grammar, unsigned FieldIndex,
                            const char* pText, unsigned Length, VXMuntypedMessageTree& Untyped,
                            bool& AllWell);
// A single typed value for a composite of two or more sub-fields: written as sub-field 0.
void VXPgenerateCompositeFromValue(VXMtypedMessageTree& Typed, VXMuntypedMessageTree& Untyped,
                                   const VXMcompositeGrammar& Grammar, const SCCescaper& Escaper,
                                   bool& AllWell);
