/*
 * Checks how a path is split into directory, base name and extension, and how dot components and
 * relative paths are resolved. Most cases are pure text: the paths need not exist, and a table
 * pairs each input with its expected parts. A path must be set before any part is queried, and a
 * relative path is completed from a base directory that the object captures once or is given
 * through setCurrentDirectory().
 */
#include "FILfilePath.h"
#include "FILtestDirectory.h"

#include "../COL/COLerror.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct ParseCase
{
   const char* Path;
   const char* Directory;
   const char* BaseName;
   const char* Extension;
   const char* FullPath;
};

// In the first row .. cancels b and . disappears, which leaves /a/c/. The extension starts at the
// last dot, so f.tar.gz gives f.tar and gz, but a leading dot belongs to the name, as in .profile.
// A trailing dot is dropped even from the full path, repeated slashes collapse into one, and
// backslashes count as separators.
const ParseCase ParseCases[] = {
    {"/a/b/../c/./d.txt", "/a/c/", "d", "txt", "/a/c/d.txt"},
    {"/a/./../b/x", "/b/", "x", "", "/b/x"},
    {"/a/../b/../c.txt", "/", "c", "txt", "/c.txt"},
    {"//x//y", "/x/", "y", "", "/x/y"},
    {"/dir/", "/dir/", "", "", "/dir/"},
    {"/a/file.", "/a/", "file", "", "/a/file"},
    {"/usr/lib/x.so", "/usr/lib/", "x", "so", "/usr/lib/x.so"},
    {"/home/.profile", "/home/", ".profile", "", "/home/.profile"},
    {"/d/f.tar.gz", "/d/", "f.tar", "gz", "/d/f.tar.gz"},
    {"\\w\\v.dat", "/w/", "v", "dat", "/w/v.dat"},
    {"/", "/", "", "", "/"},
};

// Returns the message raised for Path, or an empty string if the path is accepted, so callers can
// test both outcomes the same way.
std::string errorOf(const char* Path)
{
   FILfilePath Parsed;
   try
   {
      Parsed.setPath(Path);
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.code(), 0x80000100u);
      return Error.description().c_str();
   }
   return "";
}
} // namespace

TEST(FILfilePath, ParsesAndResolves)
{
   for (const ParseCase& Case : ParseCases)
   {
      // Adds the input path to any failure reported in this round of the loop.
      SCOPED_TRACE(Case.Path);
      FILfilePath Parsed;
      Parsed.setPath(Case.Path);
      EXPECT_STREQ(Parsed.directory().c_str(), Case.Directory);
      EXPECT_STREQ(Parsed.baseName(), Case.BaseName);
      EXPECT_STREQ(Parsed.extension(), Case.Extension);
      EXPECT_STREQ(Parsed.fullPath().c_str(), Case.FullPath);
      EXPECT_STREQ(Parsed.drive(), "");
   }
}

TEST(FILfilePath, DirectoryComponents)
{
   FILfilePath Parsed;
   Parsed.setPath("/a/b/../c/d/e.f");
   // The .. removes b, leaving a, c and d. The file name is not counted, so the valid indexes are
   // 0 to 2.
   ASSERT_EQ(Parsed.countOfDirectory(), 3);
   EXPECT_STREQ(Parsed.directoryAt(0), "a");
   EXPECT_STREQ(Parsed.directoryAt(1), "c");
   EXPECT_STREQ(Parsed.directoryAt(2), "d");
   EXPECT_EQ(Parsed.fileName(), "e.f");
   EXPECT_THROW(Parsed.directoryAt(3), COLerror);
}

TEST(FILfilePath, DotDotAboveTheRootCannotBeResolved)
{
   EXPECT_EQ(errorOf("/../x"), "Unable to resolve '/../x'");
   EXPECT_EQ(errorOf("/./../x"), "Unable to resolve '/./../x'");
   // The first .. uses up a, and the second has nothing left to remove. The message quotes the
   // path as it was given, not partly resolved.
   EXPECT_EQ(errorOf("/a/../../x"), "Unable to resolve '/a/../../x'");
   // A component that merely begins with two dots is an ordinary name.
   EXPECT_EQ(errorOf("/..x/y"), "");
}

TEST(FILfilePath, QueriesBeforeAPathIsSetFailTheirPrecondition)
{
   FILfilePath Parsed;
   try
   {
      // The object exists but has no path yet, so the query must raise instead of returning an
      // empty extension.
      Parsed.extension();
      FAIL();
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(),
                   "Failed precondition: pMember->FileNameBuffer.size() > 0");
   }
   EXPECT_THROW(Parsed.drive(), COLerror);
   EXPECT_THROW(Parsed.directoryAt(0), COLerror);
}

TEST(FILfilePath, RelativePathsUseTheDirectoryCapturedFirst)
{
   FILtestDirectory First;
   FILtestDirectory Second;
   // One object serves both scopes, because the captured directory is kept in the object.
   FILfilePath Parsed;
   {
      FILworkingDirectoryScope Scope(First.Root);
      Parsed.setPath("data.bin");
   }
   EXPECT_EQ(std::string(Parsed.fullPath().c_str()), First.path("data.bin"));
   {
      FILworkingDirectoryScope Scope(Second.Root);
      // Reading the working directory again here would place the result under Second. The sub/..
      // pair cancels out as text, without sub existing.
      Parsed.setPath("sub/../data.bin");
   }
   EXPECT_EQ(std::string(Parsed.fullPath().c_str()), First.path("data.bin"));
}

TEST(FILfilePath, ExplicitBaseDirectory)
{
   FILfilePath Parsed;
   // The base is given with backslashes and no final slash, yet dir counts as a directory:
   // /base/dir/../x.y resolves to /base/x.y.
   Parsed.setCurrentDirectory("\\base\\dir");
   Parsed.setPath("../x.y");
   EXPECT_EQ(Parsed.fullPath(), "/base/x.y");
}
