/*
 * Fills a tree of tables from a typed message tree by walking the table grammar and the message
 * side by side. VXPmapMessageToTable first moves to the node its table is rooted at, then visits
 * that node's repeats: a grouping table gets a row per repeat and recurses into the row's
 * sub-tables, while a leaf table gets its cells from mapRow. There each column is stored and its
 * incoming equation run before the next column starts, so an equation sees the mapped values of
 * earlier columns but not of later ones. A result table must have no rows on entry.
 */
#include "VXPmapMessageToTable.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAG/LAGenvironment.h"
#include "../LAG/LAGexecuteScript.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdataType.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmapFieldIndexCheck.h"
#include "../VXM/VXMmapItem.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "../VXM/VXMtableMapSet.h"
#include "VXPmessageNode.h"
#include "VXPtypedMessageTree.h"
#include "VXPuntypedMessageTree.h"

#include <cmath>

namespace
{
[[noreturn]] void throwInvalidGrammarRoot(VXMtableGrammarInternal& TableGrammar,
                                          VXMmessageGrammar& Root)
{
   COLstring Text;
   {
      // The inner block ends the stream's life before Text is handed to the error.
      COLostream Stream(Text);
      Stream << "Table: '" << TableGrammar.name() << "' has an invalid grammar root of '"
             << Root.qualifiedName() << "'" << "\n"
             << "Suggested fix:  Reset the grammar root for this table." << "\n"
             << Root << "\n";
   }
   throw COLerror(Text, 0x80000100);
}

// Stores the typed value of Node in cell (Column, Row) when its type is the column's. A text
// that its sub-field's type could not take (a number beyond 64 bits), kept as a string that
// did not convert, makes a cell of any other type invalid.
void storeCell(VXMtableInternal& Table, unsigned Column, uint64_t Row, VXMtypedMessageTree& Node)
{
   VXMdataType Type = Node.type();
   // A type mismatch is not an error: apart from the unconverted text handled here, the cell stays
   // as addRow left it. An integer node mapped to a string column, for example, stores nothing.
   if (Type != Table.columnType(Column))
   {
      if (Type == VXMstringType &&
          Node.valueState() == VXMtypedMessageTree::NotConvertible)
         Table.setInvalid(Column, Row);
      return;
   }
   // The HL7 null ("") is the explicit null in every column type, as the version-2 parse
   // stores it: a number column holds no 0 that was never sent.
   if (Node.valueState() == VXMtypedMessageTree::HL7Null)
   {
      Table.setExplicitNull(Column, Row);
      return;
   }
   switch (Type)
   {
   case VXMstringType:
   {
      // The column was found a string column above: the text goes in flat, as the version-2
      // mapping stores it, without a cell object per cell.
      const COLstring& Text = Node.getString();
      Table.setMappedString(Column, Row, Text.c_str(), Text.size());
      break;
   }
   case VXMintegerType:
      Table.setInteger(Column, Row, Node.getInteger());
      break;
   case VXMdoubleType:
      Table.setDouble(Column, Row, Node.getDouble());
      break;
   case VXMdateTimeType:
      Table.setDateTime(Column, Row, Node.getDateTime());
      break;
   default:
      throw COLerror("Unknown data type.", 0x80000900);
   }
}

void mapRow(VXMengineInternal& Engine, VXMtableInternal& Table, VXMtableGrammarInternal& Grammar,
            VXMtypedMessageTree& Repeat, LAGenvironment& Environment)
{
   VXMtableDefinitionInternal* pDefinition = Grammar.table();
   COL_PRE(pDefinition != NULL);
   // The row is appended before its cells are known, because both storing and the equations
   // address it by index. A row that an equation rejects is taken out again at the end.
   uint64_t Row = Table.addRow(Table.countOfRow());
   unsigned CountOfColumn = pDefinition->countOfColumn();
   // The smaller count bounds the loop: with 5 columns defined and 3 in the table, only columns 0
   // to 2 are filled.
   if (Table.countOfColumn() < CountOfColumn)
      CountOfColumn = static_cast<unsigned>(Table.countOfColumn());
   const VXMtableMapSet& MapSet = pDefinition->mapSetConst(Grammar.tableMapSetIndex());
   // The columns read the fields of the repeat one after another.
   Repeat.prefetchSubNodes();
   bool RemoveRow = false;
   for (unsigned c = 0; c < CountOfColumn; ++c)
   {
      VXMtypedMessageTree* pNode = VXPfindTypedNode(MapSet.mapItem(c).nodeAddress(), Repeat);
      // Only a non-null node without children has a value to store. In the other cases the cell is
      // left alone, yet the equation below still runs and can supply a value.
      if (pNode != nullptr && pNode->countOfSubNode() == 0 && !pNode->isNull())
         storeCell(Table, c, Row, *pNode);
      VXPrunColumnEquation(Engine, Table, Grammar, Environment, static_cast<unsigned>(Row), c,
                           RemoveRow);
   }
   // Read only after the last column: a request to drop the row does not stop the equations of the
   // columns that follow.
   if (RemoveRow)
      Table.removeRow(Row);
}
} // namespace

void VXPmapMessageToTable(VXMengineInternal& Engine, VXMtableInternal& ResultTable,
                          VXMtableGrammarInternal* pTableGrammar,
                          VXMmessageGrammar* pMessageGrammar, VXMtypedMessageTree& TypedNode,
                          VXMmessageGrammar* pParentGrammar, LAGenvironment& Environment)
{
   COL_PRE(pMessageGrammar != NULL);
   COL_PRE(pTableGrammar != NULL);
   VXMmessageGrammar* pRoot = pTableGrammar->messageGrammar();
   if (pRoot == nullptr)
      return;
   VXMtypedMessageTree* pNode = &TypedNode;
   VXMmessageGrammar* pGrammar = pMessageGrammar;
   // The table's root must be the given grammar or one of its direct children; anything deeper or
   // elsewhere is a configuration error and throws.
   if (pRoot != pGrammar)
   {
      unsigned k = 0;
      while (k < pGrammar->countOfSubGrammar() && pGrammar->subGrammar(k) != pRoot)
         ++k;
      if (k == pGrammar->countOfSubGrammar())
         throwInvalidGrammarRoot(*pTableGrammar, *pRoot);
      // The typed node can hold fewer children than its grammar defines. A child past the end
      // means there is nothing to map, and the table stays empty.
      if (pNode->countOfSubNode() <= k)
         return;
      pNode = &pNode->node(k, 0);
      pGrammar = pRoot;
   }
   bool ByField = false;
   unsigned FieldIndex = pTableGrammar->messageGrammarFieldIndex();
   // Any other index roots the table at one field of the node, and the rows then come from the
   // repeats of that field instead of those of the segment.
   if (FieldIndex != 0xFFFFFFFF)
   {
      VXMcheckMapFieldIndex(*pTableGrammar);
      if (pNode->countOfSubNode() <= FieldIndex)
         return;
      pNode = &pNode->node(FieldIndex, 0);
      ByField = true;
   }
   COL_PRE(ResultTable.countOfRow() == 0);
   unsigned CountOfRepeat = pNode->countOfRepeat();
   // A single null repeat without children counts as absent and gives no row. Two null repeats
   // pass this test and give two rows.
   if (CountOfRepeat == 0 ||
       (CountOfRepeat == 1 && pNode->countOfSubNode() == 0 && pNode->isNull()))
      return;
   // False only for a sub-table rooted at the same grammar as its parent table and not at a field.
   // The parent already makes a row per repeat, so such a leaf table stops after one row.
   bool AllRepeats = pGrammar != pParentGrammar || pParentGrammar == nullptr || ByField;
   for (unsigned r = 0; r < CountOfRepeat; ++r)
   {
      VXMtypedMessageTree& Repeat = pNode->repeatNode(r);
      if (!pTableGrammar->isNode())
      {
         uint64_t Row = ResultTable.addRow(ResultTable.countOfRow());
         for (unsigned i = 0; i < pTableGrammar->countOfSubGrammar(); ++i)
         {
            unsigned TableGrammarIndex = i;
            COL_PRE(TableGrammarIndex < ResultTable.countOfSubTable());
            // pGrammar goes in twice: as the grammar that Repeat belongs to, from which the
            // sub-table's root is searched, and as the parent grammar that the AllRepeats test
            // compares with.
            VXPmapMessageToTable(Engine, *ResultTable.subTable(Row, i),
                                 pTableGrammar->subGrammar(i), pGrammar, Repeat, pGrammar,
                                 Environment);
         }
         continue;
      }
      mapRow(Engine, ResultTable, *pTableGrammar, Repeat, Environment);
      if (!AllRepeats)
         break;
   }
}

// Reads the cell by column type, passes the value to the equation and writes the result back. The
// environment carries the table definition only around that work; it is reset after the switch and
// again in the error handler.
void VXPrunColumnEquation(VXMengineInternal& Engine, VXMtableInternal& Table,
                          VXMtableGrammarInternal& TableGrammar, LAGenvironment& Environment,
                          unsigned Row, unsigned Column, bool& RemoveRow)
{
   VXMtableDefinitionInternal* pDefinition = Table.tableDefinition();
   COL_PRE(pDefinition != NULL);
   LANfunction& Function = pDefinition->incomingFunction(Column);
   if (!LAGhasScript(Function))
      return;
   bool DisablePythonNone = Engine.config().disablePythonNone();
   try
   {
      Environment.setTableDefinition(TableGrammar.table());
      VXMdataType Type = Table.columnType(Column);
      bool IsNull = Table.isNull(Column, Row);
      switch (Type)
      {
      case VXMstringType:
      {
         COLstring Value = Table.getString(Column, Row);
         LAGexecuteColumnStringEquation(Function, Table, RemoveRow, Value, DisablePythonNone,
                                        IsNull, Environment);
         // With None in use, IsNull as it stands after the equation decides between null and the
         // value. Without it, a cell that is null and whose value is empty is left untouched, so
         // null does not turn into an empty string.
         if (!DisablePythonNone)
         {
            if (IsNull)
               Table.setNull(Column, Row);
            else
               Table.setString(Column, Row, Value);
         }
         else if (!(Table.isNull(Column, Row) && Value.size() == 0))
            Table.setString(Column, Row, Value);
         break;
      }
      case VXMintegerType:
      {
         int64_t Value = Table.getInteger(Column, Row);
         LAGexecuteColumnIntegerEquation(Function, Table, RemoveRow, Value, DisablePythonNone,
                                         IsNull, Environment);
         // Same rule as for strings, with 0 as the empty value: when None is disabled, a null cell
         // with result 0 stays null, with result 5 it becomes 5, and a non-null cell with result 0
         // is set to 0.
         if (!DisablePythonNone)
         {
            if (IsNull)
               Table.setNull(Column, Row);
            else
               Table.setInteger(Column, Row, Value);
         }
         else if (!(Table.isNull(Column, Row) && Value == 0))
            Table.setInteger(Column, Row, Value);
         break;
      }
      case VXMdoubleType:
      case VXMdateTimeType:
      {
         // Date columns share the double equation: the date goes in as its DATE number and is
         // rebuilt from the resulting number below.
         double Value = Type == VXMdoubleType ? Table.getDouble(Column, Row)
                                              : Table.getDateTime(Column, Row)->asDATE();
         LAGexecuteColumnDoubleEquation(Function, Table, RemoveRow, Value, DisablePythonNone,
                                        IsNull, Environment);
         // Tested after the equation has run, so the null state is the cell's current one and not
         // the IsNull read earlier.
         bool Keep = DisablePythonNone && Table.isNull(Column, Row) && Value == 0.0;
         if (!DisablePythonNone && IsNull)
            Table.setNull(Column, Row);
         else if (!Keep)
         {
            if (Type == VXMdoubleType)
               Table.setDouble(Column, Row, Value);
            else
               Table.setDateTime(Column, Row, VXMdateTimeInternal(Value));
         }
         break;
      }
      default:
         // Thrown inside the try block, so this too passes through the handler below and is
         // reported as an incoming script error of the column.
         throw COLerror("Unknown data type.", 0x80000100);
      }
      Environment.setTableDefinition(nullptr);
   }
   catch (const COLerror& Error)
   {
      Environment.setTableDefinition(nullptr);
      LAGthrowColumnScriptError("Incoming Script error: ", Error, *pDefinition, Column);
   }
}
