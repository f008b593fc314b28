// Operations on single segments of an untyped message tree outside a parse: naming a segment
// with the segment grammar that fits it, labelling it for the XML conversion (which also
// pushes composite values one level down where the grammar nests a composite in the first
// component) and running a segment's outgoing field equations on its untyped fields.
#pragma once

class LAGenvironment;
class VXMcompositeGrammar;
class VXMengineInternal;
class VXMsegmentGrammar;
class VXMuntypedMessageTree;

// The first segment grammar of the current configuration named Name whose segment identifiers
// accept Segment, or null.
VXMsegmentGrammar* VXPchooseSegmentGrammar(VXMengineInternal& Engine, const char* pName,
                                           VXMuntypedMessageTree& Segment);
// Stores the chosen grammar (or null) on the segment and labels it with its name when a
// grammar was chosen or at least one grammar carries that name. Segment needs a non-null
// field 0.
void VXPnameSegment(VXMengineInternal& Engine, VXMuntypedMessageTree& Segment);

// Names the segment (nothing when it has no field 0 or that is null), then pushes composites
// down.
void VXPlabelSegment(VXMengineInternal& Engine, VXMuntypedMessageTree& Segment);
// Pushes composite values down in every field repeat by the segment's grammar.
void VXPpushDownSegmentComposites(VXMuntypedMessageTree& Segment);
// A plain value of Node whose composite nests a composite of two or more sub-fields in its
// first component gets a sub-node with a copy of the value; nodes with components are
// descended into where their sub-field is a composite.
void VXPpushDownComposite(VXMuntypedMessageTree& Node, const VXMcompositeGrammar& Composite,
                          const VXMsegmentGrammar& Segment);
// Runs the outgoing equation of each field of the first grammar named like the segment.
void VXPapplyOutgoingFieldEquations(VXMengineInternal& Engine, VXMuntypedMessageTree& Segment,
                                    LAGenvironment& Environment);
