// COLsinkComposite: fan-out of writes and flushes, ownership of its sinks.
#include "COLsinkComposite.h"
#include "COLsinkTestSupport.h"

#include <gtest/gtest.h>

using COLsinkTestSupport::expectPrecondition;
using COLsinkTestSupport::RecordingSink;

namespace
{
// Counts destructor runs over all objects of the class, so a test has to reset it before use.
int Deletions = 0;
class CountedSink : public RecordingSink
{
public:
   using RecordingSink::RecordingSink;
   ~CountedSink() override { ++Deletions; }
};
} // namespace

TEST(COLsinkComposite, FansOutWriteAndFlushButNotClose)
{
   std::vector<std::string> Log;
   RecordingSink First(&Log), Second(&Log);
   First.Name = "1:";
   Second.Name = "2:";
   COLsinkComposite Composite;
   // The size comes back even with nobody to write to. With two sinks it is still 4, not the sum
   // of their answers.
   EXPECT_EQ(Composite.write("abc", 3), 3u); // no sinks yet
   Composite.addSink(&First, false);
   Composite.addSink(&Second, false);
   EXPECT_EQ(Composite.write("abcd", 4), 4u);
   Composite.flush();
   Composite.close();
   EXPECT_FALSE(Composite.setSource(nullptr));
   // The sinks are served in the order they were added, and neither close nor setSource reaches
   // them.
   std::vector<std::string> Expected{"1:write 4", "2:write 4", "1:flush", "2:flush"};
   EXPECT_EQ(Log, Expected);
   Composite.writeAll("x", 1);
   Composite.flushAll();
   EXPECT_EQ(First.Bytes, "abcdx");
   // The four entries so far plus two writes and two flushes make 8.
   EXPECT_EQ(Log.size(), 8u);
}

TEST(COLsinkComposite, DeletesOwnedSinksExactlyOnce)
{
   Deletions = 0;
   // Declared outside the block so that it outlives the composite, which was told not to own it.
   RecordingSink Borrowed;
   {
      COLsinkComposite Composite;
      // More entries than the first capacity, so the list grows and relocates its entries.
      for (int i = 0; i < 9; ++i)
         Composite.addSink(new CountedSink, true);
      Composite.addSink(&Borrowed, false);
      Composite.write("z", 1);
      EXPECT_EQ(Deletions, 0);
      // Clearing deletes the nine owned sinks and leaves the borrowed one. The composite stays
      // usable, and its destructor deletes the tenth sink, added afterwards.
      Composite.clear();
      EXPECT_EQ(Deletions, 9);
      EXPECT_EQ(Composite.countOfSink(), 0);
      Composite.addSink(new CountedSink, true);
   }
   EXPECT_EQ(Deletions, 10);
   EXPECT_EQ(Borrowed.Bytes, "z");
}

TEST(COLsinkComposite, NullSinkFailsPrecondition)
{
   COLsinkComposite Composite;
   expectPrecondition([&] { Composite.addSink(nullptr, true); }, "pSink != NULL",
                      "COLsinkComposite");
}
