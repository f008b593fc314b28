// The acknowledgement of the sample definition (examples/hl7v2-sample.vmd) for a message whose
// control id (MSH-10) is one long value: its scripts read the incoming header and copy MSH-10
// into MSA-2, so the time per ACK should grow in step with the value's length. Bytes per second
// are the message's bytes.
#include "../src/ANT/VXMvmdFile.h"
#include "../src/VXJ/VXJautoAck.h"
#include "../src/VXJ/VXJparseState.h"
#include "../src/VXM/VXMengineInternal.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace
{
void acknowledgeLongControlId(benchmark::State& State)
{
   VXMengineInternal Engine;
   VXMvmdFileLoad(Engine, VXM_SOURCE_DIR "/examples/hl7v2-sample.vmd");
   VXJparseState ParseState(Engine);
   // Letters with an escaped separator now and then, as a control id that carries one would.
   std::string ControlId;
   const size_t Length = static_cast<size_t>(State.range(0));
   for (int i = 0; ControlId.size() < Length; ++i)
      ControlId += i % 100 == 0 ? "\\S\\" : "ABCDEFGHIJ";
   ControlId.resize(Length);
   const std::string Message = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|" +
                               ControlId + "|P|2.5.1\rEVN|A04|20250301\r";
   for (auto _ : State)
   {
      const char* pAck = VXJautoAck(ParseState, Message.c_str());
      benchmark::DoNotOptimize(pAck);
      if (std::strlen(pAck) < Length)
      {
         State.SkipWithError("the ACK does not hold the control id");
         break;
      }
   }
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Message.size()));
}
} // namespace

BENCHMARK(acknowledgeLongControlId)
    ->Arg(10 * 1000)
    ->Arg(100 * 1000)
    ->Arg(1000 * 1000)
    ->Unit(benchmark::kMillisecond);
