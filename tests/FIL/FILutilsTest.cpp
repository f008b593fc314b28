/*
 * Runs the file system functions against a fresh temporary directory and checks both what they
 * change and what errors they raise. An expected failure goes through raised, which turns the
 * COLerror into a text and a code that can be compared. Many failures carry the errno value as
 * their code and end with its text, which errnoText rebuilds; others carry a fixed code such as
 * 0x80000100. Tests that change the working directory or HOME do so in an inner block, so the
 * scope object restores the old state before the test goes on.
 */
#include "FILutils.h"
#include "FILtestDirectory.h"

#include "../COL/COLerror.h"
#include "../COL/COLstrerror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <unistd.h>

namespace
{
// The error an action raises: its description and code.
struct Raised
{
   std::string Text;
   unsigned Code = 0;
};

// Runs Action and returns the COLerror it raises. Exceptions of other types pass through to the
// test framework.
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
   // ADD_FAILURE records the failure without returning, which FAIL could not do in a function that
   // returns a value. The caller goes on with an empty Raised.
   ADD_FAILURE() << "no error raised";
   return Raised{};
}

// The messages end with the system's error text and a full stop.
std::string errnoText(int Number)
{
   return std::string(COLstrerror(Number).c_str()) + ".";
}
} // namespace

TEST(FILutils, ExistenceAndTypeTests)
{
   FILtestDirectory Dir;
   Dir.writeFile("f", "12345");
   Dir.makeDirectory("d");
   ::symlink(Dir.path("d").c_str(), Dir.path("link").c_str());

   // Empty text names nothing and gives false, not an error.
   EXPECT_FALSE(FILexists(""));
   EXPECT_TRUE(FILexists(Dir.colPath("f")));
   EXPECT_FALSE(FILexists(Dir.colPath("missing")));
   EXPECT_TRUE(FILisDirectory(Dir.colPath("d")));
   // A closing slash does not disturb the test.
   EXPECT_TRUE(FILisDirectory(Dir.colPath("d/")));
   EXPECT_FALSE(FILisDirectory(Dir.colPath("f")));
   // The link itself is examined, not the directory it points to.
   EXPECT_TRUE(FILisSymbolicLink(Dir.colPath("link")));
   EXPECT_FALSE(FILisSymbolicLink(Dir.colPath("d")));
   EXPECT_EQ(FILfileSize(Dir.colPath("f")), 5u);
   EXPECT_GT(FILmodified(Dir.colPath("f")), 0);
   EXPECT_TRUE(FILcheckAccess(Dir.colPath("f"), R_OK));
}

TEST(FILutils, TestFailuresNameThePathAndErrno)
{
   FILtestDirectory Dir;
   Dir.writeFile("f", "x");
   COLstring Missing = Dir.colPath("missing");
   // Since "f" is a regular file, a lookup below it fails with ENOTDIR and not ENOENT.
   COLstring ThroughFile = Dir.colPath("f/inner");
   std::string M = Missing.c_str();

   // Unlike FILexists, which answers false, the type tests raise an error for a missing path.
   Raised NotDir = raised([&] { FILisDirectory(Missing); });
   EXPECT_EQ(NotDir.Text, "Failed to resolve if '" + M + "' is a directory. " + errnoText(ENOENT));
   EXPECT_EQ(NotDir.Code, unsigned(ENOENT));

   Raised ThroughAFile = raised([&] { FILisDirectory(ThroughFile); });
   EXPECT_EQ(ThroughAFile.Code, unsigned(ENOTDIR));

   Raised Link = raised([&] { FILisSymbolicLink(Missing); });
   // The double space and the missing quotes belong to the message, so they must stay in the
   // expected text.
   EXPECT_EQ(Link.Text, "Failed to resolve if  " + M + " is a symbolic link. " + errnoText(ENOENT));

   Raised Size = raised([&] { FILfileSize(Missing); });
   EXPECT_EQ(Size.Text, "Could not get file size for file '" + M + "'. " + errnoText(ENOENT));

   Raised Modified = raised([&] { FILmodified(Missing); });
   EXPECT_EQ(Modified.Text, "FILmodified on " + M + " failed. " + errnoText(ENOENT));

   // A missing file gets its own message and a fixed code here, with no errno text.
   Raised Access = raised([&] { FILcheckAccess(Missing, R_OK); });
   EXPECT_EQ(Access.Text, "File `" + M + "' does not exist.");
   EXPECT_EQ(Access.Code, 0x80000201u);
}

TEST(FILutils, ChangeFailuresNameThePathAndErrno)
{
   FILtestDirectory Dir;
   Dir.writeFile("f", "x");
   Dir.makeDirectory("d");
   // The file inside keeps "d" from being empty, so removing it fails with ENOTEMPTY.
   Dir.writeFile("d/inside", "x");
   std::string M = Dir.path("missing");
   COLstring Missing(M.c_str());

   // Text is the message up to the errno part, which the loop appends. The actions capture locals
   // by reference, so they must run while Dir, M and Missing are alive, as they do in the loop
   // below.
   struct Case
   {
      std::function<void()> Action;
      std::string Text;
      int ErrorNumber;
   } Cases[] = {
       {[&] { FILchangeDirectory(Missing); },
        "Attempt to change the working directory to '" + M + "' failed. ", ENOENT},
       {[&] { FILchangeMode(Missing, 0600); },
        "Attempt to change permissions on '" + M + "' failed. ", ENOENT},
       {[&] { FILtruncate(Missing, 0); }, "Attempt to truncate " + M + " failed. ", ENOENT},
       {[&] { FILrename(Missing, Dir.colPath("to")); },
        "Attempt to rename '" + M + "' to '" + Dir.path("to") + "' failed. ", ENOENT},
       {[&] { FILremove(Missing); }, "Attempt to remove '" + M + "' failed. ", ENOENT},
       {[&] { FILremoveEmptyDirectory(Dir.colPath("d")); },
        "Attempt to remove directory '" + Dir.path("d") + "' failed. ", ENOTEMPTY},
       {[&] { FILmakeDirectory(Dir.colPath("f"), 0700); },
        "Attempt to make new directory '" + Dir.path("f") + "' failed. ", EEXIST},
       {[&] { FILmakeDirectory(Dir.colPath("f/sub"), 0700); },
        "Attempt to make new directory '" + Dir.path("f/sub") + "' failed. ", ENOTDIR},
   };
   for (const Case& C : Cases)
   {
      Raised Error = raised(C.Action);
      EXPECT_EQ(Error.Text, C.Text + errnoText(C.ErrorNumber));
      EXPECT_EQ(Error.Code, unsigned(C.ErrorNumber)) << C.Text;
   }
}

TEST(FILutils, Changes)
{
   FILtestDirectory Dir;
   Dir.writeFile("f", "123456");
   FILtruncate(Dir.colPath("f"), 2);
   EXPECT_EQ(Dir.readFile("f"), "12");
   FILrename(Dir.colPath("f"), Dir.colPath("g"));
   EXPECT_FALSE(Dir.exists("f"));
   FILchangeMode(Dir.colPath("g"), 0640);
   struct stat Status;
   ASSERT_EQ(::stat(Dir.path("g").c_str(), &Status), 0);
   // The mask drops the file type bits. The mode can be compared exactly because a mode change,
   // unlike file creation, is not reduced by the umask.
   EXPECT_EQ(Status.st_mode & 0777, 0640u);
   // Empty text and a missing file are both accepted without an error; only the third call removes
   // something.
   FILremoveIfExists("");
   FILremoveIfExists(Dir.colPath("missing"));
   FILremoveIfExists(Dir.colPath("g"));
   EXPECT_FALSE(Dir.exists("g"));
   Dir.makeDirectory("e");
   FILremoveEmptyDirectory(Dir.colPath("e"));
   EXPECT_FALSE(Dir.exists("e"));
   {
      // Scope remembers the starting directory, and its block ends before Dir is destroyed, so the
      // process is no longer inside the directory when it is removed.
      FILworkingDirectoryScope Scope("/");
      FILchangeDirectory(COLstring(Dir.Root.c_str()));
      EXPECT_EQ(std::string(FILgetCurrentDirectory().c_str()), Dir.Root + "/");
   }
}

TEST(FILutils, MakeDirectories)
{
   FILtestDirectory Dir;
   FILmakeDirectories(Dir.colPath("x/y/z"), 0700);
   EXPECT_TRUE(FILisDirectory(Dir.colPath("x/y/z")));
   // Making a chain that already exists is not an error.
   FILmakeDirectories(Dir.colPath("x/y/z"), 0700);
   // The path amounts to "x/y/w", so only "w" is new.
   FILmakeDirectories(Dir.colPath("x/../x/./y/w/"), 0700);
   EXPECT_TRUE(FILisDirectory(Dir.colPath("x/y/w")));
   {
      // The relative path starts at the current directory, so the directories land under Dir.Root,
      // where the absolute path below finds them.
      FILworkingDirectoryScope Scope(Dir.Root);
      FILmakeDirectories("rel/a", 0700);
   }
   EXPECT_TRUE(FILisDirectory(Dir.colPath("rel/a")));

   Dir.writeFile("x/y/file", "");
   // The regular file stands in the middle of the chain. The message names both the whole path
   // asked for and the part that blocks it.
   COLstring Given = Dir.colPath("x/y/file/z");
   Raised Error = raised([&] { FILmakeDirectories(Given, 0700); });
   EXPECT_EQ(Error.Text, "Error creating directory for '" + std::string(Given.c_str()) + "', '" +
                             Dir.path("x/y/file") + " is a file, not a directory.");
   EXPECT_EQ(Error.Code, 0x80000100u);

   // The last part counts as a file name: "p" and "p/q" are made, "file.txt" is not.
   FILmakeParentDirectory(Dir.colPath("p/q/file.txt"), 0700);
   EXPECT_TRUE(FILisDirectory(Dir.colPath("p/q")));
   EXPECT_FALSE(Dir.exists("p/q/file.txt"));
}

TEST(FILutils, UnknownOwnerIsReportedAfterTheDirectoryIsMade)
{
   FILtestDirectory Dir;
   const char* Owner = "no-such-user-fil-test";
   // The owner is looked up only after the directory is made, so a failed call leaves the
   // directory behind.
   Raised Error = raised([&] { FILmakeDirectory(Dir.colPath("owned"), 0700, Owner); });
   EXPECT_EQ(Error.Text, std::string("Invalid owner username `") + Owner +
                             "', or other error from ::getpwnam().");
   EXPECT_EQ(Error.Code, 0x80000100u);
   EXPECT_TRUE(Dir.exists("owned"));

   // A chain does not hide the owner failure behind the directory that now exists.
   Raised Chain = raised([&] { FILmakeDirectories(Dir.colPath("c1/c2"), 0700, Owner); });
   EXPECT_EQ(Chain.Code, 0x80000100u);

   // Giving a directory to root needs the rights of root, so this part passes only when the tests
   // run with them.
   FILmakeDirectory(Dir.colPath("root-owned"), 0700, "root");
   struct stat Status;
   ASSERT_EQ(::stat(Dir.path("root-owned").c_str(), &Status), 0);
   EXPECT_EQ(Status.st_uid, 0u);
}

TEST(FILutils, ExpandHome)
{
   {
      FILenvironmentScope Home("HOME", "/h");
      EXPECT_EQ(FILexpandHome("~/x"), "/h/x");
      EXPECT_EQ(FILexpandHome("~"), "/h");
      // A backslash also ends the tilde and is kept as it stands.
      EXPECT_EQ(FILexpandHome("~\\x"), "/h\\x");
      // The tilde counts only at the start and when it stands alone or before a separator; "~x"
      // and "x~" stay unchanged.
      EXPECT_EQ(FILexpandHome("~x"), "~x");
      EXPECT_EQ(FILexpandHome("x~"), "x~");
      EXPECT_EQ(FILexpandHome("${HOME}/y"), "/h/y");
   }
   {
      FILenvironmentScope Home("HOME", "");
      // With an empty HOME, replacing the tilde would turn "~/x" into "/x" under the root, so the
      // text is left alone, just as when HOME is unset.
      EXPECT_EQ(FILexpandHome("~/x"), "~/x");
   }
   {
      FILenvironmentScope Home("HOME", nullptr);
      EXPECT_EQ(FILexpandHome("~/x"), "~/x");
   }
}
