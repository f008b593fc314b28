/*
 * Exercises a PCRE-based matcher through compiling, copying, matching, finding and replacing. A
 * compile failure is kept in the object as message, offset and invalid state instead of being
 * thrown, but matching in that state throws COLerror. Replacement takes either a template with
 * dollar references or a callback that builds the new text, and both forms return the number of
 * replacements made.
 */
#include "REXmatcher.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

#include <gtest/gtest.h>

#include <pcre.h>
#include <string>

TEST(REXmatcher, BadExpressionLeavesMatcherInvalidWithoutThrowing)
{
   REXmatcher Matcher;
   COLstring Message = Matcher.compile("a(b", 0);
   EXPECT_FALSE(Matcher.isValid());
   EXPECT_FALSE(Message.is_null());
   EXPECT_EQ(Message, Matcher.errorMessage());
   // The missing bracket is noticed at the end of the expression, after 3 bytes.
   EXPECT_EQ(Matcher.errorOffset(), 3);
   EXPECT_EQ(Matcher.expression(), "a(b");
   try
   {
      Matcher.match("ab");
      FAIL() << "matching an invalid expression must fail its precondition";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.code(), 0x80000100u);
      EXPECT_STREQ(Error.description().c_str(),
                   "Failed precondition: pMember->pCompiledExpression != NULL");
   }
   // A later good expression makes it valid again, and a later bad one invalid again.
   EXPECT_EQ(Matcher.compile("b+", 0), "");
   EXPECT_TRUE(Matcher.isValid());
   // A successful compile also clears the message of the failure before it.
   EXPECT_TRUE(Matcher.errorMessage().is_null());
   Matcher.compile("[", 0);
   EXPECT_FALSE(Matcher.isValid());
}

TEST(REXmatcher, MatchIsUnanchoredUnlessTheExpressionAnchors)
{
   EXPECT_TRUE(REXmatcher("[0-9]+", 0).match("AB12"));
   EXPECT_FALSE(REXmatcher("^[0-9]+$", 0).match("AB12"));
   EXPECT_TRUE(REXmatcher("^[0-9]+$", 0).match("12"));
   EXPECT_FALSE(REXmatcher("x", 0).match(""));
   // Counted text may hold zero bytes.
   EXPECT_TRUE(REXmatcher("b", 0).match("a\0b", 3));
   // Without a length the text ends at its zero byte, so the "b" behind it is not seen.
   EXPECT_FALSE(REXmatcher("b", 0).match("a\0b"));
   // Compile options: caseless.
   EXPECT_TRUE(REXmatcher("abc", PCRE_CASELESS).match("xABCx"));
}

TEST(REXmatcher, NotEmptyActsOnlyAtMatchTime)
{
   REXmatcher Matcher("x*", 0x400);
   EXPECT_TRUE(Matcher.isValid());
   // With this option an empty match counts as no match: "abc" has no x to offer, "axc" has one.
   // Without it, the last check matches the same "abc".
   EXPECT_FALSE(Matcher.match("abc"));
   EXPECT_TRUE(Matcher.match("axc"));
   EXPECT_TRUE(REXmatcher("x*", 0).match("abc"));
}

TEST(REXmatcher, CopiesRecompileAndCompareByExpression)
{
   REXmatcher Original("a+", PCRE_CASELESS);
   REXmatcher Copy(Original);
   EXPECT_TRUE(Copy.isValid());
   // Capitals match only if the copy took over the caseless option along with the expression.
   EXPECT_TRUE(Copy.match("AA"));
   EXPECT_TRUE(Copy == Original);

   REXmatcher Other("b", 0);
   EXPECT_TRUE(Other != Original);
   Other = Original;
   EXPECT_TRUE(Other.match("xA"));
   // Self-assignment must not lose the compiled expression.
   Other = Other;
   EXPECT_TRUE(Other.isValid());

   // A copy of a never-compiled matcher compiles the empty expression and matches anything.
   REXmatcher Empty;
   EXPECT_FALSE(Empty.isValid());
   REXmatcher EmptyCopy(Empty);
   EXPECT_TRUE(EmptyCopy.isValid());
   EXPECT_TRUE(EmptyCopy.match("anything"));
}

TEST(REXmatcher, FindGivesFirstAndLastByteOfTheMatch)
{
   REXmatcher Matcher("b+", 0);
   unsigned Begin = 0, End = 0;
   EXPECT_TRUE(Matcher.find("abbbc", 0, Begin, End));
   EXPECT_EQ(Begin, 1u);
   // End is the index of the last matched byte, not one past it: "bbb" fills bytes 1 to 3.
   EXPECT_EQ(End, 3u);
   // Only "c" is left from offset 4. A failed search overwrites both outputs with the largest
   // 32-bit value, so the earlier 1 and 3 do not linger.
   EXPECT_FALSE(Matcher.find("abbbc", 4, Begin, End));
   EXPECT_EQ(Begin, 4294967295u);
   EXPECT_EQ(End, 4294967295u);
   // Length 4 and start 1 carry the search over the zero byte. Results count from the beginning of
   // the text, not from the start offset.
   EXPECT_TRUE(Matcher.find("b\0bb", 4, 1, Begin, End));
   EXPECT_EQ(Begin, 2u);
   EXPECT_EQ(End, 3u);
}

TEST(REXmatcher, ReplaceExpandsBackReferences)
{
   REXmatcher Digit("([0-9])", 0);
   COLstring Text("a1b2");
   // A last argument of 0 sets no limit, while the 1 used below stops after the first replacement.
   EXPECT_EQ(Digit.replace(Text, "<$1>", 0), 2);
   EXPECT_EQ(Text, "a<1>b<2>");

   COLstring Once("a1b2");
   EXPECT_EQ(Digit.replace(Once, "<$1>", 1), 1);
   EXPECT_EQ(Once, "a<1>b2");

   COLstring Result;
   // $0 is the whole match. This form writes to Result, so the subject can be a temporary.
   EXPECT_EQ(Digit.replace(COLstring("x9"), "[$0|$1]", Result), 1);
   EXPECT_EQ(Result, "x[9|9]");

   // A dollar before a letter or at the end stays.
   COLstring Dollars("a1");
   Digit.replace(Dollars, "$x$", 0);
   EXPECT_EQ(Dollars, "a$x$");

   // An unset group in the middle gives the empty text.
   REXmatcher Alternatives("(a)|(b)(c)", 0);
   COLstring Mixed("bc");
   Alternatives.replace(Mixed, "[$1|$2|$3]", 0);
   EXPECT_EQ(Mixed, "[|b|c]");
}

TEST(REXmatcher, MissingBackReferenceThrows)
{
   REXmatcher Digit("([0-9])", 0);
   COLstring Text("a1");
   try
   {
      // The pattern has one group, so $5 names none at all. Unlike an unset group, that is an
      // error, with a code different from that of a failed precondition.
      Digit.replace(Text, "$5", 0);
      FAIL();
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.description(), "Error finding back reference");
      EXPECT_EQ(Error.code(), 0x80000101u);
   }
}

TEST(REXmatcher, SubjectTextInsertedByAReferenceIsNotExpandedAgain)
{
   // Group 1 captures the text "$2"; expanding $2 afterwards must not rewrite it.
   REXmatcher Pair("(\\S+) (\\S+)", 0);
   COLstring Text("$2 tail");
   // Here $1 is "$2" and $2 is "tail". Expanding the references one after another over the growing
   // text would give "tail=tail".
   EXPECT_EQ(Pair.replace(Text, "$1=$2", 0), 1);
   EXPECT_EQ(Text, "$2=tail");
}

TEST(REXmatcher, ReplaceStopsAtAnEmptyMatch)
{
   REXmatcher Stars("x*", 0);
   COLstring Text("abc");
   // The empty match at the start is replaced once and ends the loop; searching again from the
   // same position would make no progress.
   EXPECT_EQ(Stars.replace(Text, "-", 0), 1);
   EXPECT_EQ(Text, "-abc");
}

namespace
{
void upperFilter(COLstring& Out, const COLstring& In)
{
   Out = In;
   Out.toUpper();
}

void bracketCallback(COLstring& Out, const char* pMatch, int Length, void*)
{
   Out = "(";
   // The match is given by pointer and length, so it is appended by count and not up to a
   // terminator.
   Out.append(pMatch, Length);
   Out += ")";
}
} // namespace

TEST(REXmatcher, ReplaceCoreRunsFilterAndCallback)
{
   REXmatcher Word("(b)", 0);
   COLstring Result;
   // The pieces in order are "a" filtered to "A", "b" turned into "(b)", "c" filtered to "C", and
   // "b" turned into "(b)" again.
   int Count = Word.replace(Result, COLstring("abcb"), bracketCallback, upperFilter, nullptr, 0);
   EXPECT_EQ(Count, 2);
   // Text between matches goes through the filter; the template itself does not.
   EXPECT_EQ(Result, "A(b)C(b)");

   COLstring InPlace("abcb");
   // The subject is also the output here, and without a filter the text between matches stays as
   // it was.
   EXPECT_EQ(Word.replace(InPlace, bracketCallback, nullptr), 2);
   EXPECT_EQ(InPlace, "a(b)c(b)");
}

TEST(REXmatcher, PrintsTheExpression)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << REXmatcher("a+b", 0);
   }
   EXPECT_EQ(Text, "Regex: 'a+b'");
}

TEST(REXmatcher, LimitedMatchStopsACatastrophicPattern)
{
   REXmatcher Nested("^(a+)+$", 0);
   ASSERT_TRUE(Nested.isValid());
   // The final "b" rules out a match, but the nested repeats can split forty letters in
   // exponentially many ways, so the search has to be cut off.
   std::string Text(40, 'a');
   Text += "b";
   EXPECT_EQ(Nested.matchWithLimits(Text.c_str(), static_cast<int>(Text.size()), 10000, 1000),
             PCRE_ERROR_MATCHLIMIT);
   // The result is a status, not a truth value: 0 is a match, and separate PCRE codes tell no
   // match from a reached limit.
   EXPECT_EQ(Nested.matchWithLimits("aaa", 3, 10000, 1000), 0);
   EXPECT_EQ(Nested.matchWithLimits("aab", 3, 10000, 1000), PCRE_ERROR_NOMATCH);
}
