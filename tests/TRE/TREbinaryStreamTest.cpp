/*
 * Checks the binary stream against a worked example of 140 bytes: written exactly, read back, and
 * traced field by field by the debug sink. Each write takes a new object id for each type it
 * writes, so tests that compare two streams first set the id bytes at offsets 17 and 52 back to
 * equal values. The remaining tests read from several threads into the shared type registry and
 * trace a stream longer than 64 KB.
 */
#include "COLsimpleBuffer.h"
#include "COLsinkString.h"

#include <cstring>
#include "TREinstanceIteration.h"
#include "TREsinkBinaryDebug.h"
#include "TREstreamFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace
{
std::string hexOf(const std::string& Bytes)
{
   static const char Digits[] = "0123456789ABCDEF";
   std::string Text;
   // The unsigned loop variable keeps bytes from 0x80 up from giving a negative index. 0x5A
   // becomes "5A ": 0x5A >> 4 is 5, and 0x5A & 15 is 10, the digit 'A'.
   for (unsigned char c : Bytes)
   {
      Text += Digits[c >> 4];
      Text += Digits[c & 15];
      Text += ' ';
   }
   return Text;
}

bool treesEqual(TREinstanceComplex& Left, TREinstanceComplex& Right, std::string* pReport = nullptr)
{
   TREtaskEqualityPair Task;
   TREinstanceIterationDepthFirstPair Iteration;
   Iteration.iterate(Left, Right, Task);
   if (pReport != nullptr)
      *pReport = Task.report().c_str();
   return Task.isEqual();
}
} // namespace

TEST(TREbinaryStream, WorkedExampleIsByteExact)
{
   TRErootInstance Root;
   fillRootItem(Root);
   const std::string Bytes = writeStream(Root.instance());
   // ASSERT, because the fixed offsets used below are only meaningful in a stream of this length.
   ASSERT_EQ(140u, Bytes.size());
   EXPECT_EQ(hexOf(rootItemGolden()), hexOf(Bytes));

   // Each write consumes one object id per written type.
   const std::string Second = writeStream(Root.instance());
   EXPECT_EQ(2, Second[17]);
   EXPECT_EQ(2, Second[52]);
}

TEST(TREbinaryStream, WorkedExampleReadsBack)
{
   rootItemTypes();
   TRErootInstance Root;
   readStream(Root.instance(), rootItemGolden(), 7);
   // The root was given no type before the read; it takes the one named in the stream.
   EXPECT_EQ(COLstring("Root"), Root.instance().type()->name());
   TREinstance* pItem = Root.instance().child("Child");
   EXPECT_EQ(COLstring("ab"), simpleChild(pItem, "Text")->value().asString());
   EXPECT_EQ(7, simpleChild(pItem, "Count")->value().integer());
   // Reading stores the ids found in the stream as the last ones used, so the write below gives
   // out 2.
   EXPECT_EQ(1u, Root.lastObjectId("Root"));
   EXPECT_EQ(1u, Root.lastObjectId("Item"));
   std::string Again = writeStream(Root.instance());
   EXPECT_EQ(2, Again[17]); // the counters went on from the stored ids
   // The ids are the only bytes that may differ from the golden, so the rest is compared after
   // putting them back to 1.
   Again[17] = Again[52] = 1;
   EXPECT_EQ(hexOf(rootItemGolden()), hexOf(Again));
}

TEST(TREbinaryStream, RoundTripKeepsBytesApartFromIdCounters)
{
   TRErootInstance Source;
   fillRootItem(Source);
   const std::string Bytes = writeStream(Source.instance());
   TRErootInstance Copy;
   readStream(Copy.instance(), Bytes);
   std::string Again = writeStream(Copy.instance());
   // Reading set the counters to the stored values; this write hands out the next ones.
   EXPECT_EQ(2, Again[17]);
   // Takes the id bytes from the first stream instead of assuming their value, so whatever else
   // differs was lost or changed by the round trip.
   Again[17] = Bytes[17];
   Again[52] = Bytes[52];
   EXPECT_EQ(hexOf(Bytes), hexOf(Again));
}

TEST(TREbinaryStream, DebugDumpTracesFields)
{
   rootItemTypes();
   TRErootInstance Root;
   COLsinkString Trace;
   {
      TREtestSource Source(rootItemGolden());
      TREsinkBinaryDebug Sink(&Root.instance(), &Trace);
      // The source passes its bytes on to the sink, which fills Root and writes the trace in the
      // same pass. The block ends both before the trace is read.
      Source.setNext(&Sink);
      Source.pumpAll(1024);
   }
   const std::string Text = Trace.string().c_str();
   // Position 0 means that the trace must start with these lines, not merely contain them. A
   // field's line gives its offset and, in brackets, its length, so each offset follows from the
   // line before: 1 + 2 = 3, 3 + 2 = 5, 5 + 2 = 7. The readBlocks() line reads no field and
   // repeats the last offset.
   EXPECT_EQ(0u, Text.find("0x00000000 [001] BlockId R\n"
                           "0x00000001 [002] BlockSize 6\n"
                           "0x00000003 [002] Version Count 1\n"
                           "0x00000005 [002] Current Version 0\n"
                           "0x00000005      readBlocks()\n"
                           "0x00000007 [001]   ChunkType : T\n"))
       << Text;
   EXPECT_NE(std::string::npos, Text.find("0 : Text\n"));
   EXPECT_NE(std::string::npos, Text.find("   Min : 0\n"));
   EXPECT_NE(std::string::npos, Text.find("Type : Root TypeId : 0\n"));
   EXPECT_EQ(std::string::npos, Text.find("Count Of Type"));
   EXPECT_NE(std::string::npos, Text.find("Value : [ab]"));
}

TEST(TREbinaryStream, ConcurrentReadsAndRegistrations)
{
   rootItemTypes();
   std::vector<std::thread> Threads;
   std::atomic<int> Good{0};
   // Thread t and round i make a name of their own: t = 1 and i = 2 give "Bcot". As i stays below
   // 26, no name occurs twice, and each of the 4 * 20 = 80 reads registers a new type while
   // sharing Item with the others.
   for (int t = 0; t < 4; ++t)
      Threads.emplace_back([t, &Good] {
         for (int i = 0; i < 20; ++i)
         {
            // New types from streams and from registration race with each other.
            std::string Bytes = rootItemGolden();
            Bytes[10] = char('A' + t); // a type name of this thread: "Aoot", "Boot", ...
            Bytes[11] = char('a' + i % 26);
            TRErootInstance Root;
            readStream(Root.instance(), Bytes);
            TREtypeComplex::lookup("Item");
            if (simpleChild(Root.instance().child("Child"), "Count")->value().integer() == 7)
               ++Good;
         }
      });
   // Good and the thread objects are locals, so all threads must be joined before the count is
   // read and the test returns.
   for (std::thread& Thread : Threads)
      Thread.join();
   EXPECT_EQ(80, Good.load());
}

TEST(TREbinaryStream, DebugPositionsPassSixtyFourKilobytes)
{
   // A 70,000-byte value: the fields after it stand beyond 0xFFFF.
   TREtypeComplex* pType = TREtypeComplex::lookup("BigBlob");
   // The type stays in the registry, so its members are added only the first time.
   if (pType->countOfMember() == 0)
   {
      pType->addMember("Data", 1, 1, simpleType(TREvariantTypeEnum::eBinary), false, false);
      pType->addMember("After", 1, 1, simpleType(TREvariantTypeEnum::eInteger), false, false);
   }
   TRErootInstance Root;
   Root.instance().setType(pType);
   // 70000 is more than 65535; a position kept in 16 bits would wrap, 70000 becoming 4464.
   COLsimpleBuffer Bytes(70000);
   memset(Bytes.data(), 0x5A, Bytes.size());
   simpleChild(&Root.instance(), "Data")->setValue(TREvariant(Bytes));
   simpleChild(&Root.instance(), "After")->setValue(TREvariant(9));
   const std::string Stream = writeStream(Root.instance());

   TRErootInstance Back;
   COLsinkString Trace;
   {
      TREtestSource Source(Stream, 4096);
      TREsinkBinaryDebug Sink(&Back.instance(), &Trace);
      Source.setNext(&Sink);
      Source.pumpAll(1024);
   }
   char Expected[32];
   // After is written last and its integer takes 4 bytes, so its trace line must show the stream's
   // size less 4, as eight hex digits, followed by the length [004].
   snprintf(Expected, sizeof Expected, "0x%.8X [004]", unsigned(Stream.size() - 4));
   EXPECT_NE(std::string::npos, std::string(Trace.string().c_str()).find(Expected));
   EXPECT_EQ(9, simpleChild(&Back.instance(), "After")->value().integer());
   EXPECT_TRUE(simpleChild(&Back.instance(), "Data")->value().binary() == Bytes);
}
