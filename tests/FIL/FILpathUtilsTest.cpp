/*
 * Pins down how path text is normalized, joined, split, sanitized and expanded, for both slash and
 * drive-letter or share forms. Most checks are pure text and touch no files; the relative cases of
 * making absolute and expanding also depend on the current directory. Tables of input and expected
 * output report the failing input, since one test runs many of them. Expansion also reads
 * environment variables, which the test sets through scopes that put the old values back.
 */
#include "FILpathUtils.h"
#include "FILtestDirectory.h"
#include "FILutils.h"

#include "../COL/COLerror.h"
#include "../COL/COLvector.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct TextCase
{
   const char* In;
   const char* Out;
};
} // namespace

TEST(FILpathUtils, NormalizePath)
{
   // A ".." removes the name before it, but stays where there is none: "a/../../b" loses "a" to
   // the first ".." and keeps the second, giving "../b". Runs of separators shrink to one, and a
   // final "." leaves its separator behind, so "./a/./b/." gives "a/b/". A drive prefix turns the
   // separators into backslashes.
   const TextCase Cases[] = {
       {"a/b/../c", "a/c"},
       {"../a", "../a"},
       {"/x/..", "/"},
       {"C:/a\\b", "C:\\a\\b"},
       {"\\a", "a"},
       {"", ""},
       {"a//b///c", "a/b/c"},
       {"./a/./b/.", "a/b/"},
       {"a/..", ""},
       {"../../a/..", "../../"},
       {"a/../../b", "../b"},
       {"/a/b/../../..", "/.."},
       {"\\\\srv\\share\\..\\x", "\\\\srv\\x"},
       {".hidden/..x", ".hidden/..x"},
       {"/a/", "/a/"},
   };
   for (const TextCase& Case : Cases)
      EXPECT_STREQ(FILnormalizePath(Case.In).c_str(), Case.Out) << "input " << Case.In;
}

TEST(FILpathUtils, AbsolutePaths)
{
   for (const char* Absolute : {"C:", "C:\\x", "c:/x", "/x", "\\\\server\\share"})
      EXPECT_TRUE(FILisAbsolutePath(Absolute)) << Absolute;
   // A drive needs a letter and, if more text follows, a separator after the colon, so "1:/x" and
   // "C:x" are both relative.
   for (const char* Relative : {"x", "C:x", "\\x", "", "1:/x"})
      EXPECT_FALSE(FILisAbsolutePath(Relative)) << Relative;
}

TEST(FILpathUtils, MakeAbsoluteAndJoin)
{
   COLstring Base;
   EXPECT_EQ(FILmakeAbsolutePath("/a/./b", Base), "/a/b");
   // An absolute path needs no base, so the empty Base is left alone.
   EXPECT_TRUE(Base.is_null());
   EXPECT_EQ(FILmakeAbsolutePath("x/../y", Base), FILgetCurrentDirectory() + "y");
   // A relative path with an empty Base fills it with the current directory, so later calls can
   // reuse it.
   EXPECT_EQ(Base, FILgetCurrentDirectory());

   COLstring Given("/base");
   // The path is joined first and normalized afterwards: "/base/../z" becomes "/z".
   EXPECT_EQ(FILmakeAbsolutePath("../z", Given), "/z");
   EXPECT_EQ(FILjoinPath("/a", "b"), "/a/b");
   EXPECT_EQ(FILjoinPath("/a/", "./b"), "/a/b");
   EXPECT_EQ(FILjoinPath("", "a//b"), "a/b");
}

TEST(FILpathUtils, NameParts)
{
   EXPECT_EQ(FILpathExtension("/d/f.tar.gz", false), "gz");
   // The flag decides whether the dot is part of the result.
   EXPECT_EQ(FILpathExtension("/d/f.tar.gz", true), ".gz");
   // A dot in a directory name does not start an extension.
   EXPECT_EQ(FILpathExtension("/d.x/f", true), "");
   EXPECT_EQ(FILpathExtension(".profile", false), "profile");
   EXPECT_EQ(FILpathBaseName("/d/f.tar.gz"), "f.tar");
   EXPECT_EQ(FILpathBaseName("C:\\d\\file"), "file");
   EXPECT_EQ(FILpathFileName("a\\b/c.d"), "c.d");
   EXPECT_EQ(FILpathFileName("plain"), "plain");
   EXPECT_EQ(FILpathDirectory("/d/f.tar.gz", false), "/d/");
   // With true the directory is normalized as well.
   EXPECT_EQ(FILpathDirectory("/a/./b/f", true), "/a/b/");
   EXPECT_EQ(FILpathDirectory("f", true), "");
   EXPECT_EQ(FILabsolutePathDirectory("x/../f", "/base"), "/base/");
}

TEST(FILpathUtils, Roots)
{
   // A root includes its closing separator: "C:" gains a backslash, while "C:/x" keeps its own
   // slash. A share root needs both server and share.
   const TextCase Cases[] = {
       {"\\\\server\\share\\dir", "\\\\server\\share\\"},
       {"/usr/lib", ""},
       {"C:", "C:\\"},
       {"C:/x", "C:/"},
       {"C:x", ""},
       {"\\\\server", ""},
       {"x", ""},
   };
   for (const TextCase& Case : Cases)
      EXPECT_STREQ(FILpathRoot(Case.In).c_str(), Case.Out) << "input " << Case.In;
   EXPECT_EQ(FILabsolutePathRoot("a", "C:\\base"), "C:\\");
}

TEST(FILpathUtils, Ancestors)
{
   COLvector<COLstring> Found;
   FILpathAncestors(Found, "/a/b/c");
   // The root and the path itself are left out, and the outermost ancestor comes first.
   ASSERT_EQ(Found.size(), 2);
   EXPECT_EQ(Found[0], "/a");
   EXPECT_EQ(Found[1], "/a/b");

   COLvector<COLstring> Windows;
   // Results are appended, so "kept" stays at index 0 and the only ancestor lands at index 1.
   Windows.push_back("kept");
   FILpathAncestors(Windows, "C:\\a\\b");
   ASSERT_EQ(Windows.size(), 2);
   EXPECT_EQ(Windows[1], "C:\\a");
}

TEST(FILpathUtils, SeparatorsAndNativeForms)
{
   EXPECT_EQ(FILstripTrailingSeparators("a/b/\\/", false), "a/b");
   // With true, dots go as well as separators: "a/b./." loses ".", "/" and then the dot that ended
   // the name.
   EXPECT_EQ(FILstripTrailingSeparators("a/b./.", true), "a/b");
   EXPECT_EQ(FILpathWithSeparator("a/b//", "\\"), "a/b\\");
   EXPECT_EQ(FILnativePath("a\\b\\c"), "a/b/c");
   EXPECT_EQ(FILposixPath("\\x"), "/x");
   try
   {
      FILpathWithSeparator("a", nullptr);
      FAIL();
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(),
                   "Failed precondition: Sep, Separator can't be NULL");
      EXPECT_EQ(Error.code(), 0x80000100u);
   }
}

TEST(FILpathUtils, SanitizeRelativePath)
{
   // Here ".." is dropped without removing the name before it, so "a/../b" gives "a/b", where
   // FILnormalizePath would give "b".
   const TextCase Cases[] = {
       {"../a*b/./c", "ab/c"},
       {"a//b", "a/b"},
       {"a/./b", "a/b"},
       {"../../x", "x"},
       {"/etc/passwd", "etc/passwd"},
       {"a:b?c|d<e>f\"g", "abcdefg"},
       {"..\\..\\win", "win"},
       {"a b/c d", "a b/c d"},
       {"a/../b", "a/b"},
   };
   for (const TextCase& Case : Cases)
      EXPECT_STREQ(FILsanitizeRelativePath(Case.In).c_str(), Case.Out) << "input " << Case.In;
}

TEST(FILpathUtils, ExpandPath)
{
   FILenvironmentScope Home("HOME", "/h");
   FILenvironmentScope Inner("FIL_TEST_INNER", "in");
   FILenvironmentScope Outer("FIL_TEST_OUTER", "${FIL_TEST_INNER}/x");
   EXPECT_EQ(FILexpandPath(""), "");
   EXPECT_EQ(FILexpandPath("~/a/../b"), "/h/b");
   // Expanded values are expanded again: the outer variable yields "${FIL_TEST_INNER}/x", which
   // then yields "in/x".
   EXPECT_EQ(FILexpandPath("/r/${FIL_TEST_OUTER}"), "/r/in/x");
   EXPECT_EQ(FILexpandPath("rel"), FILgetCurrentDirectory() + "rel");
   FILenvironmentScope Loop("FIL_TEST_LOOP", "${FIL_TEST_LOOP}a");
   // Self-reference is bounded instead of growing forever.
   EXPECT_GT(FILexpandPath("/${FIL_TEST_LOOP}").size(), 1);
}
