// Segment checks for parser versions 0 and 1, and the segment validation error of every parser
// version. The field-level checks (repeat counts, required fields, composite structure) exist
// once, on the string-pool segment model: a segment node of the untyped tree is copied into an
// SGMsegment (its values point at the node's texts, nothing is copied), checked there, and the
// first fault found is reported with the segment's text and a caret line under the fault.
#pragma once

#include "../COL/COLstring.h"
#include "../SGC/SGCerror.h"

class VXMuntypedMessageTree;
class VXPparser;
struct SGMdelimiters;

// The segment-check callback of the first-generation parse: returns when the segment passes
// the field checks of Grammar, else raises the segment validation error (0x80002003). Text is
// not read.
void VXJcheckUntypedTreeSegment(VXPparser& Parser, VXMuntypedMessageTree& Segment,
                                VXMsegmentGrammar& Grammar, const COLstring& Text);
// The segment-text callback handed over with it: the segment written with the message's
// delimiters.
void VXJuntypedTreeSegmentText(COLstring& Text, VXPparser& Parser, VXMuntypedMessageTree& Segment);

// Fills Error from the first error of a non-empty list: code 0x80002003, the text
// "Segment <name> failed validation:" with the error's own text (and, when the error knows its
// place, the segment's text and a marker line), "SegmentGrammarName" and the error's
// parameters.
void VXJsegmentValidationError(LEGerror& Error, const SGMsegment& Segment,
                               const SGMdelimiters& Delimiters, const SGCerrorList& ErrorList);

// The separators the first-generation tokenizer found in the current message; missing levels
// keep the defaults.
void VXJdelimitersFromParser(const VXPparser& Parser, SGMdelimiters& Delimiters);
// Copies an untyped segment node into Segment (values point at the node's texts). A
// sub-component with sub-nodes of its own raises "Segment too deeply nested: ...", naming it.
void VXJsegmentFromUntypedTree(const VXMuntypedMessageTree& Node, SGMsegment& Segment);
