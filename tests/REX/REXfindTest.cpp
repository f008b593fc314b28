/*
 * Checks a finder that walks through the matches of a regular expression, along with one-call
 * helpers for replacing and searching. The finder needs a fixed order of calls: compile,
 * setSubject, then next, after which the preceding text and the groups describe that step. Bad
 * patterns arrive as COLerror, whereas calling next without a subject or reading an unset group
 * ends the process, so those cases run as death tests.
 */
#include "REXfind.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string text(const REXtextPiece& Piece)
{
   return std::string(Piece.pText, static_cast<size_t>(Piece.Length));
}

// Gives the text of the compile error, or an empty string when the pattern compiles.
std::string compileError(const std::string& Pattern, int Options = 0)
{
   REXfind Finder;
   try
   {
      Finder.compile(Pattern.c_str(), Options);
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.code(), 0x80000100u);
      return Error.description().c_str();
   }
   return "";
}

std::string groups(int Count)
{
   std::string Pattern;
   for (int i = 0; i < Count; ++i)
      Pattern += "(a)";
   return Pattern;
}
} // namespace

TEST(REXfind, IteratesMatchesWithPrecedingTextAndGroups)
{
   REXfind Finder;
   Finder.compile("([a-z])([0-9])?", 0x400);
   EXPECT_EQ(Finder.countOfGroup(), 2);
   COLstring Subject("1a2-b;");
   Finder.setSubject(Subject.c_str(), Subject.size());

   ASSERT_TRUE(Finder.next());
   EXPECT_EQ(text(Finder.preceding()), "1");
   EXPECT_EQ(text(Finder.group(0)), "a2");
   EXPECT_EQ(text(Finder.group(1)), "a");
   EXPECT_TRUE(Finder.isGroupSet(2));
   EXPECT_EQ(text(Finder.group(2)), "2");

   ASSERT_TRUE(Finder.next());
   EXPECT_EQ(text(Finder.preceding()), "-");
   EXPECT_EQ(text(Finder.group(0)), "b");
   // No digit follows "b", so the optional group took no part in the match and counts as unset.
   EXPECT_FALSE(Finder.isGroupSet(2));

   EXPECT_FALSE(Finder.next());
   // A failed next still sets the preceding text, now to the tail behind the last match, so a loop
   // that copies it at each step loses nothing.
   EXPECT_EQ(text(Finder.preceding()), ";");
   EXPECT_FALSE(Finder.next());

   // A new subject starts again.
   Finder.setSubject("z", 1);
   EXPECT_TRUE(Finder.next());
}

TEST(REXfind, CompileErrorsCarryThePositionAndText)
{
   std::string Unclosed = compileError("a(b");
   // rfind from position 0 is a prefix test; the wording after the colon is left open.
   EXPECT_EQ(Unclosed.rfind("Regular expression error at character 3: ", 0), 0u) << Unclosed;

   std::string Escape = compileError("ab\\Ucd");
   EXPECT_EQ(Escape,
             "Regular expression error at character 3: Escape sequences \\L, \\l, \\N{name}, "
             "\\U, and \\u are not supported\nUse groups (e.g. [a-z] for lowercase) for \\L, "
             "\\l, \\U, \\u.\nNamed groups are defined and referenced with angle-brackets or "
             "single-quotes (e.g. (?<group>.*) or (\\k'group')).");
}

TEST(REXfind, RefusesMoreThan1023Groups)
{
   EXPECT_EQ(compileError(groups(1023)), "");
   EXPECT_EQ(compileError(groups(1024)), "Regular expression has too many match groups.");
}

TEST(REXfind, ReplaceAllSkipsEmptyMatchesAndHonoursCase)
{
   // "x*" can match only empty text in "abc", so no dash is inserted.
   EXPECT_EQ(REXreplaceAll("abc", "x*", "-", true), "abc");
   EXPECT_EQ(REXreplaceAll("aXbx", "X", "_", true), "a_bx");
   EXPECT_EQ(REXreplaceAll("aXbx", "X", "_", false), "a_b_");
   // The replacement is literal: no back references.
   EXPECT_EQ(REXreplaceAll("a1", "([0-9])", "$1", true), "a$1");
   // The explicit length keeps the zero byte, and index 2 shows that replacing went on behind it.
   COLstring WithZero("a\0a", 3);
   COLstring Replaced = REXreplaceAll(WithZero, "a", "b", true);
   EXPECT_EQ(Replaced.size(), 3);
   EXPECT_EQ(Replaced[2], 'b');
}

TEST(REXfind, ContainsAndBadPatterns)
{
   EXPECT_TRUE(REXcontains("hello world", "o w"));
   EXPECT_FALSE(REXcontains("hello", "^ello"));
   EXPECT_THROW(REXcontains("x", "("), COLerror);
}

TEST(REXfind, PieceWritesItsBytes)
{
   COLstring Out;
   {
      // The inner scope ends the stream before Out is read, so the check does not depend on when
      // the text is handed over.
      COLostream Stream(Out);
      Stream << REXtextPiece{"abc", 2};
   }
   EXPECT_EQ(Out, "ab");
}

TEST(REXfindDeathTest, NextWithoutSubjectIsFatal)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   REXfind Finder;
   Finder.compile("a", 0);
   EXPECT_DEATH(Finder.next(), "m_Position != REX_FIND_POSITION_UNINITIALIZED");
}

TEST(REXfindDeathTest, GroupBeforeAnyMatchIsFatal)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   REXfind Finder;
   Finder.compile("(a)", 0);
   Finder.setSubject("b", 1);
   EXPECT_FALSE(Finder.isGroupSet(1));
   // Index 1 is in range but has no match, while index 2 exceeds the pattern's single group; each
   // trips its own check.
   EXPECT_DEATH(Finder.group(1), "m_pSubstrings\\[i\\*2\\] != -1");
   EXPECT_DEATH(Finder.group(2), "i >= 0 && i <= m_CaptureCount");
}
