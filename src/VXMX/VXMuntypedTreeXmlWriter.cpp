/*
 * Streams a message tree as XML whose element names are built from positions in the tree.
 * writeMessage sends each segment down one of two paths, depending on whether its node carries a
 * grammar. With a grammar, typed fields go through writeComposite. Untyped fields, and fields of a
 * segment without grammar, go to writeSubComponents, which calls itself for deeper nodes. The
 * segment writers set the Indentation member for their field elements and pass the deeper
 * indentation down as a parameter.
 */
#include "VXMuntypedTreeXmlWriter.h"

#include "../COL/COLcheck.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMelementNameClash.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsimpleComposite.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "../XML/XMLiosStream.h"
#include "VXMxmlText.h"

#include <cstring>

namespace
{
const char* const Three = "   ";

// Name and number are joined by a dot, so "PID" and 3 give "PID.3". Tree positions below a field
// count from 0, so callers add 1 there, while field indexes are used as they are.
COLstring VXMtagName(const COLstring& Name, unsigned Number)
{
   COLstring Tag(Name);
   Tag += ".";
   Tag += COLstring::fromNumber(Number);
   return Tag;
}
} // namespace

void VXMuntypedTreeXmlWriter::startTag(const COLstring& Name)
{
   Stream << XMLiosOpenStartTag << Name << XMLiosCloseTag;
}

void VXMuntypedTreeXmlWriter::startTagLine(const COLstring& Name)
{
   Stream << XMLiosOpenStartTag << Name << XMLiosCloseTagNewline;
}

void VXMuntypedTreeXmlWriter::endTag(const COLstring& Name, bool LineBreak)
{
   Stream << XMLiosOpenEndTag << Name;
   if (LineBreak)
      Stream << XMLiosCloseTagNewline;
   else
      Stream << XMLiosCloseTag;
}

void VXMuntypedTreeXmlWriter::lineBreak()
{
   Stream << XMLiosCloseTagNewline;
}

void VXMuntypedTreeXmlWriter::writeMessage(const VXMuntypedMessageTree& Tree)
{
   COLstring Root("Undefined Message");
   // Node 0 of a segment holds its name, so field 9 is sub-node 9 and needs more than nine
   // sub-nodes to exist.
   if (Tree.countOfSubNode() > 0 && Tree.constNode(0, 0).countOfSubNode() > 9)
   {
      const VXMuntypedMessageTree& M9 = Tree.constNode(0, 0).constNode(9, 0);
      // A plain value or a single component gives the root name by itself. With two or more
      // components only the first two count: ADT^A01^X gives "ADT_A01". A field with neither value
      // nor sub-nodes leaves the default name.
      if (!M9.isNull() || M9.countOfSubNode() == 1)
         Root = M9.firstLeafValue();
      else if (M9.countOfSubNode() >= 2)
      {
         Root = M9.constNode(0, 0).firstLeafValue();
         Root += "_";
         Root += M9.constNode(1, 0).firstLeafValue();
      }
   }
   if (FullTreeStyle)
      startTagLine(Root);
   else
      startTag(Root);
   for (unsigned i = 0; i < Tree.countOfSubNode(); ++i)
   {
      Indentation.clear();
      const VXMuntypedMessageTree& Segment = Tree.constNode(i, 0);
      if (Segment.segment() == nullptr)
         writeSegmentWithoutGrammar(Segment);
      else
         writeSegment(Segment);
   }
   endTag(Root, true);
}

// The caller must have seen that the node has a grammar; writeMessage makes that choice.
void VXMuntypedTreeXmlWriter::writeSegment(const VXMuntypedMessageTree& Tree)
{
   if (Tree.segment() == nullptr)
      COLcheckFailed(0, "Tree.segmentGrammar() != NULL", nullptr, __LINE__, __FILE__);
   const VXMsegmentGrammar& Grammar = *Tree.segment();
   const COLstring& N = Grammar.name();
   // The "STANDARD" reader takes an element whose name ends in "LST" for a list of repeats.
   if (!FullTreeStyle)
      VXMrequireNoListTag(
          N, "segment", "_VXMsegmentSetName", [&] { return "Segment " + VXMquotedName(N); },
          "VXMuntypedTreeXmlWriter");
   startTagLine(N);
   Indentation = Three;
   COLstring Deeper(Indentation);
   Deeper += Three;
   // Field 0 is skipped because it is the segment's name. The loop ends at the shorter of tree and
   // grammar: with 5 fields in the grammar and 7 in the tree, fields 1 to 5 are written. The bound
   // also keeps fieldType(f - 1) within the grammar.
   for (unsigned f = 1; f < Tree.countOfSubNode() && f < Grammar.countOfField() + 1; ++f)
   {
      const VXMcompositeGrammar* pType = Grammar.fieldType(f - 1);
      const COLstring Tag = VXMtagName(N, f);
      const unsigned Repeats = Tree.constNode(f, 0).countOfRepeat();
      for (unsigned r = 0; r < Repeats; ++r)
      {
         const VXMuntypedMessageTree& V = Tree.constNode(f, r);
         // An empty repeat leaves no element behind, so the repeats written after it move up by
         // one. Past this test, a node without sub-nodes is known to have a value, which the
         // getValue call below relies on.
         if (V.isNull() && V.countOfSubNode() == 0)
            continue;
         Stream << Indentation;
         startTag(Tag);
         // A plain value in a field whose type is not simple takes the other branch, where
         // writeComposite wraps it as the first component.
         if (V.countOfSubNode() == 0 && VXMisSimpleComposite(pType))
            VXMwriteXmlText(Stream, V.getValue(), static_cast<unsigned>(strlen(V.getValue())));
         else
         {
            lineBreak();
            if (pType != nullptr)
               writeComposite(V, *pType, Deeper);
            else
               writeSubComponents(V, "NONAME", Deeper);
            Stream << Indentation;
         }
         endTag(Tag, !FullTreeStyle);
      }
   }
   endTag(N, true);
}

void VXMuntypedTreeXmlWriter::writeSegmentWithoutGrammar(const VXMuntypedMessageTree& Tree)
{
   if (Tree.segment() != nullptr)
      COLcheckFailed(0, "Tree.segmentGrammar() == NULL", nullptr, __LINE__, __FILE__);
   const COLstring N(Tree.countOfSubNode() > 0 && !Tree.constNode(0, 0).isNull()
                         ? Tree.constNode(0, 0).getValue()
                         : "");
   startTagLine(N);
   Indentation = Three;
   COLstring Deeper(Indentation);
   Deeper += Three;
   // No grammar bounds the fields here, so the loop covers each one in the tree. Components get
   // the name NONAME and their position, such as NONAME.1.
   for (unsigned f = 1; f < Tree.countOfSubNode(); ++f)
   {
      const COLstring Tag = VXMtagName(N, f);
      const unsigned Repeats = Tree.constNode(f, 0).countOfRepeat();
      for (unsigned r = 0; r < Repeats; ++r)
      {
         const VXMuntypedMessageTree& V = Tree.constNode(f, r);
         if (V.countOfSubNode() == 0)
         {
            if (V.isNull())
               continue;
            Stream << Indentation;
            startTag(Tag);
            VXMwriteXmlText(Stream, V.getValue(), static_cast<unsigned>(strlen(V.getValue())));
            // Field elements end their line here in both styles, whereas writeSegment leaves the
            // break out in the full-tree style.
            endTag(Tag, true);
         }
         else
         {
            Stream << Indentation;
            startTagLine(Tag);
            writeSubComponents(V, "NONAME", Deeper);
            Stream << Indentation;
            endTag(Tag, true);
         }
      }
   }
   endTag(N, true);
}

void VXMuntypedTreeXmlWriter::writeComposite(const VXMuntypedMessageTree& V,
                                             const VXMcompositeGrammar& C, const COLstring& J)
{
   const COLstring& CN = C.name();
   if (!FullTreeStyle)
      VXMrequireNoListTag(
          CN, "composite", "_VXMcompositeSetName", [&] { return "Composite " + VXMquotedName(CN); },
          "VXMuntypedTreeXmlWriter");
   // A value without sub-nodes stands for the first component: the plain value 123 in a field of
   // composite CX becomes CX.1 holding 123.
   if (V.countOfSubNode() == 0)
   {
      Stream << J;
      startTag(VXMtagName(CN, 1));
      if (!V.isNull())
         VXMwriteXmlText(Stream, V.getValue(), static_cast<unsigned>(strlen(V.getValue())));
      endTag(VXMtagName(CN, 1), !FullTreeStyle);
      return;
   }
   COLstring Deeper(J);
   Deeper += Three;
   for (unsigned i = 0; i < V.countOfSubNode(); ++i)
   {
      // Only repeat 0 is read, since the components of one field value are told apart by position
      // alone.
      const VXMuntypedMessageTree& W = V.constNode(i, 0);
      const COLstring Tag = VXMtagName(CN, i + 1);
      // A component's own value wins over its sub-nodes, which are then not written. A component
      // with neither gets no element, and the numbering keeps its gap: A^^C gives CN.1 and CN.3.
      if (!W.isNull())
      {
         Stream << J;
         startTag(Tag);
         VXMwriteXmlText(Stream, W.getValue(), static_cast<unsigned>(strlen(W.getValue())));
         endTag(Tag, !FullTreeStyle);
      }
      else if (W.countOfSubNode() > 0)
      {
         Stream << J;
         startTagLine(Tag);
         // The index must be tested before the grammar is asked about component i, because the
         // message may hold more components than the composite defines. The sub-nodes of such an
         // extra component are named NONAME.
         if (i < C.countOfField())
         {
            // Only a component that is itself a composite with a known grammar can recurse;
            // otherwise its parts take the component's field name.
            if (C.fieldDataType(i) == VXMcompositeType && C.fieldCompositeType(i) != nullptr)
               writeComposite(W, *C.fieldCompositeType(i), Deeper);
            else
               writeSubComponents(W, C.fieldName(i), Deeper);
         }
         else
            writeSubComponents(W, "NONAME", Deeper);
         Stream << J;
         endTag(Tag, true);
      }
   }
}

// Unlike writeComposite, this writes an element for every position, also for an empty one, so A&&C
// gives three elements. Q names this level and J indents it.
void VXMuntypedTreeXmlWriter::writeSubComponents(const VXMuntypedMessageTree& V, const COLstring& Q,
                                                 const COLstring& J)
{
   COLstring Deeper(J);
   Deeper += Three;
   COLstring Nested(Q);
   // The name grows by one "2" per level: below NONAME.1 stands NONAME2.1, and below that
   // NONAME22.1.
   Nested += "2";
   for (unsigned i = 0; i < V.countOfSubNode(); ++i)
   {
      const VXMuntypedMessageTree& W = V.constNode(i, 0);
      const COLstring Tag = VXMtagName(Q, i + 1);
      Stream << J;
      startTag(Tag);
      // Here sub-nodes win over the node's own value, the reverse of the order in writeComposite.
      if (W.countOfSubNode() == 0)
      {
         if (!W.isNull())
            VXMwriteXmlText(Stream, W.getValue(), static_cast<unsigned>(strlen(W.getValue())));
      }
      else
      {
         lineBreak();
         writeSubComponents(W, Nested, Deeper);
         Stream << J;
      }
      // Only an element holding a plain value goes without a line break, and only in the full-tree
      // style; empty and nested elements end their line in both styles.
      endTag(Tag, !(FullTreeStyle && W.countOfSubNode() == 0 && !W.isNull()));
   }
}
