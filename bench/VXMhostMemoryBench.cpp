// What a large message costs a host in memory, and what stays once it is gone, through the
// exported C functions of libvxm.so only. For ORU messages of the sample definition of about
// 1, 6 and 50 MB (N OBX segments), on each road
//   table/v2, table/v1, table/v0   _VXMengineParseMessageA into one kept result table under
//                                  parser versions 2, 1 and 0 (v1 and v0 up to 6 MB: their
//                                  trees need far more)
//   tree                           _VXMengineSimpleParse into one kept untyped tree
// an engine is made and loaded, an ordinary ORU parsed into the table (or tree), then the large
// message, then an ordinary one again; then the table and the engine are released. Counted by a
// malloc of the program's own (VXMhostHeapCount.h), every byte the calling thread holds:
//   message_MB     the large message's size
//   peak_MB        the most heap held above the first ordinary message while the large one is
//                  parsed (and held), peak_per_byte that over the message's size
//   kept_MB        the heap held after the ordinary message that follows, above what the first
//                  ordinary message left
//   released_MB    the heap held once table and engine are released, above where it was before
//                  the engine was made
// The timed loop parses the large message and an ordinary one into the same table.
//
//   bench_VXMhostMemoryBench [--mb=1,6,50] [Google Benchmark options]
#include "vxm.h"

#include "VXMItableWalk.h"
#include "VXMhostHeapCount.h"
#include "VXMhostNumberList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
std::string sampleDefinition()
{
   if (const char* Named = std::getenv("VXM_SAMPLE_DEFINITION"))
      return Named;
   return VXM_SOURCE_DIR "/examples/hl7v2-sample.vmd";
}

const char ObservationLine[] = "|NM|6690-2^Leukocytes^LN||11.8|10*3/uL|4.5-11.0|H|||F\r";

// An ORU of the sample definition with Count OBX segments.
std::string oruMessage(unsigned Count)
{
   std::string Text = "MSH|^~\\&|LABSYS|GENHOSP|EHR|GENHOSP|20250301120000||ORU^R01^ORU_R01|"
                      "LAB4471|P|2.5.1\rPID|1||100234^^^GENHOSP^MR||Okafor^Grace^Adaeze||"
                      "19820714|F\rPV1|1|I|3W^312^B^GENHOSP\rORC|RE|ORD5521|LAB4471\r"
                      "OBR|1|ORD5521|LAB4471|58410-2^CBC panel^LN|||20250301103000\r";
   for (unsigned i = 1; i <= Count; ++i)
   {
      Text += "OBX|";
      Text += std::to_string(i);
      Text += ObservationLine;
   }
   return Text;
}

// OBX segments for about Megabytes of message.
unsigned observationsFor(unsigned Megabytes)
{
   const size_t PerSegment = std::strlen(ObservationLine) + 9;
   return unsigned((size_t(Megabytes) << 20) / PerSegment);
}

struct Road
{
   const char* Name;
   uint32_t ParserVersion;
   bool Tree;
   unsigned LargestMegabytes;
};

const Road Roads[] = {{"table/v2", 2, false, 50},
                      {"table/v1", 1, false, 6},
                      {"table/v0", 0, false, 6},
                      {"tree", 2, true, 50}};

// An engine with the sample loaded under a parser version, and one table or tree it parses into.
struct Host
{
   Host(const Road& R) : Tree(R.Tree)
   {
      VXMIcheck(_VXMengineCreate(&Engine), "create engine");
      VXMIcheck(_VXMengineLoad(Engine, sampleDefinition().c_str()), "load the sample definition");
      VXMhandle Config = nullptr;
      VXMIcheck(_VXMengineConfig(Engine, &Config), "configuration");
      VXMIcheck(_VXMconfigSetParserVersion(Config, R.ParserVersion), "parser version");
      if (Tree)
         VXMIcheck(_VXMuntypedMessageTreeCreate(&Sink), "create tree");
      else
         VXMIcheck(_VXMtableCreate(&Sink), "create table");
   }
   ~Host()
   {
      if (Tree)
         _VXMuntypedMessageTreeRelease(Sink);
      else
         _VXMtableRelease(Sink);
      _VXMengineRelease(Engine);
   }
   Host(const Host&) = delete;
   Host& operator=(const Host&) = delete;

   void parse(const std::string& Message)
   {
      uint64_t Index = 0;
      if (Tree)
         VXMIcheck(_VXMengineSimpleParse(Engine, Message.c_str(), Sink, &Index), "parse");
      else
         VXMIcheck(_VXMengineParseMessageA(Engine, Message.c_str(), &Index, Sink), "parse");
   }

   bool Tree;
   VXMhandle Engine = nullptr;
   VXMhandle Sink = nullptr;
};

constexpr double MB = 1024.0 * 1024.0;

void measure(benchmark::State& State, const Road& R, unsigned Megabytes)
{
   const std::string Large = oruMessage(observationsFor(Megabytes));
   const std::string Small = oruMessage(3);
   long long Peak = 0, Kept = 0, Released = 0;
   {
      // A first engine's work: what the process makes once (the interpreter, the allocator's
      // tables) is no part of what the large message leaves.
      Host First(R);
      First.parse(Small);
   }
   {
      HeapWatch Watch;
      {
         Host H(R);
         H.parse(Small);
         const long long Ordinary = Watch.held();
         Peak = Watch.peakOf([&] { H.parse(Large); });
         H.parse(Small);
         Kept = Watch.held() - Ordinary;
      }
      Released = Watch.held();
   }
   Host H(R);
   for (auto _ : State)
   {
      H.parse(Large);
      H.parse(Small);
   }
   State.counters["message_MB"] = double(Large.size()) / MB;
   State.counters["peak_MB"] = double(Peak) / MB;
   State.counters["peak_per_byte"] = double(Peak) / double(Large.size());
   State.counters["kept_MB"] = double(Kept) / MB;
   State.counters["released_MB"] = double(Released) / MB;
}

} // namespace

int main(int argc, char** argv)
{
   try
   {
      std::vector<unsigned> Sizes = {1, 6, 50};
      std::vector<char*> Rest;
      for (int i = 0; i < argc; ++i)
      {
         if (std::strncmp(argv[i], "--mb=", 5) == 0)
            Sizes = VXMhostNumberList(argv[i] + 5, "--mb");
         else
            Rest.push_back(argv[i]);
      }
      int Count = int(Rest.size());
      benchmark::Initialize(&Count, Rest.data());
      for (const Road& R : Roads)
         for (unsigned Megabytes : Sizes)
            if (Megabytes <= R.LargestMegabytes)
               benchmark::RegisterBenchmark(
                   (std::string(R.Name) + "/" + std::to_string(Megabytes) + "MB").c_str(),
                   [&R, Megabytes](benchmark::State& State) { measure(State, R, Megabytes); })
                   ->Unit(benchmark::kMillisecond)
                   ->Iterations(2);
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
      return 0;
   }
   catch (const std::exception& Error)
   {
      std::fprintf(stderr, "bench_VXMhostMemoryBench: %s\n", Error.what());
      return 1;
   }
}
