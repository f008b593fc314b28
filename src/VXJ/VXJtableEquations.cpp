/*
 * Runs the incoming column scripts of a result table and of the tables nested below it. A
 * recursive walk descends to the tables that hold columns, where a helper runs one cell's script
 * at a time under the script engine's lock. The scripts of a row share one removal flag, which is
 * acted on only after the row's last column. The first error ends the whole walk, and nothing here
 * undoes changes already made to earlier cells.
 */
#include "VXJtableEquations.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../LAG/LAGenvironment.h"
#include "../LAG/LAGexecuteScript.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANengine.h"
#include "../LAN/LANfunction.h"
#include "../SGC/SGCequations.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"

namespace
{
// Runs one cell's equation with the environment set up for a table equation.
void runCellEquation(const LANfunction& Function, VXMengineInternal& Engine,
                     VXMtableInternal& Table, const VXMtableDefinitionInternal& Definition,
                     uint64_t Column, uint64_t Row, bool& RemoveRow, LAGenvironment& Environment)
{
   LANengineLock Lock(Function.engine());
   // Binds `environment` and the names of "varanex" in the equation's engine.
   LAGprepareEnvironment(Function, LAGtableEquation, Environment);
   // The environment belongs to the caller and outlives this call, so the pointer is cleared on
   // the normal and the throwing path alike.
   Environment.setTableDefinition(&Definition);
   try
   {
      SGCexecuteTableEquations(Function, Function.engine(), Table, Column, Row, RemoveRow,
                               Engine.config().disablePythonNone());
   }
   catch (...)
   {
      Environment.setTableDefinition(nullptr);
      throw;
   }
   Environment.setTableDefinition(nullptr);
}
} // namespace

void VXJrunTableEquations(VXMengineInternal& Engine, VXMtableInternal& Table,
                          LAGenvironment& Environment)
{
   if (!Table.isNode())
   {
      for (uint64_t Row = 0; Row < Table.countOfRow(); ++Row)
      {
         for (uint64_t i = 0; i < Table.countOfRowSubTable(Row); ++i)
            VXJrunTableEquations(Engine, *Table.subTable(Row, i), Environment);
      }
      return;
   }
   VXMtableGrammarInternal* pTableGrammar = Table.tableGrammar();
   COL_PRE_AT("VXJhl7", pTableGrammar);
   VXMtableDefinitionInternal* pDefinition = Table.tableDefinition();
   if (!pDefinition)
      return;
   uint64_t Row = 0;
   while (Row < Table.countOfRow())
   {
      bool RemoveRow = false;
      // The smaller count wins: 5 table columns against 3 defined ones run columns 0 to 2.
      for (uint64_t Column = 0;
           Column < Table.countOfColumn() && Column < pDefinition->countOfColumn(); ++Column)
      {
         const LANfunction& Function = pDefinition->incomingFunction(static_cast<unsigned>(Column));
         if (!LAGhasScript(Function))
            continue;
         try
         {
            // Checked inside the try, so that a script without an engine is also reported with its
            // column.
            COL_PRE_AT("VXJhl7", Function.engine());
            runCellEquation(Function, Engine, Table, *pDefinition, Column, Row, RemoveRow,
                            Environment);
         }
         catch (const COLerror& Error)
         {
            LAGthrowColumnScriptError("Incoming Script error: ", Error, *pDefinition,
                                      static_cast<unsigned>(Column));
         }
      }
      // Removing row 1 of 3 moves old row 2 to index 1, so Row stays put; advancing would skip it.
      if (RemoveRow)
         Table.removeRow(Row);
      else
         ++Row;
   }
}
