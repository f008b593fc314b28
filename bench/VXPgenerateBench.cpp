// Generating message text from result tables (parser versions 0 and 1): a corpus of RTA
// messages with one to three orders of one to four results is parsed into result tables once;
// the benchmark generates every message back from its table. The message writer alone, on the
// untyped trees of the same messages, shows the share of the final text writing. Messages per
// second are the items, MB/s the bytes of generated text.
#include "../src/COL/COLref.h"
#include "../src/VXM/VXMconfig.h"
#include "../src/VXM/VXMtableInternal.h"
#include "../src/VXP/VXPgen.h"
#include "../src/VXP/VXPparseContext.h"
#include "../src/VXP/VXPparser.h"
#include "../src/VXP/VXPuntypedMessageTree.h"
#include "../tests/VXP/VXPgenerationSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> makeCorpus(int Count)
{
   std::vector<std::string> Corpus;
   for (int i = 0; i < Count; ++i)
   {
      const std::string Id = std::to_string(100000 + i);
      std::string Text = "MSH|^~\\&|LAB|FAC|RCV|RFAC|20240301123" + std::to_string(i % 10) +
                         "||RTA^R01|C" + Id + "|P|2.3|\rPID|" + Id + "|P\\F\\" + Id +
                         "|7^Smith&J~8^Jones&K|alt|Smith^John||198001021530|M|72.500000|\r";
      for (int Order = 0; Order <= i % 3; ++Order)
      {
         Text += "OBR|" + std::to_string(Order + 1) + "|PL" + Id + "||GLU^Glucose|\r";
         for (int Result = 0; Result <= (i + Order) % 4; ++Result)
            Text += "OBX|" + std::to_string(Result + 1) + "|NM|GLU||" +
                    std::to_string(4 + Result) + ".5|\rNTE|1||checked|\r";
      }
      Corpus.push_back(Text);
   }
   return Corpus;
}

struct Prepared
{
   Prepared() : Context(&Definition.Engine)
   {
      Definition.Engine.config().setParserVersion(1);
      for (const std::string& Text : makeCorpus(500))
      {
         uint64_t Index = 0;
         Tables.push_back(VXPparseToTable(Context, Text, Index));
         Bytes += Text.size();
      }
   }

   VXProundTripDefinition Definition;
   VXPparseContext Context;
   std::vector<COLref<VXMtableInternal>> Tables;
   size_t Bytes = 0;
};

void generateFromTables(benchmark::State& State, unsigned Version)
{
   Prepared Data;
   Data.Definition.Engine.config().setParserVersion(Version);
   for (auto _ : State)
      for (const COLref<VXMtableInternal>& pTable : Data.Tables)
         benchmark::DoNotOptimize(VXPgenerateMessage(Data.Context, 3, *pTable));
   State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Data.Tables.size()));
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Data.Bytes));
}

void generateVersion0(benchmark::State& State)
{
   generateFromTables(State, 0);
}

void generateVersion1(benchmark::State& State)
{
   generateFromTables(State, 1);
}

// The writer alone: the tokenized trees of the corpus written back as text.
void writeUntypedTrees(benchmark::State& State)
{
   VXPtestDefinition Definition;
   const VXMconfig& Config = Definition.Engine.config();
   VXPparseContext Context(&Definition.Engine);
   std::vector<COLref<VXMuntypedMessageTree>> Trees;
   std::vector<COLstring> Texts;
   size_t Bytes = 0;
   for (const std::string& Text : makeCorpus(500))
   {
      Texts.push_back(COLstring(std::string_view(Text)));
      Trees.push_back(new VXMuntypedMessageTree);
      VXPparseToUntypedTree(Texts.back(), Context.parser(), Context.escaper(), *Trees.back());
      Bytes += Text.size();
   }
   COLstring Output;
   for (auto _ : State)
      for (const COLref<VXMuntypedMessageTree>& pTree : Trees)
      {
         pTree->flatwire(Output, Config, 0);
         benchmark::DoNotOptimize(Output.c_str());
      }
   State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Trees.size()));
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes));
}
} // namespace

BENCHMARK(generateVersion0)->Unit(benchmark::kMillisecond);
BENCHMARK(generateVersion1)->Unit(benchmark::kMillisecond);
BENCHMARK(writeUntypedTrees)->Unit(benchmark::kMillisecond);
