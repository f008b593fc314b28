#include "VXPsegmentOrderTolerantGrammarParser.h"

#include "../COL/COLerror.h"
#include "../VXM/VXMmessageGrammar.h"
#include "VXPsegmentChecker.h"
#include "VXPtypedMessageTree.h"

class VXPsegmentOrderTolerantGrammarParserPrivate
{
public:
   void run(VXMmessageGrammar& MessageGrammar, VXMtypedMessageTree& SegmentList,
            VXMtypedMessageTree& Output)
   {
      VXPbuildTypedSkeleton(MessageGrammar, Output);
      for (unsigned i = 0; i < Output.countOfSubNode(); ++i)
      {
         VXMsegmentGrammar* pSegmentGrammar = Output.node(i, 0).segmentGrammar();
         COL_PRE(pSegmentGrammar != NULL);
         for (unsigned j = 0; j < SegmentList.countOfSubNode(); ++j)
         {
            VXMtypedMessageTree& Segment = SegmentList.node(j, 0);
            if (Segment.segmentGrammar() != pSegmentGrammar)
               continue;
            if (Segment.countOfSubNode() == 0 && Segment.isNull())
               continue;
            // A slot is filled once it holds a segment, that is once its node has fields.
            VXMtypedMessageTree& Slot = Output.node(i, 0);
            if (Slot.countOfSubNode() == 0)
               Output.setNode(i, 0, &Segment);
            else
               Output.setNode(i, Slot.countOfRepeat(), &Segment);
         }
      }
   }
};

VXPsegmentOrderTolerantGrammarParser::VXPsegmentOrderTolerantGrammarParser()
    : pMember(new VXPsegmentOrderTolerantGrammarParserPrivate)
{
}

VXPsegmentOrderTolerantGrammarParser::~VXPsegmentOrderTolerantGrammarParser()
{
   delete pMember;
}

void VXPsegmentOrderTolerantGrammarParser::run(VXMmessageGrammar& MessageGrammar,
                                               VXMtypedMessageTree& SegmentList,
                                               VXMtypedMessageTree& Output)
{
   pMember->run(MessageGrammar, SegmentList, Output);
}
