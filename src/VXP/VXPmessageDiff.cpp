/*
 * Parses two messages and writes their comparison as HTML table rows, the first message on the
 * left and the second on the right. compare walks the sub-nodes that both trees have and passes
 * what is left on either side to writeRemainder. Both recurse level by level: level 0 holds the
 * segments, level 1 their fields, deeper levels the parts of a field. They share the stream, the
 * difference count and Path, which must be set for a level before rows below it are written.
 */
#include "VXPmessageDiff.h"

#include "../COL/COLref.h"
#include "VXPglobalScripts.h"
#include "VXPparseContext.h"
#include "VXPuntypedMessageTree.h"

#include <cstring>

namespace
{
const char LineEnd = '\n';

// A null node equals only another null node, so null against an empty value counts as a
// difference. The test also keeps null nodes away from strcmp.
bool equalNodes(const VXMuntypedMessageTree& A, const VXMuntypedMessageTree& B)
{
   if (A.isNull() || B.isNull())
      return A.isNull() && B.isNull();
   return std::strcmp(A.getValue(), B.getValue()) == 0;
}

// The repeats of a sub-node that are compared: field repeats only.
unsigned repeatsAt(unsigned Level, unsigned CountOfRepeat)
{
   return Level == 1 ? CountOfRepeat : 1;
}
} // namespace

COLstring VXPmessageDiff(VXMengineInternal& Engine, const char* pFirst, const char* pSecond,
                         unsigned& CountOfDifference)
{
   VXPparseContext FirstContext(&Engine);
   VXPparseContext SecondContext(&Engine);
   COLref<VXMuntypedMessageTree> pFirstTree(new VXMuntypedMessageTree);
   COLref<VXMuntypedMessageTree> pSecondTree(new VXMuntypedMessageTree);
   unsigned Index = 0;
   VXPparseAndIdentify(Engine, FirstContext, COLstring(pFirst), *pFirstTree, Index);
   VXPparseAndIdentify(Engine, SecondContext, COLstring(pSecond), *pSecondTree, Index);
   COLstring Html;
   {
      // The block ends the differ and its stream before Html is returned, so the count has to be
      // read inside it.
      VXPmessageDiffer Differ(Html);
      Differ.compare(*pFirstTree, *pSecondTree, 0, 0);
      Differ.stream() << "<P>&nbsp;</P>" << LineEnd;
      CountOfDifference = Differ.countOfDifference();
   }
   return Html;
}

VXPmessageDiffer::VXPmessageDiffer(COLstring& Output) : Stream(Output) {}

// Entries deeper than Level may be left over from an earlier branch; writeCells reads only those
// above its own level.
void VXPmessageDiffer::setPath(unsigned Level, unsigned Index)
{
   if (Path.size() <= Level)
      Path.resize(Level + 1, 0);
   Path[Level] = Index;
}

// Values may hold characters that have a meaning in HTML; written raw, a less-than sign could
// start a tag.
void VXPmessageDiffer::writeText(const char* pText)
{
   for (const char* p = pText; *p != '\0'; ++p)
   {
      switch (*p)
      {
      case '<':
         Stream << "&lt;";
         break;
      case '>':
         Stream << "&gt;";
         break;
      case '&':
         Stream << "&amp;";
         break;
      case '"':
         Stream << "&quot;";
         break;
      case '\'':
         Stream << "&#39;";
         break;
      default:
         Stream << *p;
      }
   }
}

// Level is the level of the sub-nodes of A and B: 0 for the roots, 1 for two segments. Repeat is
// the field repeat they belong to, carried down for the row labels.
void VXPmessageDiffer::compare(VXMuntypedMessageTree& A, VXMuntypedMessageTree& B,
                               unsigned Repeat, unsigned Level)
{
   if (Level == 1)
   {
      Stream << "<tr class='segment'>";
      for (VXMuntypedMessageTree* pSegment : {&A, &B})
      {
         if (pSegment->countOfSubNode() == 0 || pSegment->constNode(0, 0).isNull())
            continue;
         Stream << "<td colspan='2'  class='segment'>";
         writeText(pSegment->constNode(0, 0).getValue());
         Stream << "</td>";
      }
      Stream << "</tr>" << LineEnd;
   }
   unsigned Walked = 0;
   if (A.countOfSubNode() > 0 && B.countOfSubNode() > 0)
   {
      for (unsigned k = 0; k < A.countOfSubNode() && k < B.countOfSubNode(); ++k)
      {
         setPath(Level, k);
         VXMuntypedMessageTree& SubA = A.node(k, 0);
         VXMuntypedMessageTree& SubB = B.node(k, 0);
         const unsigned CountA = SubA.countOfRepeat();
         const unsigned CountB = SubB.countOfRepeat();
         const unsigned CountOfRepeat = repeatsAt(Level, CountA > CountB ? CountA : CountB);
         for (unsigned r = 0; r < CountOfRepeat; ++r)
         {
            // A side with fewer repeats gets an empty one for the comparison.
            VXMuntypedMessageTree& a = SubA.repeatedNode(r);
            VXMuntypedMessageTree& b = SubB.repeatedNode(r);
            const unsigned RowRepeat = Level == 1 ? r : Repeat;
            // Two null nodes get no row, but the recursion below still runs, since their sub-nodes
            // may hold values.
            if (!(a.isNull() && b.isNull()))
            {
               const bool Equal = equalNodes(a, b);
               if (!Equal)
                  ++CountOfDifference;
               Stream << "<tr class='" << (Equal ? "equal" : "unequal") << "'>";
               writeCells(a, k, RowRepeat, Level);
               writeCells(b, k, RowRepeat, Level);
               Stream << "</tr>" << LineEnd;
            }
            compare(a, b, RowRepeat, Level + 1);
         }
         // The first index not yet compared. With 5 sub-nodes in A and 3 in B it ends at 3, and
         // the calls below write indexes 3 and 4 of A and nothing of B.
         Walked = k + 1;
      }
   }
   writeRemainder(A, Walked, A.countOfSubNode(), Repeat, LeftSide, Level);
   writeRemainder(B, Walked, B.countOfSubNode(), Repeat, RightSide, Level);
   if (Walked != 0)
      Stream << LineEnd;
}

// Each non-null node is one row and one difference at every depth: a null field with three
// non-null components, each without parts, adds 3.
void VXPmessageDiffer::writeRemainder(VXMuntypedMessageTree& Node, unsigned First, unsigned End,
                                      unsigned Repeat, Side Where, unsigned Level)
{
   for (unsigned k = First; k < End; ++k)
   {
      setPath(Level, k);
      VXMuntypedMessageTree& Sub = Node.node(k, 0);
      const unsigned CountOfRepeat = repeatsAt(Level, Sub.countOfRepeat());
      for (unsigned r = 0; r < CountOfRepeat; ++r)
      {
         VXMuntypedMessageTree& s = Sub.repeatedNode(r);
         const unsigned RowRepeat = Level == 1 ? r : Repeat;
         if (!s.isNull())
         {
            Stream << "<tr class='unequal'>";
            if (Where == LeftSide)
            {
               writeCells(s, k, RowRepeat, Level);
               writeEmptyCells();
            }
            else
            {
               writeEmptyCells();
               writeCells(s, k, RowRepeat, Level);
            }
            Stream << "</tr>";
            ++CountOfDifference;
         }
         writeRemainder(s, 0, s.countOfSubNode(), RowRepeat, Where, Level + 1);
         Stream << LineEnd;
      }
   }
}

void VXPmessageDiffer::writeCells(const VXMuntypedMessageTree& Node, unsigned Index,
                                  unsigned Repeat, unsigned Level)
{
   Stream << "<td class='field'>";
   // Starts at 1 to leave out the segment index. For index 2 below field 5 the label is 5.2; in
   // the field's second repeat, Repeat is 1 and (rep 1) follows.
   for (unsigned l = 1; l < Level; ++l)
      Stream << Path[l] << ".";
   Stream << Index;
   if (Repeat != 0)
      Stream << " (rep " << Repeat << ")";
   Stream << "</td>" << "<td class='value'>";
   if (Node.isNull())
      Stream << "&nbsp;";
   else
      writeText(Node.getValue());
   Stream << "</td>";
}

// Two cells, as in writeCells, so that a one-sided row keeps all four columns.
void VXPmessageDiffer::writeEmptyCells()
{
   Stream << "<td class='field'>" << "&nbsp;" << "</td>" << "<td class='value'>" << "&nbsp;"
          << "</td>";
}
