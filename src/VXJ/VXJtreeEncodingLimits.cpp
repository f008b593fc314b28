#include "VXJtreeEncodingLimits.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLstring.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsimpleComposite.h"
#include "../VXP/VXPhl7.h"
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

namespace
{
// Whether a node holds no value, itself or below.
bool isEmpty(const VXMuntypedMessageTree& Node)
{
   if (!Node.isNull() && *Node.getValue() != '\0')
      return false;
   for (unsigned i = 0; i < Node.countOfSubNode(); ++i)
      for (unsigned r = 0; r < Node.constNode(i, 0).countOfRepeat(); ++r)
         if (!isEmpty(Node.constNode(i, r)))
            return false;
   return true;
}

// The place of a value the definition has no room for, counted from 1 (0: not reached), and
// why it has none. The reason is kept as the grammars that give it, and worded only for the
// error: a message that passes builds no text.
struct LostValue
{
   unsigned Part[3] = {0, 0, 0}; // component, sub-component, part below
   bool Repeat = false;          // a repeat of that part
   // The field or sub-field that cannot hold the value: sub-field OwnerIndex of pOwner, or the
   // field itself when pOwner is null.
   const VXMcompositeGrammar* pOwner = nullptr;
   unsigned OwnerIndex = 0;
   // Its type: none given (Untyped), pType, or a sub-field of one value (neither).
   bool Untyped = false;
   const VXMcompositeGrammar* pType = nullptr;
   // True: it holds one value; false: pType has fewer sub-fields than the parts sent.
   bool OneValue = true;
   bool PastSegment = false; // a field past the segment definition's last
};

// "field 5 (PatientName) of type XPN has 3 sub-fields", as LostValue holds it.
void writeReason(COLostream& Stream, const LostValue& Lost, const VXMsegmentGrammar& Segment,
                 unsigned Field)
{
   if (Lost.PastSegment)
   {
      Stream << "the segment definition " << Segment.name() << " defines "
             << Segment.countOfField() << " fields";
      return;
   }
   if (Lost.pOwner == nullptr)
      Stream << "field " << Field << " (" << Segment.fieldName(Field - 1) << ")";
   else
      Stream << "sub-field " << (Lost.OwnerIndex + 1) << " ("
             << Lost.pOwner->fieldName(Lost.OwnerIndex) << ") of " << Lost.pOwner->name();
   if (Lost.Untyped)
      Stream << ", without a type,";
   else if (Lost.pType != nullptr)
      Stream << " of type " << Lost.pType->name();
   if (Lost.OneValue)
      Stream << " holds one value";
   else
   {
      Stream << " has " << Lost.pType->countOfField() << " sub-fields";
      if (Lost.Repeat)
         Stream << ", which do not repeat";
   }
}

// Parts at Level (0: components, 1: sub-components, 2: below) of Node: repeats beyond the
// first, and those from From on, must be empty.
bool extraPartsEmpty(const VXMuntypedMessageTree& Node, unsigned Level, unsigned From,
                     LostValue& Lost)
{
   for (unsigned i = 0; i < Node.countOfSubNode(); ++i)
      for (unsigned r = 0; r < Node.constNode(i, 0).countOfRepeat(); ++r)
         if ((i >= From || r > 0) && !isEmpty(Node.constNode(i, r)))
         {
            Lost.Part[Level < 2 ? Level : 2] = i + 1;
            Lost.Repeat = r > 0;
            return false;
         }
   return true;
}

// A field or sub-field of one value keeps the node's own value, or its first part's when the
// node has parts (the first part's own parts are dropped). Lost names it already.
bool singleValueKept(const VXMuntypedMessageTree& Node, unsigned Level, LostValue& Lost)
{
   if (Node.countOfSubNode() == 0)
      return true;
   Lost.OneValue = true;
   if (!extraPartsEmpty(Node, Level, 1, Lost))
      return false;
   if (Level < 2 && !extraPartsEmpty(Node.constNode(0, 0), Level + 1, 0, Lost))
   {
      Lost.Part[Level] = 1;
      return false;
   }
   return true;
}

// Node (a field repeat at Level 0, a component at Level 1) typed by Composite, as the segment
// checks place it in the structured tree and the untyped writer writes it. Lost names the
// field or sub-field already.
bool compositeKept(const VXMuntypedMessageTree& Node, const VXMcompositeGrammar* pComposite,
                   unsigned Level, LostValue& Lost)
{
   // A plain value goes to the composite's first leaf.
   if (Node.countOfSubNode() == 0)
      return true;
   Lost.Untyped = pComposite == nullptr;
   Lost.pType = pComposite;
   if (pComposite == nullptr || VXMisSimpleComposite(pComposite))
      return singleValueKept(Node, Level, Lost);
   const unsigned F = pComposite->countOfField();
   if (!extraPartsEmpty(Node, Level, F, Lost))
   {
      Lost.OneValue = false;
      return false;
   }
   for (unsigned i = 0; i < F && i < Node.countOfSubNode(); ++i)
   {
      const VXMuntypedMessageTree& Part = Node.constNode(i, 0);
      if (Part.countOfSubNode() == 0)
         continue;
      Lost.Part[Level] = i + 1;
      const LostValue Owner = Lost;
      Lost.pOwner = pComposite;
      Lost.OwnerIndex = i;
      Lost.Untyped = false;
      Lost.pType = nullptr;
      const bool Kept = pComposite->fieldDataType(i) == VXMcompositeType && Level == 0
                            ? compositeKept(Part, pComposite->fieldCompositeType(i), 1, Lost)
                            : singleValueKept(Part, Level + 1, Lost);
      if (!Kept)
         return false;
      Lost = Owner;
      Lost.Part[Level] = 0;
   }
   return true;
}
} // namespace

void VXJcheckTreeKeepsValues(VXMengineInternal& Engine, VXMuntypedMessageTree& Message,
                             const char* Encoding)
{
   for (unsigned i = 0; i < Message.countOfSubNode(); ++i)
   {
      VXMuntypedMessageTree& Segment = Message.node(i, 0);
      if (Segment.countOfSubNode() < 2 || Segment.constNode(0, 0).isNull())
         continue;
      const VXMsegmentGrammar* pGrammar = Segment.segment();
      if (pGrammar == nullptr)
         pGrammar = VXPchooseSegmentGrammar(Engine, Segment.constNode(0, 0).getValue(), Segment);
      if (pGrammar == nullptr)
         continue;
      const unsigned Fields = pGrammar->countOfField();
      for (unsigned f = 1; f < Segment.countOfSubNode(); ++f)
         for (unsigned r = 0; r < Segment.constNode(f, 0).countOfRepeat(); ++r)
         {
            const VXMuntypedMessageTree& Field = Segment.constNode(f, r);
            // A plain value goes to the field's first leaf: nothing to look up.
            if (f <= Fields && Field.countOfSubNode() == 0)
               continue;
            LostValue Lost;
            if (f > Fields)
            {
               if (isEmpty(Field))
                  continue;
               Lost.PastSegment = true;
            }
            else if (compositeKept(Field, pGrammar->fieldType(f - 1), 0, Lost))
               continue;
            COLstring Text;
            {
               COLostream Stream(Text);
               Stream << "The XML encoding \"" << Encoding << "\" cannot carry the segment "
                      << pGrammar->name() << " at position " << (i + 1)
                      << " of the message: field " << f;
               if (f <= Fields)
                  Stream << " (" << pGrammar->fieldName(f - 1) << ")";
               Stream << ", repeat " << (r + 1);
               if (Lost.Part[0] > 0)
                  Stream << ", component " << Lost.Part[0];
               if (Lost.Part[1] > 0)
                  Stream << ", sub-component " << Lost.Part[1];
               if (Lost.Part[2] > 0)
                  Stream << ", part " << Lost.Part[2] << " below it";
               Stream << (Lost.Repeat ? " repeats" : " holds a value")
                      << ", and the definition has no place for it (";
               writeReason(Stream, Lost, *pGrammar, f);
               Stream << "): the XML would give back the message without it. Add the field or "
                         "sub-field to the definition, or send the value where it is defined.";
            }
            throw COLerror(Text, 0x80000500);
         }
   }
}
