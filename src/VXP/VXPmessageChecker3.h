// VXMmessageChecker3: the grammar check of parser version 1. It works on the untyped message
// tree: labels every segment with its name, finds for each segment in turn the place in the
// message grammar where it belongs (the grammar search), converts the placed segment into a
// typed segment with the segment checks, and builds the mapping tree (the structured typed
// tree that table mapping reads). It handles repeating segments and groups with maximum repeat
// counts, unordered groups, unknown segments and situational grammars: a situational Python
// rule may make an optional grammar node required for the rest of the check. At the end every
// required grammar node must have been filled.
//
// While it runs, the checker may change optional flags of the definition's grammar nodes; every
// way out of check, an error included, puts them back, and so does the destructor.
#pragma once

#include "VXPmessage.h"

class LANengine;
class VXMmessageGrammar;
class VXMmessageChecker3Private;

class VXMmessageChecker3
{
public:
   VXMmessageChecker3();
   // The converted segments go to SegmentList, which the caller keeps between checks (the
   // parse context's typed segment list): clearing it keeps its nodes for the next message.
   explicit VXMmessageChecker3(VXMtypedMessageTree& SegmentList);
   virtual ~VXMmessageChecker3();
   VXMmessageChecker3(const VXMmessageChecker3&) = delete;
   VXMmessageChecker3& operator=(const VXMmessageChecker3&) = delete;

   // Returns true or throws. MappingTree must be fresh and empty. HeaderFieldFlag: the
   // configuration skips more than two header fields, so field 2 of the first segment (the
   // encoding characters) is kept out of the field checks.
   bool check(bool RejectBadSegmentGrammar, LANengine* pPythonEngine,
              LAGenvironment& Environment, VXPparser& Parser, SCCescaper& Escaper,
              VXMmessageGrammar& MessageGrammar, VXMuntypedMessageTree& UntypedTree,
              VXMtypedMessageTree& MappingTree, bool IgnoreUnknownSegments,
              bool HeaderFieldFlag, bool DisableUntypedTreeInException,
              VXPsegmentTextFunction pSegmentTextFunction,
              VXPcheckUntypedTreeSegmentFunction pCheckUntypedTreeSegmentFunction);

   // The private part, which also listens to the script grammar objects.
   VXMmessageChecker3Private& privatePart() { return *pMember; }

private:
   VXMmessageChecker3Private* pMember;
};
