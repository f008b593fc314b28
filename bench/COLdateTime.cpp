// The current time is taken for every stack trace and thread registration, so
// it must come from the per-second cache; calendar conversion and the text
// forms are on the database and definition paths.
#include <benchmark/benchmark.h>

#include "../src/COL/COLdateTime.h"
#include "../src/COL/COLostream.h"

static void currentTime(benchmark::State& State)
{
   for (auto _ : State)
      benchmark::DoNotOptimize(COLdateTime::currentTime().asOleDate());
}
BENCHMARK(currentTime);

static void calendarParts(benchmark::State& State)
{
   COLdateTime Date(45292.545243);
   for (auto _ : State)
      benchmark::DoNotOptimize(Date.year() + Date.month() + Date.day() + Date.second());
}
BENCHMARK(calendarParts);

static void fromParts(benchmark::State& State)
{
   COLdateTime Date;
   for (auto _ : State)
      benchmark::DoNotOptimize(Date.setDateTime(2024, 2, 29, 13, 5, 9));
}
BENCHMARK(fromParts);

static void format(benchmark::State& State)
{
   COLdateTime Date(2024, 1, 15, 13, 5, 9);
   for (auto _ : State)
      benchmark::DoNotOptimize(Date.format("%Y-%m-%d %H:%M:%S"));
}
BENCHMARK(format);

static void print(benchmark::State& State)
{
   COLdateTime Date(2024, 1, 15, 13, 5, 9);
   for (auto _ : State)
   {
      COLstring Text;
      COLostream Stream(Text);
      Stream << Date;
      benchmark::DoNotOptimize(Text.c_str());
   }
}
BENCHMARK(print);
