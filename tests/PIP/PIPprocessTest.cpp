/*
 * Starts real child processes and checks their whole life: command line, redirected streams,
 * suspension, signals, exit code and reuse of the same object. The usual path is to set a command
 * line, start, close or write the input, read the output to its end and then wait. The start flags
 * ask in turn for suspension, redirection and merged error output. The last test covers the
 * handler for termination signals, whose calls are counted in a variable shared by its instances.
 */
#include "PIPprocess.h"
#include "PIPenvironment.h"
#include "PIPtestSupport.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
const int Patience = 10000; // milliseconds any child is given to end

std::string description(const COLerror& Error)
{
   return Error.description().c_str();
}

std::string executableOf(int ProcessId)
{
   char Buffer[PATH_MAX];
   const std::string Link = "/proc/" + std::to_string(ProcessId) + "/exe";
   // readlink adds no terminating zero, so the string is built from the returned length. A failure
   // gives an empty string.
   const ssize_t Length = readlink(Link.c_str(), Buffer, sizeof Buffer);
   return Length > 0 ? std::string(Buffer, static_cast<size_t>(Length)) : std::string();
}

struct Output
{
   std::string Out;
   std::string Err;
   int ExitCode = -1;
};

// Runs a command line with redirected streams to its end.
Output run(const char* CommandLine, bool Merge = false)
{
   PIPprocess Process;
   Process.setCommandLine(CommandLine);
   Process.start(false, true, Merge);
   // Closing the input first lets a child that reads it see the end. The output is read before
   // waiting, because a child blocked on a full pipe would not exit.
   Process.standardInput().closeWrite();
   Output Result;
   Result.Out = PIPreadAll(Process.standardOutput());
   if (!Merge)
      Result.Err = PIPreadAll(Process.standardError());
   EXPECT_TRUE(Process.wait(&Result.ExitCode, Patience));
   EXPECT_FALSE(Process.isRunning());
   return Result;
}

// Kept outside the handler so that the count survives when one handler replaces another.
int terminations = 0;
class CountingHandler : public PIPterminationHandler
{
public:
   void handleTermination() override { ++terminations; }
};
} // namespace

TEST(PIPprocessTest, RedirectedStreamsAndExitCode)
{
   Output Result = run("/bin/sh -c \"echo out; echo err >&2; exit 3\"");
   EXPECT_EQ(Result.Out, "out\n");
   EXPECT_EQ(Result.Err, "err\n");
   EXPECT_EQ(Result.ExitCode, 3);

   Result = run("/bin/sh -c \"echo out; echo err >&2\"", true);
   EXPECT_EQ(Result.Out, "out\nerr\n");
   EXPECT_EQ(Result.ExitCode, 0);
}

TEST(PIPprocessTest, ArgumentsReachTheProgramUnchangedByAnyShell)
{
   Output Result = run("/bin/echo a\\ b c '$HOME' ;");
   // Single quotes, the dollar sign and the semicolon arrive as typed, since no shell interprets
   // them. Only the escaped space is resolved, which joins a and b into one argument.
   EXPECT_EQ(Result.Out, "a b c '$HOME' ;\n");
}

TEST(PIPprocessTest, CommandLineThatCannotBeSplitLeavesTheProcessAsItWas)
{
   PIPutf8Locale Locale;
   if (!Locale.Active)
      GTEST_SKIP() << "no UTF-8 locale";
   PIPprocess Process;
   Process.setCommandLine("/bin/echo kept");
   // The command line is split when it is set, not when the process starts. The failure must leave
   // the earlier command in place, as the start below shows.
   EXPECT_THROW(Process.setCommandLine("/bin/echo \xC3("), COLerror);
   EXPECT_STREQ(Process.commandLine().c_str(), "/bin/echo kept");
   Process.start(false, true, false);
   EXPECT_EQ(PIPreadAll(Process.standardOutput()), "kept\n");
   EXPECT_TRUE(Process.wait(nullptr, Patience));
}

TEST(PIPprocessTest, InputReachesTheChild)
{
   PIPprocess Process;
   Process.setCommandLine("cat");
   Process.start(false, true, false);
   // Nothing has ended yet: a wait without time polls once and gives up.
   int ExitCode = 99;
   EXPECT_FALSE(Process.wait(&ExitCode, 0));
   // A wait that gives up leaves the caller's exit code untouched.
   EXPECT_EQ(ExitCode, 99);
   EXPECT_TRUE(Process.isRunning());
   Process.standardInput().write("piped text", 10);
   // cat runs until its input ends, so without this the read below would not finish.
   Process.standardInput().closeWrite();
   EXPECT_EQ(PIPreadAll(Process.standardOutput()), "piped text");
   EXPECT_TRUE(Process.wait(&ExitCode, Patience));
   EXPECT_EQ(ExitCode, 0);
}

TEST(PIPprocessTest, MissingProgramEndsWith127)
{
   // An unknown path and a name not found in the search path both surface as exit code 127, not as
   // an exception from start().
   EXPECT_EQ(run("/nonexistent/program arg").ExitCode, 127);
   EXPECT_EQ(run("no-such-program-anywhere").ExitCode, 127);
}

TEST(PIPprocessTest, SignalledChildEndsWith127)
{
   PIPprocess Process;
   Process.setCommandLine("cat");
   Process.start(false, true, false);
   const int Id = Process.processId();
   EXPECT_GT(Id, 0);
   int ExitCode = 0;
   PIPprocessTime Times;
   // A preset value shows that the call writes this field; the real time comes back as 0.
   Times.RealTime = 5;
   EXPECT_TRUE(Process.signalAndWait(&ExitCode, Patience, &Times, SIGKILL));
   EXPECT_EQ(ExitCode, 127);
   EXPECT_EQ(Times.RealTime, 0);
   EXPECT_GE(Times.UserTime, 0);
   // After a successful wait the object is idle again: its process id is 0 and its pipes are
   // closed.
   EXPECT_EQ(Process.processId(), 0);
   EXPECT_EQ(Process.standardOutput().readFileDesc(), -1);

   // The command line is kept, so the same object can start a second child.
   Process.start(false, true, false);
   Process.terminate();
   EXPECT_TRUE(Process.wait(&ExitCode, Patience));
   EXPECT_EQ(ExitCode, 127);
}

TEST(PIPprocessTest, IdleProcessIsNotWaitedFor)
{
   PIPprocess Process;
   int ExitCode = 42;
   // With no child there is nothing to wait for: the call succeeds and the exit code keeps its 42.
   EXPECT_TRUE(Process.wait(&ExitCode, -1));
   EXPECT_EQ(ExitCode, 42);
   EXPECT_FALSE(Process.isRunning());
   Process.terminate(); // nothing to do
   // An idle object has process id 0, and a kill passed on with that id would hit the test's own
   // process group.
   Process.sendSignal(SIGKILL);
}

TEST(PIPprocessTest, MisuseIsRefused)
{
   PIPprocess Process;
   try
   {
      Process.start(false, false, false);
      ADD_FAILURE();
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(description(Error), "Empty command-line");
      EXPECT_EQ(Error.code(), 0x80000500u);
   }
   Process.setCommandLine("cat");
   // cat stays alive while its input is open, so the second start is certain to find it running.
   Process.start(false, true, false);
   try
   {
      Process.start(false, true, false);
      ADD_FAILURE();
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(description(Error), "Process already running");
      EXPECT_EQ(Error.code(), 0x80000500u);
   }
   // Ends cat, so that the wait below can succeed.
   Process.standardInput().closeWrite();
   EXPECT_TRUE(Process.wait(nullptr, Patience));
}

TEST(PIPprocessTest, SuspendedChildWaitsForItsRelease)
{
   PIPprocess Process;
   Process.setCommandLine("/bin/echo released");
   Process.start(true, true, false);
   // Held back before exec: it is still a copy of this program.
   EXPECT_EQ(executableOf(Process.processId()), executableOf(getpid()));
   Process.resume();
   Process.resume(); // the release is given once
   EXPECT_EQ(PIPreadAll(Process.standardOutput()), "released\n");
   int ExitCode = -1;
   EXPECT_TRUE(Process.wait(&ExitCode, Patience));
   EXPECT_EQ(ExitCode, 0);
}

TEST(PIPprocessTest, WorkingDirectoryAndEnvironment)
{
   char Template[] = "/tmp/pipcwdXXXXXX";
   ASSERT_NE(mkdtemp(Template), nullptr);
   // pwd may print the path with links resolved, for instance where /tmp is itself a link, so the
   // expected text uses the resolved form.
   char* Resolved = realpath(Template, nullptr);
   ASSERT_NE(Resolved, nullptr);

   PIPprocess Process;
   Process.setCommandLine("/bin/sh -c \"pwd; echo [$ONLY_HERE][$HOME]\"");
   Process.setWorkingDirectory(Template);
   // The given list replaces the parent's environment instead of adding to it, so HOME expands to
   // nothing. The shell is named by its full path, and pwd and echo are built into it, so no PATH
   // is needed.
   char* Envp[] = {const_cast<char*>("ONLY_HERE=yes"), nullptr};
   Process.setEnvironment(new PIPenvironment(Envp));
   Process.start(false, true, false);
   EXPECT_EQ(PIPreadAll(Process.standardOutput()), std::string(Resolved) + "\n[yes][]\n");
   EXPECT_TRUE(Process.wait(nullptr, Patience));

   // Without a directory or environment the child keeps the parent's.
   Process.clearWorkingDirectory();
   Process.setEnvironment(nullptr);
   Process.setCommandLine("/bin/pwd");
   Process.start(false, true, false);
   char Here[PATH_MAX];
   ASSERT_NE(getcwd(Here, sizeof Here), nullptr);
   EXPECT_EQ(PIPreadAll(Process.standardOutput()), std::string(Here) + "\n");
   EXPECT_TRUE(Process.wait(nullptr, Patience));

   // realpath allocated this buffer with malloc because it was given a null target.
   free(Resolved);
   rmdir(Template);
}

TEST(PIPprocessTest, UnredirectedChildGetsNoPipes)
{
   PIPprocess Process;
   Process.setCommandLine("/bin/true");
   Process.start(false, false, false);
   // Without redirection the parent's ends read as -1, the value of a closed descriptor.
   EXPECT_EQ(Process.standardOutput().readFileDesc(), -1);
   EXPECT_EQ(Process.standardInput().writeFileDesc(), -1);
   int ExitCode = -1;
   EXPECT_TRUE(Process.wait(&ExitCode, Patience));
   EXPECT_EQ(ExitCode, 0);
}

TEST(PIPprocessTest, TimesHaveTheirTextForm)
{
   PIPprocessTime Times;
   Times.RealTime = 1.5;
   Times.UserTime = 0.25;
   COLstring Text;
   COLostream Stream(Text);
   Stream << Times;
   EXPECT_STREQ(Text.c_str(), "Process time, Real time=1.500000 Usertime= 0.250000");
}

TEST(PIPprocessTest, TerminationHandlerReceivesSignals)
{
   PIPsetTerminationHandler(new CountingHandler);
   // raise returns only after the handler has run, so the counter can be checked directly
   // afterwards.
   raise(SIGTERM);
   raise(SIGINT);
   EXPECT_EQ(terminations, 2);
   PIPsetTerminationHandler(new CountingHandler); // the first one is destroyed
   raise(SIGTERM);
   EXPECT_EQ(terminations, 3);
   // Clearing the handler must restore the default action for both signals; otherwise later tests
   // would run with a handler still installed.
   PIPsetTerminationHandler(nullptr);
   struct sigaction Action;
   ASSERT_EQ(sigaction(SIGTERM, nullptr, &Action), 0);
   EXPECT_EQ(Action.sa_handler, SIG_DFL);
   ASSERT_EQ(sigaction(SIGINT, nullptr, &Action), 0);
   EXPECT_EQ(Action.sa_handler, SIG_DFL);
}
