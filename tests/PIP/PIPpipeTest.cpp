/*
 * Tests anonymous pipes and named pipes on live descriptors. The anonymous pipe tests cover
 * blocking modes, end of data, closed ends and redirection onto other descriptors. The named pipe
 * tests share a fixture that gives each one a fresh temporary directory, and check who creates the
 * file, how both sides meet in wait(), and that the file is gone afterwards. Failures from the
 * system are expected to carry the errno value as their code.
 */
#include "PIPpipe.h"
#include "PIPnamedPipe.h"

#include "../COL/COLerror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string description(const COLerror& Error)
{
   return Error.description().c_str();
}

class PIPnamedPipeTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
      char Template[] = "/tmp/piptestXXXXXX";
      ASSERT_NE(mkdtemp(Template), nullptr);
      Directory = Template;
      Path = Directory + "/fifo";
   }
   void TearDown() override
   {
      // The file goes first because rmdir removes only empty directories. Where the pipe has
      // already removed it, unlink simply fails.
      unlink(Path.c_str());
      rmdir(Directory.c_str());
   }
   bool exists() const
   {
      struct stat Info;
      return stat(Path.c_str(), &Info) == 0;
   }

   std::string Directory;
   std::string Path;
};
} // namespace

TEST(PIPpipeTest, NonBlockingReadsTellWaitingFromEnd)
{
   PIPpipe Pipe;
   Pipe.setReadBlocking(false);
   EXPECT_FALSE(Pipe.readBlocking());
   char Buffer[16];
   int Count = -1;
   // True with a count of 0 means that nothing has arrived yet but a writer is still open. Plain
   // read() returns 0 here as well as at the end, so it cannot tell the two apart.
   EXPECT_TRUE(Pipe.readAvailable(Buffer, sizeof Buffer, &Count));
   EXPECT_EQ(Count, 0);
   EXPECT_EQ(Pipe.read(Buffer, sizeof Buffer), 0);

   EXPECT_EQ(Pipe.write("abc", 3), 3u);
   Pipe.closeWrite();
   EXPECT_EQ(Pipe.writeFileDesc(), -1);
   EXPECT_TRUE(Pipe.readAvailable(Buffer, sizeof Buffer, &Count));
   EXPECT_EQ(std::string(Buffer, Count), "abc");
   // The data is used up and the write end is closed, so the result now turns false.
   EXPECT_FALSE(Pipe.readAvailable(Buffer, sizeof Buffer, &Count));
   EXPECT_EQ(Count, 0);
   EXPECT_EQ(Pipe.read(Buffer, sizeof Buffer), 0);
}

TEST(PIPpipeTest, NonBlockingWriteFillsThePipeWithoutWaiting)
{
   PIPpipe Pipe;
   Pipe.setWriteBlocking(false);
   try
   {
      // write() requires a blocking end; a non-blocking one must be served by writeNonBlocking(),
      // which may take less than offered.
      Pipe.write("x", 1);
      ADD_FAILURE() << "blocking write on a non-blocking end was accepted";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(description(Error), "Failed precondition: pMember->WriteBlocking");
      EXPECT_EQ(Error.code(), 0x80000100u);
   }

   std::vector<char> Block(4096, 'z');
   long Total = 0;
   int Taken;
   // A result of 0 means the pipe is full. The cap of 64 MiB ends the test if that point is not
   // reached.
   while ((Taken = Pipe.writeNonBlocking(Block.data(), static_cast<int>(Block.size()))) > 0)
   {
      Total += Taken;
      ASSERT_LT(Total, 64L * 1024 * 1024) << "the pipe never filled";
   }
   EXPECT_EQ(Taken, 0);

   // Everything taken comes out again.
   Pipe.closeWrite();
   // With the write end closed, the blocking read returns 0 after the last byte instead of waiting
   // for more.
   long Read = 0;
   int Count;
   while ((Count = Pipe.read(Block.data(), static_cast<int>(Block.size()))) > 0)
      Read += Count;
   EXPECT_EQ(Read, Total);
}

TEST(PIPpipeTest, WriteWithoutReaderFailsInsteadOfKillingTheProcess)
{
   PIPpipe Pipe;
   Pipe.closeRead();
   try
   {
      // By default the system answers such a write with SIGPIPE, which would end the test program.
      // The error can be caught here only if that signal is kept from taking effect.
      Pipe.write("lost", 4);
      ADD_FAILURE() << "write into a pipe without reader succeeded";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.code(), static_cast<uint32_t>(EPIPE));
      EXPECT_EQ(description(Error), "Error writing to pipe. " + std::string(strerror(EPIPE)) + ".");
   }
}

TEST(PIPpipeTest, ClosedEndsFailTheirPreconditions)
{
   PIPpipe Pipe;
   Pipe.flush(); // closes the read end
   EXPECT_EQ(Pipe.readFileDesc(), -1);
   char Byte;
   try
   {
      Pipe.read(&Byte, 1);
      ADD_FAILURE();
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(description(Error), "Failed precondition: pMember->ReadFileDesc != -1");
   }
   // Creating again gives the same object a new pair of open ends.
   Pipe.create();
   EXPECT_NE(Pipe.readFileDesc(), -1);
   EXPECT_NE(Pipe.writeFileDesc(), -1);
   Pipe.write("k", 1);
   EXPECT_EQ(Pipe.read(&Byte, 1), 1);
   EXPECT_EQ(Byte, 'k');
}

TEST(PIPpipeTest, RedirectOntoItselfKeepsTheDescriptor)
{
   PIPpipe Pipe;
   const int Read = Pipe.readFileDesc();
   // Source and target are the same descriptor, so closing the source after duplication would
   // destroy the result. The unused write end is still closed.
   Pipe.redirectReadEnd(&Read, 1);
   EXPECT_EQ(Pipe.readFileDesc(), Read);
   EXPECT_EQ(Pipe.writeFileDesc(), -1);
   EXPECT_NE(fcntl(Read, F_GETFD), -1);
}

TEST(PIPpipeTest, RedirectWriteEndDuplicatesAndCloses)
{
   // Starts out as the null device, so finding a FIFO behind the same number later proves that the
   // redirection replaced it.
   const int Target = open("/dev/null", O_RDONLY);
   ASSERT_NE(Target, -1);
   PIPpipe Pipe;
   const int Read = Pipe.readFileDesc();
   Pipe.redirectWriteEnd(&Target, 1);
   EXPECT_EQ(Pipe.writeFileDesc(), -1);
   EXPECT_EQ(Pipe.readFileDesc(), -1);
   EXPECT_EQ(fcntl(Read, F_GETFD), -1); // the read end went first
   struct stat Info;
   ASSERT_EQ(fstat(Target, &Info), 0);
   EXPECT_TRUE(S_ISFIFO(Info.st_mode));
   // The duplicate belongs to the test, as the pipe object has given up both its ends.
   close(Target);
}

TEST_F(PIPnamedPipeTest, CreatingTwiceFailsAndLeavesTheFirst)
{
   PIPnamedPipe First(Path.c_str(), PIPnamedPipe::eCreateRead);
   EXPECT_TRUE(exists());
   try
   {
      // The failed constructor must not remove the file, which belongs to First.
      PIPnamedPipe Second(Path.c_str(), PIPnamedPipe::eCreateWrite);
      ADD_FAILURE() << "second creation succeeded";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.code(), static_cast<uint32_t>(EEXIST));
      EXPECT_EQ(description(Error),
                "Cannot create named pipe '" + Path + "' " + strerror(EEXIST) + ".");
   }
   EXPECT_TRUE(exists());
}

TEST_F(PIPnamedPipeTest, WriterDeliversToReaderAndRemovesTheFile)
{
   PIPnamedPipe Writer(Path.c_str(), PIPnamedPipe::eCreateWrite);
   // A reader that does not block on open, so that the writer's open can complete.
   const int Reader = open(Path.c_str(), O_RDONLY | O_NONBLOCK);
   // The order matters: the file must exist before it is opened here, and opening a FIFO for
   // writing normally blocks until a reader has it open.
   ASSERT_NE(Reader, -1);
   ASSERT_TRUE(Writer.wait());
   // Waiting again on a connected pipe succeeds at once.
   EXPECT_TRUE(Writer.wait());
   EXPECT_EQ(Writer.write("hello", 5), 5u);
   char Buffer[8];
   EXPECT_EQ(::read(Reader, Buffer, sizeof Buffer), 5);
   EXPECT_EQ(std::string(Buffer, 5), "hello");
   Writer.closePipe();
   EXPECT_FALSE(exists());
   close(Reader);
}

TEST_F(PIPnamedPipeTest, ReaderOpensExistingFifoAndReadsToTheEnd)
{
   ASSERT_EQ(mkfifo(Path.c_str(), 0600), 0);
   {
      // Read-write on the test's side stands for a writer, so the reader's open returns.
      const int Other = open(Path.c_str(), O_RDWR);
      ASSERT_NE(Other, -1);
      // The inner block ends this object's life before the check below, because its destruction is
      // what removes the file.
      PIPnamedPipe Reader(Path.c_str(), PIPnamedPipe::eOpenRead);
      ASSERT_TRUE(Reader.wait());
      ASSERT_EQ(::write(Other, "data", 4), 4);
      // This closes the last writer, so the second read reports the end after the four bytes are
      // taken.
      close(Other);
      char Buffer[8];
      EXPECT_EQ(Reader.read(Buffer, sizeof Buffer), 4);
      EXPECT_EQ(std::string(Buffer, 4), "data");
      EXPECT_EQ(Reader.read(Buffer, sizeof Buffer), 0);
   }
   EXPECT_FALSE(exists()); // the opening side removes the file as well
}

TEST_F(PIPnamedPipeTest, OpeningAMissingFifoFails)
{
   // Construction does not touch the missing file; the error comes from wait(), which is why this
   // line stands outside the try block.
   PIPnamedPipe Reader((Directory + "/missing").c_str(), PIPnamedPipe::eOpenRead);
   try
   {
      Reader.wait();
      ADD_FAILURE();
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.code(), static_cast<uint32_t>(ENOENT));
      EXPECT_EQ(description(Error).rfind("Error waiting on named pipe '", 0), 0u);
   }
}
