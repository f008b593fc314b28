// The library's main road as a host drives it, through the exported C functions of libvxm.so
// only: the generated corpora (bench/gen_corpus.py: 1,000 mixed ADT, ORU, ORM and SIU messages, and
// 100 large ORU messages) parsed with the sample definition examples/hl7v2-sample.vmd into one
// result table kept for the whole run, every cell of every table and sub-table read back as
// text. One engine per road (and per thread) is created and warmed before it is timed.
//
// Roads, all measured in the same run on the same bytes:
//   split      a plain C++ split on the separators that records every leaf's position
//   v2, v1, v0 _VXMengineParseMessageA with the configuration's parser version set to 2, 1, 0,
//              then every cell read with _VXMtableGetValueAsString
//   v2bare     v2 with the configuration's global scripts emptied: the library's own share
//   simple     _VXMengineSimpleParse into one kept untyped tree, then a walk of every node
//              through the tree exports, reading every leaf's value
// and a large message after an ordinary one and after another large one (ORU messages of the
// sample definition with N OBX segments, about 0.1, 1 and 6 MB, each after an ORU of three OBX
// segments; 6 MB after the same 6 MB), which shows what the library gives back after a large
// message and makes again for the next one:
//   v2-parse, v0-parse   _VXMengineParseMessageA into one kept result table under parser
//              versions 2 and 0, the cells not read (the parse alone); split as above
// Only one large road's table is held at a time: the others are released before it is made.
// and the engine's own cost: the first engine of the process (the interpreter's start), then
// an engine created and released, with and without a load of the sample definition.
// The closing summary gives per road messages/s, MB/s and the share of the split, the messages
// the definition refused, and the heap each road's engine holds and needs per message.
//
//   bench_VXMhostRoadBench [--threads=1,2,4] [--hostile] [Google Benchmark options]
//   --benchmark_filter='^(mixed|oru-large)/'   the generated corpora only
//   --benchmark_filter='^large/'               the large messages only
//
//   --threads  also runs the version-2 road with one engine per thread, and the plain split
//              (what the machine gives the process meanwhile), on 2, 4 ... threads; the summary
//              gives the scaling against one thread, the CPU time per message against one
//              thread's, and how often a thread blocked (waits per 1,000 messages: none when
//              nothing serialises the threads, whatever else loads the machine)
//   --hostile  measures only the heap of the hostile shapes: a field of 1 MB of repeat
//              separators, a message of 100,000 OBX segments, each parsed into a table and
//              translated to table XML and to the configuration's standard XML
//
// Heap figures count every malloc of the process (the library's, the interpreter's and the
// standard library's) on the thread that runs the road, through a malloc of this program that
// hands on to the C library's.
#include "vxm.h"

#include "SGPbenchCorpus.h"
#include "SGPplainSplitter.h"
#include "VXMItableWalk.h"
#include "VXMhostHeapCount.h"
#include "VXMhostOruMessages.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
// --- Calls into the library ---------------------------------------------------------------------

std::string errorText(VXMhandle Error) { return VXMIerrorText(Error); }

void check(VXMhandle Error, const char* What) { VXMIcheck(Error, What); }

std::string sampleDefinition()
{
   if (const char* Named = std::getenv("VXM_SAMPLE_DEFINITION"))
      return Named;
   return VXM_SOURCE_DIR "/examples/hl7v2-sample.vmd";
}

// What one pass over a corpus saw: a checksum that every road of a corpus should roughly agree
// on, and the messages the library refused.
struct PassCount
{
   uint64_t Leaves = 0;
   uint64_t LeafBytes = 0;
   uint64_t Refused = 0;
   std::string FirstRefusal;
};

// Every cell of a table and of its sub-tables, as text, through the table exports.
void readTable(VXMhandle Table, PassCount& Count)
{
   VXMItableWalk(Table, [&](const char* Value) {
      ++Count.Leaves;
      Count.LeafBytes += std::strlen(Value);
   });
}

void walkNode(VXMhandle Node, PassCount& Count);

// A node and its repeats (repeat 0 is the node itself).
void walkRepeats(VXMhandle Node, PassCount& Count)
{
   uint64_t Repeats = 0;
   check(_VXMuntypedMessageTreeCountOfRepeat(Node, &Repeats), "count of repeats");
   walkNode(Node, Count);
   for (uint64_t Repeat = 1; Repeat < Repeats; ++Repeat)
   {
      VXMhandle Repeated = nullptr;
      check(_VXMuntypedMessageTreeGetRepeatedNode(Node, Repeat, &Repeated), "repeat");
      walkNode(Repeated, Count);
   }
}

// A leaf's value, or every sub-node with its repeats.
void walkNode(VXMhandle Node, PassCount& Count)
{
   uint64_t SubNodes = 0;
   check(_VXMuntypedMessageTreeCountOfSubNode(Node, &SubNodes), "count of sub-nodes");
   if (SubNodes == 0)
   {
      // A null leaf has no value to read.
      uint16_t IsNull = 0;
      check(_VXMuntypedMessageTreeIsNull(Node, &IsNull), "null test");
      ++Count.Leaves;
      if (IsNull)
         return;
      const char* Value = nullptr;
      check(_VXMuntypedMessageTreeGetValue(Node, &Value), "value");
      Count.LeafBytes += std::strlen(Value);
      return;
   }
   for (uint64_t Index = 0; Index < SubNodes; ++Index)
   {
      VXMhandle Sub = nullptr;
      check(_VXMuntypedMessageTreeSubNode(Node, Index, 0, &Sub), "sub-node");
      walkRepeats(Sub, Count);
   }
}

// --- Roads --------------------------------------------------------------------------------------

enum class RoadKind
{
   Split,
   Parse,
   SimpleParse
};

// One road's kept state on one thread: the engine, the result table or tree, the split's
// vector. Made once, before the first timed loop, and reused by every later run.
class Road
{
public:
   Road(RoadKind Kind, uint32_t ParserVersion, bool WithoutScripts = false,
        bool ReadBack = true)
      : Kind(Kind), ReadBack(ReadBack)
   {
      if (Kind == RoadKind::Split)
         return;
      check(_VXMengineCreate(&Engine), "create engine");
      check(_VXMengineAddRef(Engine), "own engine");
      check(_VXMengineLoad(Engine, sampleDefinition().c_str()), "load the sample definition");
      VXMhandle Config = nullptr;
      check(_VXMengineConfig(Engine, &Config), "configuration");
      check(_VXMconfigSetParserVersion(Config, ParserVersion), "parser version");
      if (WithoutScripts)
      {
         check(_VXMconfigSetMainFunction(Config, ""), "inbound script");
         check(_VXMconfigSetParseCompleteFunction(Config, ""), "parse-complete script");
         check(_VXMconfigSetPostProcessFunction(Config, ""), "post-process script");
      }
      if (Kind == RoadKind::Parse)
      {
         check(_VXMtableCreate(&Table), "create table");
         check(_VXMtableAddRef(Table), "own table");
      }
      else
      {
         check(_VXMuntypedMessageTreeCreate(&Tree), "create tree");
         check(_VXMuntypedMessageTreeAddRef(Tree), "own tree");
      }
   }
   ~Road()
   {
      if (Table)
         _VXMtableRelease(Table);
      if (Tree)
         _VXMuntypedMessageTreeRelease(Tree);
      if (Engine)
         _VXMengineRelease(Engine);
   }
   Road(const Road&) = delete;
   Road& operator=(const Road&) = delete;

   VXMhandle engine() const { return Engine; }
   VXMhandle table() const { return Table; }

   void run(const std::string& Message, PassCount& Count)
   {
      uint64_t Index = 0;
      VXMhandle Error = nullptr;
      switch (Kind)
      {
      case RoadKind::Split:
         Count.Leaves += Splitter.split(Message);
         return;
      case RoadKind::Parse:
         Error = _VXMengineParseMessageA(Engine, Message.c_str(), &Index, Table);
         if (Error == nullptr && ReadBack)
            readTable(Table, Count);
         break;
      case RoadKind::SimpleParse:
         Error = _VXMengineSimpleParse(Engine, Message.c_str(), Tree, &Index);
         if (Error == nullptr)
            walkRepeats(Tree, Count);
         break;
      }
      if (Error != nullptr)
      {
         if (Count.Refused++ == 0)
            Count.FirstRefusal = errorText(Error);
         else
            _VXMerrorRelease(Error);
      }
   }

private:
   RoadKind Kind;
   // Every cell of the table read after the parse.
   bool ReadBack;
   VXMhandle Engine = nullptr;
   VXMhandle Table = nullptr;
   VXMhandle Tree = nullptr;
   SGPplainSplitter Splitter;
};

struct RoadSpec
{
   const char* Name;
   const char* Title;
   RoadKind Kind;
   uint32_t ParserVersion;
   // The configuration's global inbound, parse-complete and post-process scripts emptied.
   bool WithoutScripts = false;
   // Every cell of the table read after the parse.
   bool ReadBack = true;
};

const RoadSpec Roads[] = {
   {"split", "plain split recording every leaf", RoadKind::Split, 0},
   {"v2", "parser version 2 -> tables -> every cell read", RoadKind::Parse, 2},
   {"v2bare", "the same without the definition's global scripts", RoadKind::Parse, 2, true},
   {"v1", "parser version 1 -> tables -> every cell read", RoadKind::Parse, 1},
   {"v0", "parser version 0 -> tables -> every cell read", RoadKind::Parse, 0},
   {"simple", "simple parse (untyped tree) -> every node walked", RoadKind::SimpleParse, 0},
   {"v2-parse", "parser version 2 -> table (the parse alone)", RoadKind::Parse, 2, false, false},
   {"v0-parse", "parser version 0 -> table (the parse alone)", RoadKind::Parse, 0, false, false},
};

const RoadSpec& roadNamed(const std::string& Name)
{
   for (const RoadSpec& Spec : Roads)
      if (Name == Spec.Name)
         return Spec;
   throw std::logic_error("no road named " + Name);
}

struct CorpusSpec
{
   const char* Name;
   // The generator's arguments, or what the corpus is when the benchmark makes it.
   std::string Arguments;
   SGPbenchCorpus Messages;
   std::vector<std::string> RoadNames;
   // The roads of the large messages: only one of them holds its table at a time.
   bool Large = false;
};

// --- Large messages -----------------------------------------------------------------------------

// An ORU of about Megabytes of text.
std::string oruOfSize(double Megabytes)
{
   return VXMbench::oruWithObservations(VXMbench::observationsFor(Megabytes));
}

// The large-message corpora: a pass is the ordinary ORU and then the large one, or the large one
// alone (so that each comes after the one of the pass before).
CorpusSpec largeCorpus(const char* Name, double Megabytes, bool AfterLarge)
{
   CorpusSpec Corpus{Name, "", {}, {"split", "v2-parse", "v0-parse"}, true};
   char Text[160];
   std::snprintf(Text, sizeof Text, "an ORU of %.1f MB after %s", Megabytes,
                 AfterLarge ? "the same" : "an ORU of three OBX segments");
   Corpus.Arguments = Text;
   if (!AfterLarge)
      Corpus.Messages.Messages.push_back(VXMbench::oruWithObservations(3));
   Corpus.Messages.Messages.push_back(oruOfSize(Megabytes));
   for (const std::string& Message : Corpus.Messages.Messages)
      Corpus.Messages.Bytes += Message.size();
   return Corpus;
}

// What the first warm pass of a road found, and its heap figures (thread 0 of the first run).
struct RoadFindings
{
   PassCount Count;
   long long EngineBytes = 0;   // heap held by the loaded engine, before any message
   long long KeptBytes = 0;     // heap held after one pass over the corpus, beyond EngineBytes
   double PeakRatioMean = 0;    // sum of per-message peaks / sum of message sizes
   double PeakRatioMax = 0;     // the worst message's peak / its size
   long long PeakBytesMax = 0;  // the worst per-message peak in bytes
};

std::mutex StateMutex;
// Kept roads by "corpus/road" and thread index; the findings by "corpus/road".
std::map<std::string, std::vector<std::unique_ptr<Road>>> KeptRoads;
std::map<std::string, RoadFindings> Findings;
// The keys of the large messages' roads.
std::set<std::string> LargeRoads;

// The road of this name and thread, made, warmed and measured on first use.
Road& keptRoad(const std::string& Key, const RoadSpec& Spec, const CorpusSpec& CorpusOf,
               int Thread)
{
   const SGPbenchCorpus& Corpus = CorpusOf.Messages;
   {
      std::lock_guard<std::mutex> Lock(StateMutex);
      // A large message's table holds hundreds of MB: the other large roads' are let go first.
      if (CorpusOf.Large)
         for (auto& Other : KeptRoads)
            if (Other.first != Key && LargeRoads.count(Other.first))
               Other.second.clear();
      std::vector<std::unique_ptr<Road>>& Kept = KeptRoads[Key];
      if (Kept.size() <= size_t(Thread))
         Kept.resize(size_t(Thread) + 1);
      if (Kept[size_t(Thread)])
         return *Kept[size_t(Thread)];
   }
   const bool Measure = Thread == 0;
   std::unique_ptr<HeapWatch> Watch;
   if (Measure)
      Watch = std::make_unique<HeapWatch>();
   auto Made =
      std::make_unique<Road>(Spec.Kind, Spec.ParserVersion, Spec.WithoutScripts, Spec.ReadBack);
   RoadFindings Found;
   if (Measure)
      Found.EngineBytes = Watch->held();
   // The warm pass: every kept object exists before the timed loop.
   for (const std::string& Message : Corpus.Messages)
      Made->run(Message, Found.Count);
   if (Measure)
   {
      Found.KeptBytes = Watch->held() - Found.EngineBytes;
      double PeakSum = 0;
      for (const std::string& Message : Corpus.Messages)
      {
         PassCount Ignored;
         const long long Peak = Watch->peakOf([&] { Made->run(Message, Ignored); });
         PeakSum += double(Peak);
         Found.PeakBytesMax = std::max(Found.PeakBytesMax, Peak);
         Found.PeakRatioMax = std::max(Found.PeakRatioMax, double(Peak) / double(Message.size()));
      }
      Found.PeakRatioMean = Corpus.Bytes ? PeakSum / double(Corpus.Bytes) : 0;
   }
   Watch.reset();
   std::lock_guard<std::mutex> Lock(StateMutex);
   if (Measure)
      Findings[Key] = Found;
   KeptRoads[Key][size_t(Thread)] = std::move(Made);
   return *KeptRoads[Key][size_t(Thread)];
}

// How often the calling thread has blocked so far (voluntary context switches): a lock that
// serialises threads makes them wait, while a busy machine only preempts them.
long threadWaits()
{
   rusage Usage{};
   getrusage(RUSAGE_THREAD, &Usage);
   return Usage.ru_nvcsw;
}

// Waits per 1,000 messages, averaged over the threads of the run.
void countWaits(benchmark::State& State, long Waits, int64_t Messages)
{
   State.counters["waits"] = benchmark::Counter(
      Messages > 0 ? 1000.0 * double(Waits) / double(Messages) : 0.0,
      benchmark::Counter::kAvgThreads);
}

void runRoad(benchmark::State& State, const std::string& Key, const RoadSpec& Spec,
             const CorpusSpec& CorpusOf)
{
   const SGPbenchCorpus& Corpus = CorpusOf.Messages;
   Road* pRoad = nullptr;
   try
   {
      pRoad = &keptRoad(Key, Spec, CorpusOf, State.thread_index());
   }
   catch (const std::exception& Failure)
   {
      static std::string Why;
      Why = Failure.what();
      State.SkipWithError(Why.c_str());
      return;
   }
   PassCount Count;
   const long WaitsBefore = threadWaits();
   for (auto _ : State)
   {
      for (const std::string& Message : Corpus.Messages)
         pRoad->run(Message, Count);
      benchmark::DoNotOptimize(Count.Leaves);
   }
   const int64_t Messages = int64_t(State.iterations()) * int64_t(Corpus.Messages.size());
   State.SetItemsProcessed(Messages);
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Corpus.Bytes));
   countWaits(State, threadWaits() - WaitsBefore, Messages);
}

// --- Engine creation ----------------------------------------------------------------------------

// One engine built, optionally loaded with the sample definition, and released; the first
// reference is what builds the engine behind the handle.
void cycleEngine(bool Load)
{
   VXMhandle Engine = nullptr;
   check(_VXMengineCreate(&Engine), "create engine");
   check(_VXMengineAddRef(Engine), "own engine");
   if (Load)
      check(_VXMengineLoad(Engine, sampleDefinition().c_str()), "load the sample definition");
   check(_VXMengineRelease(Engine), "release engine");
}

// The first engine of the process starts the interpreter; timed once, before anything else.
double FirstEngineMilliseconds = 0;

void timeFirstEngine()
{
   const auto Start = std::chrono::steady_clock::now();
   cycleEngine(false);
   FirstEngineMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

void runEngineCycle(benchmark::State& State, bool Load)
{
   try
   {
      for (auto _ : State)
         cycleEngine(Load);
   }
   catch (const std::exception& Failure)
   {
      static std::string Why;
      Why = Failure.what();
      State.SkipWithError(Why.c_str());
   }
}

// --- The summary --------------------------------------------------------------------------------

struct Measured
{
   double MessagesPerSecond = 0;
   double BytesPerSecond = 0;
   double CpuPerIteration = 0;  // seconds of CPU per iteration of one thread
   double RealPerIteration = 0; // seconds per iteration
   double WaitsPerThousand = 0;
};

// Passes every run to the console and keeps its rates by road name and thread count.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
   void ReportRuns(const std::vector<Run>& Runs) override
   {
      ConsoleReporter::ReportRuns(Runs);
      for (const Run& One : Runs)
      {
         if (One.error_occurred || One.run_type != Run::RT_Iteration)
            continue;
         Measured& Rates = Results[{One.run_name.function_name, int(One.threads)}];
         auto Rate = [&](const char* Name) {
            auto Found = One.counters.find(Name);
            return Found == One.counters.end() ? 0.0 : double(Found->second.value);
         };
         Rates.MessagesPerSecond = Rate("items_per_second");
         Rates.BytesPerSecond = Rate("bytes_per_second");
         const double Iterations = One.iterations > 0 ? double(One.iterations) : 1.0;
         Rates.CpuPerIteration = One.cpu_accumulated_time / Iterations;
         Rates.RealPerIteration = One.real_accumulated_time / Iterations;
         Rates.WaitsPerThousand = Rate("waits");
      }
   }
   std::map<std::pair<std::string, int>, Measured> Results;
};

std::string loadAverage()
{
   FILE* File = std::fopen("/proc/loadavg", "r");
   if (!File)
      return "?";
   char Line[128] = {};
   const bool Read = std::fgets(Line, sizeof Line, File) != nullptr;
   std::fclose(File);
   std::string Text = Read ? Line : "?";
   while (!Text.empty() && (Text.back() == '\n' || Text.back() == ' '))
      Text.pop_back();
   return Text;
}

void printLegend()
{
   std::printf("\nleaves: values read in one pass (cells, tree leaves, split pieces); refused: "
               "messages the library answered with an error\n"
               "engine MB: heap of the loaded engine; kept bytes: heap it keeps after one pass; "
               "kept/msgB: that over the largest message\n"
               "peak/B: per message, the most heap held above the level before it, over the "
               "message's size\n");
}

// Threads against one: messages/s (what the machine gave), CPU time per message (what the
// threads cost each other) and blocking waits per 1,000 messages (what serialises them).
void printThreadScaling(const Measured& One, const Measured& Many)
{
   std::printf("  %-52s %11.2fx\n", "   scaling against one thread",
               Many.MessagesPerSecond / One.MessagesPerSecond);
   if (One.CpuPerIteration > 0)
      std::printf("  %-52s %11.2fx\n", "   CPU time per message against one thread",
                  Many.CpuPerIteration / One.CpuPerIteration);
   std::printf("  %-52s %12.2f (one thread %.2f)\n", "   waits per 1,000 messages",
               Many.WaitsPerThousand, One.WaitsPerThousand);
}

// The engine's own cost: the first engine of the process, then one created and released.
void printEngineCycles(const SummaryReporter& Reporter)
{
   std::printf("\nEngine creation\n");
   std::printf("  %-52s %9.2f ms\n", "first engine of the process (interpreter start)",
               FirstEngineMilliseconds);
   const struct
   {
      const char* Name;
      const char* Title;
   } Cycles[] = {{"engine/create-release", "engine created and released"},
                 {"engine/create-load-release", "engine created, sample loaded, released"}};
   for (const auto& Cycle : Cycles)
   {
      auto At = Reporter.Results.find({Cycle.Name, 1});
      if (At != Reporter.Results.end())
         std::printf("  %-52s %9.2f ms\n", Cycle.Title, At->second.RealPerIteration * 1e3);
   }
}

void printSummary(const SummaryReporter& Reporter, const std::vector<CorpusSpec>& Corpora,
                  const std::vector<int>& ThreadCounts)
{
   std::printf("\nHost road summary (%u cores online, load average %s)\n",
               std::thread::hardware_concurrency(), loadAverage().c_str());
   for (const CorpusSpec& Corpus : Corpora)
   {
      std::printf("\n%s corpus (%s%s): %zu messages, %.2f MB\n", Corpus.Name,
                  Corpus.Large ? "" : "bench/gen_corpus.py ", Corpus.Arguments.c_str(),
                  Corpus.Messages.Messages.size(), double(Corpus.Messages.Bytes) / 1e6);
      std::printf("  %-52s %12s %9s %9s\n", "road", "messages/s", "MB/s", "of split");
      auto Found = [&](const std::string& Name, int Threads) -> const Measured* {
         auto At = Reporter.Results.find({Name, Threads});
         return At == Reporter.Results.end() ? nullptr : &At->second;
      };
      const Measured* Split = Found(std::string(Corpus.Name) + "/split", 1);
      auto Line = [&](const std::string& Title, const Measured* Rates) {
         if (!Rates)
            return;
         const double Share =
            Split && Split->MessagesPerSecond > 0 ? Rates->MessagesPerSecond / Split->MessagesPerSecond
                                                  : 0;
         std::printf("  %-52s %12.0f %9.2f %8.2f%%\n", Title.c_str(), Rates->MessagesPerSecond,
                     Rates->BytesPerSecond / 1e6, Share * 100);
      };
      for (const std::string& Road : Corpus.RoadNames)
         Line(roadNamed(Road).Title, Found(std::string(Corpus.Name) + "/" + Road, 1));
      // The split on as many threads shows what the machine gives the process meanwhile.
      for (const char* Road : {"v2", "split"})
      {
         const std::string Name = std::string(Corpus.Name) + "/" + Road;
         const Measured* One = Found(Name, 1);
         for (int Threads : ThreadCounts)
         {
            const Measured* Many = Threads == 1 ? nullptr : Found(Name, Threads);
            if (!Many)
               continue;
            Line(std::string(Road == std::string("v2") ? "parser version 2, one engine per thread, "
                                                        : "plain split, ") +
                    std::to_string(Threads) + " threads",
                 Many);
            if (One && One->MessagesPerSecond > 0)
               printThreadScaling(*One, *Many);
         }
      }

      bool AnyFindings = false;
      for (const std::string& Road : Corpus.RoadNames)
         AnyFindings |= Findings.count(std::string(Corpus.Name) + "/" + Road) > 0;
      if (!AnyFindings)
         continue;
      std::printf("  %-9s %9s %8s %10s %11s %11s %9s %9s %11s\n", "road", "leaves", "refused",
                  "engine MB", "kept bytes", "kept/msgB", "peak/B", "peak/B", "worst peak");
      std::printf("  %-9s %9s %8s %10s %11s %11s %9s %9s %11s\n", "", "(1 pass)", "", "", "",
                  "(largest)", "mean", "max", "bytes");
      size_t Largest = 0;
      for (const std::string& Message : Corpus.Messages.Messages)
         Largest = std::max(Largest, Message.size());
      for (const std::string& Road : Corpus.RoadNames)
      {
         const RoadSpec& Spec = roadNamed(Road);
         auto At = Findings.find(std::string(Corpus.Name) + "/" + Spec.Name);
         if (At == Findings.end())
            continue;
         const RoadFindings& F = At->second;
         std::printf("  %-9s %9" PRIu64 " %8" PRIu64 " %10.2f %11lld %11.2f %9.2f %9.2f %11lld\n",
                     Spec.Name, F.Count.Leaves, F.Count.Refused, double(F.EngineBytes) / 1e6,
                     F.KeptBytes, Largest ? double(F.KeptBytes) / double(Largest) : 0.0,
                     F.PeakRatioMean, F.PeakRatioMax, F.PeakBytesMax);
         if (F.Count.Refused)
            std::printf("  %-9s first refusal: %s\n", "", F.Count.FirstRefusal.c_str());
      }
   }
}

// --- Hostile shapes -----------------------------------------------------------------------------

// The first message of the corpus whose header names this message type.
std::string firstOfType(const SGPbenchCorpus& Corpus, const char* Type)
{
   for (const std::string& Message : Corpus.Messages)
      if (Message.find(Type) != std::string::npos)
         return Message;
   throw std::runtime_error(std::string("no message of type ") + Type + " in the corpus");
}

struct HostileResult
{
   size_t MessageBytes = 0;
   long long PeakBytes = 0;
   std::string Outcome;
};

void printHostile(const char* Title, const HostileResult& Result)
{
   std::printf("  %-58s %10zu %12lld %8.1fx  %s\n", Title, Result.MessageBytes, Result.PeakBytes,
               Result.MessageBytes ? double(Result.PeakBytes) / double(Result.MessageBytes) : 0.0,
               Result.Outcome.c_str());
}

// A message parsed into a table and every cell read, or translated to XML, under the heap
// watch. The engine is loaded first, outside the figure.
enum class HostileRoad
{
   Table,
   TableXml,
   StandardXml
};

HostileResult measureHostile(const std::string& Message, HostileRoad How)
{
   Road Parser(RoadKind::Parse, 2);
   VXMhandle Engine = Parser.engine();
   VXMhandle Table = Parser.table();
   HostileResult Result;
   Result.MessageBytes = Message.size();
   HeapWatch Watch;
   Result.PeakBytes = Watch.peakOf([&] {
      VXMhandle Error = nullptr;
      PassCount Count;
      if (How != HostileRoad::Table)
      {
         const char* Xml = nullptr;
         Error = How == HostileRoad::TableXml
                    ? _VXMengineTranslateMessageToXml(Engine, Message.c_str(), &Xml)
                    : _VXMengineTranslateMessageToHl7StandardXml(Engine, Message.c_str(), &Xml);
         if (!Error)
            Result.Outcome = "XML of " + std::to_string(std::strlen(Xml)) + " bytes";
      }
      else
      {
         uint64_t Index = 0;
         Error = _VXMengineParseMessageA(Engine, Message.c_str(), &Index, Table);
         if (!Error)
         {
            readTable(Table, Count);
            Result.Outcome = std::to_string(Count.Leaves) + " cells read";
         }
      }
      if (Error)
         Result.Outcome = "refused: " + errorText(Error);
   });
   return Result;
}

// Each shape in a process of its own: the model's object pools keep their blocks for the
// thread's later parses, which would hide an earlier shape's objects from a later figure.
void printHostileAlone(const char* Title, const std::string& Message, HostileRoad How)
{
   std::fflush(stdout);
   const pid_t Child = ::fork();
   if (Child < 0)
      throw std::runtime_error("cannot start a process for a hostile shape");
   if (Child == 0)
   {
      int Status = 0;
      try
      {
         printHostile(Title, measureHostile(Message, How));
      }
      catch (const std::exception& Failure)
      {
         std::printf("  %-58s failed: %s\n", Title, Failure.what());
         Status = 1;
      }
      std::fflush(stdout);
      ::_exit(Status);
   }
   int Status = 0;
   if (::waitpid(Child, &Status, 0) != Child)
      throw std::runtime_error("lost the process of a hostile shape");
   // A shape whose process was ended (a crash, the out-of-memory killer) printed no line.
   if (WIFSIGNALED(Status))
      std::printf("  %-58s failed: ended by signal %d\n", Title, WTERMSIG(Status));
}

void runHostile(const CorpusSpec& Mixed)
{
   std::printf("\nHostile shapes, parser version 2 (peak heap above the loaded engine)\n");
   std::printf("  %-58s %10s %12s %9s  %s\n", "shape", "bytes", "peak bytes", "ratio", "outcome");

   // 1 MB of repeat separators in a repeating field of the patient segment.
   std::string Adt = firstOfType(Mixed.Messages, "|ADT^");
   const size_t Pid = Adt.find("\rPID|");
   if (Pid == std::string::npos)
      throw std::runtime_error("no PID segment in the ADT message");
   size_t Field = Pid + 5;
   for (int i = 1; i < 3; ++i) // PID-3, the patient identifier list
      Field = Adt.find('|', Field) + 1;
   Adt.insert(Field, std::string(1000000, '~'));
   printHostileAlone("1 MB of repeat separators in PID-3 -> table, cells read", Adt,
                     HostileRoad::Table);
   printHostileAlone("1 MB of repeat separators in PID-3 -> standard XML", Adt,
                     HostileRoad::StandardXml);

   // 100,000 short OBX segments (60 bytes each) in one result message.
   const std::string Oru = firstOfType(Mixed.Messages, "|ORU^");
   const size_t FirstObx = Oru.find("\rOBX|");
   if (FirstObx == std::string::npos)
      throw std::runtime_error("no OBX segment in the ORU message");
   const std::string Obx = "\rOBX|1|NM|2345-7^Glucose^LN||95|mg/dL|70-99|N|||F|||20240101";
   std::string Many = Oru.substr(0, FirstObx);
   Many.reserve(Many.size() + Obx.size() * 100000 + 2);
   for (int i = 0; i < 100000; ++i)
      Many += Obx;
   Many += "\r";
   printHostileAlone("100,000 OBX segments -> table, cells read", Many, HostileRoad::Table);
   printHostileAlone("100,000 OBX segments -> table XML", Many, HostileRoad::TableXml);
   printHostileAlone("100,000 OBX segments -> standard XML", Many, HostileRoad::StandardXml);
}

void registerEngineCycles()
{
   benchmark::RegisterBenchmark("engine/create-release",
                                [](benchmark::State& State) { runEngineCycle(State, false); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
   benchmark::RegisterBenchmark("engine/create-load-release",
                                [](benchmark::State& State) { runEngineCycle(State, true); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

std::vector<int> parseThreads(const std::string& List)
{
   std::vector<int> Counts;
   size_t Start = 0;
   while (Start <= List.size())
   {
      size_t End = List.find(',', Start);
      if (End == std::string::npos)
         End = List.size();
      const int Count = std::atoi(List.substr(Start, End - Start).c_str());
      if (Count < 1 || Count > 256)
         throw std::runtime_error("--threads takes a list of counts from 1 to 256: " + List);
      Counts.push_back(Count);
      Start = End + 1;
   }
   return Counts;
}
} // namespace

int main(int argc, char** argv)
{
   try
   {
      benchmark::Initialize(&argc, argv);
      std::vector<int> ThreadCounts{1};
      bool Hostile = false;
      for (int i = 1; i < argc; ++i)
      {
         const std::string Option = argv[i];
         if (Option.rfind("--threads=", 0) == 0)
            ThreadCounts = parseThreads(Option.substr(10));
         else if (Option == "--hostile")
            Hostile = true;
         else
         {
            std::fprintf(stderr,
                         "usage: %s [--threads=1,2,4] [--hostile] [Google Benchmark options]\n",
                         argv[0]);
            return 2;
         }
      }

      std::vector<CorpusSpec> Corpora;
      const std::vector<std::string> CorpusRoads = {"split", "v2", "v2bare", "v1", "v0", "simple"};
      Corpora.push_back({"mixed", "--count 1000 --kind mixed --seed 1", {}, CorpusRoads});
      Corpora.push_back(
          {"oru-large", "--count 100 --kind oru --size large --seed 1", {}, CorpusRoads});
      for (CorpusSpec& Corpus : Corpora)
         Corpus.Messages = SGPbenchCorpus::generate(Corpus.Arguments);
      if (!Hostile)
      {
         Corpora.push_back(largeCorpus("large/0.1MB-after-small", 0.1, false));
         Corpora.push_back(largeCorpus("large/1MB-after-small", 1, false));
         Corpora.push_back(largeCorpus("large/6MB-after-small", 6, false));
         Corpora.push_back(largeCorpus("large/6MB-after-6MB", 6, true));
      }

      if (Hostile)
      {
         runHostile(Corpora[0]);
         return 0;
      }
      timeFirstEngine();

      for (const CorpusSpec& Corpus : Corpora)
      {
         for (const std::string& Road : Corpus.RoadNames)
         {
            const RoadSpec& Spec = roadNamed(Road);
            const std::string Key = std::string(Corpus.Name) + "/" + Spec.Name;
            const CorpusSpec* pCorpus = &Corpus;
            const RoadSpec* pSpec = &Spec;
            if (Corpus.Large)
               LargeRoads.insert(Key);
            benchmark::internal::Benchmark* pBench = benchmark::RegisterBenchmark(
               Key.c_str(), [Key, pSpec, pCorpus](benchmark::State& State) {
                  runRoad(State, Key, *pSpec, *pCorpus);
               });
            pBench->Unit(benchmark::kMillisecond)->UseRealTime();
            if (!Corpus.Large && (Spec.Kind == RoadKind::Split || Road == "v2"))
               for (int Threads : ThreadCounts)
                  pBench->Threads(Threads);
         }
      }
      registerEngineCycles();
      SummaryReporter Reporter;
      benchmark::RunSpecifiedBenchmarks(&Reporter);
      printSummary(Reporter, Corpora, ThreadCounts);
      printEngineCycles(Reporter);
      printLegend();
      KeptRoads.clear();
      benchmark::Shutdown();
      return 0;
   }
   catch (const std::exception& Failure)
   {
      std::fprintf(stderr, "bench_VXMhostRoadBench: %s\n", Failure.what());
      return 1;
   }
}
