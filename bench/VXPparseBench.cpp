// Parsing a generated corpus of ADT and ORU messages into result tables with parser versions 0
// and 1, next to a plain split of the same bytes on the separators (the floor any parser of
// this text pays). Messages per second are the items, MB/s the bytes.
#include "../src/COL/COLref.h"
#include "../src/VXM/VXMconfig.h"
#include "../src/VXM/VXMtableInternal.h"
#include "../src/VXP/VXPmessage.h"
#include "../src/VXP/VXPparseContext.h"
#include "../tests/VXP/VXPdefinitionSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
void segmentText(COLstring& Text, VXPparser&, VXMuntypedMessageTree&)
{
   Text.clear();
}

void checkSegment(VXPparser&, VXMuntypedMessageTree&, VXMsegmentGrammar&, const COLstring&) {}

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

void parseCorpus(benchmark::State& State, unsigned Version)
{
   VXPtestDefinition Definition;
   Definition.Engine.config().setParserVersion(Version);
   VXPparseContext Context(&Definition.Engine);
   size_t Bytes = 0;
   const std::vector<COLstring> Corpus = makeCorpus(1000, Bytes);
   for (auto _ : State)
      for (const COLstring& Message : Corpus)
      {
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         uint64_t Index = 0;
         VXPparseMessage(Context, Message, Index, *pTable, segmentText, checkSegment);
         benchmark::DoNotOptimize(pTable->countOfRow());
      }
   State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Corpus.size()));
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes));
}

void parseVersion0(benchmark::State& State)
{
   parseCorpus(State, 0);
}

void parseVersion1(benchmark::State& State)
{
   parseCorpus(State, 1);
}

// The same bytes cut at every separator into a reused list of token offsets.
void plainSplit(benchmark::State& State)
{
   size_t Bytes = 0;
   const std::vector<COLstring> Corpus = makeCorpus(1000, Bytes);
   std::vector<std::pair<unsigned, unsigned>> Tokens;
   for (auto _ : State)
      for (const COLstring& Message : Corpus)
      {
         Tokens.clear();
         const char* pText = Message.c_str();
         unsigned Start = 0;
         for (unsigned i = 0, n = static_cast<unsigned>(Message.size()); i < n; ++i)
         {
            char C = pText[i];
            if (C == '\r' || C == '|' || C == '^' || C == '~' || C == '&')
            {
               Tokens.emplace_back(Start, i);
               Start = i + 1;
            }
         }
         benchmark::DoNotOptimize(Tokens.data());
      }
   State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Corpus.size()));
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes));
}
} // namespace

BENCHMARK(parseVersion0)->Unit(benchmark::kMillisecond);
BENCHMARK(parseVersion1)->Unit(benchmark::kMillisecond);
BENCHMARK(plainSplit)->Unit(benchmark::kMillisecond);
