// SQL text of the database layer: string literals, hexadecimal binary literals and a rendered
// INSERT of a long value.
#include "../src/COL/COLostream.h"
#include "../src/COL/COLsimpleBuffer.h"
#include "../src/DB/DBdatabaseOdbcDialects.h"
#include "../src/DB/DButf.h"

#include <benchmark/benchmark.h>

#include <cstring>

// Each benchmark prepares its input once and then writes it through a stream into a new string per
// iteration. The two literal writers reserve their output first, while the INSERT lets its string
// grow as part of the time.
static void stringLiteral(benchmark::State& State)
{
   COLstring Text;
   // Every tenth character, from the first on, is a quote, so the writer keeps meeting the one
   // that needs escaping: 10 of them in 100.
   for (int i = 0; i < State.range(0); ++i)
      Text += static_cast<char>(i % 10 == 0 ? '\'' : 'a' + i % 26);
   for (auto _ : State)
   {
      COLstring Out;
      Out.reserve(2 * Text.size() + 3); // measure the writer, not the growth of the string
      COLostream Stream(Out);
      DBwriteSqlString(Stream, Text);
      benchmark::DoNotOptimize(Out.c_str());
   }
   State.SetBytesProcessed(State.iterations() * State.range(0));
}
BENCHMARK(stringLiteral)->Arg(100)->Arg(1 << 20);

static void hexLiteral(benchmark::State& State)
{
   COLsimpleBuffer Bytes(static_cast<unsigned>(State.range(0)));
   std::memset(Bytes.data(), 0xa5, Bytes.size());
   for (auto _ : State)
   {
      COLstring Out;
      // Two hex digits for each byte, and one more. The rate below counts the binary bytes, not
      // the digits.
      Out.reserve(static_cast<int32_t>(2 * Bytes.size() + 1));
      COLostream Stream(Out);
      DBwriteHex(*Stream.sink(), Bytes.data(), Bytes.size());
      benchmark::DoNotOptimize(Out.c_str());
   }
   State.SetBytesProcessed(State.iterations() * State.range(0));
}
BENCHMARK(hexLiteral)->Arg(1 << 20);

static void renderInsert(benchmark::State& State)
{
   DBdatabaseOdbcDb2 Database;
   Database.setOption("UseBinding", "no");
   DBsqlInsert Insert;
   Insert.setTableName("patient", false);
   // The apostrophe in each of the 20 values makes escaping part of rendering.
   for (int c = 0; c < 20; ++c)
      Insert.addColumn("column" + COLstring::fromNumber(c), DBvariant("value o'neil"), false,
                       false, 1);
   for (auto _ : State)
   {
      COLstring Out;
      COLostream Stream(Out);
      Database.writeCommand(Insert, Stream);
      benchmark::DoNotOptimize(Out.c_str());
   }
}
BENCHMARK(renderInsert);
