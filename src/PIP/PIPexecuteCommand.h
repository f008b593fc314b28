// Command execution: runs a command line as a child process (split into an argument vector by
// PIPsplitCommandLine and started without a shell), copies everything it writes to its
// standard output and standard error into sinks while it runs, ends it when it stays silent
// for too long, and reports its exit code.
//
// The child's standard input is closed at once: it reads end of file. A child that cannot be
// started ends with exit code 127, which is an exit code, not a failure to execute.
#pragma once

#include "../COL/COLstring.h"
#include "../COL/COLvector.h"

class COLsink;
class PIPenvironment;

struct PIPprocessOptions
{
   COLstring WorkingDirectory = ".";
   // When set, the command line and a line end are written to it before the run.
   COLostream* pCommandLog = nullptr;
   // Where standard output goes: this sink, else this stream's sink, else that of COLcout.
   COLsink* pStandardOutputSink = nullptr;
   COLostream* pStandardOutputStream = nullptr;
   // When set, standard error is read separately into this stream's sink; otherwise it is
   // merged into standard output.
   COLostream* pStandardErrorStream = nullptr;
   bool ThrowOnNonZeroExitCode = false;
   // Longest silence of the child in seconds before it is killed; 0: no limit.
   uint32_t TimeoutSeconds = 0;
   // Environment of the child; null: the parent's. The run hands it to its process, which
   // destroys it when the run ends: a record with an environment serves one run.
   PIPenvironment* pEnvironment = nullptr;
   int32_t PollIntervalMilliseconds = 50;
   // Most bytes read from each pipe per poll.
   int32_t BufferSize = 1024;
   bool FlushAfterWrite = false;
};

// The process-wide default record, used when no options are given. Read by the runners, never
// written by them.
PIPprocessOptions& PIPdefaultProcessOptions();

// "Process options: Working Dir=<directory>".
COLostream& operator<<(COLostream& Stream, const PIPprocessOptions& Options);

// Runs CommandLine with pOptions (the default record when null) and returns its exit code.
// Raises "ERROR: failed to execute command", "ERROR: command timed out" or, when the options
// ask for it, "ERROR: command returned non-zero exit code", each naming the command.
int PIPexecuteCommand(const COLstring& CommandLine, const PIPprocessOptions* pOptions);
// Runs CommandLine in "." with both output streams copied to COLcout. Without pExitCode a
// non-zero exit code is an error.
void PIPexecuteCommand(const COLstring& CommandLine, COLostream* pLog, int* pExitCode);

// Runs one command. pError null merges standard error into pOutput; a null pOutput drops the
// output. TimeoutSeconds is the longest silence in seconds (0 or -1: no limit), counted in
// silent polls PollIntervalMilliseconds apart. Takes ownership of pEnvironment. True when the
// child ended by itself, false when it was killed for silence; the exit code goes to
// *pExitCode when it is set.
bool PIPrunCommand(const COLstring& WorkingDirectory, const COLstring& CommandLine,
                   PIPenvironment* pEnvironment, COLsink* pOutput, COLsink* pError,
                   int TimeoutSeconds, int* pExitCode, int BufferSize,
                   int PollIntervalMilliseconds);
// The same driven by an options record; the silence is measured on the clock in whole seconds.
bool PIPrunCommandWithOptions(const COLstring& CommandLine, const PIPprocessOptions& Options,
                              int* pExitCode);

// Runs the command lines as a pipeline, each one's standard output fed into the next one's
// standard input; the last one's output goes to pOutput, every standard error to pError
// (required with two or more command lines). All stages are served at once, so no stage blocks
// on a full pipe. True when every stage ended with exit code 0 (the last may end with any);
// false when a stage before the last ended with another code or the pipeline was silent too
// long, in which case the remaining stages are killed and reaped. *pExitCode receives the exit
// code of the last stage waited for.
bool PIPrunPipeline(const COLstring& WorkingDirectory, const COLvector<COLstring>& CommandLines,
                    COLsink* pOutput, COLsink* pError, int TimeoutSeconds, int* pExitCode,
                    int BufferSize, int PollIntervalMilliseconds);

// The number of silent polls that make up a time-out: 0x7FFFFFFF (no practical limit) for 0
// and 0x7FFFFFFF seconds, else TimeoutSeconds x 1000 / PollIntervalMilliseconds rounded up.
int PIPtimeoutToPollCount(int TimeoutSeconds, int PollIntervalMilliseconds);
