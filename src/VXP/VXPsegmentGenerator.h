// VXPsegmentGenerator: the segment step of message generation. It appends one untyped segment
// for a typed segment, checks required fields and repeat counts against the segment grammar,
// writes every field repeat through composite generation and runs the fields' outgoing
// scripts. Missing required fields are recorded as node errors (code 0) and clear the caller's
// all-well flag; too many repeats (VXPfieldRepeatsExceededError) and failing outgoing scripts
// are thrown.
#pragma once

class LAGenvironment;
class LANengine;
class SCCescaper;
class VXMsegmentGrammar;
class VXMtypedMessageTree;
class VXMuntypedMessageTree;

class VXPsegmentGenerator
{
public:
   // Appends the segment to UntypedTree; returns AllWell after it.
   bool generateSegment(LANengine* pPythonEngine, VXMtypedMessageTree& TypedSegment,
                        VXMuntypedMessageTree& UntypedTree, const VXMsegmentGrammar& Grammar,
                        const SCCescaper& Escaper, bool& AllWell, LAGenvironment& Environment);
   void checkRequiredFields(VXMtypedMessageTree& TypedSegment,
                            VXMuntypedMessageTree& UntypedSegment,
                            const VXMsegmentGrammar& Grammar, bool& AllWell);
   // Field FieldIndex (from 0) into the untyped field node (repeat 0).
   void generateField(VXMtypedMessageTree& TypedSegment, VXMuntypedMessageTree& UntypedField,
                      const VXMsegmentGrammar& Grammar, const SCCescaper& Escaper,
                      unsigned FieldIndex, bool& AllWell, LAGenvironment& Environment);
   // Outgoing scripts of the fields from FirstFieldIndex on, which the typed segment lacks.
   void runRemainingOutgoingScripts(const VXMsegmentGrammar& Grammar,
                                    VXMuntypedMessageTree& UntypedSegment,
                                    unsigned FirstFieldIndex, LAGenvironment& Environment);
};
