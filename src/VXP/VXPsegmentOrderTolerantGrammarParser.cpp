#include "VXPsegmentOrderTolerantGrammarParser.h"

#include "../COL/COLerror.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMquotedName.h"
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
         // The segments are matched to the root's children one by one: a group there has no
         // segment to match (a definition may hold one, for the other parser versions).
         if (pSegmentGrammar == nullptr)
         {
            const VXMmessageDefinitionInternal* pMessage = MessageGrammar.message();
            throw COLerror(
                "Message " + VXMquotedName(pMessage ? pMessage->name() : COLstring()) +
                    " ignores segment order, which parser version 0 allows only for segments "
                    "directly below the root of its grammar; node " +
                    COLstring::fromNumber(i + 1) + " " +
                    VXMquotedName(i < MessageGrammar.countOfSubGrammar()
                                      ? MessageGrammar.subGrammar(i)->grammarName()
                                      : COLstring()) +
                    " there is a group.",
                0x80000100);
         }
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
