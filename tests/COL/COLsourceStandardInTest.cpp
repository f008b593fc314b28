// COLsourceStandardIn pumping a redirected standard input.
#include "COLsourceStandardIn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Logs the calls in order and keeps the bytes, so both the end of a pump and its contents can be
// checked.
class Recorder : public COLsink
{
public:
   unsigned write(const void* Data, unsigned Size) override
   {
      Log.push_back("write " + std::to_string(Size));
      Bytes.append(static_cast<const char*>(Data), Size);
      return Size;
   }
   void flush() override { Log.push_back("flush"); }
   void close() override { Log.push_back("close"); }
   std::vector<std::string> Log;
   std::string Bytes;
};

// Points standard input at a temporary file holding Content for the life of the object.
class StandardInFromFile
{
public:
   explicit StandardInFromFile(const std::string& Content)
   {
      // A writable array, because mkstemp replaces the X characters with the name it picked.
      char Template[] = "/tmp/COLsourceStandardInXXXXXX";
      int Fd = mkstemp(Template);
      Path = Template;
      EXPECT_EQ(write(Fd, Content.data(), Content.size()), static_cast<ssize_t>(Content.size()));
      close(Fd);
      // Reopens the same stdin stream on the file, so code that reads stdin gets Content from its
      // first byte.
      EXPECT_NE(freopen(Path.c_str(), "rb", stdin), nullptr);
   }
   ~StandardInFromFile()
   {
      // Moves stdin off the file before its name is removed, which leaves later tests with an
      // empty input.
      freopen("/dev/null", "rb", stdin);
      unlink(Path.c_str());
   }
   std::string Path;
};
} // namespace

TEST(COLsourceStandardIn, EmptyInputWritesOneEmptyChunk)
{
   StandardInFromFile Input("");
   Recorder Sink;
   COLsourceStandardIn Source(&Sink);
   Source.pumpAll(1024);
   // The end shows only when a read returns nothing, so one empty chunk goes out before the flush
   // and close.
   EXPECT_EQ(Sink.Log, (std::vector<std::string>{"write 0", "flush", "close"}));
   EXPECT_TRUE(Source.isEnd());
}

TEST(COLsourceStandardIn, PumpsTheWholeInput)
{
   std::string Content(2500, 'i');
   // The ending makes 2503 bytes, no multiple of 1024, so a lost or cut last chunk would show.
   Content += "end";
   StandardInFromFile Input(Content);
   Recorder Sink;
   COLsourceStandardIn Source(&Sink);
   Source.pumpAll(1024);
   EXPECT_EQ(Sink.Bytes, Content);
   EXPECT_EQ(Sink.Log.back(), "close");
}

TEST(COLsourceStandardIn, ReadErrorEndsThePump)
{
   // A write-only standard input makes every fread fail without reaching end of file.
   char Template[] = "/tmp/COLsourceStandardInXXXXXX";
   int Fd = mkstemp(Template);
   close(Fd);
   ASSERT_NE(freopen(Template, "wb", stdin), nullptr);
   Recorder Sink;
   COLsourceStandardIn Source(&Sink);
   Source.pumpAll(1024);
   // A read error has to count as the end, as otherwise the pump would go on asking for chunks
   // forever.
   EXPECT_EQ(Sink.Log, (std::vector<std::string>{"write 0", "flush", "close"}));
   char Byte;
   EXPECT_EQ(Source.read(&Byte, 1), 0u);
   freopen("/dev/null", "rb", stdin);
   unlink(Template);
}
