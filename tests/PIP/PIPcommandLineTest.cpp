/*
 * Exercises the splitting of command lines into arguments under POSIX and Windows rules, the
 * joining that reverses it, and the building of a null-terminated argument vector. Tables of lines
 * and expected pieces run through one helper that converts between library and standard strings.
 * Multibyte input depends on the active locale, so that test is skipped where no UTF-8 locale
 * exists.
 */
#include "PIPcommandLine.h"
#include "PIPtestSupport.h"

#include "../COL/COLerror.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> split(const std::string& Text, bool Windows = false)
{
   COLvector<COLstring> Arguments;
   // The splitters must replace what the vector held; an append would leave this entry in each
   // result.
   Arguments.push_back("left over");
   const COLstring Line(Text.data(), static_cast<int>(Text.size()));
   if (Windows)
      PIPsplitWindowsCommandLine(Line, &Arguments);
   else
      PIPsplitCommandLine(Line, &Arguments);
   std::vector<std::string> Result;
   for (const COLstring& Argument : Arguments)
      Result.emplace_back(Argument.c_str(), Argument.size());
   return Result;
}

COLvector<COLstring> arguments(const std::vector<std::string>& Texts)
{
   COLvector<COLstring> Result;
   for (const std::string& Text : Texts)
      Result.push_back(COLstring(Text.data(), static_cast<int>(Text.size())));
   return Result;
}

using Strings = std::vector<std::string>;

struct SplitCase
{
   const char* Line;
   Strings Expected;
};

} // namespace

TEST(PIPcommandLineTest, PosixSplitting)
{
   // Outside quotes a backslash makes the next character literal, so the n survives alone in anb.
   // Inside quotes it escapes a quote or another backslash, and otherwise stays. A backslash
   // ending the line is dropped outside quotes but kept inside them, and an unclosed quote runs to
   // the end.
   const SplitCase Cases[] = {
       {"a b", {"a", "b"}},
       {"   a\tb\n", {"a", "b"}},
       {"a\"b c\"d", {"ab cd"}},
       {"\"\"", {""}},
       {"a\\ b", {"a b"}},
       {"\\\"", {"\""}},
       {"\"a\\\"b\"", {"a\"b"}},
       {"\"a\\\\b\"", {"a\\b"}},
       {"\"a\\nb\"", {"a\\nb"}},
       {"a\\nb", {"anb"}},
       {"a\\", {"a"}},
       {"\"a\\", {"a\\"}},
       {"\"a b", {"a b"}},
       {" \t\r\n ", {}},
       {"", {}},
       {"x \"\" y", {"x", "", "y"}},
   };
   for (const SplitCase& Case : Cases)
      EXPECT_EQ(split(Case.Line), Case.Expected) << "command line: " << Case.Line;
}

TEST(PIPcommandLineTest, WindowsSplitting)
{
   // Backslashes matter here when a quote follows: two become one and the quote opens a quoted
   // part, three become one plus a literal quote. Elsewhere they are copied unchanged. A newline
   // is skipped at the start but does not separate arguments.
   const SplitCase Cases[] = {
       {"a b\tc", {"a", "b", "c"}},
       {"\n a\nb", {"a\nb"}},
       {"\"a b\" c", {"a b", "c"}},
       {"a\\\\\"b c\"", {"a\\b c"}},
       {"a\\\\\\\"b", {"a\\\"b"}},
       {"a\\\\b\\", {"a\\\\b\\"}},
       {"\"\"", {""}},
       {"  ", {}},
   };
   for (const SplitCase& Case : Cases)
      EXPECT_EQ(split(Case.Line, true), Case.Expected) << "command line: " << Case.Line;
}

TEST(PIPcommandLineTest, QuotingAndJoiningRoundTrip)
{
   EXPECT_STREQ(PIPquoteArgument("a b").c_str(), "\"a b\"");
   EXPECT_STREQ(PIPquoteArgument("a\"b").c_str(), "a\\\"b");
   EXPECT_STREQ(PIPquoteArgument("").c_str(), "\"\"");
   EXPECT_STREQ(PIPquoteArgument("c:\\x").c_str(), "c:\\\\x");

   const Strings Texts = {"prog",        "",          "two words", "q\"uote",
                          "back\\slash", "tab\there", "end\\",     "\"\\ \""};
   EXPECT_EQ(split(PIPjoinCommandLine(arguments(Texts)).c_str()), Texts);
   EXPECT_EQ(split(PIPjoinWindowsCommandLine(arguments(Texts)).c_str(), true), Texts);
   // In the first argument the backslash is doubled and the quote escaped, giving three
   // backslashes before the quote. The second ends in a doubled backslash, which would otherwise
   // escape the closing quote.
   EXPECT_STREQ(PIPjoinWindowsCommandLine(arguments({"a\\\"b", "c d\\", ""})).c_str(),
                "a\\\\\\\"b \"c d\\\\\" \"\"");
}

TEST(PIPcommandLineTest, MultibyteCharactersAreCopiedWhole)
{
   PIPutf8Locale Locale;
   if (!Locale.Active)
      GTEST_SKIP() << "no UTF-8 locale";
   // The second byte of each character stays with its first, even after a backslash.
   EXPECT_EQ(split("\xC3\xA9t\xC3\xA9 \\\xC3\xA0"), Strings({"\xC3\xA9t\xC3\xA9", "\xC3\xA0"}));
   try
   {
      // 0xC3 starts a two-byte character, and the parenthesis is no valid second byte.
      split("ok \xC3(");
      ADD_FAILURE() << "invalid sequence accepted";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(), "Invalid multibyte sequence");
      EXPECT_EQ(Error.code(), 0x80000100u);
   }
}

TEST(PIPcommandLineTest, ArgumentVectorNamesTheProgram)
{
   COLvector<COLstring> Arguments;
   PIPsplitCommandLine("/bin/echo a\\ b c", &Arguments);
   PIPptrArray<char> Argv;
   PIPmakeArgv(Arguments, &Argv);
   ASSERT_EQ(Argv.size(), 3);
   // The directory part is dropped from the first argument, while the others pass unchanged.
   EXPECT_STREQ(Argv.items()[0], "echo");
   EXPECT_STREQ(Argv.items()[1], "a b");
   EXPECT_STREQ(Argv.items()[2], "c");
   EXPECT_EQ(Argv.items()[3], nullptr);

   PIPsplitCommandLine("C:\\tools\\run.exe", &Arguments);
   // The same array is refilled, so its size must shrink from 3 to 1 and the terminator must move
   // to index 1.
   PIPmakeArgv(Arguments, &Argv);
   ASSERT_EQ(Argv.size(), 1);
   EXPECT_STREQ(Argv.items()[0], "C:toolsrun.exe"); // POSIX splitting ate the backslashes
   EXPECT_EQ(Argv.items()[1], nullptr);

   PIPsplitWindowsCommandLine("C:\\tools\\run.exe x", &Arguments);
   PIPmakeArgv(Arguments, &Argv);
   ASSERT_EQ(Argv.size(), 2);
   EXPECT_STREQ(Argv.items()[0], "run.exe");
   EXPECT_EQ(Argv.items()[2], nullptr);
}
