// VXMmessageChecker2: the grammar check of parser version 0 for definitions that keep segment
// order. After the segment checks have typed every segment into a flat list, it walks the
// message grammar depth first and builds the structured typed tree (the one table mapping
// reads) in the grammar's shape, consuming the segments strictly in message order: each segment
// goes into the next grammar position that accepts it or is skipped as unknown, and the walk
// never goes back. The first violation is thrown (code 0x80002004). Maximum repeat counts are
// not enforced here.
#pragma once

class VXMmessageGrammar;
class VXMtypedMessageTree;
class VXMmessageChecker2Private;

class VXMmessageChecker2
{
public:
   VXMmessageChecker2();
   ~VXMmessageChecker2();
   VXMmessageChecker2(const VXMmessageChecker2&) = delete;
   VXMmessageChecker2& operator=(const VXMmessageChecker2&) = delete;

   // Builds Output (an empty root) from the flat SegmentList; returns true or throws.
   bool run(VXMmessageGrammar& MessageGrammar, VXMtypedMessageTree& SegmentList,
            VXMtypedMessageTree& Output, bool IgnoreUnknownSegments);

private:
   VXMmessageChecker2Private* pMember;
};
