// Sink chains: sources pushing and pulling, filters passing calls on, the small sinks.
#include "COLattachedSink.h"
#include "COLerror.h"
#include "COLfilter.h"
#include "COLsimpleBuffer.h"
#include "COLsinkCallback.h"
#include "COLsinkNull.h"
#include "COLsinkReading.h"
#include "COLsinkSize.h"
#include "COLsinkTestSupport.h"
#include "COLsource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using COLsinkTestSupport::expectPrecondition;
using COLsinkTestSupport::RecordingSink;

namespace
{

// A filter that upper-cases ASCII letters.
class UpperFilter : public COLfilter
{
public:
   using COLfilter::COLfilter;
   // Changes a copy, since the caller's bytes are const, and reports the full size whatever the
   // next sink returns.
   unsigned write(const void* Data, unsigned Size) override
   {
      std::string Text(static_cast<const char*>(Data), Size);
      for (char& c : Text)
         if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
      next()->write(Text.data(), Size);
      return Size;
   }
};

// A source that delivers a fixed text and records its own calls.
class TextSource : public COLsource
{
public:
   explicit TextSource(std::string Data) : Text(std::move(Data)) {}
   // Writes at most MaxSize bytes from Position on. The chunk that reaches the end sets the end
   // flag before it is written, so 2500 bytes go out as 1024, 1024 and 452. An empty text still
   // gives one write of 0 bytes and sets the flag.
   void writeChunk(unsigned MaxSize) override
   {
      ++Chunks;
      size_t Count = std::min<size_t>(MaxSize, Text.size() - Position);
      if (Position + Count >= Text.size())
         setEnd(true);
      next()->write(Text.data() + Position, static_cast<unsigned>(Count));
      Position += Count;
   }
   // Rewinds the text so that another pump delivers it from the start; the end flag is left as it
   // is.
   void finish() override
   {
      ++Finishes;
      Position = 0;
   }

   std::string Text;
   size_t Position = 0;
   int Chunks = 0;
   int Finishes = 0;
};

} // namespace

TEST(COLattachedSink, NextWithoutSinkFailsPrecondition)
{
   COLattachedSink Link;
   EXPECT_FALSE(Link.hasNext());
   // The failed check sits in next() itself, so anything that reaches for a missing sink reports
   // this same error.
   expectPrecondition([&] { Link.next(); }, "pNext != NULL", "COLattachedSink");
   COLsinkNull Sink;
   Link.setNext(&Sink);
   EXPECT_TRUE(Link.hasNext());
   EXPECT_EQ(Link.next(), &Sink);
}

TEST(COLsource, PumpWithoutNextThrowsDirectly)
{
   TextSource Source("abc");
   int HookCalls = 0;
   // The hook is a plain function pointer, so the lambda cannot capture the counter and reaches it
   // through a static pointer instead.
   static int* pHookCalls;
   pHookCalls = &HookCalls;
   // The hook is shared by the whole program; the old one is kept here and put back after the
   // check.
   COLpreconditionFailureHookFunction Old = COLpreconditionFailureHook();
   COLsetPreconditionFailureHook([](COLostream&) { ++*pHookCalls; });
   try
   {
      Source.pumpAll(1024);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(),
                   "This COLsource object has no next() value (ie. there is no COLsink to write "
                   "to).");
      EXPECT_EQ(Error.code(), 0x80000100u);
      EXPECT_STREQ(Error.file().c_str(), "COLsource");
   }
   COLsetPreconditionFailureHook(Old);
   // The error is thrown without passing through the precondition hook, and the pump stops before
   // it would call finish.
   EXPECT_EQ(HookCalls, 0);
   EXPECT_EQ(Source.Finishes, 0);
}

TEST(COLsource, PushModeWritesChunksThenFlushesClosesAndFinishes)
{
   RecordingSink Sink;
   TextSource Source(std::string(2500, 'x'));
   Source.setNext(&Sink);
   Source.pumpAll(1024);
   // The source offers itself first. The recording sink answers false, so the pump pushes the
   // chunks, then flushes and closes.
   std::vector<std::string> Expected{"setSource", "write 1024", "write 1024",
                                     "write 452", "flush",      "close"};
   EXPECT_EQ(Sink.OwnLog, Expected);
   EXPECT_EQ(Source.Finishes, 1);
   EXPECT_TRUE(Source.isEnd());

   // A second pump starts from a cleared end flag and delivers everything again.
   Sink.OwnLog.clear();
   Source.pumpAll(1024);
   EXPECT_EQ(Sink.OwnLog, Expected);
   EXPECT_EQ(Sink.Bytes.size(), 5000u);
}

TEST(COLsource, EmptyBufferPumpsOneEmptyChunk)
{
   RecordingSink Sink;
   TextSource Source("");
   Source.setNext(&Sink);
   Source.pumpAll(1024);
   // The end flag is only looked at after a chunk, so even an empty source is asked for one.
   EXPECT_EQ(Source.Chunks, 1);
   std::vector<std::string> Expected{"setSource", "write 0", "flush", "close"};
   EXPECT_EQ(Sink.OwnLog, Expected);
   EXPECT_EQ(Source.Finishes, 1);
}

TEST(COLfilter, ChainPassesFlushCloseAndSetSourceToTheEnd)
{
   std::vector<std::string> Log;
   // The filters write no log of their own: what appears in Log is what came through both of them
   // to the last sink.
   RecordingSink Last(&Log);
   UpperFilter Second(&Last);
   UpperFilter First(&Second);
   TextSource Source("hello");
   Source.setNext(&First);
   // Five letters in chunks of 2 arrive as 2, 2 and 1, since the filter keeps the chunk sizes.
   Source.pumpAll(2);
   EXPECT_EQ(Last.Bytes, "HELLO");
   std::vector<std::string> Expected{"setSource", "write 2", "write 2",
                                     "write 1",   "flush",   "close"};
   EXPECT_EQ(Log, Expected);
   First.reset(); // the default does nothing
}

TEST(COLfilter, WithoutNextSinkFailsPrecondition)
{
   UpperFilter Filter;
   // A filter's flush goes on to the next sink, so it fails in the link's check when there is
   // none.
   expectPrecondition([&] { Filter.flush(); }, "pNext != NULL", "COLattachedSink");
}

TEST(COLsource, PullModePumpsNothingAndLeavesReaderHoldingSource)
{
   COLsinkReading Reader;
   UpperFilter Filter(&Reader);
   TextSource Source(std::string(3000, 'a') + "tail");
   Source.setNext(&Filter);
   // The reader accepts the source through the filter, so the pump writes no chunk. It still calls
   // finish, and the reader keeps the source for later, so the source has to outlive the reads.
   Source.pumpAll(1024);
   EXPECT_EQ(Source.Chunks, 0);
   EXPECT_EQ(Source.Finishes, 1);
   EXPECT_EQ(Reader.source(), &Source);

   // The reader pulls chunks through the filter as it needs them.
   char Out[3004];
   // One chunk covers these two bytes, and what is left of it stays buffered for the next read.
   EXPECT_EQ(Reader.read(Out, 2), 2u);
   EXPECT_EQ(Source.Chunks, 1);
   EXPECT_EQ(Reader.read(Out, 3002), 3002u);
   // The second read starts at byte 2 of the stream, so the tail at stream offset 3000 lands at
   // 2998 in Out.
   EXPECT_EQ(std::string(Out + 2998, 4), "TAIL");
   EXPECT_EQ(Reader.countOfBytesRead(), 3004u);
   EXPECT_TRUE(Source.isEnd());
}

TEST(COLsinkReading, ReadOfZeroBytesPullsNothing)
{
   COLsinkReading Reader;
   // A read of nothing returns before it looks for a source, so neither a source nor a target is
   // needed.
   EXPECT_EQ(Reader.read(nullptr, 0), 0u);
   EXPECT_EQ(Reader.countOfBytesRead(), 0u);
}

TEST(COLsinkReading, ReadWithoutSourceOrPastEndFails)
{
   COLsinkReading Reader;
   char Out[8];
   expectPrecondition([&] { Reader.read(Out, 1); }, "pSource != NULL", "COLsinkReading");
   expectPrecondition([&] { Reader.readString(); }, "pSource != NULL", "COLsinkReading");

   TextSource Source("abc");
   Source.setNext(&Reader);
   Source.pumpAll(1024);
   try
   {
      // Asking for 4 bytes pulls in all 3 and fails once the source has ended.
      Reader.read(Out, 4);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.code(), 0x80000100u);
      EXPECT_STREQ(Error.file().c_str(), "COLsinkReading");
   }
   // The buffered bytes are still there for a smaller read.
   EXPECT_EQ(Reader.read(Out, 3), 3u);
   EXPECT_EQ(std::string(Out, 3), "abc");
}

TEST(COLsinkReading, ReadStringConsumesZeroTerminatedTexts)
{
   COLsinkReading Reader;
   // The size is given because the text holds zero bytes. These bytes are buffered before any
   // source is attached, and the empty source adds none.
   Reader.write("ab\0cd\0", 6);
   TextSource Source("");
   Source.setNext(&Reader);
   Source.pumpAll(1024);
   EXPECT_STREQ(Reader.readString(), "ab");
   // The terminator counts as read: two letters and a zero make 3.
   EXPECT_EQ(Reader.countOfBytesRead(), 3u);
   EXPECT_STREQ(Reader.readString(), "cd");
   EXPECT_EQ(Reader.countOfBytesRead(), 6u);
   // The buffer is used up and the source has ended, so no terminator can be found.
   expectPrecondition([&] { Reader.readString(); }, "pStringEnd != NULL", "COLsinkReading");
}

TEST(COLsinkReading, ReadStringPullsAcrossChunks)
{
   // The total is 1500 + 1 + 4 + 1 = 1506 bytes, the count expected after both texts are read.
   std::string Text = std::string(1500, 'q') + '\0' + "next" + '\0';
   COLsimpleBuffer Buffer;
   Buffer.write(Text.data(), static_cast<unsigned>(Text.size()));
   COLsinkReading Reader;
   Buffer.setNext(&Reader);
   Buffer.pumpAll(1024);
   // Copied into a string at once, before the next read can touch the reader's buffer.
   EXPECT_EQ(std::string(Reader.readString()), std::string(1500, 'q'));
   EXPECT_STREQ(Reader.readString(), "next");
   EXPECT_EQ(Reader.countOfBytesRead(), 1506u);
}

TEST(COLsinkNull, DiscardsAndReportsSize)
{
   COLsinkNull Sink;
   EXPECT_EQ(Sink.write("abc", 3), 3u);
   // Answering false tells the source to push its chunks instead of waiting to be read.
   EXPECT_FALSE(Sink.setSource(nullptr));
}

TEST(COLsinkSize, CountsBytesModulo32Bits)
{
   COLsinkSize Sink;
   EXPECT_EQ(Sink.write("abc", 3), 3u);
   EXPECT_EQ(Sink.write("defg", 4), 4u);
   EXPECT_EQ(Sink.Count, 7u);
   // Two more bytes wrap the 32-bit count: 0xFFFFFFFF + 2 leaves 1.
   Sink.Count = 0xFFFFFFFFu;
   Sink.write("ab", 2);
   EXPECT_EQ(Sink.Count, 1u);
}

namespace
{
// The callback receives nothing but the line, so it has to collect into a variable at namespace
// level; each case clears it first.
std::vector<std::string> CallbackLines;
void collectLine(const char* Line)
{
   CallbackLines.push_back(Line);
}
} // namespace

TEST(COLsinkCallback, DeliversOneCallPerLine)
{
   struct Case
   {
      std::vector<std::string> Writes;
      std::vector<std::string> Lines; // after the writes
      std::vector<std::string> AfterFlush;
   };
   // A line feed, a carriage return or the two together end a line, but the pair counts as one
   // ending only within a single write. Split over two writes, "one\r" delivers "one" and the "\n"
   // that follows delivers an empty line.
   const std::vector<Case> Cases = {
       {{"a\nb\r\nc\rd"}, {"a", "b", "c"}, {"a", "b", "c", "d"}},
       {{"one\r", "\ntwo"}, {"one", ""}, {"one", "", "two"}},
       {{"par", "tial"}, {}, {"partial"}},
       {{"\n\n"}, {"", ""}, {"", "", ""}},
       // A zero byte ends the search: the rest is buffered whole, and the callback sees C text.
       {{std::string("x\0y\nz", 5)}, {}, {"x"}},
   };
   for (const Case& C : Cases)
   {
      CallbackLines.clear();
      COLsinkCallback Sink(collectLine);
      for (const std::string& W : C.Writes)
         EXPECT_EQ(Sink.write(W.data(), static_cast<unsigned>(W.size())), W.size());
      EXPECT_EQ(CallbackLines, C.Lines);
      Sink.close(); // close does not deliver the held line
      EXPECT_EQ(CallbackLines, C.Lines);
      Sink.flush();
      EXPECT_EQ(CallbackLines, C.AfterFlush);
   }
   // A further flush delivers an empty line.
   CallbackLines.clear();
   COLsinkCallback Sink(collectLine);
   Sink.flush();
   // Flush delivers whatever is held, even when that is nothing.
   EXPECT_EQ(CallbackLines, std::vector<std::string>{""});
}

TEST(COLsinkCallback, NullCallbackFailsPrecondition)
{
   expectPrecondition([] { COLsinkCallback Sink(nullptr); }, "Callback != NULL", "COLsinkCallback");
}
