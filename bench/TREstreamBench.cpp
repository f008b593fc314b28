// The reflective binary stream: writing and reading a tree of 1,000 records, and reading
// member values through reflected objects.
#include "COLsinkReading.h"
#include "COLsource.h"
#include "TREinstanceVector.h"
#include "TREnamespace.h"
#include "TRErootInstance.h"
#include "TREsinkBinary.h"
#include "TREsourceBinary.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>

namespace
{
// Accepts whatever it is offered in full and appends it, so Bytes ends up as the whole stream in
// order.
class StringSink : public COLsink
{
public:
   unsigned write(const void* Data, unsigned Size) override
   {
      Bytes.append(static_cast<const char*>(Data), Size);
      return Size;
   }
   std::string Bytes;
};

// Keeps a reference to the string, not a copy, so the string must outlive the source.
class StringSource : public COLsource
{
public:
   explicit StringSource(const std::string& Data) : Data(Data) {}
   void writeChunk(unsigned MaxSize) override
   {
      // Position never passes the size, so the subtraction cannot wrap. With 2500 bytes and a
      // MaxSize of 1024 the calls send 1024, 1024 and 452, and the third also sets the end. An
      // empty string sends nothing and sets the end on the first call.
      const size_t Count = std::min<size_t>(MaxSize, Data.size() - Position);
      if (Count != 0)
         next()->write(Data.data() + Position, unsigned(Count));
      Position += Count;
      if (Position >= Data.size())
         setEnd(true);
   }
   void finish() override {}

private:
   const std::string& Data;
   size_t Position = 0;
};

// The types are found by name in the shared namespace, so both benchmarks get the same ones.
// Members are added only while the list has none; a second call would otherwise add them again.
// The lock covers the test and the additions together.
TREtypeComplex* listType()
{
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   TREtypeComplex* pList = TREtypeComplex::lookup("BenchList");
   if (pList->countOfMember() == 0)
   {
      TREtypeComplex* pRecord = TREtypeComplex::lookup("BenchRecord");
      pRecord->addMember("Name", 1, 1, TREtypeSimple::forBaseType(TREvariantTypeEnum::eString), true, false);
      pRecord->addMember("Count", 1, 1, TREtypeSimple::forBaseType(TREvariantTypeEnum::eInteger), false, false);
      pRecord->addMember("Flag", 1, 1, TREtypeSimple::forBaseType(TREvariantTypeEnum::eBoolean), false, false);
      // The casts in fill rely on these bounds: Records, with its open upper bound, is taken as a
      // vector, and the 1, 1 members of a record as simple instances.
      pList->addMember("Records", 0, 0xFFFFFFFF, pRecord, false, false);
   }
   return pList;
}

void fill(TRErootInstance& Root)
{
   // The type must be set first, since the children are looked up by the member names it defines.
   Root.instance().setType(listType());
   auto* pRecords = static_cast<TREinstanceVector*>(Root.instance().child("Records"));
   for (int i = 0; i < 1000; ++i)
   {
      auto* pRecord = static_cast<TREinstanceComplex*>(pRecords->addElement());
      static_cast<TREinstanceSimple*>(pRecord->child("Name"))->setValue(TREvariant("record name"));
      static_cast<TREinstanceSimple*>(pRecord->child("Count"))->setValue(TREvariant(i));
      static_cast<TREinstanceSimple*>(pRecord->child("Flag"))->setValue(TREvariant(i % 2 == 0));
   }
}

// Pumps the whole tree through in steps of up to 1024 bytes; the text is taken only after pumpAll
// returns.
std::string write(TREinstanceComplex& Top)
{
   StringSink Sink;
   TREsourceBinary Source(Top, &Sink);
   Source.pumpAll(1024);
   return Sink.Bytes;
}

void BM_WriteStream(benchmark::State& State)
{
   TRErootInstance Root;
   fill(Root);
   size_t Bytes = 0;
   for (auto _ : State)
      Bytes = write(Root.instance()).size();
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Bytes));
}
BENCHMARK(BM_WriteStream);

void BM_ReadStream(benchmark::State& State)
{
   TRErootInstance Source;
   fill(Source);
   // The stream is made once, outside the measured loop. Each pass reads it into a new root, so
   // building and destroying that tree is part of the time.
   const std::string Bytes = write(Source.instance());
   for (auto _ : State)
   {
      TRErootInstance Root;
      StringSource Pump(Bytes);
      TREsinkBinary Sink(&Root.instance());
      // Must come before pumpAll, because writeChunk writes straight to next().
      Pump.setNext(&Sink);
      Pump.pumpAll(1024);
      benchmark::DoNotOptimize(Root.instance().objectId());
   }
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Bytes.size()));
}
BENCHMARK(BM_ReadStream);
} // namespace
