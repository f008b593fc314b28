// PIPprocess: one child process, started from an argument vector (never through a shell).
//
// The command line is split by the POSIX rules of PIPsplitCommandLine; the first argument is
// the program, looked up on PATH by execvp. Everything the child needs (argument vector,
// environment array, working directory, descriptors) is prepared before the fork; after it the
// child only waits for its release, changes directory, redirects, closes and executes.
//
// A child that cannot be started (unknown program, failed redirection) ends with exit code
// 127, which wait() reports like any other exit code. A child ended by a signal also gives 127.
#pragma once

#include "PIPpipe.h"

#include "../COL/COLstring.h"

class COLostream;
class PIPenvironment;
class PIPprocessPrivate;

// CPU and wall-clock times of a child, in seconds. wait() sets RealTime to 0; callers may fill
// it.
struct PIPprocessTime
{
   double RealTime = 0;
   double UserTime = 0;
   double SystemTime = 0;
};

// "Process time, Real time=<real> Usertime= <user>".
COLostream& operator<<(COLostream& Stream, const PIPprocessTime& Times);

class PIPprocess
{
public:
   PIPprocess();
   virtual ~PIPprocess();
   PIPprocess(const PIPprocess&) = delete;
   PIPprocess& operator=(const PIPprocess&) = delete;

   // Splits the command line into the arguments and the argument vector, then stores it.
   void setCommandLine(const COLstring& CommandLine);
   const COLstring& commandLine() const;
   // The directory the child changes to; empty: the parent's.
   void setWorkingDirectory(const COLstring& Directory);
   void clearWorkingDirectory();
   // Takes ownership; null lets the child inherit the parent's environment.
   void setEnvironment(PIPenvironment* pEnvironment);

   // Starts the child. Suspended holds it back (before it changes directory, environment or
   // streams) until resume() or the destruction of this object. RedirectStandardStreams gives
   // it new pipes as standard input, output and error; MergeStandardError sends its standard
   // error into the standard-output pipe.
   virtual void start(bool Suspended, bool RedirectStandardStreams, bool MergeStandardError);
   void resume();
   // SIGTERM to a running child; a child that no longer exists is not an error.
   void terminate();
   void sendSignal(int Signal);

   // Waits for the child's end: -1 without limit, otherwise about TimeoutMilliseconds in polls
   // 100 milliseconds apart (0 polls once). True when the child ended (or none was running),
   // false when the time ran out; the child then keeps running and nothing is changed.
   bool wait(int* ExitCode, int TimeoutMilliseconds, PIPprocessTime* Times);
   bool wait(int* ExitCode, int TimeoutMilliseconds);
   bool signalAndWait(int* ExitCode, int TimeoutMilliseconds, int Signal);
   bool signalAndWait(int* ExitCode, int TimeoutMilliseconds, PIPprocessTime* Times, int Signal);

   // Whether a child was started and not yet waited for (the platform is not asked).
   bool isRunning() const;
   int processId() const;

   // The parent writes to the first and reads from the others.
   PIPpipe& standardInput();
   PIPpipe& standardOutput();
   PIPpipe& standardError();

private:
   PIPprocessPrivate* pMember;
};

// Called on SIGTERM and SIGINT once installed; runs in signal context.
class PIPterminationHandler
{
public:
   virtual ~PIPterminationHandler() {}
   virtual void handleTermination() = 0;
};

// Takes ownership of pHandler (destroying the one held before) and routes SIGTERM and SIGINT
// to it; null restores the default action of both signals.
void PIPsetTerminationHandler(PIPterminationHandler* pHandler);
