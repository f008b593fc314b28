/*
 * Checks how a byte stream is cut into messages and ignored bytes. The splitter queues finished
 * parts and keeps the rest as pending bytes, together with whether a start block has been seen;
 * parts stay until removed from the front. The scanner is the smaller piece: it only reports
 * offsets into the caller's buffer and remembers how far it got. By default a message lies between
 * 0x0B and 0x1C 0x0D, and neither block is part of its content.
 */
#include "LLPframeScanner.h"
#include "LLPframeSplitter.h"

#include "COLerror.h"
#include "COLsimpleBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The parts as "M:<bytes>" and "I:<bytes>", in order.
std::vector<std::string> partsOf(LLPframeSplitter& Splitter)
{
   std::vector<std::string> Out;
   for (int i = 0; i < Splitter.countOfPart(); ++i)
   {
      const COLsimpleBuffer* p = Splitter.part(i);
      Out.push_back((Splitter.isMessage(i) ? "M:" : "I:") +
                    std::string(reinterpret_cast<const char*>(p->data()), p->size()));
   }
   return Out;
}

std::string pendingOf(LLPframeSplitter& Splitter)
{
   const COLsimpleBuffer* p = Splitter.pendingBytes();
   return std::string(reinterpret_cast<const char*>(p->data()), p->size());
}

void parse(LLPframeSplitter& Splitter, const std::string& Bytes)
{
   Splitter.parse(Bytes.data(), static_cast<unsigned>(Bytes.size()));
}
} // namespace

TEST(LLPframeSplitter, Cases)
{
   struct Case
   {
      // The literals are split after \x0b because a hex escape takes every hex digit that follows:
      // "\x0bA" would be one escape. The NUL case needs its length, 6, or the string would end at
      // the NUL; the splitter delivers that byte as a space.
      std::string Input;
      std::vector<std::string> Parts;
      // Bytes without a start block wait here and become an ignored part only when one arrives:
      // "xy" alone is pending, "xy" before a frame is a part.
      std::string Pending;
      bool InMessage;
   } Cases[] = {
      {"\x0b" "A\x1c\r\x0b" "B\x1c\r", {"M:A", "M:B"}, "", false},
      {"xy\x0b" "A\x1c\r", {"I:xy", "M:A"}, "", false},
      {"xy", {}, "xy", false},
      {"\x0b\x1c\r", {"M:"}, "", false},
      {std::string("\x0b" "A\0B\x1c\r", 6), {"M:A B"}, "", false},
      {"\x0b" "abc", {}, "abc", true},
   };
   for (const Case& c : Cases)
   {
      LLPframeSplitter Splitter;
      parse(Splitter, c.Input);
      EXPECT_EQ(partsOf(Splitter), c.Parts);
      EXPECT_EQ(pendingOf(Splitter), c.Pending);
      EXPECT_EQ(Splitter.isInMessage(), c.InMessage);
   }
}

// The parts do not depend on how the stream is cut.
TEST(LLPframeSplitter, EverySplitGivesTheSameParts)
{
   const std::string Stream = "noise\x0b" "first\x1c\rjunk\x0b\x1c\r\x0b" "a\x0b" "b\x1c\rtail";
   const std::vector<std::string> Expected = {"I:noise", "M:first", "I:junk", "M:", "M:a\x0b" "b"};
   // Covers each pair of cut points in the 30 bytes, 496 in all, including cuts inside the
   // two-byte end block and empty pieces at either end.
   for (size_t Cut1 = 0; Cut1 <= Stream.size(); ++Cut1)
      for (size_t Cut2 = Cut1; Cut2 <= Stream.size(); ++Cut2)
      {
         LLPframeSplitter Splitter;
         parse(Splitter, Stream.substr(0, Cut1));
         parse(Splitter, Stream.substr(Cut1, Cut2 - Cut1));
         parse(Splitter, Stream.substr(Cut2));
         EXPECT_EQ(partsOf(Splitter), Expected) << Cut1 << "," << Cut2;
         EXPECT_EQ(pendingOf(Splitter), "tail");
      }
}

TEST(LLPframeSplitter, RemovingPartsAndReset)
{
   LLPframeSplitter Splitter;
   EXPECT_THROW(Splitter.removeFirstPart(), COLerror);
   EXPECT_THROW(Splitter.part(0), COLerror);
   parse(Splitter, "\x0b" "A\x1c\r\x0b" "B\x1c\r\x0b" "C");
   Splitter.removeFirstPart();
   EXPECT_EQ(partsOf(Splitter), std::vector<std::string>{"M:B"});
   // The queued "B", the pending "C" and the open message all have to go, or later bytes would be
   // added to an old frame.
   Splitter.reset();
   EXPECT_EQ(Splitter.countOfPart(), 0);
   EXPECT_FALSE(Splitter.isInMessage());
   EXPECT_EQ(pendingOf(Splitter), "");
   EXPECT_THROW(Splitter.setHeaderBlock(COLsimpleBuffer()), COLerror);
}

// Bytes that never see their awaited block are given up once past the cap.
TEST(LLPframeSplitter, PendingBytesAreCapped)
{
   LLPframeSplitter Splitter;
   Splitter.setMaxPendingSize(8);
   // Ten bytes exceed the cap of 8 and become one ignored part without their start block. The
   // splitter is then outside a message, so the late end block is ignored too and the next frame
   // is read normally.
   parse(Splitter, "\x0b" "0123456789");
   EXPECT_EQ(partsOf(Splitter), std::vector<std::string>{"I:0123456789"});
   EXPECT_FALSE(Splitter.isInMessage());
   parse(Splitter, "\x1c\r\x0b" "ok\x1c\r");
   EXPECT_EQ(partsOf(Splitter), (std::vector<std::string>{"I:0123456789", "I:\x1c\r", "M:ok"}));
}

// Many frames written a byte at a time, and many frames in one write, finish quickly.
TEST(LLPframeSplitter, LongStreams)
{
   std::string Stream;
   for (int i = 0; i < 20000; ++i)
      Stream += "\x0b" "msg\x1c\r";
   LLPframeSplitter Whole;
   parse(Whole, Stream);
   EXPECT_EQ(Whole.countOfPart(), 20000);
   // Draining 20000 parts from the front would be slow if each removal shifted all the others.
   while (Whole.countOfPart() > 0)
      Whole.removeFirstPart();
   LLPframeSplitter Bytewise;
   const std::string Big = "\x0b" + std::string(200000, 'q') + "\x1c\r";
   // One byte per call: searching the pending bytes from their beginning each time would make the
   // work grow with the square of the length.
   for (char c : Big)
      Bytewise.parse(&c, 1);
   ASSERT_EQ(Bytewise.countOfPart(), 1);
   EXPECT_EQ(Bytewise.part(0)->size(), 200000u);
}

TEST(LLPframeScanner, Scans)
{
   const unsigned char Buffer[] = {'x', 0x0B, 'A', 0x1C, 0x0D};
   LLPframeScanner Scanner;
   // Starting at 99 makes an output that was not written stand out.
   uint32_t Start = 99, Length = 99;
   // The results are 1 for ignored bytes, 0 for a message and 2 when nothing more is complete.
   // Each call goes on where the last one stopped.
   EXPECT_EQ(Scanner.scan(Buffer, 5, Start, Length), 1u);
   EXPECT_EQ(Start, 0u);
   EXPECT_EQ(Length, 1u);
   EXPECT_EQ(Scanner.scan(Buffer, 5, Start, Length), 0u);
   EXPECT_EQ(Start, 2u);
   EXPECT_EQ(Length, 1u);
   EXPECT_EQ(Scanner.scan(Buffer, 5, Start, Length), 2u);

   const unsigned char Growing[] = {0x0B, 'A', 0x1C, 0x0D};
   // Needed before another buffer, since the scanner keeps its position between calls.
   Scanner.reset();
   EXPECT_EQ(Scanner.scan(Growing, 3, Start, Length), 2u);
   // Same bytes with one more visible: the message that was incomplete at length 3 is now found,
   // with Start still counted from the beginning of the buffer.
   EXPECT_EQ(Scanner.scan(Growing, 4, Start, Length), 0u);
   EXPECT_EQ(Start, 1u);
   EXPECT_EQ(Length, 1u);
   EXPECT_EQ(Scanner.scan(Growing, 0, Start, Length), 2u);
}
