// What a large message costs a host in memory, and what stays once it is gone, through the
// exported C functions of libvxm.so only. For ORU messages of the sample definition of about
// 1, 6 and 50 MB (N OBX segments), on each road
//   table/v2, table/v1, table/v0   _VXMengineParseMessageA into one kept result table under
//                                  parser versions 2, 1 and 0 (v1 and v0 up to 6 MB: their
//                                  trees need far more)
//   tree                           _VXMengineSimpleParse into one kept untyped tree
// an engine is made and loaded, an ordinary ORU parsed into the table (or tree), then the large
// message, then an ordinary one again; then the table and the engine are released. Each case
// runs in a process of its own, forked for it before the library is first called, after an
// engine's ordinary work (what the process makes once: the interpreter, the allocator's own
// tables). Every byte the process holds, whatever thread makes or frees it, is counted by a
// malloc of the program's own (VXMhostHeapCount.h); the heap in use as the C library counts it
// (mallinfo2, as VXMI_largeMessage measures) is given beside it:
//   message_MB     the large message's size
//   peak_MB        the most heap held above the first ordinary message while the large one is
//                  parsed (and held), peak_per_byte that over the message's size
//   kept_MB        the heap held after the ordinary message that follows, above what the first
//                  ordinary message left (kept_mallinfo_MB: as mallinfo2 counts it)
//   released_MB    the heap held once table and engine are released, above where it was before
//                  the engine was made (released_mallinfo_MB)
// The time is that of the large message and an ordinary one parsed into the same table, in the
// same process after the figures. With --benchmark_repetitions=N each case runs in N processes;
// the summary lines give the mean, median, spread and the largest figure of each.
//
//   bench_VXMhostMemoryBench [--mb=1,6,50] [Google Benchmark options]
#include "vxm.h"

#include "VXMItableWalk.h"
#include "VXMhostHeapCount.h"
#include "VXMhostOruMessages.h"
#include "VXMhostNumberList.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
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

// The heap in use as the C library counts it, every arena and mapped block.
long long mallinfoInUse()
{
   const struct mallinfo2 Info = mallinfo2();
   return (long long)(Info.uordblks + Info.hblkhd);
}

// What one process measured of a case.
struct Figures
{
   long long MessageBytes = 0;
   long long Peak = 0, Kept = 0, Released = 0;
   long long KeptMallinfo = 0, ReleasedMallinfo = 0;
   double SecondsPerCycle = 0;
   char Failure[200] = {};
};

// The case, measured in this process (a fresh one).
Figures measureHere(const Road& R, unsigned Megabytes)
{
   Figures F;
   ProcessHeap::start();
   const std::string Large = VXMbench::oruWithObservations(VXMbench::observationsFor(Megabytes));
   const std::string Small = VXMbench::oruWithObservations(3);
   F.MessageBytes = (long long)Large.size();
   {
      // A first engine's work: what the process makes once (the interpreter, the allocator's
      // tables) is no part of what the large message leaves.
      Host First(R);
      First.parse(Small);
   }
   const long long Start = ProcessHeap::held(), StartMallinfo = mallinfoInUse();
   {
      Host H(R);
      H.parse(Small);
      const long long Ordinary = ProcessHeap::held(), OrdinaryMallinfo = mallinfoInUse();
      F.Peak = ProcessHeap::peakOf([&] { H.parse(Large); });
      H.parse(Small);
      // The model, trees and table keep the large message's room for a second (for the next
      // large message), then the pool's cache keeps the blocks it freed for a second more.
      for (int Step = 0; Step < 2; ++Step)
      {
         std::this_thread::sleep_for(std::chrono::milliseconds(1100));
         H.parse(Small);
      }
      F.Kept = ProcessHeap::held() - Ordinary;
      F.KeptMallinfo = mallinfoInUse() - OrdinaryMallinfo;
   }
   F.Released = ProcessHeap::held() - Start;
   F.ReleasedMallinfo = mallinfoInUse() - StartMallinfo;
   // The time of the large message and an ordinary one, after one such cycle.
   Host H(R);
   H.parse(Large);
   H.parse(Small);
   constexpr int Cycles = 2;
   const auto Begin = std::chrono::steady_clock::now();
   for (int i = 0; i < Cycles; ++i)
   {
      H.parse(Large);
      H.parse(Small);
   }
   F.SecondsPerCycle =
       std::chrono::duration<double>(std::chrono::steady_clock::now() - Begin).count() / Cycles;
   return F;
}

// The case measured in a process of its own: the library's per-process state (the object
// pool's shared store, the interpreter, the allocator's arenas) then holds nothing of the cases
// run before.
Figures measureAlone(const Road& R, unsigned Megabytes)
{
   Figures F;
   int Pipe[2];
   if (::pipe(Pipe) != 0)
      throw std::runtime_error("cannot make a pipe for a case's process");
   std::fflush(nullptr);
   const pid_t Child = ::fork();
   if (Child < 0)
      throw std::runtime_error("cannot start a process for a case");
   if (Child == 0)
   {
      ::close(Pipe[0]);
      try
      {
         F = measureHere(R, Megabytes);
      }
      catch (const std::exception& Failure)
      {
         std::snprintf(F.Failure, sizeof F.Failure, "%s", Failure.what());
      }
      const bool Written = ::write(Pipe[1], &F, sizeof F) == ssize_t(sizeof F);
      ::_exit(Written ? 0 : 1);
   }
   ::close(Pipe[1]);
   size_t Read = 0;
   while (Read < sizeof F)
   {
      const ssize_t Now = ::read(Pipe[0], reinterpret_cast<char*>(&F) + Read, sizeof F - Read);
      if (Now <= 0)
         break;
      Read += size_t(Now);
   }
   ::close(Pipe[0]);
   int Status = 0;
   ::waitpid(Child, &Status, 0);
   if (Read != sizeof F)
   {
      F = Figures();
      if (WIFSIGNALED(Status))
         std::snprintf(F.Failure, sizeof F.Failure, "the case's process ended by signal %d",
                       WTERMSIG(Status));
      else
         std::snprintf(F.Failure, sizeof F.Failure, "the case's process gave no figures");
   }
   return F;
}

void measure(benchmark::State& State, const Road& R, unsigned Megabytes)
{
   Figures F;
   for (auto _ : State)
   {
      F = measureAlone(R, Megabytes);
      State.SetIterationTime(F.SecondsPerCycle);
   }
   if (F.Failure[0])
   {
      static std::string Why;
      Why = F.Failure;
      State.SkipWithError(Why.c_str());
      return;
   }
   State.counters["message_MB"] = double(F.MessageBytes) / MB;
   State.counters["peak_MB"] = double(F.Peak) / MB;
   State.counters["peak_per_byte"] = double(F.Peak) / double(F.MessageBytes);
   State.counters["kept_MB"] = double(F.Kept) / MB;
   State.counters["kept_mallinfo_MB"] = double(F.KeptMallinfo) / MB;
   State.counters["released_MB"] = double(F.Released) / MB;
   State.counters["released_mallinfo_MB"] = double(F.ReleasedMallinfo) / MB;
}

double largest(const std::vector<double>& Values)
{
   return Values.empty() ? 0.0 : *std::max_element(Values.begin(), Values.end());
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
                   ->Iterations(1)
                   ->UseManualTime()
                   ->ComputeStatistics("max", largest);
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
