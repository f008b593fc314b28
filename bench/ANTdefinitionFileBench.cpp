// XML definition files: saving and loading a definition of 200 segments and 100 messages.
// "Load" reads the document into an engine; "LoadAllOrNothing" is the dispatch's load, which
// reads it into a scratch engine first and then into the target; "LoadWithALongComment" holds
// one comment of 1 to 64 MB, whose bytes load at the rate of the others.
#include "../src/ANT/ANTload.h"
#include "../src/ANT/VXMvmdFile.h"
#include "../src/COL/COLsinkString.h"
#include "../src/LAN/LANfunction.h"
#include "../src/VXM/VXMcompositeGrammar.h"
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXM/VXMmessageDefinitionInternal.h"
#include "../src/VXM/VXMmessageGrammar.h"
#include "../src/VXM/VXMsegmentGrammar.h"
#include "../src/VXM/VXMtableDefinitionInternal.h"
#include "../src/VXM/VXMtableGrammarInternal.h"

#include <benchmark/benchmark.h>

namespace
{
// Builds one definition in memory, saves it to text once, and times saving it again and loading
// that text in three ways. The benchmarks share a single engine and its text through definition(),
// and each load goes into a target engine of its own. The parts are added in the order in which
// they refer to each other: composites first, then the segments whose fields point at them, then
// the table, then the messages that point at segments and table. Each timed function divides its
// time by the bytes of the text it handled, so the rates can be compared.
void buildDefinition(VXMengineInternal& Engine)
{
   for (unsigned Index = 0; Index < 20; ++Index)
   {
      VXMcompositeGrammar& Composite = *Engine.composite(Engine.addComposite());
      Composite.setName(COLstring("C") + COLstring::fromNumber(Index));
      for (unsigned Field = 0; Field < 5; ++Field)
         Composite.addField();
   }
   for (unsigned Index = 0; Index < 200; ++Index)
   {
      VXMsegmentGrammar& Segment = *Engine.segment(Engine.addSegment());
      Segment.setName(COLstring("S") + COLstring::fromNumber(Index));
      for (unsigned Field = 0; Field < 10; ++Field)
      {
         VXMsegmentGrammarAddFieldAt(Segment, Field);
         // The ten fields of a segment get ten different composites, wrapping at 20: segment 199,
         // field 9 takes composite 208 % 20 = 8.
         Segment.setFieldType(Field, Engine.composite((Index + Field) % 20));
         Segment.setFieldName(Field, COLstring("Field ") + COLstring::fromNumber(Field));
      }
      // Only field 0 carries a script, so the saved text holds 200 of them.
      Segment.fieldIncomingFunction(0).setCode("value = value.strip()\n");
   }
   const unsigned TableIndex = Engine.addTable();
   // This one table is shared: all 100 messages point at it below.
   VXMtableDefinitionInternal& Table = *Engine.table(TableIndex);
   Table.setTableName("Rows");
   for (unsigned Column = 0; Column < 8; ++Column)
      Table.addColumn(COLstring("Col") + COLstring::fromNumber(Column), VXMstringType, 0xFFFFFFFF);
   for (unsigned Index = 0; Index < 100; ++Index)
   {
      VXMmessageDefinitionInternal& Message = *Engine.message(Engine.addMessage());
      Message.setName(COLstring("M") + COLstring::fromNumber(Index));
      VXMmessageGrammar& Root = Message.messageGrammar();
      for (unsigned Leaf = 0; Leaf < 5; ++Leaf)
         Root.insertSegmentNode(Engine.segment((Index + Leaf) % 200), 0xFFFFFFFF);
      // The group is kept by pointer because it serves twice: as a node of the message tree and,
      // further down, as the grammar root of the message's table.
      VXMmessageGrammar* pGroup = Root.insertGroup("GROUP", 0xFFFFFFFF);
      pGroup->setIsRepeating(true);
      // The factor 7 spreads the groups over the segments, and the modulo keeps the index in
      // range: message 28 takes segments 196 to 199 and then 0.
      for (unsigned Leaf = 0; Leaf < 5; ++Leaf)
         pGroup->insertSegmentNode(Engine.segment((Index * 7 + Leaf) % 200), 0xFFFFFFFF);
      Message.insertIdentifier(0);
      Message.setIdentValue(0, COLstring("^M") + COLstring::fromNumber(Index));
      VXMtableGrammarInternal& TableRoot = Message.tableGrammar();
      // Sub-grammar 0 has to be added before the next lines can reach it by index.
      TableRoot.addSubGrammarAt(0);
      TableRoot.subGrammar(0)->setIsNode(true);
      TableRoot.subGrammar(0)->setTable(&Table);
      TableRoot.subGrammar(0)->setGrammarRoot(pGroup, 0xFFFFFFFF, false);
   }
}

// Saves the engine to a string. The inner block ends the sink's life before Text is read, and the
// explicit size keeps zero bytes from cutting the copy short.
std::string savedText(VXMengineInternal& Engine)
{
   COLstring Text;
   {
      COLsinkString Sink(Text);
      ANTsaveEngine(Sink, Engine);
   }
   return std::string(Text.c_str(), Text.size());
}

struct Definition
{
   Definition()
   {
      buildDefinition(Engine);
      Text = savedText(Engine);
   }
   VXMengineInternal Engine;
   std::string Text;
};

// Built on the first call and shared from then on. The benchmarks call it before their loops, so
// building is not timed.
Definition& definition()
{
   static Definition Instance;
   return Instance;
}

void BM_SaveDefinition(benchmark::State& State)
{
   Definition& Def = definition();
   for (auto _ : State)
      benchmark::DoNotOptimize(savedText(Def.Engine));
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Def.Text.size()));
}
BENCHMARK(BM_SaveDefinition)->Unit(benchmark::kMillisecond);

void BM_LoadDefinition(benchmark::State& State)
{
   Definition& Def = definition();
   // Reused across iterations: from the second one on, the load meets an engine that has been
   // loaded before.
   VXMengineInternal Target;
   for (auto _ : State)
      ANTloadEngine(Def.Text.data(), static_cast<unsigned>(Def.Text.size()), Target);
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Def.Text.size()));
}
BENCHMARK(BM_LoadDefinition)->Unit(benchmark::kMillisecond);

void BM_LoadDefinitionAllOrNothing(benchmark::State& State)
{
   // Same text and same byte count as the plain load, so the difference between the two is the
   // price of the scratch engine.
   Definition& Def = definition();
   VXMengineInternal Target;
   for (auto _ : State)
      VXMvmdFileLoadFromMemory(Target, Def.Text.data(), static_cast<uint32_t>(Def.Text.size()));
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Def.Text.size()));
}
BENCHMARK(BM_LoadDefinitionAllOrNothing)->Unit(benchmark::kMillisecond);

// The same definition with one comment of Range(0) MB after its first line: the time per byte
// stays the same as the comment grows, however long one token of the document is.
void BM_LoadDefinitionWithALongComment(benchmark::State& State)
{
   const std::string& Plain = definition().Text;
   // Position just after the first newline. An XML declaration may only stand at the very start of
   // a document, so the comment must not go in front of it. With no newline, npos + 1 wraps to 0.
   const size_t FirstLine = Plain.find('\n') + 1;
   // The shift turns megabytes into bytes: 4 gives 4194304 characters. The filler holds no "--",
   // which XML forbids inside a comment.
   const std::string Text = Plain.substr(0, FirstLine) + "<!--" +
                            std::string(size_t(State.range(0)) << 20, 'c') + "-->\n" +
                            Plain.substr(FirstLine);
   VXMengineInternal Target;
   for (auto _ : State)
      ANTloadEngine(Text.data(), static_cast<unsigned>(Text.size()), Target);
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Text.size()));
}
// Runs with 1, 4, 16 and 64 MB.
BENCHMARK(BM_LoadDefinitionWithALongComment)
    ->RangeMultiplier(4)
    ->Range(1, 64)
    ->Unit(benchmark::kMillisecond);
} // namespace
