// Cost of running a compiled script, of a repeated preamble and of the per-call engine lock.
#include <Python.h>

#include "../src/COL/COLerror.h"
#include "../src/COL/COLostream.h"
#include "../src/LAN/LANengine.h"
#include "../src/LAN/LANfunction.h"

#include <benchmark/benchmark.h>

namespace
{

// Every benchmark sets up its own Python engine before its loop, so start-up is not timed. The
// members are declared in the order they depend on each other, string, stream, engine, and so are
// destroyed in reverse.
struct BenchEngine
{
   COLstring Output;
   COLostream Stream{Output};
   LANengine Engine{&Stream};

   BenchEngine()
   {
      // A relative path: the benchmark has to run from the directory that holds python_lib.
      Engine.setLibraryPath("python_lib/");
      COLstring Error;
      if (!Engine.initialize(Error))
         throw COLerror(Error, 0x80000100);
   }
};

void BM_EvaluateCompiledScript(benchmark::State& State)
{
   BenchEngine E;
   E.Engine.setKeyValuePair("field", "PID|1||12345^^^HOSP");
   LANfunction Script(&E.Engine);
   // Field 3 is 12345^^^HOSP, so value becomes 12345.
   Script.setCode("value = field.split('|')[3].split('^')[0]");
   for (auto _ : State)
      E.Engine.evaluate(Script.compiledCode());
}
BENCHMARK(BM_EvaluateCompiledScript);

void BM_ExecuteOnceAlreadyRun(benchmark::State& State)
{
   BenchEngine E;
   // The first run happens here, so the loop times only the repeats.
   E.Engine.executeOnce("import string\n");
   for (auto _ : State)
      E.Engine.executeOnce("import string\n");
}
BENCHMARK(BM_ExecuteOnceAlreadyRun);

void BM_EngineLock(benchmark::State& State)
{
   BenchEngine E;
   for (auto _ : State)
   {
      LANengineLock Lock(E.Engine);
      benchmark::DoNotOptimize(&Lock);
   }
}
BENCHMARK(BM_EngineLock);

} // namespace
