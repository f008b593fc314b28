// VXMllpWrapper::OnData as a host's receiving loop drives it: a large frame a byte per call,
// many frames in one call, and a large frame in TCP-segment pieces; beside each, a plain
// splitter of the same bytes (a buffer with a read offset, each search starting where the
// last one stopped, each message copied into a string of its own) as the yardstick.
#include "vxmw.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
std::string frame(const std::string& Message)
{
   return "\x0b" + Message + "\x1c\r";
}

std::string manyFrames(int Count)
{
   std::string Stream;
   for (int i = 0; i < Count; ++i)
      Stream += frame("MSH|^~\\&|APP|FAC|||20240101||ADT^A01|" + std::to_string(i) +
                      "|P|2.5\r"
                      "PID|1||123456^^^HOSP^MR||DOE^JOHN");
   return Stream;
}

// Counts the messages it is handed, with no engine behind it.
class CountingWrapper : public VXMllpWrapper
{
public:
   void OnMessage(const VXMstring& Message, size_t) override
   {
      ++Messages;
      Bytes += Message.Length();
   }
   uint64_t Messages = 0;
   uint64_t Bytes = 0;
};

// The yardstick: frames of 0x0B ... 0x1C 0x0D cut out of a buffer kept with a read offset.
// It reports nothing and keeps no bound: it only shows what splitting costs.
class PlainSplitter
{
public:
   void feed(const char* pData, size_t Size)
   {
      Buffer.append(pData, Size);
      for (;;)
      {
         if (!InFrame)
         {
            const size_t Start = Buffer.find('\x0b', Read);
            if (Start == std::string::npos)
            {
               Read = Buffer.size();
               break;
            }
            Read = Start + 1;
            Scanned = Read;
            InFrame = true;
         }
         const size_t End = Buffer.find("\x1c\r", Scanned);
         if (End == std::string::npos)
         {
            Scanned = Buffer.size() > Read ? Buffer.size() - 1 : Read;
            break;
         }
         // Handed on as a string of its own, as the wrapper hands on a VXMstring.
         const std::string Message(Buffer, Read, End - Read);
         benchmark::DoNotOptimize(Message.data());
         ++Messages;
         Bytes += Message.size();
         Read = End + 2;
         InFrame = false;
      }
      // The bytes before the read offset go once they are half the buffer.
      if (Read > Buffer.size() / 2)
      {
         Buffer.erase(0, Read);
         Scanned -= std::min(Scanned, Read);
         Read = 0;
      }
   }
   uint64_t Messages = 0;
   uint64_t Bytes = 0;

private:
   std::string Buffer;
   size_t Read = 0;
   size_t Scanned = 0;
   bool InFrame = false;
};

template <class Split>
void feedInPieces(benchmark::State& State, const std::string& Stream, size_t Piece, Split&& split)
{
   for (auto _ : State)
      for (size_t From = 0; From < Stream.size(); From += Piece)
         split(Stream.data() + From, std::min(Piece, Stream.size() - From));
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Stream.size()));
}

void wrapperInPieces(benchmark::State& State, const std::string& Stream, size_t Piece)
{
   CountingWrapper Wrapper;
   feedInPieces(State, Stream, Piece, [&](const char* p, size_t n) { Wrapper.OnData(p, n, 0); });
   State.counters["messages"] = double(Wrapper.Messages) / double(State.iterations());
}

void plainInPieces(benchmark::State& State, const std::string& Stream, size_t Piece)
{
   PlainSplitter Splitter;
   feedInPieces(State, Stream, Piece, [&](const char* p, size_t n) { Splitter.feed(p, n); });
   State.counters["messages"] = double(Splitter.Messages) / double(State.iterations());
}

const std::string& largeFrame(size_t Size)
{
   static std::string Stream;
   if (Stream.size() != Size + 3)
      Stream = frame(std::string(Size, 'm'));
   return Stream;
}

const std::string& sixteenThousandFrames()
{
   static const std::string Stream = manyFrames(16000);
   return Stream;
}

void BM_OnDataBytePerCall(benchmark::State& State)
{
   wrapperInPieces(State, largeFrame(size_t(State.range(0))), 1);
}

void BM_PlainBytePerCall(benchmark::State& State)
{
   plainInPieces(State, largeFrame(size_t(State.range(0))), 1);
}

void BM_OnDataManyFramesOneCall(benchmark::State& State)
{
   wrapperInPieces(State, sixteenThousandFrames(), sixteenThousandFrames().size());
}

void BM_PlainManyFramesOneCall(benchmark::State& State)
{
   plainInPieces(State, sixteenThousandFrames(), sixteenThousandFrames().size());
}

void BM_OnDataSegments(benchmark::State& State)
{
   wrapperInPieces(State, largeFrame(size_t(State.range(0))), 1448);
}

void BM_PlainSegments(benchmark::State& State)
{
   plainInPieces(State, largeFrame(size_t(State.range(0))), 1448);
}
} // namespace

BENCHMARK(BM_OnDataBytePerCall)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainBytePerCall)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnDataManyFramesOneCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainManyFramesOneCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnDataSegments)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSegments)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
