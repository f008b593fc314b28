/*
 * Runs one command line as a child process and watches its output for silence. The two
 * PIPexecuteCommand functions are front ends that turn failures into COLerror texts naming the
 * command; the work is done by PIPrunCommand and PIPrunCommandWithOptions. Both of these set up a
 * PIPprocess, start it, drain it through a PIPoutputPump in pumpUntilDone(), and let finish()
 * collect or kill the child. They differ in how they measure silence: one counts quiet polls, the
 * other compares clock times.
 */
#include "PIPexecuteCommand.h"

#include "PIPoutputPump.h"
#include "PIPprocess.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLsink.h"
#include "../COL/COLsleep.h"

#include <csignal>
#include <ctime>

#define PIP_SOURCE "PIPexecuteCommand"

namespace
{
// Starts the child with its standard streams redirected and hands it end of file as its input.
void startRedirected(PIPprocess& Process, bool MergeStandardError)
{
   Process.start(false, true, MergeStandardError);
   Process.standardInput().closeWrite();
}

// Pumps until the child has finished its output or Silent says it has been quiet too long.
// Returns whether it finished. On an error the child is killed and reaped before the error
// passes on.
template <class SilenceRule>
bool pumpUntilDone(PIPprocess& Process, PIPoutputPump& Pump, SilenceRule Silent)
{
   try
   {
      for (;;)
      {
         const int Count = Pump.poll();
         // Tested before Silent, so the poll that meets the end of the output returns at once,
         // without a further sleep and without being taken for a time-out.
         if (Pump.finished())
            return true;
         if (Silent(Count))
            return false;
      }
   }
   catch (...)
   {
      PIPkillAndReap(Process);
      throw;
   }
}

bool finish(PIPprocess& Process, bool Finished, int* pExitCode)
{
   // End of output is not the end of the process: a child can close its streams and go on running,
   // so it still has to be waited for before there is an exit code.
   if (Finished)
   {
      Process.wait(pExitCode, -1);
      return true;
   }
   Process.signalAndWait(pExitCode, -1, SIGKILL);
   return false;
}

[[noreturn]] void raise(const COLstring& Text)
{
   // __LINE__ is that of this throw, so errors raised here share one line number and only the text
   // tells them apart.
   throw COLerror(Text, __LINE__, PIP_SOURCE, 0x80000100);
}

COLstring failedText(const COLstring& CommandLine, const COLerror& Error)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << "ERROR: failed to execute command" << COLendl << "Command: " << CommandLine << COLendl
          << Error;
   return Text;
}

COLstring timedOutText(const COLstring& CommandLine)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << "ERROR: command timed out" << COLendl << "Command: " << CommandLine;
   return Text;
}

COLstring nonZeroText(const COLstring& CommandLine, int ExitCode)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << "ERROR: command returned non-zero exit code" << COLendl << "Command: " << CommandLine
          << COLendl << "ExitCode: " << ExitCode;
   return Text;
}
} // namespace

// A function-local static is built on first use, so it is also ready for initializers that run
// earlier in other files. The reference is to the shared record: a change made through it affects
// later runs without options.
PIPprocessOptions& PIPdefaultProcessOptions()
{
   static PIPprocessOptions Defaults;
   return Defaults;
}

// Built at load, so that concurrent first calls only read it.
static PIPprocessOptions& DefaultOptionsAtLoad = PIPdefaultProcessOptions();

COLostream& operator<<(COLostream& Stream, const PIPprocessOptions& Options)
{
   return Stream << "Process options: Working Dir=" << Options.WorkingDirectory;
}

int PIPtimeoutToPollCount(int TimeoutSeconds, int PollIntervalMilliseconds)
{
   if (TimeoutSeconds == 0 || TimeoutSeconds == 0x7FFFFFFF)
      return 0x7FFFFFFF;
   // An interval of 0 or less counts as 1 ms, which avoids a division by zero. The 64-bit product
   // keeps large time-outs from overflowing before the division.
   const int64_t Interval = PollIntervalMilliseconds > 0 ? PollIntervalMilliseconds : 1;
   const int64_t Milliseconds = static_cast<int64_t>(TimeoutSeconds) * 1000;
   // Rounds up so that the time-out is not cut short: 1 second at 300 ms gives (1000 + 299) / 300
   // = 4 polls. For -1 second the result is no usable count (-19 at 50 ms), so the caller has to
   // test for -1 itself.
   return static_cast<int>((Milliseconds + Interval - 1) / Interval);
}

bool PIPrunCommand(const COLstring& WorkingDirectory, const COLstring& CommandLine,
                   PIPenvironment* pEnvironment, COLsink* pOutput, COLsink* pError,
                   int TimeoutSeconds, int* pExitCode, int BufferSize, int PollIntervalMilliseconds)
{
   PIPprocess Process;
   // Handed over before the check below, so Process already owns the environment if that check
   // fails.
   if (pEnvironment != nullptr)
      Process.setEnvironment(pEnvironment);
   COL_PRE(BufferSize > 0);
   Process.setCommandLine(CommandLine);
   Process.setWorkingDirectory(WorkingDirectory);
   startRedirected(Process, pError == nullptr);

   PIPoutputPump Pump(Process, pOutput, pError, pError != nullptr, BufferSize, false);
   const int Polls = PIPtimeoutToPollCount(TimeoutSeconds, PollIntervalMilliseconds);
   int Remaining = Polls;
   const bool Finished =
       pumpUntilDone(Process, Pump,
                     [&](int Count)
                     {
                        if (Count > 0)
                        {
                           // Output restarts the full count. With 2 seconds at 50 ms there are 40
                           // polls, and a byte arriving after 39 quiet ones brings Remaining back
                           // to 40.
                           Remaining = Polls;
                           return false;
                        }
                        // Sleeps only after a quiet poll, so a busy child is drained without
                        // delay. A negative interval becomes 0 here, since the cast would make it
                        // a huge unsigned number.
                        COLsleep(static_cast<uint32_t>(
                            PollIntervalMilliseconds > 0 ? PollIntervalMilliseconds : 0));
                        --Remaining;
                        return TimeoutSeconds != -1 && Remaining <= 0;
                     });
   return finish(Process, Finished, pExitCode);
}

bool PIPrunCommandWithOptions(const COLstring& CommandLine, const PIPprocessOptions& Options,
                              int* pExitCode)
{
   PIPprocess Process;
   if (Options.pEnvironment != nullptr)
      Process.setEnvironment(Options.pEnvironment);
   COL_PRE(Options.BufferSize > 0);
   Process.setCommandLine(CommandLine);
   Process.setWorkingDirectory(Options.WorkingDirectory);

   COLsink* pOutput = Options.pStandardOutputSink;
   if (pOutput == nullptr)
      pOutput = Options.pStandardOutputStream != nullptr ? Options.pStandardOutputStream->sink()
                                                         : COLcout.sink();
   COLsink* pError =
       Options.pStandardErrorStream != nullptr ? Options.pStandardErrorStream->sink() : nullptr;
   startRedirected(Process, pError == nullptr);

   PIPoutputPump Pump(Process, pOutput, pError, pError != nullptr, Options.BufferSize,
                      Options.FlushAfterWrite);
   // Starts the clock at launch, so a child that never writes is timed from its start.
   time_t LastOutput = time(nullptr);
   const uint32_t Interval = Options.PollIntervalMilliseconds > 0
                                 ? static_cast<uint32_t>(Options.PollIntervalMilliseconds)
                                 : 0;
   const bool Finished =
       pumpUntilDone(Process, Pump,
                     [&](int Count)
                     {
                        // Read after the poll, so time spent writing received output to the sinks
                        // does not count as silence.
                        const time_t Now = time(nullptr);
                        if (Count > 0)
                        {
                           LastOutput = Now;
                           return false;
                        }
                        // The comparison is strict because the clock has whole seconds: with a
                        // limit of 5 and last output at second 100, the child is killed from
                        // second 106 on, not at 105, when less than 5 seconds may have passed.
                        if (Options.TimeoutSeconds != 0 &&
                            Now > LastOutput + static_cast<time_t>(Options.TimeoutSeconds))
                           return true;
                        COLsleep(Interval);
                        return false;
                     });
   return finish(Process, Finished, pExitCode);
}

int PIPexecuteCommand(const COLstring& CommandLine, const PIPprocessOptions* pOptions)
{
   const PIPprocessOptions& Options = pOptions != nullptr ? *pOptions : PIPdefaultProcessOptions();
   // Logged before the run, so the command is on record even when it fails or hangs.
   if (Options.pCommandLog != nullptr)
      *Options.pCommandLog << CommandLine << COLendl;
   int ExitCode = 0;
   bool Finished;
   try
   {
      Finished = PIPrunCommandWithOptions(CommandLine, Options, &ExitCode);
   }
   catch (const COLerror& Error)
   {
      raise(failedText(CommandLine, Error));
   }
   // Raised outside the try block, so a time-out is not caught and reported again as a failure to
   // execute.
   if (!Finished)
      raise(timedOutText(CommandLine));
   if (ExitCode != 0 && Options.ThrowOnNonZeroExitCode)
      raise(nonZeroText(CommandLine, ExitCode));
   return ExitCode;
}

void PIPexecuteCommand(const COLstring& CommandLine, COLostream* pLog, int* pExitCode)
{
   if (pLog != nullptr)
      *pLog << CommandLine << COLendl;
   int ExitCode = 0;
   bool Finished;
   try
   {
      // A non-null error sink means standard error is read through its own pipe, so the order
      // between the two streams on COLcout may differ from the order of writing.
      Finished = PIPrunCommand(".", CommandLine, nullptr, COLcout.sink(), COLcout.sink(), 0,
                               &ExitCode, 1024, 50);
   }
   catch (const COLerror& Error)
   {
      raise(failedText(CommandLine, Error));
   }
   if (!Finished)
      raise(timedOutText(CommandLine));
   // A caller that passes pExitCode judges the code itself. The variable is written only after a
   // completed run; when an error is raised it keeps its old value.
   if (pExitCode == nullptr && ExitCode != 0)
      raise(nonZeroText(CommandLine, ExitCode));
   if (pExitCode != nullptr)
      *pExitCode = ExitCode;
}
