/*
 * Turns the start, text and end events of an XML document into segments, fields, components and
 * sub-components of an untyped message tree. State tells how deep the reader stands in a segment:
 * startElement() moves it inwards and sets the index of that level, and endElement() moves it back
 * out and stores the collected text in the node that ends. Both judge an element by its tag and
 * the current state. beginTree() must run first, as it supplies the tree and the escaper.
 */
#include "VXMxmlX12TreeParser.h"

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"
#include "../VXP/VXPparseContext.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "../XML/XMLelementText.h"
#include "VXMxmlLimits.h"
#include "VXMxmlTreeReaderSupport.h"

namespace
{
// The level the reader has reached in the current segment. A composite's element inside a field
// adds no level, so its children are still read in eInField.
enum
{
   eBetweenSegments = 0,
   eInSegment = 1,
   eInField = 2,
   eInComponent = 3,
   eInSubComponent = 4
};

// Stands for no field yet in this segment. It lies outside the accepted numbers, so the first
// field never equals it and starts at repeat 0.
const uint64_t NoField = ~static_cast<uint64_t>(0);

// Line is a place in this source, not in the document being read.
[[noreturn]] void VXMthrowBadX12Tag(const COLstring& Tag, int Line)
{
   COLstring Text("The tag <");
   Text += Tag;
   Text += "> is not formed correctly.  It should be of the format Field.digit.XXX or "
           "Composite.XXX";
   throw COLerror(Text, Line, "VXMxmlX12TreeParser", 0x80000100);
}
} // namespace

class VXMxmlX12TreeParserPrivate
{
public:
   // Leaves pConverter alone: the constructor's caller sets it once for all documents.
   void reset()
   {
      pTree = nullptr;
      pContext = nullptr;
      SegmentTag.clear();
      SegmentIndex = 0;
      FieldIndex = NoField;
      ComponentIndex = SubComponentIndex = 0;
      State = eBetweenSegments;
      FieldRepeatIndex = 0;
      Text.reset();
      pEscaper = nullptr;
      Depth = 0;
   }

   // Returns the node of the current repeat of the current field. Index 0 of a segment holds its
   // name, so field 3 is at index 3, without the subtraction that components and sub-components
   // need.
   VXMuntypedMessageTree& field(const COLstring& Tag)
   {
      // A composite element before any field of the segment has no field to fill.
      if (FieldIndex == NoField)
         VXMthrowBadX12Tag(Tag, __LINE__);
      return pTree->node(static_cast<unsigned>(SegmentIndex), 0)
          .node(static_cast<unsigned>(FieldIndex), FieldRepeatIndex);
   }

   VXMuntypedMessageTree* pTree = nullptr;
   VXMxmlHl7Converter* pConverter = nullptr;
   VXPparseContext* pContext = nullptr;
   COLstring SegmentTag;
   uint64_t SegmentIndex = 0, FieldIndex = NoField, ComponentIndex = 0, SubComponentIndex = 0;
   uint32_t State = eBetweenSegments;
   uint32_t FieldRepeatIndex = 0;
   XMLelementText Text;
   const SCCescaper* pEscaper = nullptr;
   unsigned Depth = 0;
};

VXMxmlX12TreeParser::VXMxmlX12TreeParser(VXMxmlHl7Converter* pConverter)
    : pMember(new VXMxmlX12TreeParserPrivate)
{
   pMember->pConverter = pConverter;
}

VXMxmlX12TreeParser::~VXMxmlX12TreeParser()
{
   delete pMember;
}

// The reset must come first, since it clears the pointers that are set after it. A null escaper
// means that values are stored as they were read.
void VXMxmlX12TreeParser::beginTree(VXMengineInternal& Engine, VXPparseContext& Context,
                                    VXMuntypedMessageTree& Tree)
{
   pMember->reset();
   pMember->pContext = &Context;
   pMember->pTree = &Tree;
   pMember->pEscaper = configuredEscaper(Engine, Context);
}

// Takes the leading digits of the middle part: "PID.3.CX" gives 3, "PID.12a.X" gives 12 and
// "Composite.ID.X" gives 0. A part of exactly "0" is refused, because 0 is the answer for a tag
// without a number.
uint64_t VXMxmlX12TreeParser::tagNumber(const COLstring& Tag)
{
   const int32_t First = Tag.findChar('.');
   if (First < 0)
      return 0;
   const int32_t Second = Tag.findChar('.', First + 1);
   if (Second < 0)
      return 0;
   const COLstring Part(Tag, First + 1, Second - First - 1);
   if (Part == "0")
      VXMthrowBadX12Tag(Tag, __LINE__);
   uint64_t Number = 0;
   // Digits are no longer added once the number is above 9999: 123456789 stops at 12345, which
   // cannot overflow and still fails the callers' range test.
   for (int32_t i = 0; i < Part.size() && Part[i] >= '0' && Part[i] <= '9'; ++i)
      if (Number <= VXMmaximumXmlPositionNumber)
         Number = Number * 10 + static_cast<uint64_t>(Part[i] - '0');
   return Number;
}

void VXMxmlX12TreeParser::startElement(const char* Name, const char**)
{
   VXMxmlX12TreeParserPrivate& M = *pMember;
   VXMcheckXmlDepth(++M.Depth, currentLineNumber(), currentColumnNumber());
   M.Text.startElement(Name, currentLineNumber(), currentColumnNumber());
   const COLstring Tag = VXMstripNamespacePrefix(COLstring(Name), "VXMxmlX12TreeParser", __LINE__);
   const int32_t Dot = Tag.findChar('.');
   if (Dot < 0)
   {
      // The message's and the groups' elements stand between segments only.
      if (M.State == eBetweenSegments)
         return;
      throw COLerror(XMLelementError(currentLineNumber(), currentColumnNumber(), Name,
                                     "stands inside a segment, where only elements named "
                                     "Segment.n.Field, Composite.Description and "
                                     "Composite.n.Field belong."),
                     0x80000500);
   }
   switch (M.State)
   {
   case eBetweenSegments:
      M.SegmentTag = Tag;
      // Each segment element appends a node, which keeps the segments in document order; the index
      // of the new one is the count less 1.
      M.pTree->addSubNode();
      M.SegmentIndex = M.pTree->countOfSubNode() - 1;
      // The part before the first dot becomes the name at index 0, so "PID.Segment" stores "PID".
      M.pTree->node(static_cast<unsigned>(M.SegmentIndex), 0)
          .node(0, 0)
          .setStringValue(COLstring(Tag, 0, Dot));
      M.State = eInSegment;
      M.FieldRepeatIndex = 0;
      break;
   case eInSegment:
   {
      // Fields numbered 3, 3, 5 in a row become field 3 at repeats 0 and 1, then field 5 at repeat
      // 0.
      const uint64_t Number = tagNumber(Tag);
      if (Number != 0)
         VXMenterXmlField(Tag, Number, 1, M.FieldIndex, M.FieldRepeatIndex);
      M.State = eInField;
      break;
   }
   case eInField:
   {
      // A tag without a number is taken as the composite's element; the state stays, and the
      // elements in it are read as components of the same field.
      const uint64_t Number = tagNumber(Tag);
      if (Number == 0)
         return;
      VXMcheckXmlPositionNumber(Tag, Number, 1);
      // Tags count from 1 and the tree from 0, so component 2 goes to index 1. Number is at least
      // 1 here, so the subtraction cannot wrap.
      M.ComponentIndex = Number - 1;
      M.State = eInComponent;
      break;
   }
   case eInComponent:
   {
      const uint64_t Number = tagNumber(Tag);
      if (Number == 0)
         return;
      VXMcheckXmlPositionNumber(Tag, Number, 1);
      M.SubComponentIndex = Number - 1;
      M.State = eInSubComponent;
      break;
   }
   // Reached inside a sub-component, where no deeper level is left for an element with a dot.
   default:
      throw COLerror("SubField is lowest level parseable.", 0x80000100);
   }
}

void VXMxmlX12TreeParser::endElement(const char* Name)
{
   VXMxmlX12TreeParserPrivate& M = *pMember;
   --M.Depth;
   const bool HeldNoElement = M.Text.endElement(Name, currentLineNumber(), currentColumnNumber());
   const COLstring Tag = VXMstripNamespacePrefix(COLstring(Name), "VXMxmlX12TreeParser", __LINE__);
   // The node of a field, component or sub-component element that ends; null for the others.
   VXMuntypedMessageTree* pNode = nullptr;
   if (Tag.findChar('.') >= 0)
      switch (M.State)
      {
      case eBetweenSegments:
         throw COLerror("No message data", 0x80000100);
      case eInSegment:
         // Without this, a next segment that begins with the number of the last field here would
         // start at a repeat instead of repeat 0.
         M.FieldIndex = NoField;
         M.FieldRepeatIndex = 0;
         M.State = eBetweenSegments;
         break;
      case eInField:
      {
         // Runs for a composite's end as well, and so refuses a composite that stands before any
         // field of its segment.
         VXMuntypedMessageTree& Node = M.field(Tag);
         const bool Numbered = tagNumber(Tag) != 0;
         M.State = Numbered ? eInSegment : eInField;
         pNode = Numbered ? &Node : nullptr;
         break;
      }
      case eInComponent:
      {
         VXMuntypedMessageTree& Node =
             M.field(Tag).node(static_cast<unsigned>(M.ComponentIndex), 0);
         const bool Numbered = tagNumber(Tag) != 0;
         M.State = Numbered ? eInField : eInComponent;
         pNode = Numbered ? &Node : nullptr;
         break;
      }
      default:
         // The indexes come from the start tags: field 3, component 2, sub-component 1 ends at
         // index 3, then 1, then 0.
         pNode = &M.field(Tag)
                      .node(static_cast<unsigned>(M.ComponentIndex), 0)
                      .node(static_cast<unsigned>(M.SubComponentIndex), 0);
         M.State = eInComponent;
         break;
      }
   if (!HeldNoElement)
      return;
   // An element without elements: a field, component or sub-component holds its value, blanks
   // included; a composite's element, a segment's, a group's or the message's only layout.
   if (pNode != nullptr)
   {
      // An empty element stores nothing, so its node keeps the value it had.
      if (M.Text.text().size() > 0)
         VXMcommitXmlValue(M.Text, *pNode, M.pEscaper);
   }
   else
      M.Text.refuseUnlessBlank(Name, currentLineNumber(), currentColumnNumber());
   M.Text.clearText();
}

// A parser may deliver one value in several pieces, so text is only gathered here and judged when
// the element ends.
void VXMxmlX12TreeParser::characterData(const char* Data, int Length)
{
   pMember->Text.append(Data, Length);
}
