/*
 * Builds an untyped message tree from XML element events with a state machine whose states are
 * nesting levels, from the message down to the parts of a sub-component. Opening a field or one of
 * its parts stores its index and goes one level down; the closing tag takes the node those indices
 * address, gives it the gathered text and goes back up. Tags without a position inside a field,
 * such as a composite's own, leave the level alone. beginTree must come before the events, since
 * it resets the state and supplies the tree, the context and the delimiter the handlers use.
 */
#include "VXMxmlTreeParser.h"

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXP/VXPparseContext.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "../XML/XMLelementText.h"
#include "VXMxmlLimits.h"
#include "VXMxmlTreeReaderSupport.h"

namespace
{
// The order carries meaning: startElement goes from a field to a component and further down with
// ++State, so eInField to eInSubSubComponent must stay consecutive.
enum
{
   eBeforeMessage = 0,
   eInMessage = 1,
   eInSegment = 2,
   eInField = 3,
   eInComponent = 4,
   eInSubComponent = 5,
   eInSubSubComponent = 6,
   eAfterMessage = 7
};

bool VXMendsWithLst(const COLstring& Tag)
{
   const int32_t n = Tag.size();
   return n >= 3 && Tag[n - 3] == 'L' && Tag[n - 2] == 'S' && Tag[n - 1] == 'T';
}

bool VXMisDigit(char C)
{
   return C >= '0' && C <= '9';
}

// A field, component or sub-component tag: a name, the delimiter and a position (PID.5.Name,
// XPN.1.FamilyName). A composite's own tag holds no delimiter, since the writer drops the
// delimiter from names, but may hold digits (HD2).
bool VXMisPositionTag(const COLstring& Tag, char Delimiter)
{
   // Starting at 1 demands a character before the delimiter, and the upper bound demands one after
   // it. PID.5.Name matches at i = 3, where '.' is followed by '5'; HD2 has no delimiter and
   // fails.
   for (int32_t i = 1; i + 1 < Tag.size(); ++i)
      if (Tag[i] == Delimiter && VXMisDigit(Tag[i + 1]))
         return true;
   return false;
}
} // namespace

class VXMxmlTreeParserPrivate
{
public:
   void reset()
   {
      State = eBeforeMessage;
      Text.reset();
      pTree = nullptr;
      pContext = nullptr;
      SegmentTag.clear();
      SegmentIndex = FieldIndex = ComponentIndex = SubComponentIndex = SubSubComponentIndex =
          FieldRepeatIndex = 0;
      Delimiter = '.';
      Depth = 0;
   }

   VXMuntypedMessageTree& segment() { return pTree->node(static_cast<unsigned>(SegmentIndex), 0); }
   VXMuntypedMessageTree& field()
   {
      return segment().node(static_cast<unsigned>(FieldIndex),
                            static_cast<unsigned>(FieldRepeatIndex));
   }
   VXMuntypedMessageTree& component()
   {
      return field().node(static_cast<unsigned>(ComponentIndex), 0);
   }
   VXMuntypedMessageTree& subComponent()
   {
      return component().node(static_cast<unsigned>(SubComponentIndex), 0);
   }

   uint32_t State = eBeforeMessage;
   XMLelementText Text;
   VXMuntypedMessageTree* pTree = nullptr;
   VXPparseContext* pContext = nullptr;
   COLstring SegmentTag;
   uint64_t SegmentIndex = 0, FieldIndex = 0, ComponentIndex = 0, SubComponentIndex = 0,
            SubSubComponentIndex = 0, FieldRepeatIndex = 0;
   char Delimiter = '.';
   unsigned Depth = 0;
};

VXMxmlTreeParser::VXMxmlTreeParser() : pMember(new VXMxmlTreeParserPrivate) {}

VXMxmlTreeParser::~VXMxmlTreeParser()
{
   delete pMember;
}

void VXMxmlTreeParser::beginTree(VXMengineInternal& Engine, VXPparseContext& Context,
                                 VXMuntypedMessageTree& Tree)
{
   // Reset comes first because it nulls the two pointers set next. Only addresses are kept, so
   // Context and Tree must outlive the parse.
   pMember->reset();
   pMember->pContext = &Context;
   pMember->pTree = &Tree;
   pMember->Delimiter = Engine.config().xmlDelimiter();
}

uint64_t VXMxmlTreeParser::tagNumber(const COLstring& Tag) const
{
   const char D = pMember->Delimiter;
   int32_t Last = -1;
   for (int32_t i = Tag.size() - 1; i > 0; --i)
      if (Tag[i] == D)
      {
         Last = i;
         break;
      }
   if (Last < 0)
   {
      COLstring Text("The tag <");
      Text += Tag;
      Text += "> is not formed correctly.  It should be of the format XXX";
      Text += COLstring(1, D);
      Text += "digit.";
      throw COLerror(Text, __LINE__, "VXMxmlTreeParser", 0x80000100);
   }
   uint64_t Number = 0;
   // A digit right before the last delimiter is taken as the end of the position: PID.12.Name has
   // Last = 6, First moves back to 4, and the result is 12. Otherwise the number is read after the
   // delimiter, as in PID.5.
   if (VXMisDigit(Tag[Last - 1]))
   {
      int32_t First = Last - 1;
      while (First > 0 && VXMisDigit(Tag[First - 1]))
         --First;
      for (int32_t i = First; i < Last; ++i)
      {
         Number = Number * 10 + static_cast<uint64_t>(Tag[i] - '0');
         // Leaving the loop once the limit is passed keeps a long run of digits from overflowing;
         // the result is then merely some number above the limit, for the caller's check to judge.
         if (Number > VXMmaximumXmlPositionNumber)
            break;
      }
      return Number;
   }
   // Starts out false when the delimiter ends the tag, so a tag such as "PID." is refused rather
   // than read as 0.
   bool AllDigits = Last + 1 < Tag.size();
   for (int32_t i = Last + 1; i < Tag.size() && AllDigits; ++i)
      AllDigits = VXMisDigit(Tag[i]);
   if (!AllDigits)
   {
      COLstring Text("The tag <");
      Text += Tag;
      Text += "> is not formed correctly.  It should be of the format XXX";
      Text += COLstring(1, D);
      Text += "digit or XXX";
      Text += COLstring(1, D);
      Text += "digit";
      Text += COLstring(1, D);
      Text += "YYY.";
      throw COLerror(Text, __LINE__, "VXMxmlTreeParser", 0x80000100);
   }
   for (int32_t i = Last + 1; i < Tag.size(); ++i)
   {
      Number = Number * 10 + static_cast<uint64_t>(Tag[i] - '0');
      if (Number > VXMmaximumXmlPositionNumber)
         break;
   }
   return Number;
}

void VXMxmlTreeParser::startElement(const char* Name, const char**)
{
   VXMxmlTreeParserPrivate& M = *pMember;
   VXMcheckXmlDepth(++M.Depth, currentLineNumber(), currentColumnNumber());
   M.Text.startElement(Name, currentLineNumber(), currentColumnNumber());
   const COLstring Tag = VXMstripNamespacePrefix(COLstring(Name), "VXMxmlTreeParser", __LINE__);
   if (VXMendsWithLst(Tag))
      return;
   switch (M.State)
   {
   case eBeforeMessage:
      M.State = eInMessage;
      break;
   case eInMessage:
      M.SegmentTag = Tag;
      M.pTree->addSubNode();
      M.SegmentIndex = M.pTree->countOfSubNode() - 1;
      M.segment().node(0, 0).setStringValue(Tag);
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
   case eInComponent:
   case eInSubComponent:
   {
      // A composite's element changes no state: in a field, CX is passed over, and CX.1.ID inside
      // it then sets ComponentIndex to 0 and enters eInComponent.
      if (!VXMisPositionTag(Tag, M.Delimiter))
         return;
      const uint64_t Number = tagNumber(Tag);
      // Must precede the subtractions: the numbers are unsigned, so 0 - 1 would wrap round to a
      // huge index.
      VXMcheckXmlPositionNumber(Tag, Number, 1);
      if (M.State == eInField)
         M.ComponentIndex = Number - 1;
      else if (M.State == eInComponent)
         M.SubComponentIndex = Number - 1;
      else
         M.SubSubComponentIndex = Number - 1;
      ++M.State;
      break;
   }
   case eInSubSubComponent:
      throw COLerror(XMLelementError(currentLineNumber(), currentColumnNumber(), Name,
                                     "stands inside a part of a sub-component, which holds only "
                                     "its value."),
                     0x80000500);
   default:
      break;
   }
}

void VXMxmlTreeParser::endElement(const char* Name)
{
   VXMxmlTreeParserPrivate& M = *pMember;
   --M.Depth;
   const bool HeldNoElement = M.Text.endElement(Name, currentLineNumber(), currentColumnNumber());
   const COLstring Tag = VXMstripNamespacePrefix(COLstring(Name), "VXMxmlTreeParser", __LINE__);
   // Below a field, only position tags went a level down, so only they may come back up; closing
   // CX must leave the state in the field.
   const bool Position = VXMisPositionTag(Tag, M.Delimiter);
   // The node of a field, component or sub-component element that ends; null for the others.
   VXMuntypedMessageTree* pNode = nullptr;
   switch (M.State)
   {
   // Reached when the outermost tag ends in LST, because startElement then returned before leaving
   // eBeforeMessage.
   case eBeforeMessage:
      throw COLerror("No message data", 0x80000100);
   case eInMessage:
      M.State = eAfterMessage;
      break;
   case eInSegment:
      // VXMenterXmlField receives both indices by reference at each field, so they go back to 0
      // here and the next segment does not start from this one's last field.
      M.FieldIndex = 0;
      M.FieldRepeatIndex = 0;
      M.State = eInMessage;
      break;
   case eInField:
      pNode = &M.field();
      if (Position)
         M.State = eInSegment;
      break;
   case eInComponent:
      pNode = &M.component();
      if (Position)
         M.State = eInField;
      break;
   case eInSubComponent:
      pNode = &M.subComponent();
      if (Position)
         M.State = eInComponent;
      break;
   case eInSubSubComponent:
      pNode = &M.subComponent().node(static_cast<unsigned>(M.SubSubComponentIndex), 0);
      if (Position)
         M.State = eInSubComponent;
      break;
   default:
      break;
   }
   if (!HeldNoElement)
      return;
   // An element without elements: a field, component or sub-component holds its value, blanks
   // included; a composite's element, a segment's or the message's only layout.
   if (pNode != nullptr && Position && !VXMendsWithLst(Tag))
   {
      // An empty element commits nothing. The context's escaper is passed for all values here,
      // without the configuration switch that configuredEscaper applies.
      if (M.Text.text().size() > 0)
         VXMcommitXmlValue(M.Text, *pNode, &M.pContext->escaper());
   }
   else if (pNode != nullptr && !Position && M.Text.text().size() == 0)
   {
      // A composite's element holds its parts (the writer writes at least a line break in
      // one without parts): one that holds nothing at all is no composite of the message,
      // but an element that would make the value vanish (<xi:include/>, say).
      throw COLerror(XMLelementError(currentLineNumber(), currentColumnNumber(), Name,
                                     "holds nothing where a value or a composite's parts stand."),
                     0x80000500);
   }
   else
      M.Text.refuseUnlessBlank(Name, currentLineNumber(), currentColumnNumber());
   M.Text.clearText();
}

// Expat may deliver one run of text in several calls, so the pieces are gathered here and used
// only when the element ends.
void VXMxmlTreeParser::characterData(const char* Data, int Length)
{
   pMember->Text.append(Data, Length);
}
