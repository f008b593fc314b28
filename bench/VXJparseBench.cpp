// The parse operation as a host calls it: the same generated corpus of ADT and ORU messages
// parsed into result tables through VXJparseMessage with parser versions 0, 1 and 2 (the
// global script hooks, the parser chosen by the configuration and the diagnostics wrapper
// included), and acknowledgements built from the same messages. Messages per second are the
// items, MB/s the bytes.
#include "../src/COL/COLref.h"
#include "../src/VXJ/VXJautoAck.h"
#include "../src/VXJ/VXJhl7.h"
#include "../src/VXJ/VXJparseState.h"
#include "../src/VXM/VXMconfig.h"
#include "../src/VXM/VXMtableInternal.h"
#include "../tests/VXP/VXPdefinitionSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// Half ADT, half ORU with one to three orders of one to four results each.
std::vector<COLstring> makeCorpus(int Count, size_t& Bytes)
{
   std::vector<COLstring> Corpus;
   Bytes = 0;
   for (int i = 0; i < Count; ++i)
   {
      std::string Id = std::to_string(100000 + i);
      std::string Text;
      if (i % 2 == 0)
         Text = "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301123" + std::to_string(i % 10) +
                "||ADT^A01|C" + Id + "|P|2.3\rEVN|A01|202403011230\rPID|1|P" + Id +
                "|7^Smith&J~8^Jones&K|alt|Smith^John^Q||198001021530|M|72.5\rPV1|1|I\r";
      else
      {
         Text = "MSH|^~\\&|LAB|FAC|RCV|RFAC|202403011230||ORU^R01|C" + Id + "|P|2.3\rPID|1|P" +
                Id + "\r";
         for (int Order = 0; Order <= i % 3; ++Order)
         {
            Text += "OBR|" + std::to_string(Order + 1) + "|||GLU^Glucose^L\r";
            for (int Result = 0; Result <= (i + Order) % 4; ++Result)
               Text += "OBX|" + std::to_string(Result + 1) + "|NM|GLU^Glucose||" +
                       std::to_string(4 + Result) + ".5|mmol/l\r";
            Text += "NTE|1||checked\r";
         }
      }
      Bytes += Text.size();
      Corpus.push_back(COLstring(std::string_view(Text)));
   }
   return Corpus;
}

void parseCorpus(benchmark::State& State, unsigned Version, bool Reject)
{
   VXPtestDefinition Definition;
   Definition.Engine.config().setParserVersion(Version);
   Definition.Engine.setRejectBadSegmentGrammarFlag(Reject);
   // The corpus repeats PID-3.
   Definition.PID->setFieldMaxRepeats(2, 0xFFFFFFFF);
   VXJparseState ParseState(Definition.Engine);
   size_t Bytes = 0;
   const std::vector<COLstring> Corpus = makeCorpus(1000, Bytes);
   for (auto _ : State)
      for (const COLstring& Message : Corpus)
      {
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         uint64_t Index = 0;
         VXJparseMessage(ParseState, Message, Index, *pTable);
         benchmark::DoNotOptimize(pTable->countOfRow());
      }
   State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Corpus.size()));
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes));
}

void parseVersion0(benchmark::State& State) { parseCorpus(State, 0, false); }
void parseVersion1(benchmark::State& State) { parseCorpus(State, 1, false); }
void parseVersion2(benchmark::State& State) { parseCorpus(State, 2, false); }
void parseVersion0Strict(benchmark::State& State) { parseCorpus(State, 0, true); }
void parseVersion2Strict(benchmark::State& State) { parseCorpus(State, 2, true); }

void acknowledge(benchmark::State& State)
{
   VXPtestDefinition Definition;
   Definition.Engine.setAckMessageIndex(Definition.Engine.currentConfig(), 2);
   VXJparseState ParseState(Definition.Engine);
   size_t Bytes = 0;
   const std::vector<COLstring> Corpus = makeCorpus(1000, Bytes);
   for (auto _ : State)
      for (const COLstring& Message : Corpus)
         benchmark::DoNotOptimize(VXJautoAck(ParseState, Message.c_str()));
   State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Corpus.size()));
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes));
}
} // namespace

BENCHMARK(parseVersion0)->Unit(benchmark::kMillisecond);
BENCHMARK(parseVersion1)->Unit(benchmark::kMillisecond);
BENCHMARK(parseVersion2)->Unit(benchmark::kMillisecond);
BENCHMARK(parseVersion0Strict)->Unit(benchmark::kMillisecond);
BENCHMARK(parseVersion2Strict)->Unit(benchmark::kMillisecond);
BENCHMARK(acknowledge)->Unit(benchmark::kMillisecond);
