// Throughput of the byte codecs and digests: Base64 and hex through their filters, MD5, CRC-32
// and AES block encryption.
#include "../src/COL/COLsimpleBuffer.h"
#include "../src/SFI/SFIaes.h"
#include "../src/SFI/SFIbase64DecodeFilter.h"
#include "../src/SFI/SFIbase64EncodeFilter.h"
#include "../src/SFI/SFIcrc.h"
#include "../src/SFI/SFIhexFilter.h"
#include "../src/SFI/SFImd5.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Runs a generated input through each codec or digest and reports bytes per second. The filters
// write into a sink that only adds up sizes, so storing the output does not weigh on the result.
// Filters, sinks and the hasher carry state and are made anew in each iteration. The input starts
// 7, 38, 69 and, as 31 is odd, runs through all 256 byte values before it repeats.
std::string makeInput(size_t Size)
{
   std::string Bytes(Size, '\0');
   for (size_t i = 0; i < Size; ++i)
      Bytes[i] = static_cast<char>(i * 31 + 7);
   return Bytes;
}

// Counts the bytes it is given.
class CountingSink : public COLsink
{
public:
   unsigned write(const void*, unsigned Size) override
   {
      Total += Size;
      // Reports the whole block as taken.
      return Size;
   }
   size_t Total = 0;
};
} // namespace

static void BM_Base64Encode(benchmark::State& State)
{
   const std::string Input = makeInput(static_cast<size_t>(State.range(0)));
   for (auto _ : State)
   {
      CountingSink Sink;
      SFIbase64EncodeFilter Filter(&Sink, 76, "\r\n");
      Filter.write(Input.data(), static_cast<unsigned>(Input.size()));
      // Base64 encodes groups of three bytes, and 65536 leaves one over; closing writes out that
      // last, padded group.
      Filter.close();
      benchmark::DoNotOptimize(Sink.Total);
   }
   State.SetBytesProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_Base64Encode)->Arg(64 << 10);

static void BM_Base64Decode(benchmark::State& State)
{
   // The encoded text is made once, before the timed loop, with the line breaks the decoder then
   // has to skip.
   std::string Text;
   {
      struct StringSink : COLsink
      {
         unsigned write(const void* Data, unsigned Size) override
         {
            Out->append(static_cast<const char*>(Data), Size);
            return Size;
         }
         std::string* Out;
      } Sink;
      // Must be set before the filter writes, as the sink appends through this pointer.
      Sink.Out = &Text;
      const std::string Input = makeInput(static_cast<size_t>(State.range(0)));
      SFIbase64EncodeFilter Filter(&Sink, 76, "\r\n");
      Filter.write(Input.data(), static_cast<unsigned>(Input.size()));
      Filter.close();
   }
   for (auto _ : State)
   {
      CountingSink Sink;
      SFIbase64DecodeFilter Filter(&Sink);
      Filter.write(Text.data(), static_cast<unsigned>(Text.size()));
      benchmark::DoNotOptimize(Sink.Total);
   }
   // Counts the Base64 text read, not the bytes decoded, so this rate has a different base from
   // the encoder's.
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Text.size()));
}
BENCHMARK(BM_Base64Decode)->Arg(64 << 10);

static void BM_HexEncode(benchmark::State& State)
{
   const std::string Input = makeInput(static_cast<size_t>(State.range(0)));
   for (auto _ : State)
   {
      CountingSink Sink;
      SFIhexEncodeFilter Filter(&Sink);
      Filter.write(Input.data(), static_cast<unsigned>(Input.size()));
      benchmark::DoNotOptimize(Sink.Total);
   }
   State.SetBytesProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_HexEncode)->Arg(64 << 10);

static void BM_Md5(benchmark::State& State)
{
   const std::string Input = makeInput(static_cast<size_t>(State.range(0)));
   for (auto _ : State)
   {
      SFImd5Hasher Hasher;
      Hasher.write(Input.data(), static_cast<unsigned>(Input.size()));
      benchmark::DoNotOptimize(Hasher.digest().data());
   }
   State.SetBytesProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_Md5)->Arg(64 << 10);

static void BM_Crc32(benchmark::State& State)
{
   const std::string Input = makeInput(static_cast<size_t>(State.range(0)));
   // The whole input goes through in one call; there is no state to carry over.
   for (auto _ : State)
      benchmark::DoNotOptimize(SFIcrcCompute(Input.data(), static_cast<int32_t>(Input.size())));
   State.SetBytesProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_Crc32)->Arg(64 << 10);

static void BM_AesEncryptBlock(benchmark::State& State)
{
   // Must hold at least as many bytes as the largest Arg; the size passed decides how many are
   // used.
   const unsigned char Key[32] = {1, 2, 3};
   SFIaes Aes(Key, static_cast<unsigned>(State.range(0)));
   unsigned char Block[16] = {};
   for (auto _ : State)
   {
      // Encrypts in place, so each block is the input of the next call and the calls cannot
      // overlap.
      Aes.encrypt(Block, Block);
      benchmark::DoNotOptimize(Block);
   }
   State.SetBytesProcessed(State.iterations() * 16);
}
// Key sizes in bytes: AES-128 and AES-256.
BENCHMARK(BM_AesEncryptBlock)->Arg(16)->Arg(32);
