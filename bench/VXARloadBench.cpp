// Reading an ARC definition from memory: a definition of three configurations, each with
// 100 composites, 100 segments of 10 fields, and 50 messages.
#include "../src/VXAR/VXARengineInternal.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// Works in two stages: composites and segments for each configuration first, then the messages,
// whose grammars point at those segments. The result is the engine's own serialized form, so both
// benchmarks start from the same bytes.
std::vector<unsigned char> sampleArc()
{
   VXARengineInternal Engine;
   for (int c = 0; c < 3; ++c)
      Engine.addConfig(COLstring(("config" + std::to_string(c)).c_str()), 0);
   for (unsigned long c = 0; c < 3; ++c)
   {
      // Selects the configuration that the additions below go into.
      Engine.setCurrentConfig(c);
      for (int i = 0; i < 100; ++i)
      {
         VXARcompositeGrammar& Composite = *Engine.composite(Engine.addComposite());
         Composite.setName(COLstring(("C" + std::to_string(i)).c_str()));
         for (int f = 0; f < 5; ++f)
            Composite.addField();
         VXARsegmentGrammar& Segment = *Engine.segment(Engine.addSegment());
         Segment.setName(COLstring(("S" + std::to_string(i)).c_str()));
         for (unsigned long f = 0; f < 10; ++f)
         {
            Segment.addField();
            // Field f exists only after the addField just before it. All ten fields of a segment
            // share the composite made in the same pass, so S7 uses C7.
            Segment.setFieldType(f, &Composite);
            Segment.setFieldIncomingFunction(f, "value = value.strip()");
         }
      }
   }
   for (int m = 0; m < 50; ++m)
   {
      VXARmessageDefinitionInternal& Message = *Engine.message(Engine.addMessage());
      Message.setName(COLstring(("M" + std::to_string(m)).c_str()));
      for (unsigned long c = 0; c < 3; ++c)
      {
         Engine.setCurrentConfig(c);
         // Segments are looked up in the configuration just selected. Message 0 takes segments 0
         // to 19 and message 49 takes 49 to 68, so the modulo does not wrap with these counts and
         // segments 69 to 99 appear in no message.
         for (int s = 0; s < 20; ++s)
            Message.messageGrammar(c)->insertSegmentNode(Engine.segment((m + s) % 100), 0xFFFFFFFF);
      }
   }
   for (unsigned long c = 0; c < 3; ++c)
      Engine.configPlugin(c)->setCountOfMatch(50);
   unsigned char* pBuffer = nullptr;
   uint32_t Size = 0;
   // The buffer comes back owned by the caller, so it is copied into the vector and then released
   // with delete[].
   Engine.writeToMemory(pBuffer, Size);
   std::vector<unsigned char> Bytes(pBuffer, pBuffer + Size);
   delete[] pBuffer;
   return Bytes;
}

void BM_VXARloadFromMemory(benchmark::State& State)
{
   const std::vector<unsigned char> Bytes = sampleArc();
   for (auto _ : State)
   {
      // A new engine per pass means each load starts from an empty one; its construction and
      // destruction are timed too.
      VXARengineInternal Engine;
      Engine.load(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
      benchmark::DoNotOptimize(Engine.countOfMessage());
   }
   State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bytes.size()));
}
BENCHMARK(BM_VXARloadFromMemory);

void BM_VXARwriteToMemory(benchmark::State& State)
{
   const std::vector<unsigned char> Bytes = sampleArc();
   VXARengineInternal Engine;
   // Loading happens once before the loop, so the passes time only the writing and the release of
   // the buffer.
   Engine.load(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
   for (auto _ : State)
   {
      unsigned char* pBuffer = nullptr;
      uint32_t Size = 0;
      Engine.writeToMemory(pBuffer, Size);
      delete[] pBuffer;
   }
   State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bytes.size()));
}
BENCHMARK(BM_VXARwriteToMemory);
} // namespace
