// Filling and searching the containers: hash map and ordered map with string
// keys, appending to the arrays, and streaming bytes through a FIFO buffer.
#include "../src/COL/COLfifoBuffer.h"
#include "../src/COL/COLhashmap.h"
#include "../src/COL/COLmap.h"
#include "../src/COL/COLvector.h"
#include "../src/LEG/LEGvector.h"

#include <benchmark/benchmark.h>

#include <vector>

// Times the containers on string data prepared before the loops. The two maps run the same steps
// over the same keys, and the two vectors share one template, so each pair can be compared
// directly. The keys are distinct, as they are built from multiples of 7919 (PID.0, PID.7919,
// PID.15838); the product stays within int up to a count of 271182.
static std::vector<COLstring> makeKeys(int Count)
{
   std::vector<COLstring> Keys;
   for (int i = 0; i < Count; ++i)
      Keys.push_back(COLstring("PID.") + COLstring::fromNumber(i * 7919));
   return Keys;
}

// The map is created, filled, searched and destroyed in each iteration, so its allocations are
// timed too. One item is an insert plus a find, and each find looks for a key that was inserted.
static void hashmapInsertFind(benchmark::State& State)
{
   const std::vector<COLstring> Keys = makeKeys(static_cast<int>(State.range(0)));
   for (auto _ : State)
   {
      COLhashmap<COLstring, int> Map;
      for (size_t i = 0; i < Keys.size(); ++i)
         Map.insert(Keys[i], int(i));
      for (const COLstring& Key : Keys)
         benchmark::DoNotOptimize(Map.find(Key));
   }
   State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(hashmapInsertFind)->Arg(100)->Arg(10000);

static void mapInsertFind(benchmark::State& State)
{
   const std::vector<COLstring> Keys = makeKeys(static_cast<int>(State.range(0)));
   for (auto _ : State)
   {
      COLmap<COLstring, int> Map;
      for (size_t i = 0; i < Keys.size(); ++i)
         Map.insert(Keys[i], int(i));
      for (const COLstring& Key : Keys)
         benchmark::DoNotOptimize(Map.find(Key));
   }
   State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(mapInsertFind)->Arg(100)->Arg(10000);

// Vector needs only push_back and size. It starts empty, so growing is part of the time.
template <class Vector> static void vectorAppend(benchmark::State& State)
{
   const COLstring Value("a value that lives on the heap");
   for (auto _ : State)
   {
      Vector v;
      for (int64_t i = 0; i < State.range(0); ++i)
         v.push_back(Value);
      benchmark::DoNotOptimize(v.size());
   }
   State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK_TEMPLATE(vectorAppend, COLvector<COLstring>)->Arg(1000);
BENCHMARK_TEMPLATE(vectorAppend, LEGvector<COLstring>)->Arg(1000);

static void fifoStream(benchmark::State& State)
{
   const std::vector<char> Chunk(static_cast<size_t>(State.range(0)), 'x');
   COLfifoBuffer Buffer(4096);
   for (auto _ : State)
   {
      for (int i = 0; i < 16; ++i)
         Buffer.write(Chunk.data(), int32_t(Chunk.size()));
      // Drains the buffer, so each iteration starts empty. With chunks of 64 the 1024 bytes are
      // asked for as 1000 and then 24.
      while (Buffer.size() > 0)
      {
         COLfifoBufferRead Window(Buffer, Buffer.size() < 1000 ? Buffer.size() : 1000);
         // Consumes the whole window; the loop depends on this to reach size 0.
         Window.setAmountRead(Window.size());
      }
   }
   State.SetBytesProcessed(State.iterations() * 16 * State.range(0));
}
BENCHMARK(fifoStream)->Arg(64)->Arg(1500);
