/*
 * Walks a tokenized message tree together with the grammars its segments carry and streams the
 * matching XML into the caller's string. treeToXml() prepares the shared stream, escaper and tag
 * options, writes the message element and calls writeSegment() for each top node; that writes the
 * fields and hands composite values to writeComposite(), which calls itself for nested ones. The
 * helpers rely on the state set at the start of the call, so one formatter serves one document at
 * a time. Data that the grammars have no place for ends in an exception, and the stream is then
 * detached from the caller's string.
 */
#include "VXMtreeXmlFormatter.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLsinkNull.h"
#include "../COL/COLsinkString.h"
#include "../COL/COLstring.h"
#include "../SCC/SCCescaper.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMelementNameClash.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsimpleComposite.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "../XML/XMLiosFilter.h"
#include "../XML/XMLiosStream.h"
#include "VXMxmlText.h"

#include <cstring>

namespace
{
// Three characters wide; the end of writeComposite() takes off the same width as a number, so the
// two must change together.
const char* const Indent = "   ";

[[noreturn]] void VXMthrowFormatError(const COLstring& Description, int Line)
{
   throw COLerror(Description, Line, "VXMtreeXmlFormatter", 0x80000100);
}
} // namespace

class VXMtreeXmlFormatterPrivate
{
public:
   VXMtreeXmlFormatterPrivate() : Stream('.', new COLsinkNull, true)
   {
      Stream.setDataFilter(new XMLiosByteDataFilter);
   }

   void writeSegment(const VXMuntypedMessageTree& Segment, bool HeaderFlag);
   void writeComposite(const VXMuntypedMessageTree& Value, const VXMcompositeGrammar& Composite,
                       const COLstring& Indentation);

   // Field and sub-field names go into element names, which the reader must not take for lists.
   static void requireFieldName(const VXMsegmentGrammar& Segment, unsigned f)
   {
      // The description is passed as a function, so its text is put together only when it is
      // called. The number in it is the grammar index, which starts at 0, while the tags count
      // from 1.
      VXMrequireNoListTag(
          Segment.fieldName(f), "field", "_VXMsegmentSetFieldName",
          [&]
          {
             return "Field " + COLstring::fromNumber(f) + " (" +
                    VXMquotedName(Segment.fieldName(f)) + ") of segment " +
                    VXMquotedName(Segment.name());
          },
          "VXMtreeXmlFormatter");
   }
   static void requireSubFieldName(const VXMcompositeGrammar& Composite, unsigned i)
   {
      VXMrequireNoListTag(
          Composite.fieldName(i), "sub-field", "_VXMcompositeSetFieldName",
          [&]
          {
             return "Sub-field " + COLstring::fromNumber(i) + " (" +
                    VXMquotedName(Composite.fieldName(i)) + ") of composite " +
                    VXMquotedName(Composite.name());
          },
          "VXMtreeXmlFormatter");
   }

   // Tag names: the parts are joined by the stream's delimiter.
   void startTag(const COLstring& Name, unsigned Number, const COLstring* pFieldName)
   {
      Stream << XMLiosOpenStartTag;
      namePart(Name, Number, pFieldName);
      Stream << XMLiosCloseTag;
   }
   void endTag(const COLstring& Name, unsigned Number, const COLstring* pFieldName)
   {
      Stream << XMLiosOpenEndTag;
      namePart(Name, Number, pFieldName);
      Stream << XMLiosCloseTagNewline;
   }
   void namePart(const COLstring& Name, unsigned Number, const COLstring* pFieldName)
   {
      // With delimiter '.', the name PID, number 5 and field name PatientName give
      // PID.5.PatientName, or PID.5 when FieldNames is off. The pointer is read only when
      // FieldNames is on and must not be null then.
      Stream << Name << XMLiosTagDelimiter << Number;
      if (FieldNames)
         Stream << XMLiosTagDelimiter << *pFieldName;
   }
   // The count of Node's sub-nodes, less the empty ones from Keep on at its end.
   static unsigned withoutEmptyTail(const VXMuntypedMessageTree& Node, unsigned Keep)
   {
      // Only the tail is cut: an empty node before a filled one stays, because the position of a
      // node is its number. With 8 sub-nodes, the last two empty, and Keep 5 the result is 6; a
      // node with fewer than Keep sub-nodes returns its full count.
      unsigned n = Node.countOfSubNode();
      while (n > Keep && isEmptyNode(Node, n - 1))
         --n;
      return n;
   }
   static bool isEmptyNode(const VXMuntypedMessageTree& Node, unsigned i)
   {
      // A node is empty when none of its repeats has text at any depth; null and "" count alike.
      // One filled sub-component in the last repeat is enough to keep it.
      for (unsigned r = 0; r < Node.constNode(i, 0).countOfRepeat(); ++r)
      {
         const VXMuntypedMessageTree& Part = Node.constNode(i, r);
         if (!Part.isNull() && *Part.getValue() != '\0')
            return false;
         for (unsigned k = 0; k < Part.countOfSubNode(); ++k)
            if (!isEmptyNode(Part, k))
               return false;
      }
      return true;
   }
   void lineBreak() { Stream << XMLiosCloseTagNewline; }
   // A value with its escape sequences resolved. The reader escapes every value it reads, so
   // fields, components and sub-components alike are written plain: a value written with its
   // sequences would come back escaped twice.
   void writePlain(const char* pText)
   {
      // An empty result is accepted only when the text holds the escape character, that is, when
      // its sequences resolved to nothing; otherwise the text is written as it came. The test for
      // 0 is needed because strchr() with 0 finds the end of the text and so never returns null.
      COLstring Plain;
      pEscaper->unescape(Plain, pText, static_cast<unsigned>(strlen(pText)), false);
      const char Escape = pEscaper->decodingEscapeChar();
      if (Plain.size() > 0 || (Escape != 0 && strchr(pText, Escape) != nullptr))
         VXMwriteXmlText(Stream, Plain);
      else
         VXMwriteXmlText(Stream, pText, static_cast<unsigned>(strlen(pText)));
   }

   // The indentation of the field tags in the current segment, set by writeSegment().
   COLstring Indentation;
   // Borrowed from the caller of treeToXml() and set anew on each call; writePlain() must not run
   // before that.
   const SCCescaper* pEscaper = nullptr;
   XMLiosStream Stream;
   COLstring LineBreak = "\r\n";
   bool FieldNames = true;
};

VXMtreeXmlFormatter::VXMtreeXmlFormatter() : pMember(new VXMtreeXmlFormatterPrivate) {}

VXMtreeXmlFormatter::~VXMtreeXmlFormatter()
{
   delete pMember;
}

COLstring& VXMtreeXmlFormatter::treeToXml(const VXMuntypedMessageTree& Tree,
                                          const VXMmessageDefinitionInternal& MessageDefinition,
                                          COLstring& Xml, bool FieldNames,
                                          const SCCescaper& Escaper, char Delimiter,
                                          const VXMconfig* pConfig)
{
   VXMtreeXmlFormatterPrivate& M = *pMember;
   Xml.clear();
   M.pEscaper = &Escaper;
   M.FieldNames = FieldNames;
   M.LineBreak = "\r\n";
   M.Stream.setNewline("\r\n");
   // The sink is a local object, so the stream does not own it and must be given another output
   // before this function is left, on the normal path as well as in the catch block.
   COLsinkString Sink(Xml);
   M.Stream.setOutput(&Sink, false);
   M.Stream.setDelimiter(Delimiter);
   try
   {
      // The reader takes an element whose name ends in "LST" for a list of repeats.
      VXMrequireNoListTag(
          MessageDefinition.name(), "message", "_VXMmessageSetName",
          [&] { return "Message " + VXMquotedName(MessageDefinition.name()); },
          "VXMtreeXmlFormatter");
      M.Stream << XMLiosUnescaped << "<?xml version=\"1.0\"?>" << M.LineBreak;
      M.Stream << XMLiosOpenStartTag << MessageDefinition.name();
      COL_PRE(pConfig != 0);
      // The attribute has to be added while the start tag is still open, before either branch
      // below closes it.
      if (pConfig->xsdSettings().xmlNamespace().size() > 0)
         M.Stream.addAttribute("xmlns", pConfig->xsdSettings().xmlNamespace().c_str());
      // A grammar that places no segment (no items, or groups without segments) gives a
      // message element without content, written without a line end inside it, as the other
      // encodings write it: the schema declares no segment in the element, and the definition
      // places none of the message's segments.
      if (!MessageDefinition.messageGrammar().containsSegment())
         M.Stream << XMLiosCloseTag;
      else
      {
         M.Stream << XMLiosCloseTagNewline;
         // Decides whether field 2 of the MSH segment is written as it stands instead of being
         // unescaped.
         const bool HeaderFlag = pConfig->countOfHeaderFieldToSkip() > 2;
         for (unsigned i = 0; i < Tree.countOfSubNode(); ++i)
            M.writeSegment(Tree.constNode(i, 0), HeaderFlag);
      }
      M.Stream << XMLiosOpenEndTag << MessageDefinition.name() << XMLiosCloseTagNewline;
      // Brings what the stream still holds into Xml, which is finished as a complete text below.
      M.Stream << XMLiosFlush;
   }
   catch (...)
   {
      M.Stream.setOutput(new COLsinkNull, true);
      throw;
   }
   // Taken while the stream still stands at this document, for the finishing step that follows
   // once the output is detached.
   const unsigned DeepestLevel = M.Stream.deepestLevel();
   M.Stream.setOutput(new COLsinkNull, true);
   VXMfinishXmlDocument(Xml, DeepestLevel);
   return Xml;
}

void VXMtreeXmlFormatterPrivate::writeSegment(const VXMuntypedMessageTree& Segment, bool HeaderFlag)
{
   Indentation.clear();
   const VXMsegmentGrammar* pGrammar = Segment.segment();
   // Without a grammar there are no names for the tags, so the message fails here, before anything
   // of this segment is written.
   if (pGrammar == nullptr)
   {
      COLstring Dump;
      Segment.dumpToString(Dump);
      COLstring Text("There is no segment defined for this part of the HL7 message. \"");
      Text += Dump;
      Text += ".  You must define a segment for ";
      Text += Segment.firstLeafValue();
      Text += ".";
      VXMthrowFormatError(Text, __LINE__);
   }
   // Sub-node 0 of a segment is its name as sent and the fields follow from 1. The header is
   // recognised by that value, not by the name of the grammar.
   const bool IsHeader = Segment.countOfSubNode() > 0 && !Segment.constNode(0, 0).isNull() &&
                         strcmp(Segment.constNode(0, 0).getValue(), "MSH") == 0;
   const COLstring& N = pGrammar->name();
   VXMrequireNoListTag(
       N, "segment", "_VXMsegmentSetName", [&] { return "Segment " + VXMquotedName(N); },
       "VXMtreeXmlFormatter");
   Stream << XMLiosOpenStartTag << N << XMLiosCloseTagNewline;
   Indentation = Indent;

   // Empty fields past the definition's last lose nothing: they are not written.
   const unsigned F = pGrammar->countOfField();
   // One more than F is kept because of the name in sub-node 0. With F = 3 and 7 sub-nodes, the
   // last two empty, n is 5: four fields sent against three defined, so the error below asks for 1
   // extra field.
   const unsigned n = withoutEmptyTail(Segment, F + 1);
   // The test for n > 0 comes first because n - 1 is unsigned and would wrap to a huge count.
   if (n > 0 && F < n - 1)
   {
      COLstring Text("Segment: ");
      Text += N;
      Text += " has only ";
      Text += COLstring::fromNumber(F);
      Text += " fields defined.  But the HL7 message here has instances of this segment with ";
      Text += COLstring::fromNumber(n - 1);
      Text += " fields defined.  Please add ";
      Text += COLstring::fromNumber(n - 1 - F);
      Text += " extra fields to this segment.";
      VXMthrowFormatError(Text, __LINE__);
   }
   // f is both the sub-node and the number in the tag; the grammar counts from 0 and is asked with
   // f - 1.
   for (unsigned f = 1; f < n; ++f)
   {
      const VXMuntypedMessageTree& Field = Segment.constNode(f, 0);
      const unsigned Repeats = Field.countOfRepeat();
      const COLstring& FieldName = pGrammar->fieldName(f - 1);
      requireFieldName(*pGrammar, f - 1);
      const VXMcompositeGrammar* pType = pGrammar->fieldType(f - 1);
      for (unsigned r = 0; r < Repeats; ++r)
      {
         const VXMuntypedMessageTree& V = Segment.constNode(f, r);
         // A single empty field gets no element. With two or more repeats, an empty one is written
         // as a start and an end tag, so the second of three is still the second when read back.
         if (V.isNull() && V.countOfSubNode() == 0)
         {
            // An empty repeat among others keeps its place.
            if (Repeats < 2)
               continue;
            Stream << Indentation;
            startTag(N, f, &FieldName);
            endTag(N, f, &FieldName);
            continue;
         }
         if (V.countOfSubNode() == 0 && VXMisSimpleComposite(pType))
         {
            Stream << Indentation;
            startTag(N, f, &FieldName);
            // This field lists the encoding characters, the escape character among them, so
            // resolving sequences in it would damage it.
            if (IsHeader && HeaderFlag && f == 2)
               VXMwriteXmlText(Stream, V.getValue(), static_cast<unsigned>(strlen(V.getValue())));
            else
               writePlain(V.getValue());
            endTag(N, f, &FieldName);
            continue;
         }
         Stream << Indentation;
         startTag(N, f, &FieldName);
         if (pType == nullptr)
         {
            // No composite to name the parts: the first value stands for the field.
            if (!V.constNode(0, 0).isNull())
               writePlain(V.constNode(0, 0).getValue());
         }
         else
         {
            COLstring Deeper(Indentation);
            Deeper += Indent;
            // Deeper is 6 spaces here. The call ends its last line and leaves 3 spaces on the next
            // one, so the field's end tag lines up with its start tag.
            writeComposite(V, *pType, Deeper);
         }
         endTag(N, f, &FieldName);
      }
   }
   Stream << XMLiosOpenEndTag << N << XMLiosCloseTagNewline;
}

void VXMtreeXmlFormatterPrivate::writeComposite(const VXMuntypedMessageTree& V,
                                                const VXMcompositeGrammar& C, const COLstring& J)
{
   // A simple composite's value is the element's text, as at the field level; parts given to a
   // composite without sub-fields are refused below.
   if (VXMisSimpleComposite(&C) && (V.countOfSubNode() == 0 || C.countOfField() == 1))
   {
      // Nothing but text is written on this path, without a line break, so the caller's end tag
      // follows on the same line.
      if (V.countOfSubNode() == 0)
      {
         if (!V.isNull())
            writePlain(V.getValue());
      }
      else if (!V.constNode(0, 0).isNull())
         writePlain(V.constNode(0, 0).getValue());
      return;
   }
   const COLstring& CN = C.name();
   const unsigned F = C.countOfField();
   lineBreak();
   Stream << J << XMLiosOpenStartTag << CN << XMLiosCloseTagNewline;
   // A plain value where a composite is expected is its first component and goes into element 1.
   // If the composite has no sub-fields, its own name takes the place of the field name, so the
   // tag helpers still get a valid pointer.
   if (V.countOfSubNode() == 0)
   {
      if (F > 0)
         requireSubFieldName(C, 0);
      Stream << Indent << J;
      startTag(CN, 1, F > 0 ? &C.fieldName(0) : &CN);
      if (!V.isNull())
         writePlain(V.getValue());
      endTag(CN, 1, F > 0 ? &C.fieldName(0) : &CN);
   }
   else
   {
      // Keep is F without the extra one used for segments, since a composite has no name in
      // sub-node 0.
      const unsigned m = withoutEmptyTail(V, F);
      if (m > F)
      {
         COLstring Text("Composite: ");
         Text += CN;
         Text += " has only ";
         Text += COLstring::fromNumber(F);
         Text += " fields defined.  But the HL7 message here has instances of this composite "
                 "with ";
         Text += COLstring::fromNumber(m);
         Text += " fields defined.  Please add ";
         Text += COLstring::fromNumber(m - F);
         Text += " extra fields to this composite.";
         VXMthrowFormatError(Text, __LINE__);
      }
      COLstring Deeper(J);
      Deeper += Indent;
      // A component that is null and has no sub-nodes gets no element. The others keep their
      // numbers: with components 1 and 3 filled, the tags carry 1 and 3.
      for (unsigned i = 0; i < m; ++i)
      {
         const VXMuntypedMessageTree& W = V.constNode(i, 0);
         const COLstring& Name = C.fieldName(i);
         requireSubFieldName(C, i);
         const bool IsComposite =
             C.fieldDataType(i) == VXMcompositeType && C.fieldCompositeType(i) != nullptr;
         if (!W.isNull())
         {
            Stream << Indent << J;
            startTag(CN, i + 1, &Name);
            if (IsComposite)
               writeComposite(W, *C.fieldCompositeType(i), Deeper);
            else
               writePlain(W.getValue());
            endTag(CN, i + 1, &Name);
         }
         else if (W.countOfSubNode() > 0)
         {
            Stream << Indent << J;
            startTag(CN, i + 1, &Name);
            // A sub-field of one value given sub-components that are empty after the first
            // holds the first, as the structured tree holds it.
            if (!IsComposite && withoutEmptyTail(W, 1) == 1 &&
                W.constNode(0, 0).countOfSubNode() == 0)
            {
               if (!W.constNode(0, 0).isNull())
                  writePlain(W.constNode(0, 0).getValue());
            }
            else if (!IsComposite)
            {
               COLstring ComponentDump, CompositeDump;
               W.dumpToString(ComponentDump);
               V.dumpToString(CompositeDump);
               COLstring Text("There is no composite defined for this part of the HL7 message. ");
               Text += ComponentDump;
               Text += " in field ";
               Text += COLstring::fromNumber(i);
               Text += " in ";
               Text += CompositeDump;
               Text += "Use the message browser to look at the area.  Then edit the composite "
                       "definition to correct the problem.";
               VXMthrowFormatError(Text, __LINE__);
            }
            else
               writeComposite(W, *C.fieldCompositeType(i), Deeper);
            endTag(CN, i + 1, &Name);
         }
      }
   }
   Stream << J << XMLiosOpenEndTag << CN << XMLiosCloseTagNewline;
   // Indents the line for the end tag that the caller writes next, one step less than J. A shorter
   // J gives no spaces, because the unsigned subtraction would wrap.
   Stream << COLstring(J, 0, J.size() >= 3 ? J.size() - 3 : 0);
}
