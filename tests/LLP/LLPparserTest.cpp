/*
 * Checks a parser that reports frames and stray bytes through signals while write is running, and
 * a pull variant that queues them as records to fetch later. Stray bytes are reported at once,
 * while an unfinished frame is buffered until its end block arrives or the size limit is passed.
 * Where a stream is cut may change how stray bytes are divided, but not the messages. The two
 * variants also differ on errors: the first lets exceptions out of write, the second turns an
 * error raised while framing into a record.
 */
#include "LLPparser.h"
#include "LLPpullParser.h"

#include "COLerror.h"
#include "COLsimpleBuffer.h"
#include "SIGsignalReceiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Collects the emissions of a parser as "M:<content>" and "I:<ignored bytes>".
struct Collector : SIGsignalReceiver
{
   std::vector<std::string> Events;
   void onMessage(LLPparser&, const char* Data, unsigned Size) { Events.push_back("M:" + std::string(Data, Size)); }
   void onIgnored(LLPparser&, const char* Data, unsigned Size) { Events.push_back("I:" + std::string(Data, Size)); }
   void attach(LLPparser& Parser)
   {
      Parser.messageSignal().connect(this, &Collector::onMessage);
      Parser.ignoredDataSignal().connect(this, &Collector::onIgnored);
   }
   std::vector<std::string> messages() const
   {
      std::vector<std::string> Out;
      for (const std::string& e : Events)
         if (e[0] == 'M')
            Out.push_back(e.substr(2));
      return Out;
   }
   // Joins the pieces, because one run of stray bytes may arrive as several events when a write
   // ends inside it.
   std::string ignored() const
   {
      std::string Out;
      for (const std::string& e : Events)
         if (e[0] == 'I')
            Out += e.substr(2);
      return Out;
   }
};

void writeAll(LLPparser& Parser, const std::string& Bytes) { Parser.write(Bytes.data(), static_cast<unsigned>(Bytes.size())); }

// Copies by length, so NUL bytes in the text are kept.
COLsimpleBuffer bufferOf(const std::string& Bytes)
{
   COLsimpleBuffer b(static_cast<unsigned>(Bytes.size()));
   memcpy(b.data(), Bytes.data(), Bytes.size());
   return b;
}
} // namespace

TEST(LLPparser, FramesInOneWrite)
{
   struct Case
   {
      // A null start or end block in the constructor selects the default, 0x0B and 0x1C 0x0D. A
      // second start block inside a frame is content, and an end block outside a frame is stray
      // data.
      std::string Input;
      std::vector<std::string> Events;
   } Cases[] = {
      {"\x0b" "ABC\x1c\r", {"M:ABC"}},
      {"xy\x0b" "A\x1c\r", {"I:xy", "M:A"}},
      {"\x0b\x1c\r", {"M:"}},
      {"\x0b" "A\x0b" "B\x1c\r", {"M:A\x0b" "B"}},
      {"\x0b" "A\x1c\r\x0b" "B\x1c\r", {"M:A", "M:B"}},
      {"\x1c\rzz", {"I:\x1c\rzz"}},
      {std::string("\x0b" "A\0B\x1c\r", 6), {"M:A B"}},
   };
   for (const Case& c : Cases)
   {
      LLPparser Parser(nullptr, nullptr, 100);
      Collector Out;
      Out.attach(Parser);
      EXPECT_EQ(Parser.write(c.Input.data(), static_cast<unsigned>(c.Input.size())), c.Input.size());
      EXPECT_EQ(Out.Events, c.Events) << LLPparser::makePrintable(bufferOf(c.Input)).c_str();
   }
}

// Message boundaries do not depend on how the stream is cut into writes.
TEST(LLPparser, EverySplitGivesTheSameMessages)
{
   const std::string Streams[] = {
      std::string("\x0b" "A\0B\x1c\r", 6),
      "noise\x0b" "first\x1c\r\x1c\rjunk\x0b\x1c\r\x0bthird\x0bpart\x1c\rtail",
   };
   const std::vector<std::string> Expected[] = {{"A B"}, {"first", "", "third\x0bpart"}};
   // The second end block after "first" has no open frame and counts as stray. "tail" is reported
   // as well, without waiting for a further start block.
   const std::string ExpectedIgnored[] = {"", "noise\x1c\rjunktail"};
   for (int s = 0; s < 2; ++s)
   {
      const std::string& Stream = Streams[s];
      for (size_t Cut1 = 0; Cut1 <= Stream.size(); ++Cut1)
         for (size_t Cut2 = Cut1; Cut2 <= Stream.size(); ++Cut2)
         {
            LLPparser Parser(nullptr, nullptr, 100);
            Collector Out;
            Out.attach(Parser);
            writeAll(Parser, Stream.substr(0, Cut1));
            writeAll(Parser, Stream.substr(Cut1, Cut2 - Cut1));
            writeAll(Parser, Stream.substr(Cut2));
            EXPECT_EQ(Out.messages(), Expected[s]) << Cut1 << "," << Cut2;
            EXPECT_EQ(Out.ignored(), ExpectedIgnored[s]) << Cut1 << "," << Cut2;
         }
   }
}

TEST(LLPparser, IncompleteFramesAndTheLimit)
{
   LLPparser Parser(nullptr, nullptr, 100);
   Collector Out;
   Out.attach(Parser);
   writeAll(Parser, "\x0b" "AB");
   EXPECT_TRUE(Out.Events.empty());
   // Only half of the end block has arrived, so the frame stays open; the 0x1C must not be taken
   // as content yet.
   writeAll(Parser, "C\x1c");
   EXPECT_TRUE(Out.Events.empty());
   writeAll(Parser, "\r");
   EXPECT_EQ(Out.Events, std::vector<std::string>{"M:ABC"});

   // 100 buffered bytes wait; 101 are given up, and the late end block is noise.
   Out.Events.clear();
   // The start block counts towards the limit: 1 + 99 = 100 bytes, which is still allowed.
   writeAll(Parser, "\x0b" + std::string(99, 'x'));
   EXPECT_TRUE(Out.Events.empty());
   writeAll(Parser, "y");
   ASSERT_EQ(Out.Events.size(), 1u);
   // Two characters of "I:" plus all 101 buffered bytes, the start block included.
   EXPECT_EQ(Out.Events[0].size(), 2u + 101u);
   writeAll(Parser, "\x1c\r");
   EXPECT_EQ(Out.Events.back(), "I:\x1c\r");

   // A frame over the limit that completes within one write is delivered whole.
   Out.Events.clear();
   writeAll(Parser, "\x0b" + std::string(200, 'z') + "\x1c\r");
   EXPECT_EQ(Out.messages(), std::vector<std::string>{std::string(200, 'z')});

   // With a limit of 0 no unfinished frame can wait, so its bytes are given up at the end of the
   // write.
   Parser.setMaxMessageSize(0);
   Out.Events.clear();
   writeAll(Parser, "\x0b" "A");
   EXPECT_EQ(Out.Events, std::vector<std::string>{"I:\x0b" "A"});
}

TEST(LLPparser, LongStartBlockKeepsAPossibleBeginning)
{
   LLPparser Parser("AB", nullptr, 100);
   Collector Out;
   Out.attach(Parser);
   // The final "A" could begin the start block "AB", so it is held back while "xx" is reported.
   // The "B" of the next write completes the block.
   writeAll(Parser, "xxA");
   EXPECT_EQ(Out.Events, std::vector<std::string>{"I:xx"});
   writeAll(Parser, "B1\x1c\r");
   EXPECT_EQ(Out.Events, (std::vector<std::string>{"I:xx", "M:1"}));
}

TEST(LLPparser, EmptyBlocksAreRefused)
{
   // An empty string is refused, unlike a null pointer, which selects the default.
   EXPECT_THROW(LLPparser("", nullptr, 10), COLerror);
   LLPparser Parser(nullptr, nullptr, 10);
   EXPECT_THROW(Parser.setHeaderBlock(COLsimpleBuffer()), COLerror);
   EXPECT_THROW(Parser.setTrailerBlock(COLsimpleBuffer()), COLerror);
   // The refused calls leave the one-byte default start block in place.
   EXPECT_EQ(Parser.headerBlock().size(), 1u);
}

// A large frame written a byte at a time is scanned once: this finishes quickly.
TEST(LLPparser, ByteByByteLargeFrame)
{
   // The limit has to exceed the frame: after the last content byte 300001 bytes are buffered, and
   // a smaller limit would give them up as stray.
   LLPparser Parser(nullptr, nullptr, 0xA00000);
   Collector Out;
   Out.attach(Parser);
   const std::string Frame = "\x0b" + std::string(300000, 'q') + "\x1c\r";
   for (char c : Frame)
      Parser.write(&c, 1);
   ASSERT_EQ(Out.messages().size(), 1u);
   EXPECT_EQ(Out.messages()[0].size(), 300000u);
}

TEST(LLPparser, PrintableTextRoundTrip)
{
   const std::string Raw("\x0b" "a\"b\\c\x1c\r\x7f", 9);
   const COLstring Text = LLPparser::makePrintable(bufferOf(Raw));
   // The start block is followed by "a", itself a hex digit. The way back works only because an
   // escape takes at most two digits, so \x0Ba is 0x0B and then "a".
   EXPECT_STREQ(Text.c_str(), "\\x0Ba\\\"b\\\\c\\x1C\\x0D\\x7F");
   const COLsimpleBuffer Back = LLPparser::fromPrintable(Text);
   EXPECT_EQ(std::string(reinterpret_cast<const char*>(Back.data()), Back.size()), Raw);

   struct Case
   {
      const char* Text;
      // Octal 101 is 64 + 1 = 65, the letter A, and \0 ends at the "x". An unknown escape, \x
      // without a digit and a lone backslash at the end stay as they are written.
      std::string Bytes;
   } Cases[] = {
      {"\\n\\t\\v\\a", "\n\t\v\a"}, {"\\101\\0x", std::string("A\0x", 3)}, {"\\x4", "\x04"},
      {"\\xg", "\\xg"},            {"\\q", "\\q"},                        {"end\\", "end\\"},
      {"\\'\\?", "'?"},
   };
   for (const Case& c : Cases)
   {
      const COLsimpleBuffer b = LLPparser::fromPrintable(c.Text);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), b.size()), c.Bytes) << c.Text;
   }
}

TEST(LLPpullParser, RecordsInStreamOrder)
{
   LLPpullParser Parser;
   LLPparserRecord r;
   EXPECT_FALSE(Parser.hasRecord());
   EXPECT_FALSE(Parser.pull(r));
   // The final "C" belongs to an open frame, so it yields no record and hasRecord is false after
   // two pulls.
   const std::string In = "x\x0b" "AB\x1c\r\x0b" "C";
   Parser.write(In.data(), static_cast<unsigned>(In.size()));
   ASSERT_TRUE(Parser.pull(r));
   EXPECT_EQ(r.Type, LLPrecordIgnoredData);
   EXPECT_STREQ(r.Data.c_str(), "x");
   ASSERT_TRUE(Parser.pull(r));
   EXPECT_EQ(r.Type, LLPrecordMessage);
   EXPECT_STREQ(r.Data.c_str(), "AB");
   EXPECT_FALSE(Parser.hasRecord());

   // clear drops the buffered start: the end block is then noise.
   Parser.clear();
   Parser.write("\x1c\r", 2);
   ASSERT_TRUE(Parser.pull(r));
   EXPECT_EQ(r.Type, LLPrecordIgnoredData);

   const std::string Nul("\x0b" "A\0B\x1c\r", 6);
   Parser.write(Nul.data(), 6);
   ASSERT_TRUE(Parser.pull(r));
   EXPECT_EQ(r.Type, LLPrecordMessage);
   EXPECT_STREQ(r.Data.c_str(), "A B");
}

TEST(LLPpullParser, ResetAndClearRestoreSettings)
{
   LLPpullParser Parser;
   Parser.setMaxMessageSize(5);
   Parser.setHeaderBlock(bufferOf("<<"));
   // Restores the size limit but keeps the start block, still two bytes long; only reset brings
   // the block back to its default as well.
   Parser.clear();
   EXPECT_EQ(Parser.maxMessageSize(), 0xA00000u);
   EXPECT_EQ(Parser.headerBlock().size(), 2u);
   Parser.reset();
   ASSERT_EQ(Parser.headerBlock().size(), 1u);
   EXPECT_EQ(Parser.headerBlock().data()[0], 0x0b);
}

// An exception from a slot leaves write at once; the frames behind it wait for the next write.
TEST(LLPparser, SlotExceptionReachesTheCaller)
{
   struct Thrower : SIGsignalReceiver
   {
      int Calls = 0;
      void onMessage(LLPparser&, const char*, unsigned)
      {
         // Counts before throwing, so the failed delivery is included in Calls.
         if (++Calls == 1)
            throw COLerror("slot failed", 0x80000100);
      }
   };
   LLPparser Parser(nullptr, nullptr, 10);
   Thrower t;
   Parser.messageSignal().connect(&t, &Thrower::onMessage);
   // Both frames are in these 8 bytes. The exception ends the call after the first, while the
   // second stays buffered.
   EXPECT_THROW(Parser.write("\x0b" "A\x1c\r\x0b" "B\x1c\r", 8), COLerror);
   EXPECT_EQ(t.Calls, 1);
   // An empty write adds no bytes but still processes what is buffered, which delivers the second
   // frame.
   Parser.write("", 0);
   EXPECT_EQ(t.Calls, 2);
}

// An error raised while framing is a record of its own type, never one that looks like
// received bytes; the parser goes on afterwards.
TEST(LLPpullParser, ErrorsAreRecordsOfTheirOwnType)
{
   LLPpullParser Parser;
   const char Byte = 'x';
   // Only one byte stands behind the pointer, so the size has to be refused before anything is
   // read. The call still returns the full size; the error shows only in the record.
   EXPECT_EQ(Parser.write(&Byte, 0x80000000u), 0x80000000u);
   LLPparserRecord r;
   ASSERT_TRUE(Parser.pull(r));
   EXPECT_EQ(r.Type, LLPrecordError);
   // Searching backwards from position 0 can match only at the very start, so this tests for a
   // prefix.
   EXPECT_EQ(std::string(r.Data.c_str()).rfind("Failed precondition: ", 0), 0u);
   Parser.write("\x0b" "A\x1c\r", 4);
   ASSERT_TRUE(Parser.pull(r));
   EXPECT_EQ(r.Type, LLPrecordMessage);
   EXPECT_STREQ(r.Data.c_str(), "A");
}
