/*
 * Writes a parsed tree, a parse error or a result table as indented text for diagnosis. The tree
 * and table dumps call themselves for nested content, which they put between braces. A tree level
 * indents by one space, a nested table by two, since a row heading stands in between. A node
 * without a rule is shown as "(no rule)".
 */
#include "SGCdump.h"

#include "SGCmap.h"
#include "SGCparsed.h"
#include "SGCparsedError.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../SGM/SGMsegment.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"

namespace
{
COLstring spaces(uint32_t Count) { return COLstring(static_cast<int32_t>(Count), ' '); }

COLstring grammarName(const VXMmessageGrammar* pRule)
{
   return pRule ? pRule->grammarName() : COLstring("(no rule)");
}
} // namespace

const char* SGCgrammarKindName(const VXMmessageGrammar* pRule)
{
   if (!pRule)
      return "(no rule)";
   return pRule->isNode() ? "segment" : "group";
}

void SGCdumpParsed(COLostream& Stream, SGCparsed* pTree, uint32_t Indent)
{
   SGCparsed* Tree = pTree;
   COL_PRE_AT("SGCdumpParsed", Tree != 0);
   const COLstring P = spaces(Indent);
   LEGvector<uint64_t> Path;
   SGCparsedPath(Tree, Path);
   COLstring PathText("[");
   {
      // Every index is followed by a comma, the last one included, so a path of 0 and 2 reads
      // "[0,2,]". The inner scope destroys the stream before PathText is used.
      COLostream Text(PathText);
      for (const uint64_t Index : Path)
         Text << static_cast<unsigned long long>(Index) << ",";
      Text << "]";
   }
   const VXMmessageGrammar* pRule = Tree->rule();
   // Tested first, so an absent node is written as a single line without its path and is not asked
   // for a segment or children.
   if (Tree->notPresent())
   {
      Stream << P << SGCgrammarKindName(pRule) << " " << grammarName(pRule) << " - NULL "
             << COLendl;
      return;
   }
   if (SGCparsedSegment* pSegment = Tree->segment())
   {
      Stream << P << PathText << ": " << "segment " << grammarName(pRule) << " at "
             << pSegment->messageSegmentIndex() << COLendl;
      return;
   }
   if (SGCparsedCollection* pCollection = Tree->collection())
   {
      // A collection is either a group or the repeats of one rule. Only the heading for repeats
      // carries the child count, as in "NAME[3]".
      if (Tree->group())
         Stream << P << PathText << ": " << "group " << grammarName(pRule) << COLendl;
      else
         Stream << P << PathText << ": " << "repeats of " << SGCgrammarKindName(pRule) << " "
                << grammarName(pRule) << "[" << pCollection->countOfChild() << "]" << COLendl;
      Stream << P << "{" << COLendl;
      for (int32_t i = 0; i < pCollection->countOfChild(); ++i)
         SGCdumpParsed(Stream, pCollection->child(i), Indent + 1);
      Stream << P << "}" << COLendl;
      return;
   }
   // Reached only by a node that is present but is neither a segment nor a collection.
   throw COLerror("unexpected type of SGCparsed tree", 0x80000100);
}

void SGCdumpParsedError(COLostream& Stream, const SGCparsedError& Error)
{
   Stream << "error :  ";
   if (const char* pText = Error.description())
      Stream << pText;
   Stream << COLendl;
   // The grammar line is left out when the error is not tied to a node of the tree.
   if (SGCparsed* pNode = Error.errorParsed())
      Stream << " grammar type : " << SGCgrammarKindName(pNode->rule()) << " "
             << grammarName(pNode->rule()) << COLendl;
   Stream << " segment index: [" << Error.messageSegmentIndex() << "]" << COLendl;
   Stream << " is fatal : " << Error.isFatal() << COLendl;
   Stream << " segment: ";
   if (Error.messageSegment())
      Stream << SGMvalueToString(Error.messageSegment()->name());
   else
      Stream << "(null)";
   Stream << COLendl;
}

void SGCdumpTable(COLostream& Stream, uint32_t Indent, VXMtableInternal& Table)
{
   const COLstring P = spaces(Indent);
   // May be null; the heading then starts with an empty name.
   VXMtableGrammarInternal* pGrammar = Table.tableGrammar();
   Stream << P << (pGrammar ? pGrammar->name() : COLstring())
          << (Table.isNode() ? ": table of " : ": group of ") << SGCtableGrammarPath(pGrammar)
          << COLendl;
   Stream << P << "{" << COLendl;
   for (uint64_t Row = 0; Row < Table.countOfRow(); ++Row)
   {
      // A node table has columns with values, while a group holds a set of sub-tables in each row.
      if (Table.isNode())
      {
         Stream << spaces(Indent + 1) << "row " << static_cast<unsigned long long>(Row) << ":"
                << COLendl;
         for (uint64_t Column = 0; Column < Table.countOfColumn(); ++Column)
         {
            Stream << spaces(Indent + 2) << Table.columnName(Column) << " = ";
            // Only state 0 has a value to print. States 1 to 3 print a marker in its place, and
            // any other state leaves the line blank after the equals sign.
            switch (Table.state(Column, Row))
            {
            case 0:
               Stream << Table.valueAsString(Column, Row);
               break;
            case 1:
               Stream << "<present_but_null>";
               break;
            case 2:
               Stream << "<empty>";
               break;
            case 3:
               Stream << "<invalid_value>";
               break;
            default:
               break;
            }
            Stream << COLendl;
         }
      }
      else
      {
         Stream << spaces(Indent + 1) << "Row " << static_cast<unsigned long long>(Row) << ":"
                << COLendl;
         // Two levels deeper puts the nested table one step inside its "Row" heading.
         for (uint64_t i = 0; i < Table.countOfSubTable(); ++i)
            SGCdumpTable(Stream, Indent + 2, *Table.subTable(Row, i));
      }
   }
   Stream << P << "}" << COLendl;
}
