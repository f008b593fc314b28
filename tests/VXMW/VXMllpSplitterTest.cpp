// The LLP wrapper's stream splitting, compared with a reference that reads the whole stream at
// once: every frame handed on whole and in order, every other byte reported, whatever the cut
// of the stream into calls; work per byte bounded and memory bounded by the maximum frame size.
#include "VXMllpSplitter.h"
#include "vxmw.h"
#include "VXMscannedBytes.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
const size_t Connection = 7;

std::string prefix()
{
   return "Connection " + std::to_string(Connection) + ": ";
}

std::string plural(uint64_t Count)
{
   return std::to_string(Count) + (Count == 1 ? " byte" : " bytes");
}

// The texts vxmw.h gives for each kind of dropped input.
std::string outsideReport(uint64_t Count)
{
   return "report " + prefix() + plural(Count) + " outside a frame " +
          (Count == 1 ? "was" : "were") + " dropped.";
}

std::string startInFrameReport(uint64_t Count)
{
   return "report " + prefix() + "a frame was dropped after " + plural(Count) +
          ": a start block came before its end block.";
}

std::string zeroReport(uint64_t Offset)
{
   return "report " + prefix() + "a frame was dropped: its message holds a zero byte at offset " +
          std::to_string(Offset) + ".";
}

std::string tooLargeReport(uint64_t Maximum)
{
   return "report " + prefix() + "a frame was dropped: it passes the maximum frame size of " +
          plural(Maximum) + ".";
}

std::string messageEvent(const std::string& Message)
{
   return "message " + Message;
}

// The framing rules of vxmw.h applied to a whole stream with plain searches: the events a
// receiver of the stream must see, in order. A frame is followed from its start block to the
// first end block or start block completed after it; a zero byte or the byte past the maximum
// before that end drops it.
std::vector<std::string> referenceSplit(const std::string& Stream, const std::string& Start,
                                        const std::string& End, uint64_t Maximum)
{
   std::vector<std::string> Events;
   const size_t n = Stream.size();
   auto reportOutside = [&](uint64_t Count, bool RunEnded)
   {
      for (; Count >= Maximum; Count -= Maximum)
         Events.push_back(outsideReport(Maximum));
      if (RunEnded && Count > 0)
         Events.push_back(outsideReport(Count));
   };
   // The index of the last byte of the first occurrence of Block at or after From, or n.
   auto completedAt = [&](const std::string& Block, size_t From)
   {
      const size_t Found = Stream.find(Block, From);
      return Found == std::string::npos ? n : Found + Block.size() - 1;
   };
   size_t Position = 0;
   for (;;)
   {
      size_t FrameStart = Stream.find(Start, Position);
      if (FrameStart == std::string::npos)
      {
         // A tail that may still begin a start block is not reported yet.
         size_t Partial = 0;
         for (size_t k = 1; k < Start.size() && k <= n - Position; ++k)
            if (Stream.compare(n - k, k, Start, 0, k) == 0)
               Partial = k;
         reportOutside(n - Position - Partial, false);
         return Events;
      }
      reportOutside(FrameStart - Position, true);
      for (;;)
      {
         const size_t Content = FrameStart + Start.size();
         const size_t EndAt = completedAt(End, Content);
         const size_t StartAt = completedAt(Start, Content);
         const size_t ZeroAt = std::min(Stream.find('\0', Content), n);
         const size_t PastMaximum = FrameStart + Maximum;
         const bool EndsWithEndBlock = EndAt < n && EndAt <= StartAt;
         const size_t FrameEnd = std::min(EndAt, StartAt);
         if (ZeroAt < FrameEnd && ZeroAt <= PastMaximum)
            Events.push_back(zeroReport(ZeroAt - Content));
         else if (PastMaximum < FrameEnd || (PastMaximum == FrameEnd && EndsWithEndBlock))
            Events.push_back(tooLargeReport(Maximum));
         else if (FrameEnd == n)
            ; // open at the end of the stream
         else if (EndsWithEndBlock)
            Events.push_back(
                messageEvent(Stream.substr(Content, EndAt + 1 - End.size() - Content)));
         else
            Events.push_back(startInFrameReport(StartAt + 1 - Content));
         if (FrameEnd == n)
            return Events;
         if (EndsWithEndBlock)
         {
            Position = EndAt + 1;
            break;
         }
         FrameStart = StartAt + 1 - Start.size();
      }
   }
}

// An LLP wrapper that records what it hands on and what it reports, with no engine.
class RecordingWrapper : public VXMllpWrapper
{
public:
   void OnMessage(const VXMstring& Message, size_t ConnectionIndex) override
   {
      EXPECT_EQ(Connection, ConnectionIndex);
      Events.push_back(messageEvent(std::string(Message.c_str(), size_t(Message.Length()))));
   }
   void OnDataError(uint32_t Code, const char* pDescription, size_t ConnectionIndex) override
   {
      EXPECT_EQ(0x80000100u, Code);
      EXPECT_EQ(Connection, ConnectionIndex);
      Events.push_back(std::string("report ") + pDescription);
   }
   std::vector<std::string> Events;
};

struct Framing
{
   std::string Start;
   std::string End;
   uint64_t Maximum;
};

// The events of the stream given to a fresh wrapper in the pieces that Cuts (ascending
// positions) mark.
std::vector<std::string> splitInPieces(const Framing& F, const std::string& Stream,
                                       const std::vector<size_t>& Cuts)
{
   RecordingWrapper Wrapper;
   Wrapper.SetHeaderBlock(F.Start.c_str());
   Wrapper.SetTrailerBlock(F.End.c_str());
   Wrapper.SetMaxFrameSize(F.Maximum);
   size_t From = 0;
   size_t Handed = 0;
   for (size_t Cut : Cuts)
   {
      Handed += Wrapper.OnData(Stream.data() + From, Cut - From, Connection);
      From = Cut;
   }
   Handed += Wrapper.OnData(Stream.data() + From, Stream.size() - From, Connection);
   size_t Messages = 0;
   for (const std::string& Event : Wrapper.Events)
      Messages += Event.compare(0, 8, "message ") == 0;
   EXPECT_EQ(Messages, Handed);
   return Wrapper.Events;
}

std::string frame(const std::string& Message)
{
   return "\x0b" + Message + "\x1c\r";
}

// Ordinary frames among zero bytes, broken frames, bytes between frames and frames past a
// maximum of 40 bytes; it ends with a complete frame, so that every byte is accounted for.
std::string mixedStream()
{
   using namespace std::string_literals;
   return frame("MSH|^~\\&|A|1\rPID|1") + "junk\n" + "junk\0"s + frame("MSH|X\0Y"s) +
          "\x0bMSH|U1|broken" + frame("MSH|U2") + "\x0b\x0bMSH|B\x1c\r" + "\x1c\r" +
          frame(std::string(50, 'L')) + frame(std::string(37, 'E')) + frame(std::string(38, 'F')) +
          std::string(100, 'g') + "\x0b" + std::string(30, 'p') + "\x1c" + "x\x1c\r" +
          frame("\x1cMSH") + "\x0b" + std::string(45, 'x') + "\x0bMSH|N\x1c\r" + "\x0b"s +
          "AB\0CD"s + "\x0bMSH|Z\x1c\r" + frame("MSH|END");
}

const Framing Lowered{"\x0b", "\x1c\r", 40};

void expectEveryCut(const Framing& F, const std::string& Stream, size_t GridStep)
{
   const std::vector<std::string> Expected = referenceSplit(Stream, F.Start, F.End, F.Maximum);
   EXPECT_EQ(Expected, splitInPieces(F, Stream, {}));
   for (size_t Cut = 0; Cut <= Stream.size(); ++Cut)
      ASSERT_EQ(Expected, splitInPieces(F, Stream, {Cut})) << "cut at " << Cut;
   for (size_t First = 0; First <= Stream.size(); First += GridStep)
      for (size_t Second = First; Second <= Stream.size(); Second += GridStep)
         ASSERT_EQ(Expected, splitInPieces(F, Stream, {First, Second}))
             << "cuts at " << First << " and " << Second;
   std::vector<size_t> EveryByte;
   for (size_t Cut = 1; Cut < Stream.size(); ++Cut)
      EveryByte.push_back(Cut);
   EXPECT_EQ(Expected, splitInPieces(F, Stream, EveryByte));
}
} // namespace

// The reference's own answer for the mixed stream, written out: a wrong reference would let
// the comparisons below pass whatever the wrapper does.
TEST(VXMllpSplitter, ReferenceReadsTheMixedStream)
{
   const std::vector<std::string> Expected = {
       messageEvent("MSH|^~\\&|A|1\rPID|1"),
       outsideReport(10),
       zeroReport(5),
       startInFrameReport(14),
       messageEvent("MSH|U2"),
       startInFrameReport(1),
       messageEvent("MSH|B"),
       outsideReport(2),
       tooLargeReport(40),
       messageEvent(std::string(37, 'E')),
       tooLargeReport(40),
       outsideReport(40),
       outsideReport(40),
       outsideReport(20),
       messageEvent(std::string(30, 'p') + "\x1cx"),
       messageEvent("\x1cMSH"),
       tooLargeReport(40),
       messageEvent("MSH|N"),
       zeroReport(2),
       messageEvent("MSH|Z"),
       messageEvent("MSH|END"),
   };
   EXPECT_EQ(Expected, referenceSplit(mixedStream(), "\x0b", "\x1c\r", 40));
}

TEST(VXMllpSplitter, EveryCutOfMixedStreamMatchesReference)
{
   expectEveryCut(Lowered, mixedStream(), 5);
}

// Blocks of several bytes whose prefixes repeat inside them and in the data: a block cut
// between two calls, and bytes that begin a block without finishing it.
TEST(VXMllpSplitter, EveryCutWithLongBlocksMatchesReference)
{
   const Framing Long{"<<!", "!>>", 24};
   const std::string Stream = "<<<!one!>>"
                              "ab!>>"
                              "<<!a<<!b!>>"
                              "<<!x!>!>>"
                              "<!<"
                              "<<!" +
                              std::string(30, 'y') + "!>>" + std::string(50, '<') +
                              "<<!!>>"
                              "<<!end!>>";
   EXPECT_EQ((std::vector<std::string>{outsideReport(1), messageEvent("one"), outsideReport(5),
                                       startInFrameReport(4), messageEvent("b"),
                                       messageEvent("x!>"), outsideReport(3), tooLargeReport(24),
                                       outsideReport(24), outsideReport(24), outsideReport(2),
                                       messageEvent(""), messageEvent("end")}),
             referenceSplit(Stream, Long.Start, Long.End, Long.Maximum));
   expectEveryCut(Long, Stream, 3);
}

// The faults the wrapper had, each as a host met it.
TEST(VXMllpSplitter, ZeroBytesAndStartBlocksInFrames)
{
   using namespace std::string_literals;
   struct Case
   {
      const char* Name;
      std::string Stream;
      bool ByteByByte;
      std::vector<std::string> Expected;
   };
   const std::vector<Case> Cases = {
       {"zero byte in junk before two frames",
        "junk\0"s + frame("MSH|A") + frame("MSH|B"),
        false,
        {outsideReport(5), messageEvent("MSH|A"), messageEvent("MSH|B")}},
       {"zero byte between frames",
        frame("MSH|A") + "\0"s + frame("MSH|B") + frame("MSH|C"),
        false,
        {messageEvent("MSH|A"), outsideReport(1), messageEvent("MSH|B"), messageEvent("MSH|C")}},
       {"zero byte in a message",
        frame("MSH|^~\\&|X\0Y"s) + frame("MSH|A"),
        true,
        {zeroReport(10), messageEvent("MSH|A")}},
       {"frame without its end block",
        "\x0bMSH|U1\rEVN|A01\rPV1|1|O" + frame("MSH|U2"),
        false,
        {startInFrameReport(23), messageEvent("MSH|U2")}},
       {"doubled start block",
        "\x0b\x0bMSH|A\x1c\r",
        true,
        {startInFrameReport(1), messageEvent("MSH|A")}},
   };
   for (const Case& C : Cases)
   {
      std::vector<size_t> Cuts;
      if (C.ByteByByte)
         for (size_t Cut = 1; Cut < C.Stream.size(); ++Cut)
            Cuts.push_back(Cut);
      EXPECT_EQ(C.Expected, splitInPieces({"\x0b", "\x1c\r", 64u * 1024u * 1024u}, C.Stream, Cuts))
          << C.Name;
   }
}

// Large frames and many frames at once, in the cuts a host meets (a byte per call, a TCP
// segment per call, everything in one call): the same events as the reference, and a bounded
// count of bytes looked at or copied per byte received, checked after each call: the splitter's
// own count, and the bytes the C library's scanning and copying functions were given
// (VXMscannedBytes), which a rescan of the open frame through them (memchr, memcmp, strstr, a
// copy) adds to at any period, every 8th call or every 1024th alike.
TEST(VXMllpSplitter, WorkPerByteIsBounded)
{
   std::string ManyFrames;
   for (int i = 0; i < 16000; ++i)
      ManyFrames += frame("MSH|^~\\&|APP|FAC|||20240101||ADT^A01|" + std::to_string(i) + "|P|2.5");
   const std::string Large = frame(std::string(256 * 1024, 'm'));
   const std::string Huge = "lead" + frame(std::string(4 * 1024 * 1024, 'h')) + "tail\x0b";
   struct Case
   {
      const char* Name;
      const std::string& Stream;
      size_t Piece;
   };
   const std::vector<Case> Cases = {
       {"one 256 KB frame a byte per call", Large, 1},
       {"16000 frames in one call", ManyFrames, ManyFrames.size()},
       {"16000 frames in 1448-byte pieces", ManyFrames, 1448},
       {"one 4 MB frame in 1448-byte pieces", Huge, 1448},
   };
   const uint64_t PerByte = 6;
   // Measured: 7.0 a byte per call (the append's copy and zero check, the buffer's growth, the
   // message handed on), 4.1 to 5.4 in larger pieces.
   const uint64_t ScannedPerByte = 12;
   for (const Case& C : Cases)
   {
      RecordingWrapper Wrapper;
      VXMllpWork = VXMllpSplitterWork();
      uint64_t Scanned = 0;
      bool Bounded = true;
      for (size_t From = 0; Bounded && From < C.Stream.size(); From += C.Piece)
      {
         const size_t Size = std::min(C.Piece, C.Stream.size() - From);
         VXMscannedBytes = 0;
         Wrapper.OnData(C.Stream.data() + From, Size, Connection);
         Scanned += VXMscannedBytes;
         Bounded = VXMllpWork.BytesExamined <= PerByte * (From + Size) + 16 &&
                   Scanned <= ScannedPerByte * (From + Size) + 64;
         EXPECT_TRUE(Bounded) << C.Name << ": " << VXMllpWork.BytesExamined
                              << " bytes looked at or copied, and " << Scanned
                              << " given to the C library's scans and copies, for "
                              << From + Size << " received";
      }
      if (Bounded)
      {
         EXPECT_EQ(referenceSplit(C.Stream, "\x0b", "\x1c\r", 64u * 1024u * 1024u),
                   Wrapper.Events)
             << C.Name;
      }
   }
}

namespace
{
// The calling thread's processor time, in seconds: what other processes do on a loaded machine
// does not count in it.
double threadSeconds()
{
   timespec Now{};
   clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
   return double(Now.tv_sec) + double(Now.tv_nsec) / 1e9;
}

// The processor time to split one frame of Size message bytes, fed a byte per call.
double secondsForFrameByteByByte(size_t Size)
{
   const std::string Stream = frame(std::string(Size, 'm'));
   RecordingWrapper Wrapper;
   const double Start = threadSeconds();
   for (size_t i = 0; i < Stream.size(); ++i)
      Wrapper.OnData(Stream.data() + i, 1, Connection);
   const double Seconds = threadSeconds() - Start;
   EXPECT_EQ(std::vector<std::string>{messageEvent(Stream.substr(1, Size))}, Wrapper.Events);
   return Seconds;
}
} // namespace

// The splitter's work grows as the bytes received, measured by a means it does not keep itself
// (its processor time), for loops of its own that no counter sees: a frame fed a byte per call
// takes about 16 times as long at 16 times the size (15 to 20 measured under load), where a
// rescan of the open frame by a loop at every call takes hundreds of times, at every 32nd call
// about 150 and at every 256th about 32. The bound lies at 1.75 times the linear ratio; each
// size's time is the best of several runs, so that a run slowed by the machine does not count.
// (Rescans through the C library's functions, which are many times faster than a loop, fail the
// count of WorkPerByteIsBounded at any period.)
TEST(VXMllpSplitter, TimeGrowsLinearlyWithAFrameFedAByteAtATime)
{
   const size_t Small = 32 * 1024;
   const size_t Large = 16 * Small;
   const double Bound = 28;
   double BestSmall = 1e9;
   double BestLarge = 1e9;
   for (int Run = 0; Run < 5; ++Run)
   {
      BestSmall = std::min(BestSmall, secondsForFrameByteByByte(Small));
      BestLarge = std::min(BestLarge, secondsForFrameByteByByte(Large));
      if (Run >= 1 && BestLarge < Bound * BestSmall)
         break;
   }
   EXPECT_LT(BestLarge, Bound * BestSmall)
       << "a frame of " << Large << " bytes took " << BestLarge << " s, one of " << Small
       << " bytes " << BestSmall << " s";
}

// Memory per connection stays within the maximum frame size, whatever arrives: a frame that
// never ends and bytes that never begin one are dropped and reported as they pass it, and the
// connection goes on with the next frame.
TEST(VXMllpSplitter, MemoryIsBoundedByMaximumFrameSize)
{
   RecordingWrapper Wrapper;
   EXPECT_EQ(67108864u, Wrapper.GetMaxFrameSize());
   try
   {
      Wrapper.SetMaxFrameSize(0);
      ADD_FAILURE() << "a maximum of 0 was taken";
   }
   catch (const VXMerror& Error)
   {
      EXPECT_STREQ("Size > 0", Error.Description());
   }
   const uint64_t Maximum = 64 * 1024;
   Wrapper.SetMaxFrameSize(Maximum);
   EXPECT_EQ(Maximum, Wrapper.GetMaxFrameSize());
   VXMllpWork = VXMllpSplitterWork();
   const std::string Endless = "\x0b" + std::string(1024 * 1024, 'u') + "\x1c\r";
   const std::string Junk(1024 * 1024, 'j');
   for (const std::string* pPart : {&Endless, &Junk})
      for (size_t From = 0; From < pPart->size(); From += 1448)
         Wrapper.OnData(pPart->data() + From, std::min<size_t>(1448, pPart->size() - From),
                        Connection);
   EXPECT_LE(VXMllpWork.MostHeld, 2 * Maximum);
   const std::string Last = frame("MSH|A");
   Wrapper.OnData(Last.data(), Last.size(), Connection);
   std::vector<std::string> Expected = {tooLargeReport(Maximum)};
   Expected.insert(Expected.end(), 16, outsideReport(Maximum));
   Expected.push_back(messageEvent("MSH|A"));
   EXPECT_EQ(Expected, Wrapper.Events);
}
