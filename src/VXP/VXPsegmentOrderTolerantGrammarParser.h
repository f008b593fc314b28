// VXPsegmentOrderTolerantGrammarParser: the grammar step of parser version 0 for definitions
// that ignore segment order. It shapes the output tree after the message grammar and drops
// every typed segment into the top-level slot of its segment grammar, wherever the segment
// stands in the message. It reports no grammar errors: missing required segments, repeat
// limits and order play no part, and segments that fit no slot are left out.
#pragma once

class VXMmessageGrammar;
class VXMtypedMessageTree;
class VXPsegmentOrderTolerantGrammarParserPrivate;

class VXPsegmentOrderTolerantGrammarParser
{
public:
   VXPsegmentOrderTolerantGrammarParser();
   ~VXPsegmentOrderTolerantGrammarParser();
   VXPsegmentOrderTolerantGrammarParser(const VXPsegmentOrderTolerantGrammarParser&) = delete;
   VXPsegmentOrderTolerantGrammarParser&
   operator=(const VXPsegmentOrderTolerantGrammarParser&) = delete;

   // SegmentList: one typed segment per message segment; Output: an empty root.
   void run(VXMmessageGrammar& MessageGrammar, VXMtypedMessageTree& SegmentList,
            VXMtypedMessageTree& Output);

private:
   VXPsegmentOrderTolerantGrammarParserPrivate* pMember;
};
