/*
 * Runs real commands through the blocking helpers and checks what comes back: exit codes, captured
 * output, timeouts and error texts. One helper reports failures by throwing, another returns a
 * success flag and fills an exit code, and a third chains several commands so that each one's
 * output feeds the next. Most tests collect output through sinks that write into local strings.
 * They need the usual Unix tools, such as sh, cat, sort and head.
 */
#include "PIPexecuteCommand.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLsinkString.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace
{
std::string description(const COLerror& Error)
{
   return Error.description().c_str();
}

// Runs the action and returns a copy of the error it raises, so a test can examine the error after
// the call. If nothing is raised, the test is marked as failed and an empty error is returned to
// keep the caller going.
template <class Action> COLerror thrown(Action Run)
{
   try
   {
      Run();
   }
   catch (const COLerror& Error)
   {
      return Error;
   }
   ADD_FAILURE() << "no error was raised";
   return COLerror("", 0);
}

double secondsSince(std::chrono::steady_clock::time_point Start)
{
   return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Options that capture standard output (and standard error when asked) in strings.
struct Capture
{
   // Without SeparateErrors no error stream is set, and the child's error output then arrives in
   // Out together with its normal output.
   explicit Capture(bool SeparateErrors = false) : OutSink(Out), ErrStream(Err)
   {
      Options.pStandardOutputSink = &OutSink;
      Options.PollIntervalMilliseconds = 10;
      if (SeparateErrors)
         Options.pStandardErrorStream = &ErrStream;
   }
   // The strings must be declared before the sink and stream built on them, since members are
   // initialised in declaration order. Options points at members of this same object, so a copy
   // would still refer to the original.
   COLstring Out;
   COLstring Err;
   COLsinkString OutSink;
   COLostream ErrStream;
   PIPprocessOptions Options;
};

COLvector<COLstring> lines(std::initializer_list<const char*> Texts)
{
   COLvector<COLstring> Result;
   for (const char* Text : Texts)
      Result.push_back(Text);
   return Result;
}
} // namespace

TEST(PIPexecuteCommandTest, ExitCodeIsReturnedOrRaised)
{
   Capture Run;
   EXPECT_EQ(PIPexecuteCommand("sh -c \"exit 3\"", &Run.Options), 3);
   // A program that cannot be found is reported as exit code 127, the shell's convention, and not
   // as an exception.
   EXPECT_EQ(PIPexecuteCommand("no-such-program-anywhere", &Run.Options), 127);

   Run.Options.ThrowOnNonZeroExitCode = true;
   const COLerror Error = thrown([&] { PIPexecuteCommand("sh -c \"exit 3\"", &Run.Options); });
   EXPECT_EQ(description(Error), "ERROR: command returned non-zero exit code\n"
                                 "Command: sh -c \"exit 3\"\n"
                                 "ExitCode: 3");
   EXPECT_EQ(Error.code(), 0x80000100u);
   EXPECT_STREQ(Error.file().c_str(), "PIPexecuteCommand");
   // The throwing option is still set here, and a zero exit code must pass through it quietly.
   EXPECT_EQ(PIPexecuteCommand("true", &Run.Options), 0);
}

TEST(PIPexecuteCommandTest, OutputStreamsGoWhereTheOptionsSay)
{
   Capture Merged;
   COLstring Log;
   COLostream LogStream(Log);
   Merged.Options.pCommandLog = &LogStream;
   PIPexecuteCommand("sh -c \"echo one; echo two >&2; echo three\"", &Merged.Options);
   // Both streams share one destination, so the line written to standard error keeps its place
   // between the other two.
   EXPECT_STREQ(Merged.Out.c_str(), "one\ntwo\nthree\n");
   // The log receives the command line itself and a newline, not the command's output.
   EXPECT_STREQ(Log.c_str(), "sh -c \"echo one; echo two >&2; echo three\"\n");

   Capture Separate(true);
   Separate.Options.FlushAfterWrite = true;
   PIPexecuteCommand("sh -c \"echo one; echo two >&2\"", &Separate.Options);
   EXPECT_STREQ(Separate.Out.c_str(), "one\n");
   EXPECT_STREQ(Separate.Err.c_str(), "two\n");
}

TEST(PIPexecuteCommandTest, LargeOutputArrivesWhole)
{
   Capture Run(true);
   // 200001 is not a multiple of 1000, so the last piece of standard output cannot fill a buffer.
   Run.Options.BufferSize = 1000;
   // Both streams carry more than a pipe holds, so both must be served while the child runs.
   EXPECT_EQ(PIPexecuteCommand("sh -c \"head -c 300000 /dev/zero >&2; head -c 200001 /dev/zero\"",
                               &Run.Options),
             0);
   EXPECT_EQ(Run.Out.size(), 200001);
   EXPECT_EQ(Run.Err.size(), 300000);
}

TEST(PIPexecuteCommandTest, ChildReadsEndOfInput)
{
   Capture Run;
   // With no input given, cat ends only if its standard input reports the end; an input left open
   // would hang this call.
   EXPECT_EQ(PIPexecuteCommand("cat", &Run.Options), 0);
   EXPECT_STREQ(Run.Out.c_str(), "");
}

TEST(PIPexecuteCommandTest, SilentChildIsKilled)
{
   Capture Run;
   Run.Options.TimeoutSeconds = 1;
   const auto Start = std::chrono::steady_clock::now();
   const COLerror Error = thrown([&] { PIPexecuteCommand("sleep 30", &Run.Options); });
   EXPECT_EQ(description(Error), "ERROR: command timed out\nCommand: sleep 30");
   // The wide margin allows for a slow machine, yet stays far below the 30 seconds the child would
   // sleep.
   EXPECT_LT(secondsSince(Start), 10.0);

   int ExitCode = 0;
   // This helper reports a timeout by returning false instead of throwing. The numbers are a limit
   // of 1 second, a buffer of 64 bytes and a poll interval of 20 milliseconds.
   EXPECT_FALSE(PIPrunCommand(".", "sleep 30", nullptr, nullptr, nullptr, 1, &ExitCode, 64, 20));
   EXPECT_EQ(ExitCode, 127); // killed by a signal
}

TEST(PIPexecuteCommandTest, TalkativeChildIsNotKilled)
{
   Capture Run;
   // The child is quiet for about 0.6 seconds at a time and runs for about 1.8 in all, which stays
   // within the limit of 2.
   Run.Options.TimeoutSeconds = 2;
   EXPECT_EQ(
       PIPexecuteCommand("sh -c \"for i in 1 2 3; do echo $i; sleep 0.6; done\"", &Run.Options), 0);
   EXPECT_STREQ(Run.Out.c_str(), "1\n2\n3\n");

   COLstring Out;
   COLsinkString Sink(Out);
   int ExitCode = -1;
   EXPECT_TRUE(PIPrunCommand(".", "sh -c \"for i in 1 2 3; do echo $i; sleep 0.4; done\"", nullptr,
                             &Sink, nullptr, 2, &ExitCode, 16, 10));
   EXPECT_STREQ(Out.c_str(), "1\n2\n3\n");
   EXPECT_EQ(ExitCode, 0);
}

TEST(PIPexecuteCommandTest, FailureToExecuteNamesTheCommand)
{
   Capture Run;
   Run.Options.WorkingDirectory = "/";
   const COLerror Error = thrown([&] { PIPexecuteCommand(" \t", &Run.Options); });
   const std::string Text = description(Error);
   // Searching backwards from position 0 can match only at the start, so this is a prefix test.
   // The message may continue after the description.
   EXPECT_EQ(Text.rfind("ERROR: failed to execute command\nCommand:  \t\nError Code: 0x80000500\n"
                        "Description: Empty command-line\n",
                        0),
             0u)
       << Text;
}

TEST(PIPexecuteCommandTest, RunCommandCopiesStreamsSeparately)
{
   COLstring Out, Err;
   COLsinkString OutSink(Out), ErrSink(Err);
   int ExitCode = -1;
   // A timeout of 0 sets no practical limit, and an exit code of 5 still counts as success because
   // the command ran to its end.
   EXPECT_TRUE(PIPrunCommand("/", "sh -c \"pwd; echo e >&2; exit 5\"", nullptr, &OutSink, &ErrSink,
                             0, &ExitCode, 1024, 10));
   EXPECT_STREQ(Out.c_str(), "/\n");
   EXPECT_STREQ(Err.c_str(), "e\n");
   EXPECT_EQ(ExitCode, 5);
}

TEST(PIPexecuteCommandTest, TimeoutToPollCount)
{
   // The count is the timeout in milliseconds divided by the interval, rounded up: 1000 / 50 is
   // 20, while 1000 / 300 is 3.33 and becomes 4. Zero seconds, and products too large for an int,
   // give the largest int.
   EXPECT_EQ(PIPtimeoutToPollCount(1, 50), 20);
   EXPECT_EQ(PIPtimeoutToPollCount(1, 300), 4);
   EXPECT_EQ(PIPtimeoutToPollCount(0, 50), 0x7FFFFFFF);
   EXPECT_EQ(PIPtimeoutToPollCount(0x7FFFFFFF, 50), 0x7FFFFFFF);
   EXPECT_EQ(PIPtimeoutToPollCount(3, 1000), 3);
}

TEST(PIPexecuteCommandTest, OptionsTextForm)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << PIPdefaultProcessOptions();
   EXPECT_STREQ(Text.c_str(), "Process options: Working Dir=.");
   EXPECT_EQ(PIPdefaultProcessOptions().BufferSize, 1024);
   EXPECT_EQ(PIPdefaultProcessOptions().PollIntervalMilliseconds, 50);
}

TEST(PIPrunPipelineTest, StagesFeedEachOther)
{
   COLstring Out, Err;
   COLsinkString OutSink(Out), ErrSink(Err);
   int ExitCode = -1;
   // The first stage emits b then a, sort reverses them and tr makes them capitals. Its note on
   // standard error bypasses the later stages and lands in the error sink.
   EXPECT_TRUE(
       PIPrunPipeline(".", lines({"sh -c \"echo b; echo a; echo note >&2\"", "sort", "tr a-z A-Z"}),
                      &OutSink, &ErrSink, 5, &ExitCode, 1024, 10));
   EXPECT_STREQ(Out.c_str(), "A\nB\n");
   EXPECT_STREQ(Err.c_str(), "note\n");
   EXPECT_EQ(ExitCode, 0);
}

TEST(PIPrunPipelineTest, MoreThanAPipeHoldsDoesNotDeadlock)
{
   COLstring Out, Err;
   COLsinkString OutSink(Out), ErrSink(Err);
   int ExitCode = -1;
   // The middle stage writes far more than a pipe holds before it reads its input.
   EXPECT_TRUE(PIPrunPipeline(
       ".", lines({"head -c 500000 /dev/zero", "sh -c \"head -c 400000 /dev/zero; cat\"", "wc -c"}),
       &OutSink, &ErrSink, 20, &ExitCode, 1024, 10));
   // The middle stage puts out its own 400000 bytes and then the 500000 it was fed, so wc counts
   // 900000. Parsing as a number ignores any padding before it.
   EXPECT_EQ(std::stol(Out.c_str()), 900000);
   EXPECT_EQ(ExitCode, 0);
}

TEST(PIPrunPipelineTest, FailingStageStopsThePipeline)
{
   COLstring Out, Err;
   COLsinkString OutSink(Out), ErrSink(Err);
   int ExitCode = -1;
   // The later stages would succeed by themselves, but the first stage's code 4 decides both the
   // result and the exit code.
   EXPECT_FALSE(PIPrunPipeline(".", lines({"sh -c \"echo x; exit 4\"", "cat", "cat"}), &OutSink,
                               &ErrSink, 5, &ExitCode, 1024, 10));
   EXPECT_EQ(ExitCode, 4);

   // A reader that stops early ends its writer, as in a shell pipeline, instead of hanging.
   Out.clear();
   // The command yes does not stop by itself. Once head has its one line and leaves, the writer is
   // ended, and its 127 is reported although the output is correct.
   EXPECT_FALSE(PIPrunPipeline(".", lines({"yes", "head -n 1"}), &OutSink, &ErrSink, 5, &ExitCode,
                               1024, 10));
   EXPECT_STREQ(Out.c_str(), "y\n");
   EXPECT_EQ(ExitCode, 127);
}

TEST(PIPrunPipelineTest, SilentPipelineIsKilled)
{
   COLstring Out, Err;
   COLsinkString OutSink(Out), ErrSink(Err);
   int ExitCode = -1;
   const auto Start = std::chrono::steady_clock::now();
   EXPECT_FALSE(
       PIPrunPipeline(".", lines({"sleep 30", "cat"}), &OutSink, &ErrSink, 1, &ExitCode, 1024, 20));
   EXPECT_LT(secondsSince(Start), 10.0);
}

TEST(PIPrunPipelineTest, SingleCommandRunsAlone)
{
   COLstring Out;
   COLsinkString OutSink(Out);
   int ExitCode = -1;
   // With no error sink, error output joins the normal output. A lone command returns true even
   // with exit code 2, unlike a failing stage among several.
   EXPECT_TRUE(PIPrunPipeline(".", lines({"sh -c \"echo solo >&2; exit 2\""}), &OutSink, nullptr, 0,
                              &ExitCode, 1024, 10));
   EXPECT_STREQ(Out.c_str(), "solo\n");
   EXPECT_EQ(ExitCode, 2);
}

TEST(PIPexecuteCommandTest, ExitCodeSlotDecidesWhetherNonZeroIsAnError)
{
   COLstring Log;
   COLostream LogStream(Log);
   int ExitCode = -1;
   // Passing a place for the exit code makes a non-zero code ordinary data; passing null, as
   // further below, turns it into an exception.
   PIPexecuteCommand("sh -c \"exit 4\"", &LogStream, &ExitCode);
   EXPECT_EQ(ExitCode, 4);
   EXPECT_STREQ(Log.c_str(), "sh -c \"exit 4\"\n");

   const COLerror Error = thrown([&] { PIPexecuteCommand("sh -c \"exit 4\"", nullptr, nullptr); });
   EXPECT_EQ(description(Error), "ERROR: command returned non-zero exit code\n"
                                 "Command: sh -c \"exit 4\"\n"
                                 "ExitCode: 4");
   PIPexecuteCommand("true", nullptr, nullptr);
}
