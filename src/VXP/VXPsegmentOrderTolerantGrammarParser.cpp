/*
 * Sorts a flat list of typed segments into the slots of a message grammar without regard to their
 * order. The output is shaped first, and then the whole list is searched once for each slot, so
 * segments sharing a slot keep their message order as its repeats. The public class only forwards
 * to the private one, which keeps no state between runs.
 */
#include "VXPsegmentOrderTolerantGrammarParser.h"

#include "../COL/COLerror.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMquotedName.h"
#include "VXPsegmentChecker.h"
#include "VXPtypedMessageTree.h"

class VXPsegmentOrderTolerantGrammarParserPrivate
{
   // Only segments can be taken in any order: a grammar that holds a group contradicts the
   // switch (an error of the definition, set by an edit or read from a file).
   [[noreturn]] static void refuseGroup(VXMmessageGrammar& MessageGrammar, unsigned Index)
   {
      COLstring Message, Group;
      // The names only serve the text. If looking them up fails, they stay empty and the error
      // below is still thrown.
      try
      {
         Message = MessageGrammar.message()->name();
         if (Index < MessageGrammar.countOfSubGrammar())
            Group = MessageGrammar.subGrammar(Index)->grammarName();
      }
      catch (const COLerror&)
      {
      }
      throw COLerror("Message " + VXMquotedName(Message) +
                         " ignores the segment order, but its grammar holds group " +
                         VXMquotedName(Group) + ": only segments can come in any order.",
                     __LINE__, "VXPsegmentOrderTolerantGrammarParser", 0x80000500);
   }

public:
   void run(VXMmessageGrammar& MessageGrammar, VXMtypedMessageTree& SegmentList,
            VXMtypedMessageTree& Output)
   {
      VXPbuildTypedSkeleton(MessageGrammar, Output);
      for (unsigned i = 0; i < Output.countOfSubNode(); ++i)
      {
         // The skeleton sets a grammar on segment leaves only, so null means a group. Slots before
         // it may already be filled when the error is thrown.
         VXMsegmentGrammar* pSegmentGrammar = Output.node(i, 0).segmentGrammar();
         if (pSegmentGrammar == nullptr)
            refuseGroup(MessageGrammar, i);
         for (unsigned j = 0; j < SegmentList.countOfSubNode(); ++j)
         {
            VXMtypedMessageTree& Segment = SegmentList.node(j, 0);
            // Compares grammar objects, not names, so variants of one segment name go to their own
            // slots.
            if (Segment.segmentGrammar() != pSegmentGrammar)
               continue;
            if (Segment.countOfSubNode() == 0 && Segment.isNull())
               continue;
            // A slot is filled once it holds a segment, that is once its node has fields.
            VXMtypedMessageTree& Slot = Output.node(i, 0);
            // The skeleton's empty node already occupies repeat 0, so the first segment replaces
            // it and later ones are appended: three matches become repeats 0, 1 and 2.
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
