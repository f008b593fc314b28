/*
 * Puts file objects through opening, reading, writing, seeking, copying, truncation and line
 * handling, then checks the bytes left on disk and the exact text and code of raised errors. The
 * fixture gives each test a FILtestDirectory, used both to set files up and to read results back.
 * raised() turns a thrown COLerror into a value to compare, openFailed() builds the message
 * expected in it, and CountingSink records what copyTo() sends. Contents are read back after a
 * close, a flush, a reopen or the end of a scope where the buffered back end could still be
 * holding bytes.
 */
#include "FILbinaryFile.h"
#include "FILbinaryFileTruncated.h"
#include "FILtestDirectory.h"
#include "FILtextFile.h"

#include "../COL/COLerror.h"
#include "../COL/COLstrerror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace
{
// Keeps the text and code of a caught COLerror so that they can be compared once the exception is
// gone.
struct Raised
{
   std::string Text;
   unsigned Code = 0;
};

// Runs Action and hands back what its COLerror carried. If nothing is thrown, the test is marked
// as failed but continues with an empty Raised. Exceptions of other types pass through.
Raised raised(const std::function<void()>& Action)
{
   try
   {
      Action();
   }
   catch (const COLerror& Error)
   {
      return Raised{Error.description().c_str(), Error.code()};
   }
   ADD_FAILURE() << "no error raised";
   return Raised{};
}

// The reason comes from COLstrerror, so the expected text follows the wording of the system the
// tests run on.
std::string openFailed(const std::string& Path, int ErrorNumber)
{
   return "Open file '" + Path + "' failed. " + COLstrerror(ErrorNumber).c_str() + ".";
}

// Stores block sizes apart from the bytes, because an empty write adds nothing to Bytes and would
// otherwise go unseen.
class CountingSink : public COLsink
{
public:
   unsigned write(const void* Data, unsigned Size) override
   {
      Bytes.append(static_cast<const char*>(Data), Size);
      Writes.push_back(Size);
      return Size;
   }
   void flush() override { Calls += "F"; }
   void close() override { Calls += "C"; }

   std::string Bytes;
   std::vector<unsigned> Writes;
   // Gains F for a flush and C for a close, in call order. Writes are not entered here.
   std::string Calls;
};
} // namespace

// Every test runs over both back ends: false buffered, true unbuffered.
class FILbinaryFileBackEnd : public ::testing::TestWithParam<bool>
{
protected:
   bool Unbuffered() const { return GetParam(); }
   FILtestDirectory Dir;
};

INSTANTIATE_TEST_SUITE_P(BackEnds, FILbinaryFileBackEnd, ::testing::Values(false, true));

// The blocks share one file and build on each other: hello becomes Jello, then Jello!, then the
// ten digits. Mode 0 reads, 1 overwrites from the start and keeps the rest, 2 appends, and 3
// empties the file first.
TEST_P(FILbinaryFileBackEnd, OpenModes)
{
   Dir.writeFile("f", "hello");
   COLstring Path = Dir.colPath("f");
   {
      FILbinaryFile File(Path, 0, Unbuffered());
      // Zero-filled and longer than the file, so the five bytes read are followed by a null and
      // can be compared as a string.
      char Buffer[16] = {};
      EXPECT_EQ(File.read(Buffer, 16), 5u);
      EXPECT_STREQ(Buffer, "hello");
      EXPECT_EQ(File.path(), Path);
   }
   {
      FILbinaryFile File(Path, 1, Unbuffered());
      File.write("J", 1);
      File.close();
      EXPECT_EQ(Dir.readFile("f"), "Jello");
   }
   {
      FILbinaryFile File(Path, 2, Unbuffered());
      File.write("!", 1);
      File.close();
      EXPECT_EQ(Dir.readFile("f"), "Jello!");
   }
   {
      FILbinaryFile File(Path, 3, Unbuffered());
      // The six bytes of Jello! are already gone here, before anything is written.
      EXPECT_EQ(File.size(), 0u);
      File.write("0123456789", 10);
      EXPECT_EQ(File.position(), 10u);
      EXPECT_EQ(File.size(), 10u);
      // Asked a second time to show that size() leaves the position at 10.
      EXPECT_EQ(File.position(), 10u);
      File.close();
      EXPECT_FALSE(File.isOpen());
      EXPECT_EQ(File.path(), Path);
      EXPECT_EQ(Dir.readFile("f"), "0123456789");
   }
   Raised Unknown = raised([&] { FILbinaryFile File(Path, 4, Unbuffered()); });
   EXPECT_EQ(Unknown.Text, "Unknown File Parameter");
   EXPECT_EQ(Unknown.Code, 0x80000100u);
}

TEST_P(FILbinaryFileBackEnd, OpenFailures)
{
   std::string Missing = Dir.path("no/such.txt");
   Raised ReadMissing = raised([&] { FILbinaryFile File(Missing.c_str(), 0, Unbuffered()); });
   EXPECT_EQ(ReadMissing.Text, openFailed(Missing, ENOENT));
   EXPECT_EQ(ReadMissing.Code, unsigned(ENOENT));
   // A failed read must not create the parent directory, although writing modes do create it.
   EXPECT_FALSE(Dir.exists("no"));

   // The directory exists, so there is no retry and no directory is made.
   std::string MissingFile = Dir.path("absent.txt");
   Raised Update = raised([&] { FILbinaryFile File(MissingFile.c_str(), 1, Unbuffered()); });
   EXPECT_EQ(Update.Text, openFailed(MissingFile, ENOENT));

   // A directory in place of the file.
   Dir.makeDirectory("dir");
   Raised IsDirectory =
       raised([&] { FILbinaryFile File(Dir.path("dir").c_str(), 3, Unbuffered()); });
   EXPECT_EQ(IsDirectory.Text, openFailed(Dir.path("dir"), EISDIR));
   EXPECT_EQ(IsDirectory.Code, unsigned(EISDIR));

   // A failed open leaves the object closed with the new path stored.
   FILbinaryFile File(Unbuffered());
   // Uses open() rather than the opening constructor: a constructor that throws leaves no object
   // whose state could be checked.
   EXPECT_THROW(File.open(Missing.c_str(), 0), COLerror);
   EXPECT_FALSE(File.isOpen());
   EXPECT_EQ(std::string(File.path().c_str()), Missing);
}

TEST_P(FILbinaryFileBackEnd, WritingModesMakeTheMissingDirectory)
{
   {
      // The relative path below is looked up from Dir.Root, which is why the result is then found
      // under Dir.
      FILworkingDirectoryScope Scope(Dir.Root);
      FILbinaryFile File("a/b/c.txt", 3, Unbuffered());
      File.write("x", 1);
   }
   EXPECT_EQ(Dir.readFile("a/b/c.txt"), "x");
   {
      FILbinaryFile File(Dir.path("n1/n2/app.log").c_str(), 2, Unbuffered());
      File.write("y", 1);
   }
   EXPECT_EQ(Dir.readFile("n1/n2/app.log"), "y");

   // The folders made are those of mkdir -p: every bit the umask leaves, so that the group and
   // others may enter them.
   {
      // The umask belongs to the whole process, so the old value is kept and put back before the
      // checks. With 027, a mode of 0777 loses the group's write bit and all bits of others, which
      // leaves 0750.
      const mode_t Mask = umask(027);
      {
         FILbinaryFile File(Dir.path("m1/m2/f.txt").c_str(), 3, Unbuffered());
      }
      umask(Mask);
      for (const char* Folder : {"m1", "m1/m2"})
      {
         struct stat Status;
         // Asserted rather than expected, since Status has no usable content if stat fails.
         ASSERT_EQ(stat(Dir.path(Folder).c_str(), &Status), 0);
         EXPECT_EQ(Status.st_mode & 0777, 0750u) << Folder;
      }
   }

   // A path through a regular file.
   Dir.writeFile("plain", "");
   std::string Through = Dir.path("plain/sub/f.txt");
   Raised Error = raised([&] { FILbinaryFile File(Through.c_str(), 3, Unbuffered()); });
   // Two paths appear in the message: the directory that was wanted, with its trailing slash, and
   // the component that stands in its way.
   EXPECT_EQ(Error.Text, "Error creating directory for '" + Dir.path("plain/sub/") + "', '" +
                             Dir.path("plain") + " is a file, not a directory.");
   EXPECT_EQ(Error.Code, 0x80000100u);

   // The directory of the file is itself a plain file.
   std::string Direct = Dir.path("plain/f.txt");
   Raised NotDirectory = raised([&] { FILbinaryFile File(Direct.c_str(), 3, Unbuffered()); });
   EXPECT_EQ(NotDirectory.Text, "Error creating directory for '" + Dir.path("plain/") + "', '" +
                                    Dir.path("plain") + " is a file, not a directory.");
}

TEST_P(FILbinaryFileBackEnd, ReadAfterWriteAndAtEnd)
{
   FILbinaryFile File(Dir.path("rw").c_str(), 3, Unbuffered());
   // An empty write is accepted and reports 0 bytes.
   EXPECT_EQ(File.write("", 0), 0u);
   File.write("abcdef", 6);
   // Offset 2 leaves exactly cdef, so the read of four takes the last byte without ever asking for
   // more.
   File.setPosition(2);
   char Buffer[8] = {};
   EXPECT_EQ(File.read(Buffer, 4), 4u);
   EXPECT_STREQ(Buffer, "cdef");
   // After reading exactly every byte only the descriptor back end knows it is at the end.
   EXPECT_EQ(File.atEnd(), Unbuffered());
   EXPECT_EQ(File.read(Buffer, 4), 0u);
   EXPECT_TRUE(File.atEnd());
   // Follows a read with no seek between them, and must extend the file from 6 to 8 bytes.
   File.write("gh", 2);
   EXPECT_EQ(File.size(), 8u);
   File.setReadPosition(6);
   EXPECT_EQ(File.readPosition(), 6u);
   EXPECT_EQ(File.read(Buffer, 8), 2u);
   // Limited to two bytes because the ef of the earlier cdef can still follow gh in Buffer.
   EXPECT_EQ(std::string(Buffer, 2), "gh");
}

TEST_P(FILbinaryFileBackEnd, ClosedFileOperationsFailTheirPrecondition)
{
   FILbinaryFile File(Unbuffered());
   // The message quotes the failed condition, and each back end tests a handle member of its own.
   std::string Expected = Unbuffered() ? "Failed precondition: m_FileHandle != -1"
                                       : "Failed precondition: m_pFileHandle != NULL";
   char Byte;
   EXPECT_EQ(raised([&] { File.read(&Byte, 1); }).Text, Expected);
   EXPECT_EQ(raised([&] { File.write("x", 1); }).Text, Expected);
   EXPECT_EQ(raised([&] { File.size(); }).Text, Expected);
   EXPECT_EQ(raised([&] { File.position64(); }).Text, Expected);
   EXPECT_EQ(raised([&] { File.atEnd(); }).Text, Expected);
   // Closing a file that was never opened must not raise.
   File.close();
}

TEST_P(FILbinaryFileBackEnd, CopyToPumpsBlocksThenFlushesAndCloses)
{
   Dir.writeFile("big", std::string(2048, 'q'));
   FILbinaryFile File(Dir.path("big").c_str(), 0, Unbuffered());
   CountingSink Sink;
   File.copyTo(&Sink);
   // 2048 bytes fill two blocks of 1024 exactly, so no short block marks the end, and an empty
   // write reaches the sink last.
   EXPECT_EQ(Sink.Writes, (std::vector<unsigned>{1024, 1024, 0}));
   EXPECT_EQ(Sink.Calls, "FC");
   EXPECT_EQ(Sink.Bytes, std::string(2048, 'q'));
   // The source stands at its start again after the copy.
   EXPECT_EQ(File.position(), 0u);
   EXPECT_EQ(raised([&] { File.copyTo(nullptr); }).Text, "Failed precondition: pDest");
}

TEST_P(FILbinaryFileBackEnd, PositionsBeyond32BitsFailThePositionPrecondition)
{
   FILbinaryFile File(Dir.path("sparse").c_str(), 3, Unbuffered());
   // 5000000000 is above the 32-bit limit of 4294967295, so position() has to refuse while
   // position64() can answer.
   File.setPosition(static_cast<uint64_t>(5000000000ull));
   EXPECT_EQ(raised([&] { File.position(); }).Text,
             "Failed precondition: pMember->position() <= COL_UINT_32_MAX");
   EXPECT_EQ(File.position64(), 5000000000ull);
   File.write("z", 1);
   // Shows that size() is not cut to 32 bits, which would give 705032705.
   EXPECT_EQ(File.size(), 5000000001ull);
}

TEST_P(FILbinaryFileBackEnd, TruncatedFileKeepsOneOldGeneration)
{
   FILbinaryFileTruncated File(Unbuffered());
   File.setMaxSize(100);
   {
      FILworkingDirectoryScope Scope(Dir.Root);
      // The directory sub does not exist, so sub/.. has to be resolved as text. The stored path is
      // absolute and stays valid once the working directory changes.
      File.open("./sub/../log.txt", 3);
   }
   EXPECT_EQ(std::string(File.path().c_str()), Dir.path("log.txt"));
   // An old generation already in place, which the rollover must replace.
   Dir.writeFile("log.txt.old", "older");
   File.write(std::string(60, 'a').c_str(), 60);
   // 60 bytes stay under the limit of 100, but 41 more make 101. The file rolls over after this
   // write, so the old generation receives all 101 bytes and the current file is left empty.
   File.write(std::string(41, 'b').c_str(), 41);
   EXPECT_EQ(Dir.readFile("log.txt.old"), std::string(60, 'a') + std::string(41, 'b'));
   EXPECT_EQ(Dir.readFile("log.txt"), "");
   File.write("c", 1);
   // Needed before reading the file back, since one byte may still sit in the buffer.
   File.flush();
   EXPECT_EQ(Dir.readFile("log.txt"), "c");
}

TEST_P(FILbinaryFileBackEnd, TextFileLines)
{
   Dir.writeFile("t", "a\r\nb");
   FILtextFile Text(Unbuffered());
   Text.open(Dir.path("t").c_str(), 0);
   COLstring Line;
   // Both characters of the \r\n ending are removed. The last line, b, has no ending and is still
   // returned; only the call after it gives false.
   EXPECT_TRUE(Text.readLine(Line));
   EXPECT_EQ(Line, "a");
   EXPECT_TRUE(Text.readLine(Line));
   EXPECT_EQ(Line, "b");
   EXPECT_FALSE(Text.readLine(Line));

   Dir.writeFile("u", "ab\ncd");
   Text.open(Dir.path("u").c_str(), 0);
   EXPECT_TRUE(Text.readLine(Line));
   // Counts what the caller has consumed, a, b and the newline, not what may have been read ahead.
   EXPECT_EQ(Text.position(), 3u);
   char c;
   EXPECT_TRUE(Text.readChar(c));
   EXPECT_EQ(c, 'c');
   // Seeking must drop anything read ahead, or the next character would be d instead of a.
   Text.setPosition(static_cast<uint64_t>(0));
   EXPECT_TRUE(Text.readChar(c));
   EXPECT_EQ(c, 'a');

   // A lone newline makes one empty line, not two.
   Dir.writeFile("e", "\n");
   Text.open(Dir.path("e").c_str(), 0);
   EXPECT_TRUE(Text.readLine(Line));
   EXPECT_EQ(Line, "");
   EXPECT_FALSE(Text.readLine(Line));
}

TEST_P(FILbinaryFileBackEnd, TextFileWritesThroughItsBuffer)
{
   std::string Long(2500, 'w');
   {
      FILtextFile Text(Unbuffered());
      Text.open(Dir.path("out").c_str(), 3);
      Text.writeLine(Long.c_str());
      // Has no newline after it, so it is still pending when the object is opened on another file.
      Text.writeChar('x');
      // Reopening writes out what is pending first.
      Text.open(Dir.path("out2").c_str(), 3);
      Text.writeLine("second");
   }
   EXPECT_EQ(Dir.readFile("out"), Long + "\nx");
   EXPECT_EQ(Dir.readFile("out2"), "second\n");
}

TEST_P(FILbinaryFileBackEnd, WriteFailuresNameTheCallAndErrno)
{
   // On Linux, writes to this device fail with ENOSPC, which gives a full disk on demand.
   if (::access("/dev/full", W_OK) != 0)
      GTEST_SKIP() << "no /dev/full";
   FILbinaryFile File("/dev/full", 1, Unbuffered());
   // Large enough that the buffered back end has to pass data on during the write, rather than
   // first meeting the error at a flush or close.
   std::string Block(100000, 'x');
   Raised Error = raised([&] { File.write(Block.data(), static_cast<unsigned>(Block.size())); });
   std::string Call = Unbuffered() ? "write" : "fwrite";
   EXPECT_EQ(Error.Text, Call + " failed on '/dev/full'. " + COLstrerror(ENOSPC).c_str() + ".");
   EXPECT_EQ(Error.Code, unsigned(ENOSPC));
}

TEST_P(FILbinaryFileBackEnd, ReadRightAfterWriteSeesTheFollowingBytes)
{
   Dir.writeFile("rw", "abcdef");
   FILbinaryFile File(Dir.path("rw").c_str(), 1, Unbuffered());
   // No seek separates the calls here, though C streams need a flush or a positioning call between
   // writing and reading, so the class must supply it. XY takes offsets 0 and 1, the read takes 2
   // and 3, and Z lands on 4, which gives XYcdZf.
   File.write("XY", 2);
   char Buffer[3] = {};
   EXPECT_EQ(File.read(Buffer, 2), 2u);
   EXPECT_STREQ(Buffer, "cd");
   File.write("Z", 1);
   File.close();
   EXPECT_EQ(Dir.readFile("rw"), "XYcdZf");
}
