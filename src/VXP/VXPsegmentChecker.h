// Segment checks of parser versions 0 and 1.
//
// VXMsegmentGrammarMatchSegment decides whether a segment grammar variant fits a segment: a
// configuration may hold several grammars of one name told apart by segment identifiers, and a
// variant fits when all its identifiers match.
//
// VXPsegmentChecker converts an untyped segment into a segment node of the typed message tree:
// it labels the untyped segment and its fields, runs each field's incoming script, types every
// repeat of every field through the composite checks and then runs the field validation rules.
// Every failure is thrown; required fields, repeat counts and widths are not checked here.
#pragma once

class LAGenvironment;
class LANengine;
class SCCescaper;
class VXMmessageGrammar;
class VXMsegmentGrammar;
class VXMtypedMessageTree;
class VXMuntypedMessageTree;
class VXPmessageBuffer;

// True when every identifier of the grammar matches the untyped segment (raw text, not
// unescaped). The grammar's name must be the segment's name.
bool VXMsegmentGrammarMatchSegment(const VXMsegmentGrammar& SegmentDefinition,
                                   VXMuntypedMessageTree& UntypedSegment);
// The same test on a typed segment; absent or null values are tested as the empty text.
bool VXPtypedSegmentIdentifiersMatch(const VXMsegmentGrammar& SegmentDefinition,
                                     VXMtypedMessageTree& TypedSegment);
// Shapes an empty typed tree after a message grammar: labels, one sub-node per sub grammar, the
// segment grammar on every segment leaf.
void VXPbuildTypedSkeleton(VXMmessageGrammar& Grammar, VXMtypedMessageTree& Node);

class VXPsegmentChecker
{
public:
   // Appends one typed segment to TypedTree and fills it from the untyped segment.
   void checkSegment(LANengine* pPythonEngine, VXMuntypedMessageTree& Segment,
                     VXMtypedMessageTree& TypedTree, VXMsegmentGrammar& SegmentGrammar,
                     SCCescaper& Escaper, const VXPmessageBuffer* pBuffer,
                     LAGenvironment& Environment);
   // Field FieldNumber (from 1) of the segment into the typed field node.
   void checkField(VXMuntypedMessageTree& Segment, VXMtypedMessageTree& TypedField,
                   VXMsegmentGrammar& SegmentGrammar, SCCescaper& Escaper, unsigned FieldNumber,
                   const VXPmessageBuffer* pBuffer, LAGenvironment& Environment);
};
