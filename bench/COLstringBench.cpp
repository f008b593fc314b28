// Appending to and copying COLstring: short (inline) and long (heap) texts.
#include "../src/COL/COLstring.h"

#include <benchmark/benchmark.h>

// Each loop makes a new string per iteration, so construction and destruction are timed along with
// the appends or the copy. Passing c_str() to DoNotOptimize keeps the compiler from dropping the
// work.
static void appendBytes(benchmark::State& State)
{
   const int32_t Count = static_cast<int32_t>(State.range(0));
   for (auto _ : State)
   {
      COLstring Text;
      for (int32_t i = 0; i < Count; ++i)
         Text.append("seg|", 4);
      benchmark::DoNotOptimize(Text.c_str());
   }
   State.SetBytesProcessed(State.iterations() * Count * 4);
}
// Texts of 12 and 4000 bytes, four per append.
BENCHMARK(appendBytes)->Arg(3)->Arg(1000);

static void appendChars(benchmark::State& State)
{
   for (auto _ : State)
   {
      COLstring Text;
      for (int i = 0; i < 1000; ++i)
         Text += static_cast<char>('a' + i % 26);
      benchmark::DoNotOptimize(Text.c_str());
   }
}
BENCHMARK(appendChars);

static void copyString(benchmark::State& State)
{
   // Made once outside the loop; only the copies are timed.
   const COLstring Source(static_cast<int32_t>(State.range(0)), 'x');
   for (auto _ : State)
   {
      COLstring Copy(Source);
      benchmark::DoNotOptimize(Copy.c_str());
   }
}
BENCHMARK(copyString)->Arg(10)->Arg(200);
