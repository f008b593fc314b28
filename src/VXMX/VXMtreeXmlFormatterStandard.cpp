/*
 * Writes a message as XML whose tags carry names and numbers but no field names, from either a
 * typed or an untyped tree. The typed path walks the tree, the message grammar and a list
 * numbering side by side: writeGroup() descends to the segments, writeTypedSegment() writes
 * fields, writeTypedComposite() components and sub-components, and writeValue() the leaves. The
 * untyped path hands its tree to a separate writer. Both use the same stream through
 * VXMwriteXmlDocument(), so one formatter handles one document at a time, and the numbering and
 * message name must be set before the first group is written.
 */
#include "VXMtreeXmlFormatterStandard.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLsinkNull.h"
#include "../COL/COLsinkString.h"
#include "../COL/COLstring.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMelementNameClash.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsimpleComposite.h"
#include "../VXP/VXPdateTime.h"
#include "../VXP/VXPtypedMessageTree.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "../XML/XMLiosFilter.h"
#include "../XML/XMLiosStream.h"
#include "VXMlistXmlIndexGrammar.h"
#include "VXMstandardMessageElementName.h"
#include "VXMuntypedTreeXmlWriter.h"
#include "VXMxmlLeafValue.h"
#include "VXMxmlText.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace
{
const char* const Three = "   ";

// PID and 5 give PID.5. The result can be passed in again as the name: CX.4 and 2 give CX.4.2.
COLstring VXMtagName(const COLstring& Name, unsigned Number)
{
   COLstring Tag(Name);
   Tag += ".";
   Tag += COLstring::fromNumber(Number);
   return Tag;
}
} // namespace

class VXMtreeXmlFormatterStandardPrivate
{
public:
   VXMtreeXmlFormatterStandardPrivate() : Stream('.', new COLsinkNull, true)
   {
      Stream.setNewline("\r\n");
      Stream.setTagFilter(new XMLiosTagFilterNoDelimiter);
      Stream.setDataFilter(new XMLiosByteDataFilter);
   }
   virtual ~VXMtreeXmlFormatterStandardPrivate() = default;

   // The typed path.
   void writeGroup(VXMtypedMessageTree& Node, const COLstring& Indentation,
                   const VXMmessageGrammar& Grammar, const VXMlistXmlIndexGrammar& ListIndex,
                   bool Top);
   void writeTypedSegment(VXMtypedMessageTree& Node, const COLstring& Indentation,
                          const VXMsegmentGrammar* pSegmentGrammar);
   // Parts are the components of a field or, for a component, its sub-components.
   void writeTypedComposite(VXMtypedMessageTree& Value, const VXMcompositeGrammar& Composite,
                            const COLstring& Indentation, bool SubComponents);
   void writeValue(const VXMtypedMessageTree& Leaf, const VXMcompositeGrammar* pComposite,
                   unsigned FieldIndex);

   // Clears what an earlier document left behind and directs the stream into Xml. The string is
   // referred to by the sink and has to stay alive until finish().
   void reset(COLstring& Xml)
   {
      ListIndexGrammar = nullptr;
      Prefix.clear();
      ListCounter = 0;
      ListBound = 0;
      Xml.clear();
      Sink.reset(new COLsinkString(Xml));
      Stream.setOutput(Sink.get(), false);
   }
   void finish()
   {
      // The order matters: the flush still needs the sink, and the stream must have its new output
      // before the sink is destroyed, or it would be left with a dangling pointer.
      Stream << XMLiosFlush;
      Stream.setOutput(new COLsinkNull, true);
      Sink.reset();
   }

   void startTag(const COLstring& Name) { Stream << XMLiosOpenStartTag << Name << XMLiosCloseTag; }
   void startTagLine(const COLstring& Name)
   {
      Stream << XMLiosOpenStartTag << Name << XMLiosCloseTagNewline;
   }
   void endTagLine(const COLstring& Name)
   {
      Stream << XMLiosOpenEndTag << Name << XMLiosCloseTagNewline;
   }
   void lineBreak() { Stream << XMLiosCloseTagNewline; }

   // The list and group numbers, laid out like the message grammar so that both are walked with
   // the same index. Null until typedTreeToXml() fills it.
   COLref<VXMlistXmlIndexGrammar> ListIndexGrammar;
   XMLiosStream Stream;
   // The name of the message element, with which the list and group tags begin.
   COLstring Prefix;
   uint64_t ListCounter = 0;
   // List numbers are this bound less the index stored in the numbering.
   uint64_t ListBound = 0;
   // Owned here and not by the stream, which is given the bare pointer.
   std::unique_ptr<COLsinkString> Sink;
};

VXMtreeXmlFormatterStandard::VXMtreeXmlFormatterStandard()
    : pMember(new VXMtreeXmlFormatterStandardPrivate)
{
}

VXMtreeXmlFormatterStandard::~VXMtreeXmlFormatterStandard()
{
   delete pMember;
}

COLstring&
VXMtreeXmlFormatterStandard::typedTreeToXml(VXMtypedMessageTree& TypedTree,
                                            const VXMmessageDefinitionInternal& MessageDefinition,
                                            unsigned ConfigIndex, COLstring& Xml)
{
   const VXMmessageDefinitionInternal* pMessageDefinition = &MessageDefinition;
   // The grammars are read from the engine's current configuration, so the caller must have
   // selected ConfigIndex beforehand.
   COL_PRE(ConfigIndex == pMessageDefinition->rootEngine()->currentConfig());
   VXMtreeXmlFormatterStandardPrivate& M = *pMember;
   return VXMwriteXmlDocument(M, Xml, [&] {
      VXMmessageDefinitionInternal& Definition =
          const_cast<VXMmessageDefinitionInternal&>(MessageDefinition);
      const VXMmessageGrammar& Root = Definition.messageGrammar();
      // Has to run before writeGroup(), which gets the numbering by reference; reset() left the
      // pointer null.
      M.ListBound = VXMnumberListXmlIndexGrammar(Root, M.ListIndexGrammar);
      M.ListCounter = M.ListBound - 1;
      // Checked before the element name is made and before this function writes a tag.
      if (MessageDefinition.countOfIdentifier() == 0)
         throw COLerror("XML translation requires at least one message identifier", 0x80000100);
      M.Prefix = VXMstandardMessageElementName(MessageDefinition);
      // A grammar without items gives a message element without content, written without a
      // line end inside it: its schemas declare the element empty.
      if (Root.countOfSubGrammar() == 0)
         M.startTag(M.Prefix);
      else
      {
         M.startTagLine(M.Prefix);
         M.writeGroup(TypedTree, COLstring(), Root, *M.ListIndexGrammar, true);
      }
      M.endTagLine(M.Prefix);
   });
}

void VXMtreeXmlFormatterStandardPrivate::writeGroup(VXMtypedMessageTree& T, const COLstring& I,
                                                    const VXMmessageGrammar& G,
                                                    const VXMlistXmlIndexGrammar& L, bool Top)
{
   // A segment the check placed is written even when it holds no field (sent as its name
   // alone): the message read back has it as well.
   if (T.countOfSubNode() == 0 && T.isNull() && !(G.isNode() && T.isPresent()))
      return;
   // A grammar node stands for one segment and ends the recursion; everything below this point
   // deals with groups.
   if (G.isNode())
   {
      writeTypedSegment(T, I, G.segment());
      return;
   }
   // The smaller count wins, so neither the grammar nor the tree is read past its end; items the
   // tree does not hold are left out.
   const unsigned k =
       G.countOfSubGrammar() < T.countOfSubNode() ? G.countOfSubGrammar() : T.countOfSubNode();
   COLstring Deeper(I);
   Deeper += "  ";
   for (unsigned i = 0; i < k; ++i)
   {
      // Tree, grammar and numbering are asked with the same i, so their items must stand in the
      // same order.
      const uint32_t ListIndex = L.subGrammar(i).listIndex();
      const bool IsList = ListIndex != VXMlistXmlIndexGrammar::NotAList;
      COLstring ListName;
      if (IsList)
      {
         ListName = Prefix;
         ListName += ".LST.";
         // Numbers fall as the index rises: with a bound of 5, index 1 becomes .LST.4 and index 2
         // becomes .LST.3. The index must not exceed the bound, as the difference is unsigned.
         ListName += COLstring::fromNumber(static_cast<unsigned long long>(ListBound - ListIndex));
         Stream << I;
         startTagLine(ListName);
      }
      // The number belongs to the item, not to the message: every repeat of a group numbers
      // its items alike, so that a schema can name them.
      COLstring GroupName;
      // Items of the root are not wrapped in a group tag; below it each repeat of an item gets
      // one, even when the item is a single segment.
      if (!Top)
      {
         GroupName = Prefix;
         GroupName += ".GRP.";
         GroupName += COLstring::fromNumber(L.subGrammar(i).groupIndex());
      }
      VXMtypedMessageTree& Item = T.node(i, 0);
      const unsigned Repeats = Item.countOfRepeat();
      for (unsigned r = 0; r < Repeats; ++r)
      {
         if (!Top)
         {
            Stream << I;
            startTagLine(GroupName);
         }
         // This call may return without writing anything for an empty item; the list and group
         // tags around it are written all the same.
         writeGroup(T.node(i, r), Deeper, *G.subGrammar(i), L.subGrammar(i), false);
         if (!Top)
         {
            Stream << I;
            endTagLine(GroupName);
         }
      }
      if (IsList)
      {
         Stream << I;
         endTagLine(ListName);
      }
   }
}

void VXMtreeXmlFormatterStandardPrivate::writeTypedSegment(VXMtypedMessageTree& T,
                                                           const COLstring& I0,
                                                           const VXMsegmentGrammar* pSegmentGrammar)
{
   COL_PRE(pSegmentGrammar != NULL);
   const COLstring& N = pSegmentGrammar->name();
   // The reader takes an element whose name ends in "LST" for a list of repeats.
   VXMrequireNoListTag(
       N, "segment", "_VXMsegmentSetName", [&] { return "Segment " + VXMquotedName(N); },
       "VXMtreeXmlFormatterStandard");
   Stream << I0;
   startTagLine(N);
   // The sub-nodes are the fields themselves, without a leading segment name, so index f has
   // number f + 1 here. The smaller count keeps both lookups in range.
   const unsigned k = T.countOfSubNode() < pSegmentGrammar->countOfField()
                          ? T.countOfSubNode()
                          : pSegmentGrammar->countOfField();
   for (unsigned f = 0; f < k; ++f)
   {
      // A maximum of 0 means the field does not repeat. Other fields get a list element around
      // their repeats, PID.3.LST around each PID.3, and it is written even when the field is
      // empty.
      const bool Repeating = pSegmentGrammar->fieldMaxRepeats(f) != 0;
      COLstring IF(I0);
      const COLstring FieldTag = VXMtagName(N, f + 1);
      COLstring ListTag(FieldTag);
      ListTag += ".LST";
      if (Repeating)
      {
         IF += Three;
         Stream << IF;
         startTagLine(ListTag);
      }
      const VXMcompositeGrammar* pType = pSegmentGrammar->fieldType(f);
      const unsigned Repeats = T.node(f, 0).countOfRepeat();
      for (unsigned r = 0; r < Repeats; ++r)
      {
         VXMtypedMessageTree& V = T.node(f, r);
         // A lone empty value gives no field element, whether or not the field may repeat.
         if (V.countOfSubNode() == 0 && V.isNull())
         {
            // An empty repeat among others keeps its place: an element without content.
            if (Repeats > 1)
            {
               Stream << IF << Three;
               startTag(FieldTag);
               endTagLine(FieldTag);
            }
            continue;
         }
         Stream << IF << Three;
         startTag(FieldTag);
         if (VXMisSimpleComposite(pType))
         {
            if (V.countOfSubNode() == 0)
               writeValue(V, pType, 0);
         }
         else
         {
            lineBreak();
            COLstring Deeper(IF);
            // Two steps deeper than IF, which is one step below the field's start tag.
            Deeper += "      ";
            writeTypedComposite(V, *pType, Deeper, false);
            // The components end with a line break, so the indentation of the field's end tag has
            // to be written anew; it equals that of the start tag.
            Stream << Three << IF;
         }
         endTagLine(FieldTag);
      }
      if (Repeating)
      {
         Stream << IF;
         endTagLine(ListTag);
      }
   }
   Stream << I0;
   endTagLine(N);
}

void VXMtreeXmlFormatterStandardPrivate::writeTypedComposite(VXMtypedMessageTree& V,
                                                             const VXMcompositeGrammar& C,
                                                             const COLstring& J,
                                                             bool SubComponents)
{
   // The composite gets no element of its own; its name appears in the tags of its parts, such as
   // CX.1 and CX.4.
   const COLstring& CN = C.name();
   VXMrequireNoListTag(
       CN, "composite", "_VXMcompositeSetName", [&] { return "Composite " + VXMquotedName(CN); },
       "VXMtreeXmlFormatterStandard");
   // A plain value where a composite is expected is taken as its first component, so the text of a
   // field typed CX ends up in CX.1. A null value writes nothing.
   if (V.countOfSubNode() == 0)
   {
      if (V.isNull())
         return;
      Stream << J;
      startTag(VXMtagName(CN, 1));
      writeValue(V, &C, 0);
      endTagLine(VXMtagName(CN, 1));
      return;
   }
   const unsigned k = V.countOfSubNode() < C.countOfField() ? V.countOfSubNode() : C.countOfField();
   COLstring Deeper(J);
   Deeper += Three;
   for (unsigned i = 0; i < k; ++i)
   {
      VXMtypedMessageTree& W = V.node(i, 0);
      // Empty components are skipped without moving the others: if the second of three is empty,
      // the tags end in 1 and 3.
      if (W.countOfSubNode() == 0 && W.isNull())
         continue;
      const COLstring Tag = VXMtagName(CN, i + 1);
      Stream << J;
      startTag(Tag);
      // A sub-component typed by a composite holds one value: the message has no separator
      // for its parts (values below sub-components are refused before anything is written),
      // and the reader reads no element below a sub-component.
      if (W.countOfSubNode() > 0 && SubComponents)
      {
         writeValue(VXMfirstTypedLeaf(W), &C, i);
         endTagLine(Tag);
      }
      else if (W.countOfSubNode() > 0)
      {
         lineBreak();
         if (C.fieldDataType(i) == VXMcompositeType && C.fieldCompositeType(i) != nullptr)
            writeTypedComposite(W, *C.fieldCompositeType(i), Deeper, true);
         else
         {
            // Parts below a component that has no composite type are written by position
            // under the component's own tag name, so that nothing is lost.
            for (unsigned s = 0; s < W.countOfSubNode(); ++s)
            {
               VXMtypedMessageTree& Part = W.node(s, 0);
               if (Part.countOfSubNode() > 0 || Part.isNull())
                  continue;
               Stream << Deeper;
               startTag(VXMtagName(Tag, s + 1));
               // Text kept from the message is preferred to the converted value, which may be
               // spelled differently from what was sent.
               VXMwriteXmlText(Stream, Part.sentText().size() > 0 ? Part.sentText()
                                                                  : Part.valueAsString());
               endTagLine(VXMtagName(Tag, s + 1));
            }
         }
         Stream << J;
         endTagLine(Tag);
      }
      else
      {
         writeValue(W, &C, i);
         endTagLine(Tag);
      }
   }
}

void VXMtreeXmlFormatterStandardPrivate::writeValue(const VXMtypedMessageTree& V,
                                                    const VXMcompositeGrammar* pComposite,
                                                    unsigned FieldIndex)
{
   // Other types need no grammar to be written. A date-time is tried in three steps: the text as
   // sent, then the format of its grammar, then the bare number with a note.
   if (V.type() != VXMdateTimeType)
   {
      VXMwriteXmlPlainLeaf(Stream, V);
      return;
   }
   // A date-time read from a message is written as it was sent.
   if (V.sentText().size() > 0)
   {
      VXMwriteXmlText(Stream, V.sentText());
      return;
   }
   // Reached by date-times without sent text. The format belongs to the sub-field, hence the
   // composite and the index in it; a field typed by a simple composite is asked with index 0.
   const VXMdateTimeGrammar* pGrammar = VXMleafDateTimeGrammar(pComposite, FieldIndex);
   if (pGrammar != nullptr)
   {
      COLstring Text;
      VXPformatDateTime(*pGrammar, V.getDateTime(), Text);
      Stream << Text;
   }
   else
      Stream << V.getDateTime().asDATE() << " (INVALID - not specified in the grammar)";
}

COLstring& VXMtreeXmlFormatterStandard::treeToXml(const VXMuntypedMessageTree& Tree, COLstring& Xml)
{
   VXMtreeXmlFormatterStandardPrivate& M = *pMember;
   return VXMwriteXmlDocument(M, Xml, [&] {
      // The writer is made for this one call and works on the shared stream, so the tag and data
      // filters set in the constructor apply to it as well.
      VXMuntypedTreeXmlWriter Writer(M.Stream, false);
      Writer.writeMessage(Tree);
   });
}
