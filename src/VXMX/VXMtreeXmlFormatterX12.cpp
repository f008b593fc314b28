/*
 * Writes message trees as indented XML into a caller's string. For a typed tree the walk goes from
 * groups to segments, fields, components and leaf values, moving through tree and grammar in step,
 * because the tree supplies the values and the grammar the names. Names are asked of virtual
 * operations, so the subclass at the end changes the naming and drops the composite elements
 * without touching the walk. The output passes through one stream held by the private object:
 * reset must point it at the string before anything is written, and finish must flush and detach
 * it afterwards. That shared state allows one document at a time per formatter.
 */
#include "VXMtreeXmlFormatterX12.h"

#include "../COL/COLcheck.h"
#include "../COL/COLostream.h"
#include "../COL/COLsinkNull.h"
#include "../COL/COLsinkString.h"
#include "../COL/COLstring.h"
#include "../PIP/PIPutils.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsimpleComposite.h"
#include "../VXP/VXPdateTime.h"
#include "../VXP/VXPtypedMessageTree.h"
#include "../XML/XMLiosFilter.h"
#include "../XML/XMLiosStream.h"
#include "VXMuntypedTreeXmlWriter.h"
#include "VXMxmlLeafValue.h"
#include "VXMxmlText.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
// One indentation step: fields stand this far inside their segment, components this far inside
// their composite.
const char* const Three = "   ";

// Reads VXM_XML_USE_PRESENT_BUT_NULL (under the environment's lock, as _VXMputenv may change it
// meanwhile): anything but exactly "no" writes HL7 nulls as "".
bool VXMpresentButNullFromEnvironment()
{
   return PIPgetenv("VXM_XML_USE_PRESENT_BUT_NULL") != "no";
}
} // namespace

// Holds the stream and the state of the document being written. The write methods pass indentation
// down as a parameter, so each level prints its own end tag at the depth of its start tag.
class VXMtreeXmlFormatterX12Private
{
public:
   // Until a document begins, the stream writes to a null sink that it owns (the true flag), so it
   // has a valid target at all times. Newline and filters are set once here and serve all later
   // documents.
   explicit VXMtreeXmlFormatterX12Private(VXMtreeXmlFormatterX12& Formatter)
       : Stream('.', new COLsinkNull, true), pFormatter(&Formatter)
   {
      Stream.setNewline("\r\n");
      Stream.setTagFilter(new XMLiosTagFilterNoDelimiter);
      Stream.setDataFilter(new XMLiosByteDataFilter);
   }

   void writeGroup(VXMtypedMessageTree& Node, const COLstring& Indentation,
                   const VXMmessageGrammar& Grammar, bool Top);
   void writeSegment(VXMtypedMessageTree& Node, const COLstring& Indentation,
                     const VXMsegmentGrammar* pSegmentGrammar);
   // Parts are the components of a field or, for a component, its sub-components.
   void writeComposite(VXMtypedMessageTree& Value, const VXMcompositeGrammar* pComposite,
                       const COLstring& Indentation, bool SubComponents);
   void writeComponent(const VXMtypedMessageTree& Leaf, const VXMcompositeGrammar* pComposite,
                       const COLstring& Indentation, unsigned Index, bool SubComponent);
   void writeValue(const VXMtypedMessageTree& Leaf, const VXMcompositeGrammar* pComposite,
                   unsigned Index);

   void startTag(const COLstring& Name) { Stream << XMLiosOpenStartTag << Name << XMLiosCloseTag; }
   void startTagLine(const COLstring& Name)
   {
      Stream << XMLiosOpenStartTag << Name << XMLiosCloseTagNewline;
   }
   void endTagLine(const COLstring& Name)
   {
      Stream << XMLiosOpenEndTag << Name << XMLiosCloseTagNewline;
   }

   // Clears what the previous document left and aims the stream at Xml. The string sink stays
   // owned by Sink, hence the false flag. Xml must outlive the writing up to finish, since the
   // sink writes into it.
   void reset(COLstring& Xml)
   {
      RootName.clear();
      pMessageDefinition = nullptr;
      Indentation.clear();
      Xml.clear();
      Sink.reset(new COLsinkString(Xml));
      Stream.setOutput(Sink.get(), false);
   }
   // The order matters: flush while the string sink still exists, move the stream to a null sink
   // of its own, and only then destroy the string sink. Destroying it earlier would leave the
   // stream pointing at a dead object.
   void finish()
   {
      Stream << XMLiosFlush;
      Stream.setOutput(new COLsinkNull, true);
      Sink.reset();
   }

   XMLiosStream Stream;
   // Name of the message element. Group names may be built on it, so it has to be set before the
   // first writeGroup call.
   COLstring RootName;
   VXMtreeXmlFormatterX12* pFormatter;
   // Borrowed from the caller of typedTreeToXml and passed on to groupTagName; it stays null while
   // an untyped tree is written.
   const VXMmessageDefinitionInternal* pMessageDefinition = nullptr;
   COLstring Indentation;
   std::unique_ptr<COLsinkString> Sink;
   bool PresentButNull = true;
};

VXMtreeXmlFormatterX12::VXMtreeXmlFormatterX12() : pMember(new VXMtreeXmlFormatterX12Private(*this))
{
}

VXMtreeXmlFormatterX12::~VXMtreeXmlFormatterX12()
{
   delete pMember;
}

COLstring VXMtreeXmlFormatterX12::cleanName(const COLstring& Text)
{
   COLstring Clean;
   {
      // The inner block destroys the stream, and with it the sink it owns, before Clean is
      // returned, so that no output is still pending when the string is read.
      XMLiosStream Names('.', new COLsinkString(Clean), true);
      Names.setTagFilter(new XMLiosTagFilterNoDelimiter);
      Names << XMLiosRaw << Text << XMLiosCloseTag;
   }
   return Clean;
}

// RootName is not needed for full-tree names; it is a parameter for overrides that prefix it.
void VXMtreeXmlFormatterX12::groupTagName(const VXMmessageGrammar& Grammar,
                                          const VXMmessageDefinitionInternal&, const COLstring&,
                                          COLstring& Out)
{
   Out = Grammar.grammarName();
}

// The subclass below does not override this, so both encodings name the message element after the
// definition.
void VXMtreeXmlFormatterX12::messageTagName(const VXMmessageDefinitionInternal& MessageDefinition,
                                            COLstring& Out)
{
   Out = MessageDefinition.name();
}

// Spaces vanish in the cleaning: "PID" with the description "Patient Identification" gives
// "PID.PatientIdentification".
void VXMtreeXmlFormatterX12::segmentTagName(const VXMsegmentGrammar& Segment, COLstring& Out)
{
   COLstring Text(Segment.name());
   Text += ".";
   Text += Segment.description();
   Out = cleanName(Text);
}

void VXMtreeXmlFormatterX12::fieldTagName(const VXMsegmentGrammar& Segment, unsigned FieldIndex,
                                          COLstring& Out)
{
   COLstring Text(Segment.name());
   Text += ".";
   Text += COLstring::fromNumber(FieldIndex + 1);
   Text += ".";
   Text += Segment.fieldName(FieldIndex);
   // The joined text is cleaned, not its parts. FieldIndex 2 of PID gives "PID.3." plus the field
   // name, and the 3 survives because only a digit at the very start of the text becomes '_'.
   Out = cleanName(Text);
}

void VXMtreeXmlFormatterX12::compositeTagName(const VXMcompositeGrammar& Composite, COLstring& Out)
{
   COLstring Text(Composite.name());
   Text += ".";
   Text += Composite.description();
   Out = cleanName(Text);
}

void VXMtreeXmlFormatterX12::componentTagName(const VXMcompositeGrammar& Composite,
                                              unsigned ComponentIndex, COLstring& Out)
{
   COLstring Text(Composite.name());
   Text += ".";
   Text += COLstring::fromNumber(ComponentIndex + 1);
   Text += ".";
   Text += Composite.fieldName(ComponentIndex);
   Out = cleanName(Text);
}

bool VXMtreeXmlFormatterX12::writesCompositeElement()
{
   return true;
}

COLstring& VXMtreeXmlFormatterX12::typedTreeToXml(VXMtypedMessageTree& TypedTree,
                                                  const VXMmessageDefinitionInternal& Definition,
                                                  unsigned ConfigIndex, COLstring& Xml,
                                                  const VXMconfig* pConfig)
{
   const VXMmessageDefinitionInternal* pMessageDefinition = &Definition;
   COL_PRE(pMessageDefinition->rootEngine()->currentConfig() == ConfigIndex);
   VXMtreeXmlFormatterX12Private& M = *pMember;
   return VXMwriteXmlDocument(M, Xml, [&] {
      M.pMessageDefinition = pMessageDefinition;
      // Read once and kept, so a change of the variable halfway cannot make one document mix both
      // ways of writing nulls.
      M.PresentButNull = VXMpresentButNullFromEnvironment();
      messageTagName(Definition, M.RootName);
      M.Stream << XMLiosUnescaped << "<?xml version=\"1.0\"?>"
               << "\r\n";
      // The start tag is left open here because the namespace attribute can only be added before
      // it is closed; both branches below close it.
      M.Stream << XMLiosOpenStartTag << M.RootName;
      COL_PRE(pConfig != 0);
      if (pConfig->xsdSettings().xmlNamespace().size() > 0)
         M.Stream.addAttribute("xmlns", pConfig->xsdSettings().xmlNamespace().c_str());
      const VXMmessageGrammar& Grammar =
          const_cast<VXMmessageDefinitionInternal&>(Definition).messageGrammar();
      // A grammar without items gives a message element without content, written without a
      // line end inside it: its schemas declare the element empty.
      if (Grammar.countOfSubGrammar() == 0)
      {
         M.Stream << XMLiosCloseTag;
         M.endTagLine(M.RootName);
         // Leaves only the lambda; VXMwriteXmlDocument still gets control back to complete the
         // document.
         return;
      }
      M.Stream << XMLiosCloseTagNewline;
      M.writeGroup(TypedTree, COLstring(), Grammar, true);
      M.endTagLine(M.RootName);
   });
}

// Writes one occurrence of a grammar item and recurses into its children. Top is true only for the
// call from typedTreeToXml, which has already written the message element, so the root group adds
// no element of its own.
void VXMtreeXmlFormatterX12Private::writeGroup(VXMtypedMessageTree& T, const COLstring& I,
                                               const VXMmessageGrammar& G, bool Top)
{
   if (T.countOfSubNode() == 0 && T.isNull())
      return;
   // A node of the message grammar stands for a segment, where the recursion ends and the segment
   // grammar takes over.
   if (G.isNode())
   {
      writeSegment(T, I, G.segment());
      return;
   }
   // Tested after the segment branch on purpose of order: a group without values is left out with
   // its element, while a segment that has sub-nodes is written even if they are all empty.
   if (T.isTreeNull())
      return;
   COLstring GroupName;
   pFormatter->groupTagName(G, *pMessageDefinition, RootName, GroupName);
   if (!Top)
   {
      Stream << I;
      startTagLine(GroupName);
   }
   COLstring Deeper(I);
   Deeper += "  ";
   // Tree and grammar may differ in length, so the smaller count bounds the loop: with 5 grammar
   // items and 3 sub-nodes, items 0 to 2 are visited and neither side is indexed past its end.
   const unsigned k =
       G.countOfSubGrammar() < T.countOfSubNode() ? G.countOfSubGrammar() : T.countOfSubNode();
   for (unsigned i = 0; i < k; ++i)
   {
      // The repeat count is asked of the first occurrence and holds for the whole position i.
      const unsigned Repeats = T.node(i, 0).countOfRepeat();
      for (unsigned r = 0; r < Repeats; ++r)
         writeGroup(T.node(i, r), Deeper, *G.subGrammar(i), false);
   }
   if (!Top)
   {
      Stream << I;
      endTagLine(GroupName);
   }
}

// Indentation adds up from I. For a segment at 2 spaces, fields stand at 5, a composite element at
// 8 and its components at 11. The components stay at 11 when no composite element is written.
void VXMtreeXmlFormatterX12Private::writeSegment(VXMtypedMessageTree& T, const COLstring& I,
                                                 const VXMsegmentGrammar* pSegmentGrammar)
{
   COL_PRE(pSegmentGrammar != NULL);
   COLstring SegmentName;
   pFormatter->segmentTagName(*pSegmentGrammar, SegmentName);
   Stream << I;
   startTagLine(SegmentName);
   COLstring Deeper(I);
   Deeper += "      ";
   const unsigned k = T.countOfSubNode() < pSegmentGrammar->countOfField()
                          ? T.countOfSubNode()
                          : pSegmentGrammar->countOfField();
   for (unsigned f = 0; f < k; ++f)
   {
      COLstring FieldName;
      pFormatter->fieldTagName(*pSegmentGrammar, f, FieldName);
      const VXMcompositeGrammar* pType = pSegmentGrammar->fieldType(f);
      const unsigned Repeats = T.node(f, 0).countOfRepeat();
      for (unsigned r = 0; r < Repeats; ++r)
      {
         VXMtypedMessageTree& V = T.node(f, r);
         // A single empty field is omitted, since its number in the name shows the gap. Repeats
         // share one name and are told apart by order alone: for A, empty, B the empty element
         // keeps B third.
         if (V.countOfSubNode() == 0 && V.isNull())
         {
            // An empty repeat among others keeps its place: an element without content.
            if (Repeats > 1)
            {
               Stream << I << Three;
               startTag(FieldName);
               endTagLine(FieldName);
            }
            continue;
         }
         Stream << I << Three;
         startTag(FieldName);
         if (V.countOfSubNode() == 0)
         {
            // A field without parts counts as the first component of its type, so index 0 selects
            // the grammar entry that formats a date-time value.
            writeValue(V, pType, 0);
            endTagLine(FieldName);
         }
         else
         {
            Stream << XMLiosCloseTagNewline;
            writeComposite(V, pType, Deeper, false);
            Stream << I << Three;
            endTagLine(FieldName);
         }
      }
   }
   Stream << I;
   endTagLine(SegmentName);
}

// Writes the parts of V, named by pComposite. SubComponents is false for the parts of a field and
// true for those of a component; the recursive call passes true, and that branch never recurses
// again, so nesting ends after two levels.
void VXMtreeXmlFormatterX12Private::writeComposite(VXMtypedMessageTree& V,
                                                   const VXMcompositeGrammar* pComposite,
                                                   const COLstring& J, bool SubComponents)
{
   if (V.countOfSubNode() == 0)
   {
      writeComponent(V, pComposite, J, 0, SubComponents);
      return;
   }
   // The names of the parts come from the composite grammar; without one nothing is written
   // between the tags of the surrounding element.
   if (pComposite == nullptr)
      return;
   const VXMcompositeGrammar& C = *pComposite;
   const bool Wrap = pFormatter->writesCompositeElement();
   COLstring CompositeName;
   if (Wrap)
   {
      pFormatter->compositeTagName(C, CompositeName);
      Stream << J;
      startTagLine(CompositeName);
   }
   COLstring Inner(J);
   Inner += Three;
   COLstring Nested(J);
   Nested += "      ";
   const unsigned k = V.countOfSubNode() < C.countOfField() ? V.countOfSubNode() : C.countOfField();
   for (unsigned i = 0; i < k; ++i)
   {
      VXMtypedMessageTree& W = V.node(i, 0);
      // Empty components need no placeholder, as the names carry the position: with the second of
      // three empty, CX.1 is followed by CX.3.
      if (W.isTreeNull())
         continue;
      if (W.countOfSubNode() == 0)
      {
         writeComponent(W, &C, Inner, i, SubComponents);
         continue;
      }
      // A sub-component typed by a composite holds one value: the message has no separator
      // for its parts (values below sub-components are refused before anything is written),
      // and the readers read no element below a sub-component.
      if (SubComponents)
      {
         writeComponent(VXMfirstTypedLeaf(W), &C, Inner, i, true);
         continue;
      }
      COLstring ComponentName;
      pFormatter->componentTagName(C, i, ComponentName);
      Stream << Inner;
      startTagLine(ComponentName);
      // The component's own composite type names its sub-components. A component typed otherwise
      // passes null, which ends the call without output.
      writeComposite(W, C.fieldDataType(i) == VXMcompositeType ? C.fieldCompositeType(i) : nullptr,
                     Nested, true);
      Stream << Inner;
      endTagLine(ComponentName);
   }
   if (Wrap)
   {
      Stream << J;
      endTagLine(CompositeName);
   }
}

// Writes one value on one line, with the name taken from entry i of pComposite. The entry is
// looked up only when i is inside the grammar; otherwise the name stays empty.
void VXMtreeXmlFormatterX12Private::writeComponent(const VXMtypedMessageTree& W,
                                                   const VXMcompositeGrammar* pComposite,
                                                   const COLstring& J, unsigned i,
                                                   bool SubComponent)
{
   COLstring ComponentName;
   if (pComposite != nullptr && i < pComposite->countOfField())
      pFormatter->componentTagName(*pComposite, i, ComponentName);
   const VXMcompositeGrammar* pNested = pComposite != nullptr && i < pComposite->countOfField() &&
                                                pComposite->fieldDataType(i) == VXMcompositeType
                                            ? pComposite->fieldCompositeType(i)
                                            : nullptr;
   // The wrapping needs all four conditions. Sub-components never get it, and neither does an
   // encoding without composite elements, so "STANDARD VER 2" always takes the plain path below.
   if (pNested != nullptr && !VXMisSimpleComposite(pNested) && !SubComponent &&
       pFormatter->writesCompositeElement())
   {
      // A plain value where the grammar has a nested composite: it is wrapped in the nested
      // composite's element, which ends its line like every other end tag.
      COLstring WrapName;
      pFormatter->compositeTagName(*pNested, WrapName);
      Stream << J;
      startTagLine(WrapName);
      Stream << J << "    ";
      startTag(ComponentName);
      writeValue(W, pComposite, i);
      endTagLine(ComponentName);
      Stream << J;
      endTagLine(WrapName);
      return;
   }
   Stream << J;
   startTag(ComponentName);
   writeValue(W, pComposite, i);
   endTagLine(ComponentName);
}

// Chooses the text of a leaf in a fixed order: the HL7 null mark, then the plain types, then for a
// date-time the text as sent, and last a text formatted from the stored value.
void VXMtreeXmlFormatterX12Private::writeValue(const VXMtypedMessageTree& V,
                                               const VXMcompositeGrammar* pComposite,
                                               unsigned FieldIndex)
{
   if (PresentButNull && V.valueState() == VXMtypedMessageTree::HL7Null)
   {
      Stream << "\"\"";
      return;
   }
   // A value read from a message is written as it was sent; an HL7 null, when not written as
   // such, as its type prints it.
   const bool AsSent = V.valueState() != VXMtypedMessageTree::HL7Null;
   if (V.type() != VXMdateTimeType)
   {
      VXMwriteXmlPlainLeaf(Stream, V, AsSent);
      return;
   }
   // The sent text is preferred because formatting the parsed date-time again could change its
   // form. A value without sent text, or an HL7 null not written as a mark, falls through to the
   // formatting.
   if (AsSent && V.sentText().size() > 0)
   {
      VXMwriteXmlText(Stream, V.sentText());
      return;
   }
   const VXMdateTimeGrammar* pGrammar = VXMleafDateTimeGrammar(pComposite, FieldIndex);
   COLstring Text;
   if (pGrammar != nullptr)
      VXPformatDateTime(*pGrammar, V.getDateTime(), Text);
   else
   {
      {
         // The block ends the output stream before the suffix is appended to Text, so the dumped
         // date-time is complete and comes first.
         COLostream Out(Text);
         VXMdateTimeInternalDump(Out, V.getDateTime());
      }
      Text += " (INVALID - not specified in the grammar)";
   }
   Stream << Text;
}

// The writer receives only the stream and a flag, so the virtual naming operations and
// PresentButNull have no effect on this path.
COLstring& VXMtreeXmlFormatterX12::treeToXml(const VXMuntypedMessageTree& Tree, COLstring& Xml)
{
   VXMtreeXmlFormatterX12Private& M = *pMember;
   return VXMwriteXmlDocument(M, Xml, [&] {
      VXMuntypedTreeXmlWriter Writer(M.Stream, true);
      Writer.writeMessage(Tree);
   });
}

// Joins the root name and the group's own name, leaving out any groups in between: below ADT_A01,
// "Patient Visit" becomes "ADT_A01.PATIENT_VISIT" at whatever depth it stands.
void VXMtreeXmlFormatterStandard2::groupTagName(const VXMmessageGrammar& Grammar,
                                                const VXMmessageDefinitionInternal&,
                                                const COLstring& RootName, COLstring& Out)
{
   if (Grammar.parent() == nullptr)
   {
      Out = RootName;
      return;
   }
   COLstring Name(Grammar.grammarName());
   for (int32_t i = 0; i < Name.size(); ++i)
   {
      char& C = Name[i];
      // Spaces have to be replaced before cleanName runs, which would drop them and give
      // "PATIENTVISIT". Only the letters a to z are raised; other bytes are left for the cleaning.
      if (C == ' ')
         C = '_';
      else if (C >= 'a' && C <= 'z')
         C = static_cast<char>(C - 'a' + 'A');
   }
   Out = RootName;
   Out += ".";
   // Cleaned before it is joined, so a digit that begins the group name counts as leading: "2000A"
   // ends up as "_000A" after the dot.
   Out += cleanName(Name);
}

void VXMtreeXmlFormatterStandard2::segmentTagName(const VXMsegmentGrammar& Segment, COLstring& Out)
{
   Out = Segment.name();
}

// The number alone identifies the field, so FieldIndex 2 of PID gives "PID.3" and a changed field
// description leaves the tag as it is.
void VXMtreeXmlFormatterStandard2::fieldTagName(const VXMsegmentGrammar& Segment,
                                                unsigned FieldIndex, COLstring& Out)
{
   Out = Segment.name();
   Out += ".";
   Out += COLstring::fromNumber(FieldIndex + 1);
}

// Clears Out so that no earlier name remains in it. The writers above ask writesCompositeElement
// first and do not request this name when it returns false.
void VXMtreeXmlFormatterStandard2::compositeTagName(const VXMcompositeGrammar&, COLstring& Out)
{
   Out.clear();
}

void VXMtreeXmlFormatterStandard2::componentTagName(const VXMcompositeGrammar& Composite,
                                                    unsigned ComponentIndex, COLstring& Out)
{
   Out = Composite.name();
   Out += ".";
   Out += COLstring::fromNumber(ComponentIndex + 1);
}

// With false, components stand directly inside their field element, and sub-components directly
// inside their component element.
bool VXMtreeXmlFormatterStandard2::writesCompositeElement()
{
   return false;
}

void VXMtreeXmlFormatterStandard2::messageName(
    const VXMmessageDefinitionInternal& MessageDefinition, COLstring& Out)
{
   Out = MessageDefinition.name();
}
