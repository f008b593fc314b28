// Parser version 2 end to end without scripts: raw parse, identification, grammar-driven parse,
// segment field checks and escape check, mapping into result tables - over the generated mixed
// ADT, ORU, ORM and SIU corpus and over large ORU messages, next to a plain split of the same
// bytes measured in the same run. The messages are identified, placed and mapped by the sample
// definition examples/hl7v2-sample.vmd, loaded from the file. After the timed loop one pass
// counts every allocation, so the run also reports the peak bytes one message holds at a time
// and that peak divided by the message size.
#include "SGPbenchDefinition.h"
#include "SGPplainSplitter.h"

#include "../src/COL/COLostream.h"
#include "../src/COL/COLref.h"
#include "../src/SCC/SCCescaper.h"
#include "../src/SGC/SGCcheckField.h"
#include "../src/SGC/SGCidentify.h"
#include "../src/SGC/SGCmap.h"
#include "../src/SGC/SGCparseContext.h"
#include "../src/SGC/SGCsettings.h"
#include "../src/SGM/SGMsegment.h"
#include "../src/SGM/SGMstringPool.h"
#include "../src/SGP/SGPparser.h"
#include "../src/SGP/SGPparserOptions.h"
#include "../src/VXM/VXMconfig.h"
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXM/VXMmessageDefinitionInternal.h"
#include "../src/VXM/VXMmessageGrammar.h"
#include "../src/VXM/VXMsegmentGrammar.h"
#include "../src/VXM/VXMtableInternal.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// --- Allocation counting ------------------------------------------------------------------------

namespace
{
// Counting is on only in the pass that measures peaks, outside the timed loop: the counters'
// locked updates would otherwise weigh on the timing of every allocation.
std::atomic<bool> Counting(false);
std::atomic<long long> LiveBytes(0);
std::atomic<long long> PeakBytes(0);
const size_t Uncounted = ~size_t(0);

void* countedAllocate(size_t Size)
{
   void* p = std::malloc(Size + 16);
   if (!p)
      throw std::bad_alloc();
   if (!Counting.load(std::memory_order_relaxed))
   {
      *static_cast<size_t*>(p) = Uncounted;
      return static_cast<char*>(p) + 16;
   }
   *static_cast<size_t*>(p) = Size;
   const long long Now = LiveBytes.fetch_add(static_cast<long long>(Size)) + Size;
   long long Peak = PeakBytes.load();
   while (Now > Peak && !PeakBytes.compare_exchange_weak(Peak, Now))
   {
   }
   return static_cast<char*>(p) + 16;
}

void countedFree(void* p)
{
   if (!p)
      return;
   char* Block = static_cast<char*>(p) - 16;
   const size_t Size = *reinterpret_cast<size_t*>(Block);
   if (Size != Uncounted)
      LiveBytes.fetch_sub(static_cast<long long>(Size));
   std::free(Block);
}
} // namespace

void* operator new(size_t Size) { return countedAllocate(Size); }
void* operator new[](size_t Size) { return countedAllocate(Size); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, size_t) noexcept { countedFree(p); }
void operator delete[](void* p, size_t) noexcept { countedFree(p); }

namespace
{
// One message through every step of parser version 2 except scripts. Returns false when the
// message fails.
struct Pipeline
{
   Pipeline() : Escaper(SGPbenchDefinition().config())
   {
      VXMconfig& Config = SGPbenchDefinition().config();
      SGCsetParserOptions(Config, Options);
      SGCsetDelimiters(Config, Delimiters);
      SGCsetEscaper(Config, Delimiters, Escaper);
   }

   bool run(const std::string& Message)
   {
      Failure = "";
      VXMengineInternal& Engine = SGPbenchDefinition();
      if (Parser.parse(Message.data(), uint32_t(Message.size()), List, Delimiters, Options) != 0)
         return fail("raw parse");
      const uint32_t Index = SGCmatchMessage(List, Engine, Escaper);
      if (Index >= Engine.countOfMessage())
         return fail("identification");
      SGCparseContext Context;
      COLref<SGMstringPool> Pool(new SGMstringPool);
      if (!SGCparse(Context, Engine.message(Index)->messageGrammar(), List))
         return fail("grammar");
      SGCerrorList Errors;
      SGCuncheckedTypes Unchecked;
      for (SGCparsed* p = Context.root(); p; p = SGCparsedNext(p))
      {
         SGCparsedSegment* pSegment = p->segment();
         if (!pSegment)
            continue;
         const VXMsegmentGrammar& Grammar = *pSegment->rule()->segment();
         SGCcheckSegment(*pSegment->messageSegment(), pSegment->messageSegmentIndex(), Grammar,
                         Errors, &Unchecked);
         SGCcheckEscapes(Escaper, pSegment->messageSegmentIndex() == 0, Options.hl7Mode(),
                         *pSegment->messageSegment(), pSegment->messageSegmentIndex(), Grammar,
                         Pool.get(), Errors, true);
         if (Errors.size() > 0)
         {
            COLstring Text;
            {
               COLostream Stream(Text);
               Errors[0]->describe(*pSegment->messageSegment(), Stream);
            }
            return fail(Text.c_str());
         }
      }
      // The result table is kept from message to message, as a host parsing into one table.
      SGCmap(Context.root(), *Table);
      return Table->countOfRow() == 1;
   }

   bool fail(const std::string& Why)
   {
      Failure = Why;
      return false;
   }

   std::string Failure;
   SGPparser Parser;
   SGPparserOptions Options;
   SGMdelimiters Delimiters;
   SCCescaper Escaper;
   SGMsegmentList List;
   COLref<VXMtableInternal> Table = new VXMtableInternal;
};

void runPipeline(benchmark::State& State, const SGPbenchCorpus& Corpus)
{
   Pipeline Steps;
   // Warm: the kept objects of the segment list exist before the measured loop.
   for (const std::string& Message : Corpus.Messages)
   {
      if (!Steps.run(Message))
      {
         static std::string Why;
         Why = "a corpus message failed: " + Steps.Failure + " in " + Message.substr(0, 200);
         State.SkipWithError(Why.c_str());
         return;
      }
   }
   for (auto _ : State)
   {
      for (const std::string& Message : Corpus.Messages)
         Steps.run(Message);
   }
   // The peak bytes each message holds, in one counted pass after the timed loop.
   long long WorstPeak = 0;
   double WorstRatio = 0;
   double PeakSum = 0, ByteSum = 0;
   Counting.store(true);
   for (const std::string& Message : Corpus.Messages)
   {
      const long long Before = LiveBytes.load();
      PeakBytes.store(Before);
      Steps.run(Message);
      const long long Peak = PeakBytes.load() - Before;
      if (Peak > WorstPeak)
         WorstPeak = Peak;
      const double Ratio = double(Peak) / double(Message.size());
      if (Ratio > WorstRatio)
         WorstRatio = Ratio;
      PeakSum += double(Peak);
      ByteSum += double(Message.size());
   }
   Counting.store(false);
   State.counters["peak_per_msg_byte_mean"] = ByteSum > 0 ? PeakSum / ByteSum : 0;
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Corpus.Bytes));
   State.SetItemsProcessed(int64_t(State.iterations()) * int64_t(Corpus.Messages.size()));
   State.counters["peak_bytes_max"] = double(WorstPeak);
   State.counters["peak_per_msg_byte_max"] = WorstRatio;
}

void runRawOnly(benchmark::State& State, const SGPbenchCorpus& Corpus)
{
   Pipeline Steps;
   double WorstRatio = 0;
   for (const std::string& Message : Corpus.Messages)
      Steps.Parser.parse(Message.data(), uint32_t(Message.size()), Steps.List, Steps.Delimiters,
                         Steps.Options);
   for (auto _ : State)
   {
      for (const std::string& Message : Corpus.Messages)
         Steps.Parser.parse(Message.data(), uint32_t(Message.size()), Steps.List,
                            Steps.Delimiters, Steps.Options);
   }
   Counting.store(true);
   for (const std::string& Message : Corpus.Messages)
   {
      const long long Before = LiveBytes.load();
      PeakBytes.store(Before);
      Steps.Parser.parse(Message.data(), uint32_t(Message.size()), Steps.List, Steps.Delimiters,
                         Steps.Options);
      const double Ratio = double(PeakBytes.load() - Before) / double(Message.size());
      if (Ratio > WorstRatio)
         WorstRatio = Ratio;
   }
   Counting.store(false);
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Corpus.Bytes));
   State.counters["peak_per_msg_byte_max"] = WorstRatio;
}

void runSplit(benchmark::State& State, const SGPbenchCorpus& Corpus)
{
   SGPplainSplitter Splitter;
   for (auto _ : State)
   {
      for (const std::string& Message : Corpus.Messages)
         benchmark::DoNotOptimize(Splitter.split(Message));
   }
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Corpus.Bytes));
}
} // namespace

static void BM_Split_Mixed(benchmark::State& State) { runSplit(State, SGPbenchCorpus::mixed()); }
static void BM_Raw_Mixed(benchmark::State& State) { runRawOnly(State, SGPbenchCorpus::mixed()); }
static void BM_Pipeline_Mixed(benchmark::State& State)
{
   runPipeline(State, SGPbenchCorpus::mixed());
}
static void BM_Split_LargeOru(benchmark::State& State)
{
   runSplit(State, SGPbenchCorpus::largeOru());
}
static void BM_Raw_LargeOru(benchmark::State& State)
{
   runRawOnly(State, SGPbenchCorpus::largeOru());
}
static void BM_Pipeline_LargeOru(benchmark::State& State)
{
   runPipeline(State, SGPbenchCorpus::largeOru());
}
BENCHMARK(BM_Split_Mixed);
BENCHMARK(BM_Raw_Mixed);
BENCHMARK(BM_Pipeline_Mixed);
BENCHMARK(BM_Split_LargeOru);
BENCHMARK(BM_Raw_LargeOru);
BENCHMARK(BM_Pipeline_LargeOru);
