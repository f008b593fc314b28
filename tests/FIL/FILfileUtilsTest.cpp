/*
 * Runs functions for whole files, existence tests, copying, removal and program paths on small
 * trees, then checks what is left on disk. raisedText() returns the message of the expected error
 * and, if asked, its code. Trees to be copied or removed contain hidden entries and links to a
 * directory outside, which shows what is included and that outside content survives. Environment
 * variables are changed through scope objects, while the executable directory is process-wide
 * state that must still be unset when its test begins.
 */
#include "FILpathTranslator.h"
#include "FILtestDirectory.h"
#include "FILutils.h"

#include "../COL/COLauto.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// Writes *pCode only when a COLerror is caught, so callers set their variable beforehand. If
// nothing is raised, the test is marked as failed and the text is empty.
std::string raisedText(const std::function<void()>& Action, unsigned* pCode = nullptr)
{
   try
   {
      Action();
   }
   catch (const COLerror& Error)
   {
      if (pCode != nullptr)
         *pCode = Error.code();
      return Error.description().c_str();
   }
   ADD_FAILURE() << "no error raised";
   return "";
}

// Maps x to x.real, so a file can be found only through the translated name.
class SuffixTranslator : public FILpathTranslator
{
public:
   void translate(const COLstring& Path, COLstring& Translated) override
   {
      Translated = Path + ".real";
   }
};
} // namespace

TEST(FILfileUtils, WholeFiles)
{
   FILtestDirectory Dir;
   COLstring Path = Dir.colPath("deep/er/file.bin");
   // The length is given because the second byte is a null, which would end a plain C string after
   // a.
   COLstring Bytes("a\0b\xff", 4);
   // Neither deep nor er exists yet, so the write has to create both.
   FILwriteFile(Path, Bytes);
   FILappendFile(Path, COLstring("tail"));
   // Starts non-empty to show that reading replaces the content rather than adding to it.
   COLstring Read("old contents");
   FILreadFile(Path, Read);
   EXPECT_EQ(Read.size(), 8);
   EXPECT_EQ(std::string(Read.c_str(), 8), std::string("a\0b\xfftail", 8));
   // Writing an empty string must empty the file, not leave its 8 bytes in place.
   FILwriteFile(Path, COLstring());
   FILreadFile(Path, Read);
   EXPECT_EQ(Read.size(), 0);
   // Appending to a file that does not exist creates it.
   FILappendFile(Dir.colPath("new.txt"), COLstring("n"));
   EXPECT_EQ(Dir.readFile("new.txt"), "n");
   EXPECT_THROW(FILreadFile(Dir.colPath("missing"), Read), COLerror);
}

TEST(FILfileUtils, ExistenceTests)
{
   FILtestDirectory Dir;
   Dir.writeFile("x.real", "");
   COLauto<FILpathTranslator> None;
   // An empty COLauto means no translation, so x itself is looked up and not found.
   EXPECT_FALSE(FILexistsTranslated(Dir.colPath("x"), None));
   COLauto<FILpathTranslator> Translator(new SuffixTranslator, true);
   EXPECT_TRUE(FILexistsTranslated(Dir.colPath("x"), Translator));

   Dir.makeDirectory("empty");
   Dir.writeFile("empty/.only-hidden", "");
   // Hidden entries do not count, so a directory reported as empty can still hold files.
   EXPECT_TRUE(FILisDirectoryEmpty(Dir.colPath("empty")));
   Dir.writeFile("empty/visible", "");
   EXPECT_FALSE(FILisDirectoryEmpty(Dir.colPath("empty/")));

   Dir.makeDirectory("with space");
   Dir.writeFile("with space/prog", "");
   std::string Program = Dir.path("with space/prog");
   // The directory name contains a space, so stopping at the first one would test only the part up
   // to with. The program must be found although arguments follow it.
   EXPECT_TRUE(FILcommandPathExists((Program + " -x arg").c_str()));
   EXPECT_TRUE(FILcommandPathExists(Program.c_str()));
   EXPECT_FALSE(FILcommandPathExists((Dir.path("nope") + " arg").c_str()));
   EXPECT_FALSE(FILcommandPathExists(""));
}

TEST(FILfileUtils, TemporaryDirectory)
{
   FILtestDirectory Dir;
   COLstring Temporary;
   {
      // HOME wins over TMPDIR when both are set, and a tmp directory is used below it. Neither h
      // nor h/tmp exists beforehand.
      FILenvironmentScope Home("HOME", Dir.path("h").c_str());
      FILenvironmentScope TmpDir("TMPDIR", "/t");
      FILgetTemporaryDirectory(Temporary);
      EXPECT_EQ(std::string(Temporary.c_str()), Dir.path("h/tmp/"));
      struct stat Status;
      ASSERT_EQ(::stat(Dir.path("h/tmp").c_str(), &Status), 0);
      // Only the owner may enter the directory that was created.
      EXPECT_EQ(Status.st_mode & 0777, 0700u);
   }
   {
      FILenvironmentScope Home("HOME", nullptr);
      FILenvironmentScope TmpDir("TMPDIR", Dir.path("t").c_str());
      // Without HOME, the directory named by TMPDIR is used as it stands, with no tmp added, and
      // is created if absent.
      FILgetTemporaryDirectory(Temporary);
      EXPECT_EQ(std::string(Temporary.c_str()), Dir.path("t/"));
      EXPECT_TRUE(Dir.exists("t"));
   }
   {
      FILenvironmentScope Home("HOME", nullptr);
      FILenvironmentScope TmpDir("TMPDIR", nullptr);
      FILgetTemporaryDirectory(Temporary);
      // With neither variable to go by, the root is the fallback.
      EXPECT_EQ(Temporary, "/");
   }
}

TEST(FILfileUtils, CopyFile)
{
   FILtestDirectory Dir;
   Dir.writeFile("src", "source");
   Dir.writeFile("dst", "keep");
   unsigned Code = 0;
   std::string Text =
       raisedText([&] { FILcopyFile(Dir.colPath("src"), Dir.colPath("dst"), false); }, &Code);
   EXPECT_EQ(Text, "Destination file `" + Dir.path("dst") + "' exists, but Overwrite is unset.");
   EXPECT_EQ(Code, 0x80000100u);
   // The refusal comes before the destination is touched.
   EXPECT_EQ(Dir.readFile("dst"), "keep");

   FILcopyFile(Dir.colPath("src"), Dir.colPath("dst"), true);
   EXPECT_EQ(Dir.readFile("dst"), "source");
   // Missing parent directories are created, and a clear overwrite flag is no obstacle when the
   // target does not exist.
   FILcopyFile(Dir.colPath("src"), Dir.colPath("new/dir/copy"), false);
   EXPECT_EQ(Dir.readFile("new/dir/copy"), "source");

   // Copying a file onto itself must not destroy it.
   EXPECT_THROW(FILcopyFile(Dir.colPath("src"), Dir.colPath("./src"), true), COLerror);
   EXPECT_EQ(Dir.readFile("src"), "source");
   EXPECT_THROW(FILcopyFile(Dir.colPath("missing"), Dir.colPath("other"), true), COLerror);
}

TEST(FILfileUtils, CopyDirectory)
{
   FILtestDirectory Dir;
   Dir.makeDirectory("from");
   Dir.makeDirectory("from/sub");
   Dir.writeFile("from/a", "A");
   Dir.writeFile("from/.h", "H");
   Dir.writeFile("from/sub/b", "B");
   Dir.makeDirectory("outside");
   Dir.writeFile("outside/secret", "S");
   ::symlink(Dir.path("outside").c_str(), Dir.path("from/link").c_str());

   FILcopyDirectory(Dir.colPath("from"), Dir.colPath("plain"), 0700, false);
   EXPECT_EQ(Dir.readFile("plain/a"), "A");
   EXPECT_EQ(Dir.readFile("plain/sub/b"), "B");
   // The last argument decides whether hidden entries are copied: false leaves .h out, and the
   // second copy below passes true.
   EXPECT_FALSE(Dir.exists("plain/.h"));
   // A link to a directory is copied as a link, not entered.
   EXPECT_TRUE(FILisSymbolicLink(Dir.colPath("plain/link")));

   FILcopyDirectory(Dir.colPath("from"), Dir.colPath("all"), 0700, true);
   EXPECT_EQ(Dir.readFile("all/.h"), "H");
}

TEST(FILfileUtils, CopyDirectoryIntoItselfIsRefused)
{
   // Such a copy would list its own output and nest copies until paths grow too long.
   FILtestDirectory Dir;
   Dir.makeDirectory("from");
   Dir.writeFile("from/a", "A");
   // Covers a child, a deeper child reached through a dot component, the source itself, and the
   // source with a trailing slash. A plain comparison of the strings would miss some of these.
   const std::string Cases[] = {"from/sub", "from/./deeper/sub", "from", "from/"};
   for (const std::string& To : Cases)
   {
      unsigned Code = 0;
      EXPECT_EQ(
          raisedText([&] { FILcopyDirectory(Dir.colPath("from"), Dir.colPath(To), 0700, true); },
                     &Code),
          "Cannot copy directory '" + Dir.path("from") + "' into itself ('" + Dir.path(To) + "').")
          << To;
      EXPECT_EQ(Code, 0x80000100u);
   }
   // The check must come before any directory is made, so not even deeper may exist.
   EXPECT_FALSE(Dir.exists("from/sub"));
   EXPECT_FALSE(Dir.exists("from/deeper"));
   EXPECT_EQ(Dir.readFile("from/a"), "A");
   // A sibling whose name merely begins with the source's name is not inside it.
   FILcopyDirectory(Dir.colPath("from"), Dir.colPath("from2"), 0700, true);
   EXPECT_EQ(Dir.readFile("from2/a"), "A");
}

TEST(FILfileUtils, RemoveDirectoryTakesHiddenEntriesAndLeavesLinkTargets)
{
   FILtestDirectory Dir;
   Dir.makeDirectory("tree");
   Dir.makeDirectory("tree/.hidden-dir");
   Dir.writeFile("tree/.hidden-dir/f", "");
   Dir.writeFile("tree/.h", "");
   Dir.writeFile("tree/v", "");
   Dir.makeDirectory("outside");
   Dir.writeFile("outside/precious", "P");
   ::symlink(Dir.path("outside").c_str(), Dir.path("tree/link").c_str());

   FILremoveDirectory(Dir.colPath("tree"));
   EXPECT_FALSE(Dir.exists("tree"));
   // The link had to go for the tree to vanish, but what it points to must stay.
   EXPECT_EQ(Dir.readFile("outside/precious"), "P");
}

TEST(FILfileUtils, RemoveDirectoryOfAPatternName)
{
   // A directory whose name is a pattern lists only its own entries.
   FILtestDirectory Dir;
   // Taken as a pattern, this name would also match abc, and the file kept there would be lost.
   Dir.makeDirectory("a*");
   Dir.makeDirectory("abc");
   Dir.writeFile("abc/keep", "K");
   Dir.writeFile("a*/gone", "");
   FILremoveDirectory(Dir.colPath("a*"));
   EXPECT_FALSE(Dir.exists("a*"));
   EXPECT_EQ(Dir.readFile("abc/keep"), "K");
}

TEST(FILfileUtils, RemoveDirectoryStopsAtTheFirstFailureOrLogsIt)
{
   FILtestDirectory Dir;
   Dir.makeDirectory("t");
   Dir.writeFile("t/f", "");
   // A plain file is not accepted as a directory to remove.
   EXPECT_THROW(FILremoveDirectory(Dir.colPath("t/f")), COLerror);

   COLstring Log;
   {
      COLostream Stream(Log);
      // This variant writes the error to the stream instead of throwing it.
      FILremoveDirectoryLogged(Dir.colPath("missing"), Stream);
   }
   std::string Expected = "Unable to delete " + Dir.path("missing") +
                          " because of Attempt to remove directory '" + Dir.path("missing") +
                          "' failed. ";
   // Compares only the beginning, because the system's own reason follows it.
   EXPECT_EQ(std::string(Log.c_str()).substr(0, Expected.size()), Expected);
   EXPECT_EQ(Log[Log.size() - 1], '\n');

   COLstring Quiet;
   {
      COLostream Stream(Quiet);
      FILremoveDirectoryLogged(Dir.colPath("t"), Stream);
   }
   // A removal that succeeds writes nothing at all.
   EXPECT_TRUE(Quiet.is_null());
   EXPECT_FALSE(Dir.exists("t"));
}

TEST(FILfileUtils, RemoveTreeDoesNotFollowLinks)
{
   FILtestDirectory Dir;
   Dir.makeDirectory("tree");
   Dir.makeDirectory("tree/d");
   Dir.writeFile("tree/d/f", "");
   Dir.makeDirectory("outside");
   Dir.writeFile("outside/precious", "P");
   ::symlink(Dir.path("outside").c_str(), Dir.path("tree/link").c_str());
   FILremoveTree(Dir.colPath("tree"));
   EXPECT_FALSE(Dir.exists("tree"));
   EXPECT_EQ(Dir.readFile("outside/precious"), "P");

   unsigned Code = 0;
   std::string Text = raisedText([&] { FILremoveTree(Dir.colPath("missing")); }, &Code);
   // The text ends in a fixed -1 and the code is the general one, so the system's reason for the
   // failure is not passed on here.
   EXPECT_EQ(Text, "Attempt to remove '" + Dir.path("missing") + "' failed. Error -1");
   EXPECT_EQ(Code, 0x80000100u);
}

TEST(FILfileUtils, ExecutableDirectory)
{
   unsigned Code = 0;
   COLstring Directory;
   // Holds only while nothing earlier in the process has made the set call.
   EXPECT_EQ(raisedText([&] { FILgetExecutableFileDirectory(Directory); }, &Code),
             "Error: Must call FILsetExecutableFileDirectory under POSIX first");
   EXPECT_EQ(Code, 0x80000100u);
   EXPECT_THROW(FILgetExecutableFileName(), COLerror);

   // Only the file name of this argument is used, without its extension, so host.bin gives host.
   // The directory part is ignored in favour of the one the running program is really in.
   FILsetExecutableFileDirectory("/given/path/host.bin");
   FILgetExecutableFileDirectory(Directory);
   char Buffer[4096] = {};
   // readlink adds no null, so the buffer is zero-filled and its last byte is kept out of reach.
   ASSERT_GT(::readlink("/proc/self/exe", Buffer, sizeof(Buffer) - 1), 0);
   std::string Running(Buffer);
   // Adding 1 keeps the final slash, which lets the full path be formed by simply appending the
   // name.
   EXPECT_EQ(std::string(Directory.c_str()), Running.substr(0, Running.rfind('/') + 1));
   EXPECT_EQ(FILgetExecutableFileName(), "host");
   COLstring Path;
   FILgetExecutablePath(Path);
   EXPECT_EQ(Path, Directory + "host");
}
