/*
 * Exercises the environment, shell and process helpers on the real process, reading variables back
 * through plain getenv so that a wrapper is not checked only by its own counterpart. A thrown
 * COLerror is turned into text, which lets messages be compared like values. Variables set here
 * can outlive their test, so the tests use separate names; the setter hook and SHELL are global
 * too and are put back before their tests end.
 */
#include "PIPutils.h"

#include "../COL/COLerror.h"
#include "../COL/COLmutex.h"
#include "../COL/COLstrerror.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
std::string getenvText(const char* Name)
{
   const char* Value = ::getenv(Name);
   // The marker keeps a missing variable apart from one that is set but empty.
   return Value == nullptr ? "<unset>" : Value;
}

// Returns the description of a COLerror thrown by the action. pCode is written only in that case,
// and other exception types pass through.
std::string errorOf(const std::function<void()>& Action, unsigned* pCode = nullptr)
{
   try
   {
      Action();
   }
   catch (const COLerror& Error)
   {
      if (pCode != nullptr)
         *pCode = Error.code();
      return Error.description().c_str();
   }
   return "<no error>";
}
} // namespace

TEST(PIPutils, SetGetAndUnset)
{
   PIPsetenv("PIP_TEST_A", "1");
   EXPECT_EQ(getenvText("PIP_TEST_A"), "1");
   const char* First = ::getenv("PIP_TEST_A");
   // The same value again changes nothing: the environment keeps the same text.
   PIPsetenv("PIP_TEST_A", "1");
   // Compares addresses, not text: an equal pointer shows that no new copy was stored.
   EXPECT_EQ(::getenv("PIP_TEST_A"), First);
   PIPsetenv("PIP_TEST_A", "2");
   EXPECT_EQ(getenvText("PIP_TEST_A"), "2");

   COLstring Value;
   EXPECT_TRUE(PIPgetenv("PIP_TEST_A", Value));
   EXPECT_EQ(Value, "2");
   PIPunsetenv("PIP_TEST_A");
   EXPECT_FALSE(PIPgetenv("PIP_TEST_A", Value));
   // The failed lookup also clears the "2" left in Value by the read above.
   EXPECT_TRUE(Value.is_null());
   EXPECT_EQ(PIPgetenv("PIP_TEST_A"), "");
   // Unsetting a variable that is not set succeeds.
   PIPunsetenv("PIP_TEST_NEVER_SET");
   PIPsetenv("PIP_TEST_EMPTY", "");
   EXPECT_TRUE(PIPgetenv("PIP_TEST_EMPTY", Value));
   // Set-but-empty and missing both leave Value null; only the returned flag tells them apart.
   EXPECT_TRUE(Value.is_null());
}

TEST(PIPutils, ReadValueSurvivesLaterChanges)
{
   PIPsetenv("PIP_TEST_B", "first value");
   COLstring Held = PIPgetenv("PIP_TEST_B");
   PIPsetenv("PIP_TEST_B", "second");
   PIPsetenv("PIP_TEST_B", "third");
   // Held must own its text, because two later writes have replaced the variable's value.
   EXPECT_EQ(Held, "first value");
   EXPECT_EQ(PIPgetenv("PIP_TEST_B"), "third");
}

TEST(PIPutils, PutenvCutsAtTheFirstEquals)
{
   PIPputenv("PIP_TEST_C=B=C");
   EXPECT_EQ(getenvText("PIP_TEST_C"), "B=C");
   PIPputenv("PIP_TEST_C=");
   EXPECT_EQ(getenvText("PIP_TEST_C"), "");
   unsigned Code = 0;
   EXPECT_EQ(errorOf([] { PIPputenv("PIP_TEST_C"); }, &Code),
             "PIPputenv expects argument to be in the format name=value, illegal value of "
             "PIP_TEST_C given instead.");
   EXPECT_EQ(Code, 0x80000100u);
}

namespace
{
COLstring LastName, LastValue;
void recordingSetter(const COLstring& Name, const COLstring& Value)
{
   LastName = Name;
   LastValue = Value;
}
} // namespace

TEST(PIPutils, PutenvGoesThroughTheSetterHook)
{
   PIPsetenvFunctionType Saved = PIPsetenvFunction;
   PIPsetenvFunction = recordingSetter;
   PIPputenv("HOOKED=yes");
   PIPsetenvFunction = Saved;
   EXPECT_EQ(LastName, "HOOKED");
   EXPECT_EQ(LastValue, "yes");
   // recordingSetter only stores its arguments, so a variable found here would mean that PIPputenv
   // bypassed the hook.
   EXPECT_EQ(getenvText("HOOKED"), "<unset>");
}

TEST(PIPutils, ConcurrentReadersAndWritersDoNotRace)
{
   std::atomic<bool> Stop(false);
   std::thread Writer(
       [&]
       {
          for (int i = 0; i < 2000; ++i)
             PIPsetenv("PIP_TEST_RACE", i % 2 ? "odd-value-text" : "even");
          Stop = true;
       });
   int Reads = 0;
   while (!Stop)
   {
      COLstring Value = PIPgetenv("PIP_TEST_RACE");
      // Null is allowed because the reader may run before the first write.
      EXPECT_TRUE(Value.is_null() || Value == "even" || Value == "odd-value-text");
      ++Reads;
   }
   Writer.join();
   EXPECT_GT(Reads, 0);
}

TEST(PIPutils, SystemReturnsTheRawWaitStatus)
{
   EXPECT_EQ(PIPsystem("exit 0"), 0);
   // The exit code sits in the second byte: 1 * 256 = 256, and the shell's 127 for an unknown
   // command gives 127 * 256 = 32512.
   EXPECT_EQ(PIPsystem("exit 1"), 256);
   EXPECT_EQ(PIPsystem("no-such-command-pip-test 2>/dev/null"), 32512);
   EXPECT_EQ(errorOf([] { PIPsystem(nullptr); }), "Failed precondition: Command != NULL");
}

TEST(PIPutils, RunShellUsesShell)
{
   const char* Saved = ::getenv("SHELL");
   // Copied before SHELL is changed, since setenv may invalidate the pointer from getenv.
   std::string Old = Saved ? Saved : "";
   ::setenv("SHELL", "true", 1);
   PIPrunShell();
   if (Saved)
      ::setenv("SHELL", Old.c_str(), 1);
   else
      ::unsetenv("SHELL");
}

TEST(PIPutils, ProcessExistsAndEnviron)
{
   EXPECT_TRUE(PIPprocessExists(::getpid()));
   EXPECT_FALSE(PIPprocessExists(0x3fffffff));
   EXPECT_NE(PIPgetEnviron(), nullptr);
}
