// bzip2 filters: compressing and decompressing a definition-sized body through a sink chain.
#include "../src/COL/COLsinkSize.h"
#include "../src/COL/COLsinkString.h"
#include "../src/STMZIP/STMZIPfilterCompress.h"
#include "../src/STMZIP/STMZIPfilterDecompress.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// The loop tests the size before each append, so the text ends with a whole line just past 1 MiB.
// The pattern of i % 97 and i % 5 repeats every 485 lines, which makes the body highly
// compressible and the same on every run.
std::string body()
{
   std::string Text;
   for (int i = 0; Text.size() < (1u << 20); ++i)
      Text += "<segment name=\"SEG" + std::to_string(i % 97) + "\" repeat=\"" +
              std::to_string(i % 5) + "\"/>\n";
   return Text;
}
} // namespace

static void BM_STMZIPcompress(benchmark::State& State)
{
   std::string Plain = body();
   for (auto _ : State)
   {
      COLsinkSize Counter;
      STMZIPfilterCompress Compress(&Counter);
      Compress.write(Plain.data(), static_cast<unsigned>(Plain.size()));
      // bzip2 gathers input into blocks, so without the flush the last block would not reach the
      // counter.
      Compress.flush();
      benchmark::DoNotOptimize(Counter);
   }
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Plain.size()));
}
BENCHMARK(BM_STMZIPcompress)->Unit(benchmark::kMillisecond);

static void BM_STMZIPdecompressInChunks(benchmark::State& State)
{
   std::string Plain = body();
   COLstring Packed;
   {
      // Packing happens once, ahead of the measured loop; the scope ends the filter and its sink
      // before Packed is read.
      COLsinkString Out(Packed);
      STMZIPfilterCompress Compress(&Out);
      Compress.write(Plain.data(), static_cast<unsigned>(Plain.size()));
      Compress.flush();
   }
   for (auto _ : State)
   {
      COLsinkSize Counter;
      STMZIPfilterDecompress Decompress(&Counter);
      for (int i = 0; i < Packed.size(); i += 1024)
      {
         // The last chunk is cut to what remains: 2500 packed bytes would go in as 1024, 1024 and
         // 452.
         int n = Packed.size() - i < 1024 ? Packed.size() - i : 1024;
         Decompress.write(Packed.c_str() + i, static_cast<unsigned>(n));
      }
      benchmark::DoNotOptimize(Counter);
   }
   // Counted in unpacked bytes, so the rate compares directly with the compressing benchmark.
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Plain.size()));
}
BENCHMARK(BM_STMZIPdecompressInChunks)->Unit(benchmark::kMillisecond);
