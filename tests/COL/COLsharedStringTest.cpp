#include "../../src/COL/COLsharedString.h"

#include <gtest/gtest.h>

// The cache hands out the string it holds while the text is the same, a new one once the text
// has changed; the old one lives on for those that hold it.
TEST(COLsharedString, CacheFollowsTheTextItMirrors)
{
   COLref<COLsharedString> Cache;
   COLstring Name("Observation Value of a long name");
   COLsharedString* pFirst = COLsharedString::of(Cache, Name);
   EXPECT_EQ(Name, pFirst->text());
   EXPECT_EQ(pFirst, COLsharedString::of(Cache, Name));
   EXPECT_EQ(1, pFirst->referenceCount()); // the cache's own

   const COLref<COLsharedString> Held(pFirst);
   const struct
   {
      const char* Text;
      bool Same;
   } Cases[] = {{"Observation Value of a long name", true},
                {"Observation Value of a long nam", false}, // a prefix
                {"Observation Value of a long namE", false}, // same size, other bytes
                {"", false},
                {"OBX", false}};
   COLsharedString* pLast = pFirst;
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Text);
      COLsharedString* pNow = COLsharedString::of(Cache, COLstring(Case.Text));
      EXPECT_EQ(COLstring(Case.Text), pNow->text());
      EXPECT_EQ(Case.Same, pNow == pLast);
      pLast = pNow;
   }
   // The first one stays with its holder, its text as it was.
   EXPECT_EQ(Name, Held->text());
   EXPECT_EQ(1, Held->referenceCount());
}
