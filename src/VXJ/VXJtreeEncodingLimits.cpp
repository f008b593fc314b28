#include "VXJtreeEncodingLimits.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLstring.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXP/VXPtypedMessageTree.h"
#include "../VXP/VXPuntypedMessageTree.h"

namespace
{
// The segments the tree writers write, in their order: every occurrence of a segment leaf that
// holds a value or was placed, group occurrences in turn.
void writtenSegments(const VXMmessageGrammar& Grammar, VXMtypedMessageTree& Node,
                     std::vector<COLstring>& Names)
{
   for (unsigned r = 0; r < Node.countOfRepeat(); ++r)
   {
      VXMtypedMessageTree& Occurrence = Node.repeatNode(r);
      if (Grammar.isNode())
      {
         if (Occurrence.countOfSubNode() > 0 || !Occurrence.isNull() || Occurrence.isPresent())
            Names.push_back(Grammar.grammarName());
         continue;
      }
      const unsigned Count = Grammar.countOfSubGrammar() < Occurrence.countOfSubNode()
                                 ? Grammar.countOfSubGrammar()
                                 : Occurrence.countOfSubNode();
      for (unsigned k = 0; k < Count; ++k)
         writtenSegments(*Grammar.subGrammar(k), Occurrence.node(k, 0), Names);
   }
}
} // namespace

std::vector<COLstring> VXJsegmentNames(const VXMuntypedMessageTree& Message)
{
   std::vector<COLstring> Names;
   for (unsigned i = 0; i < Message.countOfSubNode(); ++i)
   {
      const VXMuntypedMessageTree& Segment = Message.constNode(i, 0);
      if (Segment.countOfSubNode() == 0)
      {
         if (Segment.isNull())
            break;
         Names.push_back(COLstring(Segment.getValue()));
      }
      else
         Names.push_back(Segment.constNode(0, 0).isNull()
                             ? COLstring()
                             : COLstring(Segment.constNode(0, 0).getValue()));
   }
   return Names;
}

namespace
{
[[noreturn]] void throwNotCarried(const std::vector<COLstring>& Sent, size_t i,
                                  const COLstring* pPlaced,
                                  const VXMmessageDefinitionInternal& Message,
                                  const char* Encoding)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      if (i < Sent.size())
         Stream << "The segment " << Sent[i] << " at position " << static_cast<uint64_t>(i + 1)
                << " of the message";
      else
         Stream << "The end of the message";
      Stream << " cannot be carried by the XML encoding \"" << Encoding
             << "\": the grammar of the message definition " << Message.name()
             << " does not place it there";
      if (pPlaced != nullptr)
         Stream << " (it places " << *pPlaced << " instead)";
      Stream << ", so that the XML would give back another message. The parse passes over "
                "segments the grammar cannot place when the definition ignores unknown segments.";
   }
   throw COLerror(Text, 0x80002002);
}
} // namespace

void VXJcheckTreeKeepsSegments(const std::vector<COLstring>& Sent,
                               const VXMmessageDefinitionInternal& Message,
                               VXMtypedMessageTree& Tree, const char* Encoding)
{
   std::vector<COLstring> Written;
   writtenSegments(const_cast<VXMmessageDefinitionInternal&>(Message).messageGrammar(), Tree,
                   Written);
   size_t i = 0;
   while (i < Sent.size() && i < Written.size() && Sent[i] == Written[i])
      ++i;
   if (i == Sent.size() && i == Written.size())
      return;
   throwNotCarried(Sent, i, i < Written.size() ? &Written[i] : nullptr, Message, Encoding);
}

void VXJcheckGrammarPlacesSegments(const std::vector<COLstring>& Sent,
                                   const VXMmessageDefinitionInternal& Message,
                                   const char* Encoding)
{
   if (!Sent.empty() &&
       !const_cast<VXMmessageDefinitionInternal&>(Message).messageGrammar().containsSegment())
      throwNotCarried(Sent, 0, nullptr, Message, Encoding);
}

namespace
{
// The first place of Segment (an untyped segment: sub-node 0 is its name, sub-node f field f)
// whose value goes below sub-components: its field, repeat, component and sub-component, from
// 1. False when there is none.
bool deepValue(const VXMuntypedMessageTree& Segment, unsigned Place[4])
{
   for (unsigned f = 1; f < Segment.countOfSubNode(); ++f)
      for (unsigned r = 0; r < Segment.constNode(f, 0).countOfRepeat(); ++r)
      {
         const VXMuntypedMessageTree& Field = Segment.constNode(f, r);
         for (unsigned c = 0; c < Field.countOfSubNode(); ++c)
            for (unsigned cr = 0; cr < Field.constNode(c, 0).countOfRepeat(); ++cr)
            {
               const VXMuntypedMessageTree& Component = Field.constNode(c, cr);
               for (unsigned s = 0; s < Component.countOfSubNode(); ++s)
                  for (unsigned sr = 0; sr < Component.constNode(s, 0).countOfRepeat(); ++sr)
                     if (Component.constNode(s, sr).countOfSubNode() > 0)
                     {
                        Place[0] = f;
                        Place[1] = r + 1;
                        Place[2] = c + 1;
                        Place[3] = s + 1;
                        return true;
                     }
            }
      }
   return false;
}
} // namespace

void VXJcheckTreeDepth(const VXMuntypedMessageTree& Message, const char* Encoding)
{
   for (unsigned i = 0; i < Message.countOfSubNode(); ++i)
   {
      const VXMuntypedMessageTree& Segment = Message.constNode(i, 0);
      unsigned Place[4];
      if (!deepValue(Segment, Place))
         continue;
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "The XML written in the encoding \"" << Encoding
                << "\" cannot carry the segment ";
         if (Segment.countOfSubNode() > 0 && !Segment.constNode(0, 0).isNull())
            Stream << Segment.constNode(0, 0).getValue() << " ";
         Stream << "at position " << (i + 1) << " of the message: field " << Place[0]
                << ", repeat " << Place[1] << ", component " << Place[2] << ", sub-component "
                << Place[3]
                << " holds parts of its own (a separator level below sub-components), and the "
                   "encoding holds values down to sub-components only.";
      }
      throw COLerror(Text, 0x80000500);
   }
}
