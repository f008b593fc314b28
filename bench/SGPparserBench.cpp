// Raw parse of parser version 2 into the string-pool model, next to a plain split of the same
// bytes on the same separators, over a generated corpus of mixed ADT, ORU, ORM and SIU messages
// and over large ORU messages. The corpus comes from the project's generator (bench/gen_corpus.py),
// run once into a temporary directory; the parser takes its header name, delimiters and mode from
// the sample definition's configuration.
#include "SGPbenchDefinition.h"
#include "SGPplainSplitter.h"

#include "../src/SGC/SGCsettings.h"

#include "../src/COL/COLobjectPool.h"
#include "../src/SGM/SGMsegment.h"
#include "../src/SGP/SGPparser.h"
#include "../src/SGP/SGPparserOptions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
void runPlainSplit(benchmark::State& State, const SGPbenchCorpus& Corpus)
{
   SGPplainSplitter Splitter;
   size_t Count = 0;
   for (auto _ : State)
   {
      for (const std::string& Message : Corpus.Messages)
         Count += Splitter.split(Message);
      benchmark::DoNotOptimize(Count);
   }
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Corpus.Bytes));
   State.SetItemsProcessed(int64_t(State.iterations()) * int64_t(Corpus.Messages.size()));
}

// What the model keeps per message: each message parsed into a new list, the bytes of model
// objects that list then holds, next to the message's size.
void countModelBytes(benchmark::State& State, const SGPbenchCorpus& Corpus,
                     const SGPparserOptions& Options)
{
   SGPparser Parser;
   SGMdelimiters Delimiters;
   long long Total = 0;
   double WorstRatio = 0;
   for (const std::string& Message : Corpus.Messages)
   {
      SGMsegmentList List;
      const long long Before = COLobjectBytesInUse();
      Parser.parse(Message.data(), uint32_t(Message.size()), List, Delimiters, Options);
      const long long Kept = COLobjectBytesInUse() - Before;
      Total += Kept;
      WorstRatio = std::max(WorstRatio, double(Kept) / double(Message.size()));
   }
   State.counters["model_B_per_msg"] = double(Total) / double(Corpus.Messages.size());
   State.counters["model_per_text"] = double(Total) / double(Corpus.Bytes);
   State.counters["model_per_text_max"] = WorstRatio;
}

void runRawParse(benchmark::State& State, const SGPbenchCorpus& Corpus)
{
   SGPparser Parser;
   SGPparserOptions Options;
   SGCsetParserOptions(SGPbenchDefinition().config(), Options);
   SGMsegmentList List;
   SGMdelimiters Delimiters;
   // Warm: the kept objects of the segment list exist before the measured loop.
   for (const std::string& Message : Corpus.Messages)
      Parser.parse(Message.data(), uint32_t(Message.size()), List, Delimiters, Options);
   for (auto _ : State)
   {
      for (const std::string& Message : Corpus.Messages)
      {
         const uint32_t Code = Parser.parse(Message.data(), uint32_t(Message.size()), List,
                                            Delimiters, Options);
         if (Code != 0)
         {
            State.SkipWithError("raw parse failed");
            return;
         }
      }
      benchmark::DoNotOptimize(List.countOfSegment());
   }
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Corpus.Bytes));
   State.SetItemsProcessed(int64_t(State.iterations()) * int64_t(Corpus.Messages.size()));
   countModelBytes(State, Corpus, Options);
}
} // namespace

static void BM_PlainSplit_Mixed(benchmark::State& State)
{
   runPlainSplit(State, SGPbenchCorpus::mixed());
}
static void BM_RawParse_Mixed(benchmark::State& State)
{
   runRawParse(State, SGPbenchCorpus::mixed());
}
static void BM_PlainSplit_LargeOru(benchmark::State& State)
{
   runPlainSplit(State, SGPbenchCorpus::largeOru());
}
static void BM_RawParse_LargeOru(benchmark::State& State)
{
   runRawParse(State, SGPbenchCorpus::largeOru());
}
BENCHMARK(BM_PlainSplit_Mixed);
BENCHMARK(BM_RawParse_Mixed);
BENCHMARK(BM_PlainSplit_LargeOru);
BENCHMARK(BM_RawParse_LargeOru);

// One small message over and over: the kept objects stay in the cache.
static void BM_RawParse_OneMessage(benchmark::State& State)
{
   SGPbenchCorpus One;
   One.Messages.push_back(SGPbenchCorpus::mixed().Messages[0]);
   One.Bytes = One.Messages[0].size();
   runRawParse(State, One);
}
static void BM_PlainSplit_OneMessage(benchmark::State& State)
{
   SGPbenchCorpus One;
   One.Messages.push_back(SGPbenchCorpus::mixed().Messages[0]);
   One.Bytes = One.Messages[0].size();
   runPlainSplit(State, One);
}
BENCHMARK(BM_PlainSplit_OneMessage);
BENCHMARK(BM_RawParse_OneMessage);
