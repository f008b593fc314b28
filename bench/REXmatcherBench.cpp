// Matching a compiled expression against field values, as validation does for every message.
#include "../src/REX/REXmatcher.h"

#include <benchmark/benchmark.h>

// Compiles each expression once, outside the loop, so only matching and replacing are timed.
static void BM_REXmatcherMatchFieldValue(benchmark::State& State)
{
   REXmatcher Matcher("^[0-9]{8}([0-9]{4})?$", 0);
   const char* Values[] = {"20261214", "202612141030", "2026-12-14", "ABC"};
   size_t i = 0;
   // The mask cycles through the four values, which works because 4 is a power of two. The first
   // two match; the others fail.
   for (auto _ : State)
      benchmark::DoNotOptimize(Matcher.match(Values[i++ & 3]));
}
BENCHMARK(BM_REXmatcherMatchFieldValue);

static void BM_REXmatcherReplaceAll(benchmark::State& State)
{
   REXmatcher Matcher("([0-9]+)", 0);
   COLstring Subject("PID|1||12345^^^HOSP^MR||DOE^JOHN||19700101|M|||1 MAIN ST^^TOWN^ST^12345");
   for (auto _ : State)
   {
      COLstring Result;
      // Puts each run of digits in angle brackets: 12345 becomes <12345>.
      benchmark::DoNotOptimize(Matcher.replace(Subject, "<$1>", Result));
   }
}
BENCHMARK(BM_REXmatcherReplaceAll);
