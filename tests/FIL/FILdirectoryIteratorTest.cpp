/*
 * Lists directories built on disk and compares names, order and entry facts, then queries the
 * mounts and drives of the machine running the tests. The listing() helpers drain an iterator into
 * a vector, so that one comparison covers both content and order. Facts such as isDirectory() and
 * size() describe the entry that next() returned last, so they are asked between calls to it.
 */
#include "FILdirectoryIterator.h"
#include "FILdriveList.h"
#include "FILmountInfo.h"
#include "FILpathTranslator.h"
#include "FILtestDirectory.h"

#include "../COL/COLerror.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Leaves the iterator at its end, so the caller must rewind it before listing again.
std::vector<std::string> listing(FILdirectoryIterator& Listing)
{
   std::vector<std::string> Names;
   COLstring Name;
   while (Listing.next(Name))
      Names.push_back(Name.c_str());
   return Names;
}

std::vector<std::string> listing(const std::string& Pattern, bool DirectoriesOnly = false)
{
   FILdirectoryIterator Listing(Pattern.c_str(), DirectoriesOnly, true);
   return listing(Listing);
}

typedef std::vector<std::string> Names;

// Appends .translated to a name and counts its own destruction in an int that belongs to the test
// and must outlive it.
class PrefixTranslator : public FILpathTranslator
{
public:
   explicit PrefixTranslator(int* pDeleted) : pDeleted(pDeleted) {}
   ~PrefixTranslator() override { ++*pDeleted; }
   void translate(const COLstring& Path, COLstring& Translated) override
   {
      Translated = Path + ".translated";
   }

private:
   int* pDeleted;
};
} // namespace

TEST(FILdirectoryIterator, SortedListingSkipsHiddenEntriesForStar)
{
   FILtestDirectory Dir;
   Dir.writeFile("b", "bb");
   Dir.writeFile("a", "a");
   Dir.writeFile(".hidden", "");
   Dir.makeDirectory("sub");
   // The inner parentheses keep the commas between the braces from splitting the macro's
   // arguments.
   EXPECT_EQ(listing(Dir.path("*")), (Names{"a", "b", "sub"}));
   // Hidden entries are listed only when the pattern itself starts with a dot. The entries . and
   // .. stay out even though they fit this pattern.
   EXPECT_EQ(listing(Dir.path(".*")), (Names{".hidden"}));
   EXPECT_EQ(listing(Dir.path("*"), true), (Names{"sub"}));
   EXPECT_EQ(listing(Dir.path("nothing*")), Names{});
   // A directory that does not exist gives an empty list, just like a pattern without matches, and
   // raises nothing.
   EXPECT_EQ(listing(Dir.path("missing-dir/*")), Names{});
}

TEST(FILdirectoryIterator, EntryFactsAndRewind)
{
   FILtestDirectory Dir;
   Dir.writeFile("data", "12345");
   Dir.makeDirectory("sub");
   ::chmod(Dir.path("data").c_str(), 0444);
   ::symlink(Dir.path("gone").c_str(), Dir.path("dangling").c_str());

   FILdirectoryIterator Listing(Dir.path("*").c_str(), false, true);
   COLstring Name;
   ASSERT_TRUE(Listing.next(Name));
   EXPECT_EQ(Name, "data");
   EXPECT_FALSE(Listing.isDirectory());
   // The mode was set to 0444, which has no write bit for anyone.
   EXPECT_TRUE(Listing.isReadOnly());
   EXPECT_EQ(Listing.size(), 5u);
   EXPECT_FALSE(Listing.isHidden());
   struct stat Status;
   ::stat(Dir.path("data").c_str(), &Status);
   // Compared with a direct stat call, since the times depend on when the test runs.
   EXPECT_EQ(Listing.modifiedTime().asTimeT(), Status.st_mtime);
   EXPECT_EQ(Listing.changeTime().asTimeT(), Status.st_ctime);
   ASSERT_TRUE(Listing.next(Name));
   EXPECT_EQ(Name, "sub");
   EXPECT_TRUE(Listing.isDirectory());
   EXPECT_FALSE(Listing.isReadOnly());
   // The dangling link is skipped.
   EXPECT_FALSE(Listing.next(Name));
   // Restarts an iterator that has already reached its end, giving the same first entry.
   Listing.rewind();
   ASSERT_TRUE(Listing.next(Name));
   EXPECT_EQ(Name, "data");
}

TEST(FILdirectoryIterator, TranslatorIsOwnedAndApplied)
{
   FILtestDirectory Dir;
   Dir.writeFile("one", "");
   // Declared outside the block so that it still exists when the translator's destructor adds to
   // it.
   int Deleted = 0;
   {
      COLauto<FILpathTranslator> Translator(new PrefixTranslator(&Deleted), true);
      FILdirectoryIterator Listing(Dir.path("*").c_str(), false, true, Translator);
      // Ownership has moved into the iterator, leaving the caller's COLauto empty.
      EXPECT_EQ(Translator.get(), nullptr);
      EXPECT_EQ(listing(Listing), (Names{"one.translated"}));
   }
   // Exactly one deletion, made with the iterator: 0 would mean a leak and 2 a double delete.
   EXPECT_EQ(Deleted, 1);
}

TEST(FILmountInfo, RootIsMountedAndUnknownPathsAreEmpty)
{
   FILmountInfo Root("/");
   EXPECT_EQ(Root.path(), "/");
   EXPECT_FALSE(Root.fileSystemType().is_null());
   EXPECT_EQ(Root.driveType(), 4);
   // Free space can include blocks reserved for the superuser, which available space leaves out,
   // so the two need not be equal.
   EXPECT_GE(Root.freeBytes(), Root.availableBytes());

   // A path that is no mount point raises nothing and leaves the device null and the sizes at 0.
   FILmountInfo Nothing("/no/such/mount/point");
   EXPECT_TRUE(Nothing.device().is_null());
   EXPECT_EQ(Nothing.freeBytes(), 0u);
}

TEST(FILdriveList, IsEmpty)
{
   FILdriveList Drives;
   EXPECT_EQ(Drives.count(), 0u);
   // With a count of 0, even index 0 is out of range.
   EXPECT_THROW(Drives.item(0), COLerror);
}
