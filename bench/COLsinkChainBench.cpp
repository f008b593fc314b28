// Throughput of sink chains: pushing a buffer through a filter into a byte queue, and pulling
// small fields through a reading sink as the binary readers do.
#include "../src/COL/COLbinaryBuffer.h"
#include "../src/COL/COLfilter.h"
#include "../src/COL/COLsimpleBuffer.h"
#include "../src/COL/COLsinkReading.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
// Passes the bytes on unchanged: measures the cost of one filter stage.
class PassFilter : public COLfilter
{
public:
   using COLfilter::COLfilter;
   unsigned write(const void* Data, unsigned Size) override { return next()->write(Data, Size); }
};

COLsimpleBuffer makeInput(unsigned Size)
{
   COLsimpleBuffer Input(Size);
   for (unsigned i = 0; i < Size; ++i)
      *Input[i] = static_cast<unsigned char>(i);
   return Input;
}
} // namespace

static void BM_PushThroughFilter(benchmark::State& State)
{
   COLsimpleBuffer Input = makeInput(static_cast<unsigned>(State.range(0)));
   for (auto _ : State)
   {
      COLbinaryBuffer Output(1024, false, 2);
      PassFilter Filter(&Output);
      Input.setNext(&Filter);
      Input.pumpAll(1024);
      benchmark::DoNotOptimize(Output.length());
   }
   State.SetBytesProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_PushThroughFilter)->Arg(1 << 20);

static void BM_PullFourByteFields(benchmark::State& State)
{
   COLsimpleBuffer Input = makeInput(static_cast<unsigned>(State.range(0)));
   for (auto _ : State)
   {
      COLsinkReading Reader;
      Input.setNext(&Reader);
      Input.pumpAll(1024);
      uint32_t Field = 0, Sum = 0;
      for (int64_t i = 0; i < State.range(0) / 4; ++i)
      {
         Reader.read(&Field, 4);
         Sum += Field;
      }
      benchmark::DoNotOptimize(Sum);
   }
   State.SetBytesProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_PullFourByteFields)->Arg(1 << 20);
