/*
 * Exercises an error that carries named text parameters beside the description, code, file and
 * line of its COLerror base. Parameters are kept sorted by key, which fixes both index access and
 * the printed form. Assigning and comparing take in the parameters or leave them out, depending on
 * whether the objects are seen as LEGerror or as the base.
 */
#include "../../src/COL/COLostream.h"
#include "../../src/LEG/LEGerror.h"

#include <gtest/gtest.h>

TEST(LEGerror, ParametersInKeyOrderAndBadIndex)
{
   LEGerror error("failed", 0x80002006);
   error.setParameter("b", "2");
   error.setParameter("a", "1");
   error.setParameter("B", 7u);
   ASSERT_EQ(3, error.countOfParameter());
   EXPECT_STREQ("B", error.key(0).c_str()); // strcmp order: upper case first
   EXPECT_STREQ("a", error.key(1).c_str());
   EXPECT_STREQ("b", error.key(2).c_str());
   EXPECT_STREQ("7", error.parameter("B").c_str());
   error.setParameter("a", "replaced");
   EXPECT_EQ(3, error.countOfParameter());
   EXPECT_STREQ("replaced", error.parameter("a").c_str());
   // The highest index is the count less one, so with three keys 3 is refused and the text names 2
   // as the limit.
   struct Case
   {
      int index;
      const char* text;
   } cases[] = {{3, "Invalid parameter index 3.  Should be no greater than 2"},
                {-1, "Invalid parameter index -1.  Should be no greater than 2"}};
   for (const Case& c : cases)
   {
      try
      {
         error.key(c.index);
         FAIL() << c.index;
      }
      catch (const COLerror& e)
      {
         EXPECT_STREQ(c.text, e.description().c_str());
         EXPECT_EQ(0x80000100u, e.code());
         EXPECT_TRUE(e.file().is_null());
         EXPECT_EQ(0, e.line());
      }
   }
}

TEST(LEGerror, MissingParameterIsAddedEmpty)
{
   LEGerror error("x", 1);
   EXPECT_FALSE(error.hasParameter("FieldIndex"));
   // Reading a missing key inserts it with an empty value, so the count goes to 1; hasParameter
   // asks without adding.
   EXPECT_STREQ("", error.parameter("FieldIndex").c_str());
   EXPECT_TRUE(error.hasParameter("FieldIndex"));
   EXPECT_EQ(1, error.countOfParameter());
}

TEST(LEGerror, CopyAssignAndCompare)
{
   LEGerror source("bad segment", 0x80002002);
   source.setParameter("MessageSegmentName", "PID");
   source.setParameter("FieldIndex", 3u);
   LEGerror copy(source);
   EXPECT_EQ(2, copy.countOfParameter());
   EXPECT_TRUE(copy.isEqual(source));
   LEGerror recoded(source, 0x80000100);
   EXPECT_EQ(0x80000100u, recoded.code());
   EXPECT_EQ(2, recoded.countOfParameter());

   LEGerror target("other", 5);
   target.setParameter("Kept", "yes");
   // The cast picks the base assignment: the description is taken over, while Kept stays and the
   // two remain unequal.
   static_cast<COLerror&>(target) = source; // the COLerror part only
   EXPECT_STREQ("bad segment", target.description().c_str());
   EXPECT_EQ(1, target.countOfParameter());
   EXPECT_FALSE(target.isEqual(source));
   // assign replaces the whole parameter set, so Kept goes and the two of source come in.
   target.assign(source);
   EXPECT_EQ(2, target.countOfParameter());
   EXPECT_FALSE(target.hasParameter("Kept"));
   EXPECT_TRUE(target.isEqual(source));
   target.setParameter("FieldIndex", "4");
   EXPECT_FALSE(target.isEqual(source));
   // Passed as a COLerror, source is compared without its parameters, so the differing FieldIndex,
   // 4 against 3, no longer counts.
   EXPECT_TRUE(target.isEqual(static_cast<const COLerror&>(source)));

   LEGerror fromPlain(COLerror("plain", 10, "VXMfile", 0x500));
   EXPECT_EQ(0, fromPlain.countOfParameter());
   EXPECT_EQ(10, fromPlain.line());
}

TEST(LEGerror, PrintedForm)
{
   LEGerror error("bad", 0x80000100);
   error.setParameter("b", "2");
   error.setParameter("a", "1");
   COLostreamString stream;
   stream << error;
   EXPECT_STREQ("Error Code: 0x80000100\nDescription: bad\na: 1\nb: 2\n", stream.c_str());
}
