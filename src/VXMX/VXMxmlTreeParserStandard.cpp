/*
 * Builds an untyped message tree from XML whose field and component tags end in a position number,
 * keeping the level in State and the place in a set of indices. An opening tag that is no list or
 * group wrapper goes one level down, and its closing tag goes back up into a state that accepts a
 * sibling. endElement first uses the state to find the node for the text of an element without
 * children, and only then moves the state. beginTree must run before the events, because it sets
 * the tree and the escaper they use.
 */
#include "VXMxmlTreeParserStandard.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLstring.h"
#include "../VXP/VXPparseContext.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "../XML/XMLelementText.h"
#include "VXMxmlLimits.h"
#include "VXMxmlTreeReaderSupport.h"

namespace
{
// An After state means that at least one child of that level has closed. Opening another child is
// handled as in the parent's own state: eAfterComponent like eInField, eAfterSubComponent like
// eInComponent.
enum
{
   eBeforeMessage = 0,
   eInMessage = 1,
   eInSegment = 2,
   eInField = 3,
   eAfterComponent = 4,
   eInComponent = 5,
   eAfterSubComponent = 6,
   eInSubComponent = 7,
   eAfterMessage = 9
};
} // namespace

class VXMxmlTreeParserStandardPrivate
{
public:
   void reset()
   {
      pContext = nullptr;
      pTree = nullptr;
      SegmentTag.clear();
      SegmentIndex = FieldIndex = FieldRepeatIndex = ComponentIndex = SubComponentIndex = 0;
      State = eBeforeMessage;
      Text.reset();
      pEscaper = nullptr;
      Depth = 0;
   }

   VXMuntypedMessageTree& field()
   {
      return pTree->node(static_cast<unsigned>(SegmentIndex), 0)
          .node(static_cast<unsigned>(FieldIndex), static_cast<unsigned>(FieldRepeatIndex));
   }

   VXPparseContext* pContext = nullptr;
   VXMuntypedMessageTree* pTree = nullptr;
   COLstring SegmentTag;
   uint64_t SegmentIndex = 0, FieldIndex = 0, FieldRepeatIndex = 0, ComponentIndex = 0,
            SubComponentIndex = 0;
   uint32_t State = eBeforeMessage;
   XMLelementText Text;
   const SCCescaper* pEscaper = nullptr;
   unsigned Depth = 0;
};

VXMxmlTreeParserStandard::VXMxmlTreeParserStandard() : pMember(new VXMxmlTreeParserStandardPrivate)
{
}

VXMxmlTreeParserStandard::~VXMxmlTreeParserStandard()
{
   delete pMember;
}

void VXMxmlTreeParserStandard::beginTree(VXMengineInternal& Engine, VXPparseContext& Context,
                                         VXMuntypedMessageTree& Tree)
{
   pMember->reset();
   pMember->pContext = &Context;
   pMember->pTree = &Tree;
   pMember->pEscaper = configuredEscaper(Engine, Context);
}

bool VXMxmlTreeParserStandard::isListTag(const COLstring& Tag)
{
   const int32_t n = Tag.size();
   if (n == 0 || static_cast<unsigned char>(Tag[n - 1]) >= 128)
      return false;
   const auto LstEndingAt = [&Tag](int32_t End)
   { return End >= 2 && Tag[End - 2] == 'L' && Tag[End - 1] == 'S' && Tag[End] == 'T'; };
   if (LstEndingAt(n - 1))
      return true;
   if (Tag[n - 1] < '0' || Tag[n - 1] > '9')
      return false;
   int32_t LastDot = -1;
   for (int32_t i = n - 1; i >= 3; --i)
      if (Tag[i] == '.')
      {
         LastDot = i;
         break;
      }
   // With a dot, LST must end just before it: in ORU.LST.2 the dot is at 7, so P = 6 and LST fills
   // 4 to 6. With no dot from index 3 on, LST must open the tag, as in LST12. On tags of one or
   // two characters the final digit fails the 'L' or 'S' comparison before Tag[2] is read.
   const int32_t P = LastDot >= 0 ? LastDot - 1 : 2;
   return LstEndingAt(P);
}

bool VXMxmlTreeParserStandard::isGroupTag(const COLstring& Tag)
{
   // Strips the final digits, then matches .GRP. at the end of what is left. A.GRP.1 gives End =
   // 6, the least that leaves a character before the group mark; a tag without final digits keeps
   // End at its size and is no group.
   int32_t End = Tag.size();
   while (End > 0 && Tag[End - 1] >= '0' && Tag[End - 1] <= '9')
      --End;
   if (End == Tag.size() || End < 6)
      return false;
   return Tag[End - 5] == '.' && Tag[End - 4] == 'G' && Tag[End - 3] == 'R' &&
          Tag[End - 2] == 'P' && Tag[End - 1] == '.';
}

uint64_t VXMxmlTreeParserStandard::tagNumber(const COLstring& Tag)
{
   // Start stays 0 when the tag has no dot, so the whole name is read as digits and refused at its
   // first letter.
   int32_t Start = 0;
   for (int32_t i = Tag.size() - 1; i >= 0; --i)
      if (Tag[i] == '.')
      {
         Start = i + 1;
         break;
      }
   uint64_t Number = 0;
   for (int32_t i = Start; i < Tag.size(); ++i)
   {
      if (Tag[i] < '0' || Tag[i] > '9')
      {
         COLstring Text("The tag <");
         Text += Tag;
         Text += "> is not formed correctly.  It should be of the format XXX.digit.";
         throw COLerror(Text, __LINE__, "VXMxmlTreeParserStandard", 0x80000100);
      }
      // Growth stops once the number passes the limit, which prevents overflow, but the loop goes
      // on so that a later character that is no digit is still refused.
      if (Number <= VXMmaximumXmlPositionNumber)
         Number = Number * 10 + static_cast<uint64_t>(Tag[i] - '0');
   }
   return Number;
}

void VXMxmlTreeParserStandard::startElement(const char* Name, const char**)
{
   VXMxmlTreeParserStandardPrivate& M = *pMember;
   VXMcheckXmlDepth(++M.Depth, currentLineNumber(), currentColumnNumber());
   M.Text.startElement(Name, currentLineNumber(), currentColumnNumber());
   const COLstring Tag(Name);
   // List wrappers count in Depth and are reported to Text, but leave the state alone; endElement
   // skips its state change for them likewise.
   if (isListTag(Tag))
      return;
   switch (M.State)
   {
   case eBeforeMessage:
      M.State = eInMessage;
      break;
   case eInMessage:
      // A group wrapper only holds segments: its items are read as if it were not there.
      if (isGroupTag(Tag))
         break;
      M.SegmentTag = Tag;
      M.pTree->addSubNode();
      M.SegmentIndex = M.pTree->countOfSubNode() - 1;
      M.pTree->node(static_cast<unsigned>(M.SegmentIndex), 0).node(0, 0).setStringValue(Tag);
      M.State = eInSegment;
      break;
   case eInSegment:
   {
      const uint64_t Number = tagNumber(Tag);
      VXMenterXmlField(Tag, Number, 0, M.FieldIndex, M.FieldRepeatIndex);
      M.State = eInField;
      break;
   }
   case eInField:
   case eAfterComponent:
   {
      const uint64_t Number = tagNumber(Tag);
      VXMcheckXmlPositionNumber(Tag, Number, 1);
      M.ComponentIndex = Number - 1;
      M.State = eInComponent;
      break;
   }
   case eInComponent:
   case eAfterSubComponent:
   {
      const uint64_t Number = tagNumber(Tag);
      VXMcheckXmlPositionNumber(Tag, Number, 1);
      M.SubComponentIndex = Number - 1;
      M.State = eInSubComponent;
      break;
   }
   case eInSubComponent:
   {
      // A sub-component holds only its value: say which element stands where.
      COLstring Why;
      {
         // The inner block ends the stream before Why is read. Component and sub-component indices
         // count from 0, so 1 is added for display: FieldIndex 3 with indices 0 and 1 prints
         // 3.1.2.
         COLostream Out(Why);
         Out << "stands inside " << COLquotedStart(M.SegmentTag, 64) << "-"
             << static_cast<unsigned long long>(M.FieldIndex) << "."
             << static_cast<unsigned long long>(M.ComponentIndex + 1) << "."
             << static_cast<unsigned long long>(M.SubComponentIndex + 1)
             << ", a sub-component, which holds only its value.";
      }
      COLstring Text("Composite sub field not supported: ");
      Text += XMLelementError(currentLineNumber(), currentColumnNumber(), Name, Why.c_str());
      throw COLerror(Text, 0x80000100);
   }
   default:
      break;
   }
}

void VXMxmlTreeParserStandard::endElement(const char* Name)
{
   VXMxmlTreeParserStandardPrivate& M = *pMember;
   --M.Depth;
   if (M.Text.endElement(Name, currentLineNumber(), currentColumnNumber()))
   {
      // An element without elements: a field, component or sub-component holds its value,
      // blanks included; a list, group, segment or message element only layout.
      VXMuntypedMessageTree* pNode = nullptr;
      if (!isListTag(COLstring(Name)))
         switch (M.State)
         {
         case eInSubComponent:
            pNode = &M.field()
                         .node(static_cast<unsigned>(M.ComponentIndex), 0)
                         .node(static_cast<unsigned>(M.SubComponentIndex), 0);
            break;
         case eInComponent:
            pNode = &M.field().node(static_cast<unsigned>(M.ComponentIndex), 0);
            break;
         case eInField:
            pNode = &M.field();
            break;
         default:
            break;
         }
      if (pNode == nullptr)
         M.Text.refuseUnlessBlank(Name, currentLineNumber(), currentColumnNumber());
      else if (M.Text.text().size() > 0)
         VXMcommitXmlValue(M.Text, *pNode, M.pEscaper);
      M.Text.clearText();
   }
   if (isListTag(COLstring(Name)))
      return;
   switch (M.State)
   {
   case eBeforeMessage:
      throw COLerror("No message data", 0x80000100);
   case eInMessage:
      // A group wrapper did not change the state when it opened inside the message, so its end
      // must leave eInMessage standing; in eAfterMessage, startElement would ignore the segments
      // that follow.
      if (!isGroupTag(COLstring(Name)))
         M.State = eAfterMessage;
      break;
   case eInSegment:
      // VXMenterXmlField receives both by reference, so they are cleared lest the next segment
      // start from this one's last field.
      M.FieldIndex = 0;
      M.FieldRepeatIndex = 0;
      M.State = eInMessage;
      break;
   case eInField:
   case eAfterComponent:
      M.State = eInSegment;
      break;
   case eInComponent:
   case eAfterSubComponent:
      M.State = eAfterComponent;
      break;
   case eInSubComponent:
      M.State = eAfterSubComponent;
      break;
   default:
      break;
   }
}

void VXMxmlTreeParserStandard::characterData(const char* Data, int Length)
{
   // Text may arrive in pieces; it is appended here until endElement commits or clears it.
   pMember->Text.append(Data, Length);
}
