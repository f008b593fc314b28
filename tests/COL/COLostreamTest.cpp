/*
 * Checks the formatted output stream and its string and file sinks by comparing exact text and by
 * counting the calls and deletions that reach a sink. Values go through operator<< into the stream
 * and on to its sink, where RecordingSink keeps what arrives. Format checks use a string stream
 * instead. CountedSink adds to one global counter, so a test must reset it before relying on
 * totals.
 */
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLostream.h"
#include "../../src/COL/COLostreamManip.h"
#include "../../src/COL/COLsinkFileHandle.h"
#include "../../src/COL/COLsinkString.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace
{
// Records every call the stream makes on its sink.
class RecordingSink : public COLsink
{
public:
   unsigned write(const void* Data, unsigned Size) override
   {
      ++writes;
      // The explicit length keeps zero bytes that a C-string append would cut off.
      text.append(static_cast<const char*>(Data), static_cast<int32_t>(Size));
      return Size;
   }
   void flush() override { ++flushes; }

   COLstring text;
   int writes = 0;
   int flushes = 0;
};

int SinksDeleted = 0;
struct CountedSink : RecordingSink
{
   // Compiles as an override only because the base destructor is virtual, so deletion through a
   // COLsink pointer is counted too.
   ~CountedSink() override { ++SinksDeleted; }
};

// A fresh stream per call keeps hex mode from leaking into the next case; the manipulator must
// precede the value it affects.
template <class T> COLstring printed(T Value, bool Hex = false)
{
   COLostreamString stream;
   if (Hex)
      stream << COLhex;
   stream << Value;
   return stream.string();
}
} // namespace

TEST(COLostream, OneWritePerValue)
{
   RecordingSink sink;
   COLostream stream(&sink);
   stream << "ab" << COLstring("cd") << 'e' << 12 << 2.5 << true;
   EXPECT_EQ(6, sink.writes);
   EXPECT_STREQ("abcde122.500000True", sink.text.c_str());
   // A null C string causes no write at all, not even an empty one, so the count stays at 6.
   stream << static_cast<const char*>(nullptr);
   EXPECT_EQ(6, sink.writes);
}

TEST(COLostream, StringWithZeroBytesWrittenWhole)
{
   RecordingSink sink;
   COLostream stream(&sink);
   // The view carries length 3; a plain literal would end at the zero byte.
   stream << COLstring(std::string_view("a\0b", 3));
   EXPECT_EQ(3, sink.text.size());
}

TEST(COLostream, NumberFormats)
{
   // Hex width follows the argument's type: -1 gives eight digits as int but four as short, while
   // 255 is not padded. Hex mode leaves floating-point output unchanged.
   struct Case
   {
      COLstring actual;
      const char* expected;
   } cases[] = {
       {printed(-1, true), "FFFFFFFF"},
       {printed(static_cast<short>(-1), true), "FFFF"},
       {printed(-1LL, true), "FFFFFFFFFFFFFFFF"},
       {printed(255, true), "FF"},
       {printed(static_cast<short>(-1)), "-1"},
       {printed(4294967295u), "4294967295"},
       {printed(static_cast<unsigned short>(65535)), "65535"},
       {printed(-5L), "-5"},
       {printed(18446744073709551615ull), "18446744073709551615"},
       {printed(0.1), "0.100000"},
       {printed(2.5, true), "2.500000"},
       {printed(0.5f), "0.500000"},
       {printed(reinterpret_cast<const void*>(31)), "0x1f"},
       {printed(static_cast<const void*>(nullptr)), "0x0"},
       {printed(true), "True"},
       {printed(false), "False"},
       {printed(static_cast<unsigned char>('z')), "z"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(c.expected, c.actual.c_str());
}

TEST(COLostream, IndentationAndLineEnd)
{
   COLostreamString stream;
   // The indent follows the newline, ready for the next line: two levels of three spaces give six.
   stream << COLindent << COLindent << COLendl;
   EXPECT_STREQ("\n      ", stream.c_str());
   stream.string().clear();
   // Clearing the text kept the level at 2, so the third outdent would take the unsigned level
   // below zero; it stays at 0.
   stream << COLoutdent << COLoutdent << COLoutdent << COLendl;
   EXPECT_EQ(0u, stream.indentLevel());
   EXPECT_STREQ("\n", stream.c_str());
   stream.string().clear();
   stream.setNewLine("\r\n");
   stream << COLindent << COLendl << COLresetIndent << COLendl;
   EXPECT_STREQ("\r\n   \r\n", stream.c_str());
   stream.string().clear();
   // The manipulator is a heap object that the caller deletes once it has been streamed.
   COLostreamManip1<COLstring>* tab = COLsetIndentString("\t");
   stream << *tab << COLindent << COLendl;
   delete tab;
   EXPECT_STREQ("\r\n\t", stream.c_str());
}

TEST(COLostream, OnlyFlushManipulatorFlushes)
{
   RecordingSink sink;
   {
      COLostream stream(&sink);
      stream << "x" << COLendl;
      EXPECT_EQ(0, sink.flushes);
      stream << COLflush;
      EXPECT_EQ(1, sink.flushes);
      stream.flush();
      EXPECT_EQ(2, sink.flushes);
   }
   EXPECT_EQ(2, sink.flushes); // destruction does not flush
}

TEST(COLostream, SinkOwnership)
{
   SinksDeleted = 0;
   CountedSink borrowed;
   {
      COLostream stream(&borrowed);
   }
   EXPECT_EQ(0, SinksDeleted);
   {
      COLostream stream(new CountedSink, true);
      stream.setSink(new CountedSink, true); // the first one goes now
      EXPECT_EQ(1, SinksDeleted);
   }
   // The replaced sink counted one; the stream's end deletes the second.
   EXPECT_EQ(2, SinksDeleted);
}

TEST(COLostream, SetNullSinkFails)
{
   RecordingSink sink;
   COLostream stream(&sink);
   try
   {
      stream.setSink(nullptr, false);
      // Returns from the test, so the checks below run only after a throw.
      FAIL() << "no error";
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ("Failed precondition: pSink != NULL", e.description().c_str());
      EXPECT_STREQ("COLostream", e.file().c_str());
      EXPECT_EQ(0x80000100u, e.code());
   }
   // The rejected call must leave the earlier sink in place.
   EXPECT_EQ(&sink, stream.sink());
}

TEST(COLostreamString, CollectsText)
{
   COLostreamString stream;
   stream << "a" << 1 << COLendl;
   EXPECT_STREQ("a1\n", stream.c_str());
}

TEST(COLsinkString, OwnershipAndFlush)
{
   COLstring target("x");
   {
      COLsinkString sink(target);
      EXPECT_EQ(3u, sink.write("a\0b", 3));
      sink.flush();
   }
   // One original byte plus three appended, read after the sink is gone, so the target must
   // outlive it.
   EXPECT_EQ(4, target.size());
   COLsinkString owning(new COLstring("heap"));
   EXPECT_STREQ("heap", owning.string().c_str());
}

TEST(COLsinkFileHandle, WritesAndIgnoresEmpty)
{
   FILE* file = std::tmpfile();
   ASSERT_NE(nullptr, file);
   COLsinkFileHandle sink(file);
   EXPECT_EQ(0u, sink.write("", 0));
   EXPECT_EQ(3u, sink.write("abc", 3));
   sink.flush();
   // The position equals the bytes written: 0 + 3.
   EXPECT_EQ(3, std::ftell(file));
   std::fclose(file);
}
