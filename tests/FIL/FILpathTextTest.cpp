/*
 * Checks the small path text helpers and the two current-directory queries. The helpers edit a
 * COLstring in place, so each case goes through a wrapper that returns the edited copy for
 * comparing.
 */
#include "FILutils.h"

#include "../COL/COLerror.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
COLstring applied(void (*Function)(COLstring&), const char* Text)
{
   COLstring Path(Text);
   Function(Path);
   return Path;
}
} // namespace

TEST(FILpathText, SeparatorHelpers)
{
   EXPECT_EQ(applied(FILappendPathSeparator, ""), "/");
   EXPECT_EQ(applied(FILappendPathSeparator, "a"), "a/");
   EXPECT_EQ(applied(FILappendPathSeparator, "a/"), "a/");
   EXPECT_EQ(applied(FILstripTrailingSlash, "/"), "/");
   // Only one slash goes per call, so "a//" keeps its first one.
   EXPECT_EQ(applied(FILstripTrailingSlash, "a//"), "a/");
   EXPECT_EQ(applied(FILstripLeadingSlash, "//a"), "/a");
   EXPECT_EQ(applied(FILstripLeadingSlash, ""), "");
   EXPECT_EQ(applied(FILbackslashesToSlashes, "a\\b\\c"), "a/b/c");
}

TEST(FILpathText, CurrentDirectoryEndsWithSeparator)
{
   char Buffer[4096];
   ASSERT_NE(::getcwd(Buffer, sizeof(Buffer)), nullptr);
   std::string Expected(Buffer);
   // Only the root already ends in a slash: "/" stays as it is, while "/tmp" becomes "/tmp/".
   if (Expected.back() != '/')
      Expected += '/';
   EXPECT_EQ(std::string(FILgetCurrentDirectory().c_str()), Expected);
   EXPECT_EQ(FILrelativeCurrentDirectory(), "./");
}
