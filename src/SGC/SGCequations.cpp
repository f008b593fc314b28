#include "SGCequations.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAN/LANfunction.h"
#include "../SGM/SGMsegment.h"
#include "../SGM/SGMstringPool.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"

namespace
{
[[noreturn]] void runnerUnavailable(const COLstring& Hook)
{
   COLstring Text("Python scripts cannot run yet: the script runner for ");
   Text += Hook;
   Text += " is not available, so its script was not run.";
   throw COLerror(Text, 0x80000100);
}
} // namespace

void SGCexecuteSegmentEquations(const LANfunction& Function, const COLref<SGMstringPool>& Pool,
                                const COLref<SGMsegmentList>& List, uint32_t SegmentIndex,
                                uint32_t FieldIndex)
{
   COL_PRE(Function.isValidAndCompiled());
   COL_PRE(Pool.get() != nullptr);
   COL_PRE(List.get() != nullptr);
   const SGMsegment& Segment = List->segment(static_cast<int32_t>(SegmentIndex));
   COLstring Hook("the field equation of field ");
   {
      COLostream Stream(Hook);
      Stream << (FieldIndex + 1) << " of segment " << Segment.name() << " (segment "
             << (SegmentIndex + 1) << ")";
   }
   runnerUnavailable(Hook);
}

void SGCexecuteTableEquations(const LANfunction& Function, LANengine* pEngine,
                              VXMtableInternal& Table, uint64_t Column, uint64_t Row,
                              bool& RemoveRow, bool DisablePythonNone)
{
   COL_PRE(Function.isValidAndCompiled());
   if (Table.state(Column, Row) > 3)
      throw COLerror("Unknown state for table data", __LINE__, "SGCexecuteTableEquations",
                     0x80000100);
   COLstring Hook("the table equation of column ");
   Hook += Table.columnName(Column);
   runnerUnavailable(Hook);
}

void SGCrunTableEquations(VXMtableInternal& Table, bool DisablePythonNone)
{
   if (!Table.tableGrammar())
      return;
   if (!Table.isNode())
   {
      for (uint64_t Row = 0; Row < Table.countOfRow(); ++Row)
      {
         for (uint64_t i = 0; i < Table.countOfRowSubTable(Row); ++i)
            SGCrunTableEquations(*Table.subTable(Row, i), DisablePythonNone);
      }
      return;
   }
   VXMtableDefinitionInternal* pDefinition = Table.tableDefinition();
   if (!pDefinition)
      return;
   const uint64_t Columns = Table.countOfColumn() < pDefinition->countOfColumn()
                               ? Table.countOfColumn()
                               : pDefinition->countOfColumn();
   uint64_t Row = 0;
   while (Row < Table.countOfRow())
   {
      bool RemoveRow = false;
      for (uint64_t Column = 0; Column < Columns; ++Column)
      {
         const LANfunction& Function = pDefinition->incomingFunction(static_cast<unsigned>(Column));
         if (!Function.isValidAndCompiled())
            continue;
         try
         {
            SGCexecuteTableEquations(Function, Function.engine(), Table, Column, Row, RemoveRow,
                                     DisablePythonNone);
         }
         catch (const COLerror& Error)
         {
            COLstring Text;
            {
               COLostream Stream(Text);
               Stream << "Incoming Script error: " << Error.description()
                      << "Table  : " << pDefinition->tableName() << COLendl
                      << "Column : " << pDefinition->columnName(static_cast<unsigned>(Column))
                      << COLendl;
            }
            throw COLerror(Text, 0x80000100);
         }
      }
      if (RemoveRow)
         Table.removeRow(Row);
      else
         ++Row;
   }
}
