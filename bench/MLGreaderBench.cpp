// Throughput of the message-file readers over a file of many HL7 messages and one of many X12
// transaction sets.
#include "../src/MLG/MLGhl7Reader.h"
#include "../src/MLG/MLGx12BatchReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
// Writes a temporary file of one unit repeated, then reads it back message by message until the
// reader has no more. The process id in the name keeps runs going on at the same time from sharing
// a file. The rate is computed from the unit's size times the count, which is the file's size.
std::string writeFile(const std::string& Name, const std::string& Unit, int Count)
{
   const std::string Path = "/tmp/" + Name + std::to_string(getpid());
   FILE* Out = fopen(Path.c_str(), "wb");
   for (int i = 0; i < Count; ++i)
      fwrite(Unit.data(), 1, Unit.size(), Out);
   fclose(Out);
   return Path;
}

// Works with either reader through open, hasMore, readMessage and close. Opening and closing are
// timed as well. The file is removed after the loop, so each call needs one freshly written.
template <class Reader>
void readEverything(benchmark::State& State, Reader& R, const std::string& Path, size_t Bytes)
{
   for (auto _ : State)
   {
      R.open(Path.c_str());
      COLstring Message;
      while (R.hasMore())
      {
         R.readMessage(Message);
         benchmark::DoNotOptimize(Message.c_str());
      }
      R.close();
   }
   State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes));
   unlink(Path.c_str());
}

void BM_Hl7StandardFile(benchmark::State& State)
{
   const std::string Message =
       "MSH|^~\\&|LAB|GENERAL|ADT|GENERAL|202401021200||ORU^R01|MSG0001|P|2.3\r"
       "PID|1||100234^^^GENERAL||DOE^JANE||19700101|F\r"
       "OBX|1|NM|GLU^Glucose||105|mg/dL|70-99|H|||F\r"
       "OBX|2|NM|NA^Sodium||140|mmol/L|135-145|N|||F\r\n";
   const int Count = 5000;
   const std::string Path = writeFile("mlgbench_hl7_", Message, Count);
   MLGhl7Reader Reader(0);
   readEverything(State, Reader, Path, Message.size() * Count);
}
BENCHMARK(BM_Hl7StandardFile);

void BM_X12TransactionSets(benchmark::State& State)
{
   // One set of five segments, as its SE segment states, with the same control number 0001 at both
   // ends.
   const std::string Set = "ST*850*0001\rBEG*00*SA*PO12345**20240101\rREF*DP*038\r"
                           "PO1*1*10*EA*9.25**VP*ABC123\rSE*5*0001\r";
   const int Count = 5000;
   const std::string Path = writeFile("mlgbench_x12_", Set, Count);
   MLGx12BatchReader Reader(7);
   readEverything(State, Reader, Path, Set.size() * Count);
}
BENCHMARK(BM_X12TransactionSets);
} // namespace
