/*
 * Checks an environment table that ignores case in names and keeps its entries sorted, together
 * with the null-terminated pointer array used for such lists. Variables enter from an existing
 * list or one by one, and leave as a pointer list, as a single zero-separated block, or by being
 * applied to the running process.
 */
#include "PIPenvironment.h"
#include "PIPutils.h"

#include "../COL/COLerror.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Relies on the null entry at the end of envp() to stop.
std::vector<std::string> entries(PIPenvironment& Environment)
{
   std::vector<std::string> Out;
   for (const char** p = Environment.envp(); *p != nullptr; ++p)
      Out.push_back(*p);
   return Out;
}

typedef std::vector<std::string> Entries;
} // namespace

TEST(PIPenvironment, NamesMatchWithoutCaseAndTheFirstEntryWins)
{
   char A[] = "Path=/a";
   char B[] = "PATH=/b";
   char C[] = "alpha=1";
   char* Envp[] = {A, B, C, nullptr};
   PIPenvironment Environment(Envp);
   EXPECT_EQ(Environment.countOfVariable(), 2);
   // Sorting puts alpha before Path although it came last, and PATH is dropped as a repeat of
   // Path.
   EXPECT_EQ(entries(Environment), (Entries{"alpha=1", "Path=/a"}));
   // Setting replaces the stored spelling of the name as well as the value.
   Environment.setVariable("path", "x");
   EXPECT_EQ(entries(Environment), (Entries{"alpha=1", "path=x"}));
   // The value may itself contain an equals sign.
   Environment.setVariable("Zed", "z=z");
   EXPECT_EQ(entries(Environment), (Entries{"alpha=1", "path=x", "Zed=z=z"}));
   EXPECT_LT(PIPenvironment::compareNames("abc", "ABD"), 0);
   EXPECT_EQ(PIPenvironment::compareNames("Abc", "aBC"), 0);
}

TEST(PIPenvironment, EmptyEnvironment)
{
   PIPenvironment Environment;
   const char** Envp = Environment.envp();
   ASSERT_NE(Envp, nullptr);
   EXPECT_EQ(Envp[0], nullptr);
   // The old text must be replaced, not extended.
   COLstring Block("junk");
   Environment.toBlock(Block);
   EXPECT_EQ(Block.size(), 1);
   EXPECT_EQ(Block[0], '\0');
}

TEST(PIPenvironment, BlockHoldsEveryTextWithZeroBytes)
{
   PIPenvironment Environment;
   Environment.setVariable("B", "2");
   Environment.setVariable("A", "1");
   COLstring Block;
   Environment.toBlock(Block);
   // Two entries of three characters, each with its zero, make 8, and the closing zero makes 9.
   // The tenth byte compared below is the string's own terminator.
   ASSERT_EQ(Block.size(), 9);
   EXPECT_EQ(std::string(Block.c_str(), 10), std::string("A=1\0B=2\0\0\0", 10));
   Environment.clear();
   EXPECT_EQ(entries(Environment), Entries{});
}

TEST(PIPenvironment, ApplyAndRemoveFromTheProcess)
{
   PIPenvironment Environment;
   Environment.setVariable("PIP_ENV_ONE", "1");
   Environment.setVariable("PIP_ENV_TWO", "two");
   Environment.applyToProcess();
   EXPECT_STREQ(::getenv("PIP_ENV_ONE"), "1");
   EXPECT_STREQ(::getenv("PIP_ENV_TWO"), "two");
   // Removal leaves the variables defined but empty, both in the process and in this table.
   Environment.removeFromProcess();
   EXPECT_STREQ(::getenv("PIP_ENV_ONE"), "");
   EXPECT_EQ(entries(Environment), (Entries{"PIP_ENV_ONE=", "PIP_ENV_TWO="}));
   // An emptied variable is applied as the empty string.
   Environment.applyToProcess();
   EXPECT_STREQ(::getenv("PIP_ENV_TWO"), "");
}

TEST(PIPptrArray, GrowsByDoublingAndStaysNullTerminated)
{
   PIPptrArray<const char> Array;
   EXPECT_EQ(Array.items()[0], nullptr);
   Array.resize(3);
   Array[0] = "a";
   Array[1] = "b";
   Array[2] = "c";
   EXPECT_EQ(Array.items()[3], nullptr);
   // Growing must carry the existing items over and put the terminator behind the new size.
   Array.resize(5);
   EXPECT_STREQ(Array.items()[2], "c");
   EXPECT_EQ(Array.items()[5], nullptr);
   // Shrinking overwrites the slot that held b with the terminator, which also puts index 1 out of
   // range for the checked access below.
   Array.resize(1);
   EXPECT_EQ(Array.items()[1], nullptr);
   try
   {
      Array[1];
      FAIL();
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(), "Failed precondition: ItemIndex < Size");
   }
}
