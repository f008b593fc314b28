/*
 * Checks environment expansion, wildcard selection and sleeping through their visible results. The
 * first two run tables of inputs whose text is printed on failure; the last measures elapsed time.
 */
#include "../../src/COL/COLexpandEnvironment.h"
#include "../../src/COL/COLmatchPatternList.h"
#include "../../src/COL/COLsleep.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

TEST(COLexpandEnvironment, References)
{
   setenv("COLTEST_H", "/h", 1);
   setenv("COLTEST_REF", "${COLTEST_H}", 1);
   // Removes any inherited value, so the unset case reliably expands to nothing.
   unsetenv("COLTEST_UNSET");
   struct Case
   {
      const char* text;
      const char* expected;
   } cases[] = {
       {"a${COLTEST_H}b", "a/hb"},
       {"${COLTEST_UNSET}", ""},
       {"${COLTEST_H", "${COLTEST_H"},
       {"$COLTEST_H", "$COLTEST_H"},
       {"x${}y", "xy"},
       {"${COLTEST_REF}", "${COLTEST_H}"}, // values are not expanded again
       {"$", "$"},
       {"${COLTEST_H}${COLTEST_H}", "/h/h"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(c.expected, COLexpandEnvironment(c.text).c_str()) << c.text;
}

TEST(COLmatchPatternList, Selection)
{
   // The last matching pattern decides: "-a* ab" selects "ab", while "* -*.tmp" drops "a.tmp". A
   // star may need to retry: in "abcbc", "a*bc" must pass the first "bc" and match the final one.
   struct Case
   {
      const char* list;
      const char* name;
      bool selected;
   } cases[] = {
       {"*", "", true},         {"*", "anything", true},  {"* -*.tmp", "a.tmp", false},
       {"* -*.tmp", "a.txt", true}, {"-a* ab", "ab", true}, {"a?c", "abc", true},
       {"a?c", "axc", true},    {"a?c", "ac", false},     {"a?c", "abbc", false},
       {"*b*c", "abxc", true},  {"", "a", false},         {"  \t ", "a", false},
       {"-", "", false},        {"x -", "", false},       {"ABC", "abc", false},
       {"a**c", "ac", true},    {"*.c\n*.h", "x.h", true}, {"a*b*c", "abbbc", true},
       {"a*bc", "abcbc", true}, {"*x", "ab", false},      {"ab*", "a", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.selected, COLmatchPatternList(c.list, c.name)) << c.list << " / " << c.name;
}

TEST(COLsleep, WaitsAboutTheGivenTime)
{
   const auto start = std::chrono::steady_clock::now();
   COLsleep(0);
   COLsleep(30);
   const auto elapsed = std::chrono::steady_clock::now() - start;
   // Only a lower bound is checked, since the scheduler may wake the thread late; 29 leaves one
   // millisecond of slack.
   EXPECT_GE(elapsed, std::chrono::milliseconds(29));
}
