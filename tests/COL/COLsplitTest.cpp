/*
 * Tests cutting text into a vector of pieces, at a separator or at whitespace, and joining pieces
 * back into one string. The splitting functions append to the vector they are given, and one
 * helper compares the result with the expected pieces in order. A death test covers the empty
 * separator, which ends the process.
 */
#include "../../src/COL/COLsplit.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <unistd.h>

namespace
{
void expectPieces(const COLvector<COLstring>& Pieces, std::initializer_list<const char*> Expected,
                  const char* Context)
{
   // Checked first because the loop below indexes Pieces once for each expected text. A mismatch
   // leaves only this helper, and the calling test goes on.
   ASSERT_EQ(static_cast<int>(Expected.size()), Pieces.size()) << Context;
   int i = 0;
   for (const char* Text : Expected)
      EXPECT_STREQ(Text, Pieces[i++].c_str()) << Context << " piece " << i;
}
} // namespace

TEST(COLsplit, Pieces)
{
   // Empty pieces are kept, so ",a," gives three, yet an empty text gives none rather than one
   // empty piece.
   struct Case
   {
      const char* text;
      const char* separator;
      std::initializer_list<const char*> pieces;
   } cases[] = {
       {"a,b,,c", ",", {"a", "b", "", "c"}},
       {",a,", ",", {"", "a", ""}},
       {"", ",", {}},
       {"abc", ",", {"abc"}},
       {"aXYbXYc", "XY", {"a", "b", "c"}},
       {"/usr/bin:/bin", ":", {"/usr/bin", "/bin"}},
   };
   for (const Case& c : cases)
   {
      COLvector<COLstring> pieces;
      COLsplit(pieces, c.text, c.separator);
      expectPieces(pieces, c.pieces, c.text);
   }
   // Pieces are appended behind what the vector holds.
   COLvector<COLstring> pieces;
   pieces.push_back("first");
   COLsplit(pieces, "x;y", ";");
   expectPieces(pieces, {"first", "x", "y"}, "append");
}

TEST(COLjoin, SeparatorAndQuotes)
{
   COLvector<COLstring> pieces;
   pieces.push_back("a");
   pieces.push_back("b");
   pieces.push_back("c");
   COLstring out("> ");
   // The joined text goes behind what the string already holds.
   COLjoin(out, pieces, ";", false);
   EXPECT_STREQ("> a;b;c", out.c_str());
   out.clear();
   COLjoin(out, pieces, ", ", true);
   EXPECT_STREQ("\"a\", \"b\", \"c\"", out.c_str());
   out.clear();
   // With no pieces, neither quotes nor separators are written.
   COLjoin(out, COLvector<COLstring>(), ";", true);
   EXPECT_TRUE(out.is_null());
}

TEST(COLsplitWhitespace, WordsAndRuns)
{
   COLvector<COLstring> words;
   // Whitespace at either end makes no empty word. With the last argument true, the runs between
   // the words come back as pieces too, which makes 5.
   EXPECT_EQ(2u, COLsplitWhitespace(words, "  ab\tcd\n", false));
   expectPieces(words, {"ab", "cd"}, "words");
   COLvector<COLstring> all;
   EXPECT_EQ(5u, COLsplitWhitespace(all, "  ab\tcd\n", true));
   expectPieces(all, {"  ", "ab", "\t", "cd", "\n"}, "with runs");
   COLvector<COLstring> high;
   // Bytes above 0x7F are part of a word, so these three bytes stay together.
   EXPECT_EQ(1u, COLsplitWhitespace(high, "\xE9t\xE9", false));
}

TEST(COLsplitDeath, EmptySeparator)
{
   COLvector<COLstring> pieces;
   // The fatal text goes to standard output while a death test reads standard error, so the child
   // process redirects one to the other first.
   EXPECT_DEATH(
       {
          dup2(2, 1);
          COLsplit(pieces, "a", "");
       },
       "COLsplit:[0-9]+ Assertion failed: !Separator.is_null\\(\\)");
}
