// VXPmessagePostProcessor2: prepares a generated message for writing. It marks the segments
// that must be written (present) in a typed tree shaped after the message grammar, and
// flattens that tree into the list of segments to write, in message order.
#pragma once

class VXMmessageGrammar;
class VXMtypedMessageTree;

class VXPmessagePostProcessor2
{
public:
   // Marks present every segment required all the way up to the root, and, in every group
   // repeat that holds something present, every non-optional segment of that group.
   void markRequiredPresent(const VXMmessageGrammar& Grammar, VXMtypedMessageTree& Node);
   // Appends the present segment nodes below Node (shared, not copied) to List as its next
   // sub-nodes; a segment with repeats whose grammar does not repeat fails
   // (VXPsegmentNotRepeatingError).
   void flatten(const VXMmessageGrammar& Grammar, VXMtypedMessageTree& Node,
                VXMtypedMessageTree& List);
};
