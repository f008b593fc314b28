// The cost of the C interface: the generated mixed corpus parsed with the sample definition
// (examples/hl7v2-sample.vmd) into a result table and every cell of the table read back, once
// through the exported functions as a host calls them (engine handle, export frame, table
// handles) and once in-process through the parse operation and the table itself. Messages per
// second are the items, MB/s the bytes; both run in the same program on the same corpus.
#include "vxm.h"

#include "../src/ANT/VXMvmdFile.h"
#include "../src/COL/COLref.h"
#include "../src/VXJ/VXJhl7.h"
#include "../src/VXJ/VXJparseState.h"
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXM/VXMtableInternal.h"
#include "SGPbenchCorpus.h"
#include "VXMItableWalk.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace
{
// The sample definition of the source tree. The compiler may name this file relative to the
// build folder (the parent of the program's folder), so a relative name is resolved from there.
std::string sampleDefinition()
{
   std::string Source = __FILE__;
   if (Source.empty() || Source[0] != '/')
   {
      char Program[4096];
      const ssize_t Size = ::readlink("/proc/self/exe", Program, sizeof Program - 1);
      if (Size <= 0)
         throw std::runtime_error("cannot find the program's folder");
      std::string Build(Program, static_cast<size_t>(Size));
      Build.erase(Build.rfind('/'));
      Build.erase(Build.rfind('/'));
      Source = Build + "/" + Source;
   }
   Source.erase(Source.rfind('/'));
   Source.erase(Source.rfind('/'));
   return Source + "/examples/hl7v2-sample.vmd";
}

void check(VXMhandle Error, const char* What) { VXMIcheck(Error, What); }

// Every cell of a table and of its sub-tables, as text, through the table exports.
size_t readCellsThroughExports(VXMhandle Table)
{
   size_t Bytes = 0;
   VXMItableWalk(Table, [&](const char* Value) { Bytes += std::strlen(Value); });
   return Bytes;
}

// The same walk on the table itself.
size_t readCellsInProcess(VXMtableInternal& Table)
{
   size_t Bytes = 0;
   const uint64_t Rows = Table.countOfRow();
   const uint64_t Columns = Table.countOfColumn();
   const uint64_t SubTables = Table.countOfSubTable();
   for (uint64_t Row = 0; Row < Rows; ++Row)
   {
      for (uint64_t Column = 0; Column < Columns; ++Column)
         Bytes += Table.valueAsString(Column, Row).size();
      for (uint64_t Index = 0; Index < SubTables; ++Index)
         Bytes += readCellsInProcess(*Table.subTable(Row, Index));
   }
   return Bytes;
}

void BM_parseThroughExports(benchmark::State& State)
{
   const SGPbenchCorpus& Corpus = SGPbenchCorpus::mixed();
   VXMhandle Engine = nullptr;
   check(_VXMengineCreate(&Engine), "create engine");
   check(_VXMengineAddRef(Engine), "own engine");
   check(_VXMengineLoad(Engine, sampleDefinition().c_str()), "load");
   size_t Cells = 0;
   for (auto _ : State)
      for (const std::string& Message : Corpus.Messages)
      {
         VXMhandle Table = nullptr;
         check(_VXMtableCreate(&Table), "create table");
         check(_VXMtableAddRef(Table), "own table");
         uint64_t Index = 0;
         check(_VXMengineParseMessageA(Engine, Message.c_str(), &Index, Table), "parse");
         Cells += readCellsThroughExports(Table);
         check(_VXMtableRelease(Table), "release table");
      }
   State.counters["cell_bytes_per_pass"] =
      static_cast<double>(Cells) / static_cast<double>(State.iterations());
   check(_VXMengineRelease(Engine), "release engine");
   State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Corpus.Messages.size()));
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Corpus.Bytes));
}

void BM_parseInProcess(benchmark::State& State)
{
   const SGPbenchCorpus& Corpus = SGPbenchCorpus::mixed();
   VXMengineInternal Engine;
   VXMvmdFileLoad(Engine, COLstring(sampleDefinition().c_str()));
   VXJparseState ParseState(Engine);
   size_t Cells = 0;
   for (auto _ : State)
      for (const std::string& Message : Corpus.Messages)
      {
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         const COLstring Text(Message.c_str());
         uint64_t Index = 0;
         VXJparseMessage(ParseState, Text, Index, *pTable);
         VXJpostProcessMessage(ParseState, Text, pTable.get());
         Cells += readCellsInProcess(*pTable);
      }
   State.counters["cell_bytes_per_pass"] =
      static_cast<double>(Cells) / static_cast<double>(State.iterations());
   State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Corpus.Messages.size()));
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Corpus.Bytes));
}
} // namespace

BENCHMARK(BM_parseThroughExports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parseInProcess)->Unit(benchmark::kMillisecond);
