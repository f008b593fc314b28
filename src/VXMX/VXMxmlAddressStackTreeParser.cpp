/*
 * Builds a message tree from the start, end and text events of an XML document. startElement
 * decides from an element's name and the open elements whether it is the message, a numbered
 * position, a group or a segment, and makes the matching tree node current. characterData gathers
 * text, which endElement stores in the current node before it returns to the parent. The two
 * stacks tie the events together, so beginTree must run before the first element to empty them and
 * set the target tree.
 */
#include "VXMxmlAddressStackTreeParser.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLsharedString.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"
#include "../SCC/SCCescaper.h"
#include "../VXP/VXPparseContext.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "../XML/XMLelementText.h"
#include "VXMxmlLimits.h"
#include "VXMxmlTreeReaderSupport.h"

#include <cstring>

class VXMxmlAddressStackTreeParserPrivate
{
public:
   // Clears what belongs to one document. Version24, SourceFile and the shared labels outlast it,
   // and beginTree sets pTree and pContext right afterwards.
   void reset()
   {
      while (TreeAddressStack.size() > 0)
         TreeAddressStack.pop_back();
      while (IndexStack.size() > 0)
         IndexStack.pop_back();
      pCurrentNode = nullptr;
      Text.reset();
      MessageName.clear();
      CurrentNumber = 0;
      pEscaper = nullptr;
   }

   bool Version24 = false;
   const char* SourceFile = "";
   VXMuntypedMessageTree* pTree = nullptr;
   VXPparseContext* pContext = nullptr;
   // One entry per open element, the message and groups included; a group repeats its parent's
   // address. Between events pCurrentNode equals the last entry, or is null when the stack is
   // empty.
   LEGrefVect<VXMuntypedMessageTree*> TreeAddressStack;
   // One entry per open numbered element, so its size tells the level: 1 for a field, 2 for a
   // component, 3 for a sub-component.
   LEGrefVect<uint32_t> IndexStack;
   uint32_t CurrentNumber = 0;
   VXMuntypedMessageTree* pCurrentNode = nullptr;
   XMLelementText Text;
   COLstring MessageName;
   // Stays null under the "EXPANDED 2.4" rules, for which beginTree fetches no escaper.
   const SCCescaper* pEscaper = nullptr;
   // The labels the reader gives, each a string its nodes share: every numbered element is
   // labelled with the empty text, and every segment with its name (the last few names given
   // are kept: a document names few segments), so that a node's label is rarely a new string.
   COLref<COLsharedString> EmptyLabel;
   COLref<COLsharedString> Labels[8];
   unsigned NextLabel = 0;

   COLsharedString& emptyLabel()
   {
      if (!EmptyLabel.get())
         EmptyLabel = new COLsharedString(COLstring());
      return *EmptyLabel;
   }
   COLsharedString& sharedLabel(const COLstring& Text)
   {
      for (COLref<COLsharedString>& Label : Labels)
         if (Label.get() && Label->hasText(Text))
            return *Label;
      // The slots are reused in turn: the ninth new name takes slot 0 again, as 8 % 8 is 0. A name
      // pushed out this way just gets a new string when it is next asked for.
      COLref<COLsharedString>& Slot = Labels[NextLabel++ % (sizeof Labels / sizeof *Labels)];
      Slot = new COLsharedString(Text);
      return *Slot;
   }
};

namespace
{
// startElement gives a segment's node 0 the segment name both as value and as label, while
// numbered nodes get the empty label. That pairing is what marks a node as a segment here.
bool VXMisSegmentNode(const VXMuntypedMessageTree& Node)
{
   if (Node.countOfSubNode() == 0 || Node.countOfRepeat() == 0)
      return false;
   const VXMuntypedMessageTree& Name = Node.constNode(0, 0);
   return !Name.isNull() && Name.label() == Name.getValue();
}

// "A.B.PID" gives "PID"; a tag without a dot is returned whole.
COLstring VXMlastPart(const COLstring& Tag)
{
   const int32_t Dot = Tag.findLastOf(".");
   return Dot >= 0 ? COLstring(Tag, Dot + 1) : Tag;
}
} // namespace

// SourceFile is kept as a pointer, not copied, so the text must outlive the reader; both derived
// classes pass literals.
VXMxmlAddressStackTreeParser::VXMxmlAddressStackTreeParser(bool Version24, const char* SourceFile)
    : pMember(new VXMxmlAddressStackTreeParserPrivate)
{
   pMember->Version24 = Version24;
   pMember->SourceFile = SourceFile;
}

VXMxmlAddressStackTreeParser::~VXMxmlAddressStackTreeParser()
{
   delete pMember;
}

VXMxmlTreeParserStandard2::VXMxmlTreeParserStandard2()
    : VXMxmlAddressStackTreeParser(false, "VXMxmlTreeParserStandard2")
{
}

VXMxmlTreeParserStandard24::VXMxmlTreeParserStandard24()
    : VXMxmlAddressStackTreeParser(true, "VXMxmlTreeParserStandard24")
{
}

bool VXMxmlTreeParserStandard24::isGroupTag(const COLstring& Tag)
{
   const COLstring Part = VXMlastPart(Tag);
   const int32_t n = Part.size();
   // The shortest group name, such as g1R, has three characters, so the length test also guards
   // the two index reads after it.
   if (n < 3 || Part[0] != 'g' || Part[n - 1] != 'R')
      return false;
   uint64_t Number = 0;
   for (int32_t i = 1; i < n - 1; ++i)
   {
      if (Part[i] < '0' || Part[i] > '9')
         break;
      Number = Number * 10 + static_cast<uint64_t>(Part[i] - '0');
      // Stopping here keeps a long run of digits from wrapping round, perhaps to 0. The number is
      // already non-zero, which is all the result depends on.
      if (Number > 0xFFFFFFFF)
         break;
   }
   return Number != 0;
}

int64_t VXMxmlAddressStackTreeParser::tagNumber(const COLstring& Tag)
{
   const int32_t Dot = Tag.findLastOf(".");
   if (Dot < 0)
      return 0;
   const char* p = Tag.c_str() + Dot + 1;
   const char* const End = Tag.c_str() + Tag.size();
   // A part that starts as no number is a name (a segment's or a group's).
   if (p == End || !(*p == '-' || *p == '+' || (*p >= '0' && *p <= '9')))
      return 0;
   bool Negative = false;
   if (*p == '-' || *p == '+')
      Negative = *p++ == '-';
   const char* const Digits = p;
   while (p < End && *p >= '0' && *p <= '9')
      ++p;
   if (p == Digits || p != End)
   {
      COLstring Text("The tag <");
      Text += Tag;
      Text += "> is not formed correctly: what follows its last '.' is not a position number.";
      throw COLerror(Text, 0x80000100);
   }
   // Digits beyond any position are kept beyond it, for the range check to refuse.
   int64_t Number = 0;
   // For "X.99999999999" the loop stops after ten digits with 9999999999, which is past the 32-bit
   // range yet far from overflowing int64_t.
   for (const char* q = Digits; q < End && Number <= 0xFFFFFFFFLL; ++q)
      Number = Number * 10 + (*q - '0');
   return Negative ? -Number : Number;
}

void VXMxmlAddressStackTreeParser::beginTree(VXMengineInternal& Engine, VXPparseContext& Context,
                                             VXMuntypedMessageTree& Tree)
{
   // Every document starts from empty stacks, also after a read that failed part-way.
   pMember->reset();
   pMember->pTree = &Tree;
   pMember->pContext = &Context;
   if (!pMember->Version24)
      pMember->pEscaper = configuredEscaper(Engine, Context);
}

// The order of the tests matters: the first element is the message whatever its name, and a number
// is looked for before a group or segment name. Each branch that does not throw pushes exactly one
// entry on TreeAddressStack, which endElement pops.
void VXMxmlAddressStackTreeParser::startElement(const char* Name, const char**)
{
   VXMxmlAddressStackTreeParserPrivate& M = *pMember;
   // The 1 counts the element now opening, which is not on the stack yet.
   VXMcheckXmlDepth(static_cast<unsigned>(M.TreeAddressStack.size()) + 1, currentLineNumber(),
                    currentColumnNumber());
   M.Text.startElement(Name, currentLineNumber(), currentColumnNumber());
   const COLstring T(Name);
   const char* File = M.SourceFile;
   if (M.TreeAddressStack.size() == 0)
   {
      COL_PRE_AT(File, pMember->pCurrentNode == NULL);
      M.pCurrentNode = M.pTree;
      if (!M.Version24)
         M.MessageName = T;
      M.TreeAddressStack.push_back(M.pCurrentNode);
   }
   else if (const int64_t Number = tagNumber(T); Number != 0)
   {
      COL_PRE_AT(File, pMember->pCurrentNode != NULL);
      // The check must come before the narrowing to uint32_t, which would turn 4294967297 into 1.
      // A negative number is handed over as 0.
      VXMcheckXmlPositionNumber(T, Number < 0 ? 0 : static_cast<uint64_t>(Number), 1);
      const uint32_t n = static_cast<uint32_t>(Number);
      M.IndexStack.push_back(n);
      M.CurrentNumber = n;
      // In a segment node 0 holds the name, so PID.3 goes to node 3. Inside a field there is no
      // name, so CX.1 goes to node 0.
      const unsigned k = VXMisSegmentNode(*M.pCurrentNode) ? n : n - 1;
      unsigned r = 0;
      if (k < M.pCurrentNode->countOfSubNode())
      {
         // A position that exists already gets a further repeat: a second PID.3 after one repeat
         // goes to repeat 1.
         r = M.pCurrentNode->node(k, 0).countOfRepeat();
         // This element's own number is already on IndexStack, so a size above 1 means a component
         // or deeper. With Version24 set the test is skipped, and repeats are added at any level.
         if (!M.Version24 && M.IndexStack.size() > 1)
         {
            COLstring Text;
            {
               COLostream Out(Text);
               Out << T << " on line " << currentLineNumber() << " position "
                   << currentColumnNumber()
                   << " is an illegal repeating tag - in HL7 only fields and segments are "
                      "allowed to repeat.";
            }
            throw COLerror(Text, 0x80000100);
         }
         VXMcheckXmlPositionNumber(T, r, 0);
      }
      M.pCurrentNode = &M.pCurrentNode->node(k, r);
      M.pCurrentNode->setLabel(M.emptyLabel());
      M.TreeAddressStack.push_back(M.pCurrentNode);
   }
   else if (M.IndexStack.size() > 0)
   {
      // A field, component or sub-component holds a value or numbered elements only.
      throw COLerror(XMLelementError(currentLineNumber(), currentColumnNumber(), Name,
                                     "stands inside a field, component or sub-component, which "
                                     "holds its value or elements named with a position "
                                     "(<XXX.n>) only."),
                     0x80000500);
   }
   else if (!M.Version24 &&
            [&]
            {
               // A group is named after the message: under the root ADT_A01, the tag
               // ADT_A01.PATIENT is one. It pushes the current node again, so its segments join
               // the same parent.
               const COLstring& MessageName = M.MessageName;
               COL_PRE_AT(File, !MessageName.is_null());
               const int32_t Dot = T.findChar('.');
               return Dot >= 0 && COLstring(T, 0, Dot) == M.MessageName;
            }())
      M.TreeAddressStack.push_back(M.pCurrentNode);
   else if (M.Version24 && VXMxmlTreeParserStandard24::isGroupTag(T))
      M.TreeAddressStack.push_back(M.pCurrentNode);
   else if (M.Version24 || T.findChar('.') < 0)
   {
      COL_PRE_AT(File, pMember->pCurrentNode != NULL);
      const COLstring SegmentName = M.Version24 ? VXMlastPart(T) : T;
      // Indexing one past the last sub-node appends a new segment. As groups leave pCurrentNode
      // alone, segments from nested groups end up side by side in document order.
      VXMuntypedMessageTree& Segment = M.pCurrentNode->node(M.pCurrentNode->countOfSubNode(), 0);
      Segment.node(0, 0).setStringValue(SegmentName);
      M.pCurrentNode = &Segment;
      // VXMisSegmentNode needs this label to recognise the segment; otherwise PID.1 would be sent
      // to node 0, where the name stands.
      Segment.node(0, 0).setLabel(M.sharedLabel(SegmentName));
      M.TreeAddressStack.push_back(M.pCurrentNode);
   }
   else
   {
      COLstring Text("Invalid tag ");
      Text += T;
      Text += ", tags should have format <COMPOSITE.X> where X is the index";
      throw COLerror(Text, __LINE__, File, 0x80003000);
   }
   // Three numbered levels fit: field, component and sub-component. The stacks keep their entries
   // when this throws, and the next beginTree empties them.
   if (M.IndexStack.size() >= 4)
      throw COLerror("Data in elements beyond sub-subfield level is not supported", __LINE__, File,
                     0x80003000);
}

void VXMxmlAddressStackTreeParser::endElement(const char* Name)
{
   VXMxmlAddressStackTreeParserPrivate& M = *pMember;
   const char* File = M.SourceFile;
   COL_PRE_AT(File, pMember->TreeAddressStack.size() > 0);
   // The stack test covers a message element whose own name ends in a number: startElement pushed
   // no number for it, so none may be popped.
   const bool Indexed = tagNumber(COLstring(Name)) != 0 && M.IndexStack.size() > 0;
   if (M.Text.endElement(Name, currentLineNumber(), currentColumnNumber()))
   {
      // An element without elements: a numbered one holds its value, blanks included; any
      // other one but the message's (which then holds no segment, and is refused for that)
      // holds no value, only layout.
      if (!Indexed && M.TreeAddressStack.size() > 1)
         M.Text.refuseUnlessBlank(Name, currentLineNumber(), currentColumnNumber());
      else if (M.Text.text().size() > 0)
      {
         COL_PRE_AT(File, pMember->pCurrentNode != NULL);
         // The value must be stored before the pops below, while pCurrentNode still is this
         // element's node.
         VXMcommitXmlValue(M.Text, *M.pCurrentNode, M.pEscaper);
      }
      M.Text.clearText();
   }
   if (Indexed)
      M.IndexStack.pop_back();
   M.TreeAddressStack.pop_back();
   // After the message element closes this becomes null, the state startElement requires for a
   // first element.
   M.pCurrentNode = M.TreeAddressStack.size() > 0 ? M.TreeAddressStack.back() : nullptr;
}

void VXMxmlAddressStackTreeParser::characterData(const char* Data, int Length)
{
   // The text of one element may arrive in several calls, so pieces are appended and only used at
   // the end tag.
   pMember->Text.append(Data, Length);
}
