// Result tables: filling rows of typed cells, reading them back, and removing rows from the
// front (the per-row cost is one insertion or removal per column).
#include "../src/VXM/VXMdataType.h"
#include "../src/VXM/VXMdateTimeInternal.h"
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXM/VXMtableDefinitionInternal.h"
#include "../src/VXM/VXMtableGrammarInternal.h"
#include "../src/VXM/VXMtableInternal.h"

#include <benchmark/benchmark.h>

namespace
{
// Each table in these benchmarks is set up with the one node held here. The order of the addColumn
// calls fixes the cell indexes used below: 0 string, 1 integer, 2 double, 3 date and time.
struct Shape
{
   Shape()
   {
      Definition.setRootEngine(&Engine);
      Definition.setTableName("Bench");
      Definition.addColumn("Name", VXMstringType, 0xFFFFFFFF);
      Definition.addColumn("Count", VXMintegerType, 0xFFFFFFFF);
      Definition.addColumn("Amount", VXMdoubleType, 0xFFFFFFFF);
      Definition.addColumn("When", VXMdateTimeType, 0xFFFFFFFF);
      Node.setIsNode(true);
      Node.setTable(&Definition);
   }
   // Declared first, so it is constructed before the definition that is given its address and
   // destroyed after it.
   VXMengineInternal Engine;
   VXMtableDefinitionInternal Definition;
   VXMtableGrammarInternal Node;
};

Shape& shape()
{
   // Built on the first call and kept for the whole run, so tables of all benchmarks share one
   // definition.
   static Shape Instance;
   return Instance;
}

void fill(VXMtableInternal& Table, int64_t Rows)
{
   const VXMdateTimeInternal When(2024, 3, 1, 12, 0, 0);
   for (int64_t r = 0; r < Rows; ++r)
   {
      // The cells are written at the index addRow returns, not at r, so filling does not rely on
      // the table starting empty.
      uint64_t Row = Table.addRow(Table.countOfRow());
      Table.setString(0, Row, "value");
      Table.setInteger(1, Row, r);
      // Quarter steps are exact in a double: row 3 gets 0.75, row 4 gets 1.0.
      Table.setDouble(2, Row, double(r) / 4);
      Table.setDateTime(3, Row, When);
   }
}
} // namespace

static void BM_FillRows(benchmark::State& State)
{
   for (auto _ : State)
   {
      // A new table per iteration, so creating it and setting its grammar count in the time along
      // with the rows.
      COLref<VXMtableInternal> Table(new VXMtableInternal);
      Table->setTableGrammar(&shape().Node);
      fill(*Table, State.range(0));
      benchmark::DoNotOptimize(Table->countOfRow());
   }
   State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_FillRows)->Arg(100)->Arg(10000);

static void BM_ReadCells(benchmark::State& State)
{
   COLref<VXMtableInternal> Table(new VXMtableInternal);
   Table->setTableGrammar(&shape().Node);
   fill(*Table, 1000);
   for (auto _ : State)
   {
      int64_t Sum = 0;
      for (uint64_t r = 0; r < 1000; ++r)
      {
         Sum += Table->getInteger(1, r) + Table->getString(0, r).size();
         // The cast drops the fraction, so row 7 adds 1 for its 1.75. The date column is asked
         // only for its state.
         Sum += int64_t(Table->getDouble(2, r)) + Table->state(3, r);
      }
      benchmark::DoNotOptimize(Sum);
   }
   State.SetItemsProcessed(State.iterations() * 1000);
}
BENCHMARK(BM_ReadCells);

static void BM_RemoveFrontRows(benchmark::State& State)
{
   for (auto _ : State)
   {
      // Only the removals are to be measured, so building and filling the table happens with the
      // clock stopped.
      State.PauseTiming();
      COLref<VXMtableInternal> Table(new VXMtableInternal);
      Table->setTableGrammar(&shape().Node);
      fill(*Table, State.range(0));
      State.ResumeTiming();
      while (Table->countOfRow() > 0)
         Table->removeRow(0);
   }
   State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_RemoveFrontRows)->Arg(1000);
