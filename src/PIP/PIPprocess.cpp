/*
 * Runs one child at a time through fork and exec, and reaps it with wait4. start() prepares pipes
 * and a plan of plain values, forks, and waits for the child's handshake byte; the child then
 * blocks on the start pipe until resume() releases it. ProcessId ties the methods together: it is
 * nonzero from start() until a wait() that reaps the child, and starting, signalling and waiting
 * all test it first. The termination handler at the end is separate, process-wide state.
 */
#include "PIPprocess.h"

#include "PIPcommandLine.h"
#include "PIPenvironment.h"
#include "PIPsystemError.h"

#include "../COL/COLauto.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLsleep.h"
#include "../COL/COLstrerror.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

#define PIP_SOURCE "PIPprocessPosix"

class PIPprocessPrivate
{
public:
   explicit PIPprocessPrivate(PIPprocess* Owner) : pOwner(Owner) {}
   virtual ~PIPprocessPrivate()
   {
      try
      {
         // Must run in the destructor body, since wait() uses the members through the owner. The
         // 15 milliseconds round up to one pause: poll, sleep 100 milliseconds, poll again.
         pOwner->wait(nullptr, 15, nullptr);
      }
      catch (const COLerror&)
      {
         // A child that cannot be waited for is left to itself.
      }
   }

   PIPprocess* pOwner;
   PIPpipe StartPipe;
   PIPpipe StandardErrorPipe;
   PIPpipe StandardInputPipe;
   PIPpipe StandardOutputPipe;
   COLstring CommandLine;
   COLstring WorkingDirectory;
   COLauto<PIPenvironment> Environment;
   COLvector<COLstring> Arguments;
   PIPptrArray<char> Argv;
   // 0 means no child. It is cleared once the child is reaped, because the system may then give
   // the number to another process.
   int32_t ProcessId = 0;
};

namespace
{
// Both ends of the pipe through which a new child reports that it exists.
class HandshakePipe
{
public:
   HandshakePipe()
   {
      if (pipe2(Ends, O_CLOEXEC) == -1)
         PIPthrowSystemError("Could not create pipe.", errno, __LINE__, "PIPpipePosix");
   }
   ~HandshakePipe()
   {
      closeEnd(0);
      closeEnd(1);
   }
   // The -1 mark keeps the destructor from closing an end twice; the number could belong to
   // another file by then.
   void closeEnd(int End)
   {
      if (Ends[End] != -1)
      {
         close(Ends[End]);
         Ends[End] = -1;
      }
   }
   int Ends[2] = {-1, -1};
};

// What the child needs after the fork, all prepared before it.
struct ChildPlan
{
   const char* File;
   char* const* Argv;
   char** Envp;           // null: keep the parent's environment
   const char* Directory; // null: keep the parent's directory
   int HandshakeWrite;
   int StartRead;
   int StartWrite;
   bool Redirect;
   int Sources[3]; // descriptors that become 0, 1 and 2
   long MaxDescriptor;
};

bool writeByte(int Descriptor)
{
   const char Byte = 'S';
   ssize_t Result;
   do
      Result = write(Descriptor, &Byte, 1);
   while (Result < 0 && errno == EINTR);
   return Result == 1;
}

// A byte, the end of data and an error all end the wait alike, so a peer that dies or closes its
// end also releases the reader.
void readByte(int Descriptor)
{
   char Byte;
   ssize_t Result;
   do
      Result = read(Descriptor, &Byte, 1);
   while (Result < 0 && errno == EINTR);
}

// Runs in the child between fork and exec: system calls only, no allocation, no locks.
[[noreturn]] void runChild(const ChildPlan& Plan)
{
   // With its own copy of the write end open, the child would never see the end of data if the
   // parent closed the pipe without writing.
   close(Plan.StartWrite);
   writeByte(Plan.HandshakeWrite);
   readByte(Plan.StartRead);
   // The directory changes before execvp, so a relative program path containing a slash is
   // resolved from the new directory.
   if (Plan.Directory != nullptr)
   {
      if (chdir(Plan.Directory) == -1)
      {
         // Not reported: the child runs on in the parent's directory.
      }
   }
   // execvp takes no environment argument; it passes on whatever environ points to.
   if (Plan.Envp != nullptr)
      environ = Plan.Envp;
   if (Plan.Redirect)
   {
      // Sources that are standard descriptors themselves (a parent started with one of them
      // closed) are first moved above them, so that no dup2 overwrites a later source.
      int Sources[3];
      for (int i = 0; i < 3; ++i)
      {
         Sources[i] = Plan.Sources[i];
         if (Sources[i] < 3)
         {
            // With sources 4, 0 and 6, dup2(4, 0) would destroy the source meant for 1. F_DUPFD
            // first copies 0 to the lowest free number from 3 up. A source of -1 fails here and
            // ends the child.
            Sources[i] = fcntl(Sources[i], F_DUPFD, 3);
            if (Sources[i] == -1)
               _exit(127);
         }
      }
      for (int i = 0; i < 3; ++i)
      {
         if (dup2(Sources[i], i) == -1)
            _exit(127);
      }
   }
   // Drops every inherited descriptor above 2. Otherwise the child would keep the write end of its
   // own input pipe and never see that input end. The loop serves systems where close_range fails.
   if (close_range(3, ~0U, 0) == -1)
   {
      for (long Descriptor = 3; Descriptor < Plan.MaxDescriptor; ++Descriptor)
         close(static_cast<int>(Descriptor));
   }
   execvp(Plan.File, Plan.Argv);
   // Reached only when execvp fails. _exit skips the exit handlers and stream buffers copied from
   // the parent.
   _exit(127);
}

std::atomic<PIPterminationHandler*> ActiveTerminationHandler{nullptr};

// Owns the installed handler; at unload the signal function stops seeing it before it goes.
struct TerminationHandlerHolder
{
   ~TerminationHandlerHolder() { ActiveTerminationHandler.store(nullptr); }
   COLauto<PIPterminationHandler> Handler;
};

COLauto<PIPterminationHandler>& terminationHandlerHolder()
{
   static TerminationHandlerHolder Holder;
   return Holder.Handler;
}

void onTermination(int)
{
   // Null is possible while a handler is being removed: the pointer is cleared before the default
   // actions are restored. The signal then does nothing.
   PIPterminationHandler* Handler = ActiveTerminationHandler.load();
   if (Handler != nullptr)
      Handler->handleTermination();
}

double seconds(const timeval& Time)
{
   return static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_usec) / 1e6;
}
} // namespace

PIPprocess::PIPprocess() : pMember(new PIPprocessPrivate(this)) {}

PIPprocess::~PIPprocess()
{
   delete pMember;
}

void PIPprocess::setCommandLine(const COLstring& CommandLine)
{
   // Split aside first: a command line that cannot be split leaves the process unchanged, and
   // the argument vector never points at texts that are gone.
   COLvector<COLstring> Arguments;
   PIPsplitCommandLine(CommandLine, &Arguments);
   pMember->Arguments = std::move(Arguments);
   PIPmakeArgv(pMember->Arguments, &pMember->Argv);
   pMember->CommandLine = CommandLine;
}

const COLstring& PIPprocess::commandLine() const
{
   return pMember->CommandLine;
}

void PIPprocess::setWorkingDirectory(const COLstring& Directory)
{
   pMember->WorkingDirectory = Directory;
}

void PIPprocess::clearWorkingDirectory()
{
   pMember->WorkingDirectory.clear();
}

void PIPprocess::setEnvironment(PIPenvironment* pEnvironment)
{
   pMember->Environment.reset(pEnvironment);
}

void PIPprocess::start(bool Suspended, bool RedirectStandardStreams, bool MergeStandardError)
{
   PIPprocessPrivate& M = *pMember;
   // A child that has ended but has not been waited for still counts as running.
   if (M.ProcessId != 0)
      throw COLerror("Process already running", __LINE__, PIP_SOURCE, 0x80000500);
   if (M.Arguments.size() == 0)
      throw COLerror("Empty command-line", __LINE__, PIP_SOURCE, 0x80000500);

   HandshakePipe Handshake;
   M.StartPipe.create();
   PIPpipe* Streams[3] = {&M.StandardOutputPipe, &M.StandardInputPipe, &M.StandardErrorPipe};
   // Runs without redirection too, so that no pipe from construction or an earlier run stays open.
   for (PIPpipe* Stream : Streams)
   {
      Stream->closeRead();
      Stream->closeWrite();
      if (RedirectStandardStreams)
         Stream->create();
   }

   ChildPlan Plan;
   Plan.File = M.Arguments[0].c_str();
   Plan.Argv = M.Argv.items();
   Plan.Envp = M.Environment.get() ? const_cast<char**>(M.Environment->envp()) : nullptr;
   Plan.Directory = M.WorkingDirectory.size() > 0 ? M.WorkingDirectory.c_str() : nullptr;
   Plan.HandshakeWrite = Handshake.Ends[1];
   Plan.StartRead = M.StartPipe.readFileDesc();
   Plan.StartWrite = M.StartPipe.writeFileDesc();
   Plan.Redirect = RedirectStandardStreams;
   Plan.Sources[0] = M.StandardInputPipe.readFileDesc();
   Plan.Sources[1] = M.StandardOutputPipe.writeFileDesc();
   // When merged, descriptors 1 and 2 share one pipe, and the error pipe gets no writer.
   Plan.Sources[2] = MergeStandardError ? M.StandardOutputPipe.writeFileDesc()
                                        : M.StandardErrorPipe.writeFileDesc();
   Plan.MaxDescriptor = sysconf(_SC_OPEN_MAX);
   if (Plan.MaxDescriptor <= 0)
      Plan.MaxDescriptor = 1024;

   M.ProcessId = 0;
   const pid_t Child = fork();
   if (Child == -1)
      PIPthrowSystemError("Fork call failed.", errno, __LINE__, PIP_SOURCE);
   if (Child == 0)
      runChild(Plan);

   // Without this the parent's own write end would keep the handshake read waiting forever if the
   // child died before writing.
   Handshake.closeEnd(1);
   M.StartPipe.closeRead();
   // The parent gives up the child's ends. If it kept the output write ends, its reads would never
   // reach the end of data.
   if (RedirectStandardStreams)
   {
      M.StandardInputPipe.closeRead();
      M.StandardOutputPipe.closeWrite();
      M.StandardErrorPipe.closeWrite();
      if (MergeStandardError)
         M.StandardErrorPipe.closeRead();
   }
   // The child exists once its byte arrives; it then waits for its release.
   readByte(Handshake.Ends[0]);
   M.ProcessId = Child;
   if (!Suspended)
      resume();
}

void PIPprocess::resume()
{
   PIPpipe& Start = pMember->StartPipe;
   // An open write end marks a child still held back, so a second call does nothing.
   if (Start.writeFileDesc() == -1)
      return;
   try
   {
      Start.write("S", 1);
   }
   catch (const COLerror&)
   {
      // The child is gone already (it was killed while held back); wait() will tell.
   }
   Start.closeWrite();
}

void PIPprocess::terminate()
{
   if (pMember->ProcessId == 0)
      return;
   if (kill(pMember->ProcessId, SIGTERM) == -1 && errno != ESRCH)
      PIPthrowSystemError("Could not send SIGTERM signal.", errno, __LINE__, PIP_SOURCE);
}

void PIPprocess::sendSignal(int Signal)
{
   if (pMember->ProcessId == 0)
      return;
   if (kill(pMember->ProcessId, Signal) == -1)
   {
      // Saved first, because building the message may change errno. Unlike terminate(), a vanished
      // process is an error here.
      const int Error = errno;
      PIPthrowSystemError("Could not send signal(" + COLstring::fromNumber(Signal) + ").", Error,
                          __LINE__, PIP_SOURCE);
   }
}

bool PIPprocess::wait(int* ExitCode, int TimeoutMilliseconds, PIPprocessTime* Times)
{
   PIPprocessPrivate& M = *pMember;
   // ExitCode and Times are left untouched in this case.
   if (M.ProcessId == 0)
      return true;

   int Status = 0;
   rusage Usage{};
   if (TimeoutMilliseconds == -1)
   {
      while (wait4(M.ProcessId, &Status, 0, &Usage) == -1)
      {
         if (errno != EINTR)
            throw COLerror(COLstrerror(errno), __LINE__, PIP_SOURCE, 0x80000500);
      }
   }
   else
   {
      // Rounds up to whole pauses: 250 gives 3, so polls come at about 0, 100, 200 and 300
      // milliseconds. Negative values other than -1 poll once.
      int PollsLeft = TimeoutMilliseconds <= 0 ? 0 : (TimeoutMilliseconds + 99) / 100;
      for (;;)
      {
         const pid_t Result = wait4(M.ProcessId, &Status, WNOHANG, &Usage);
         if (Result == -1)
         {
            // An interrupted call is repeated without using up a poll.
            if (errno == EINTR)
               continue;
            throw COLerror(COLstrerror(errno), __LINE__, PIP_SOURCE, 0x80000500);
         }
         if (Result != 0)
            break;
         if (PollsLeft == 0)
            return false;
         COLsleep(100);
         --PollsLeft;
      }
   }

   // Exit status 3 gives 3; death by any signal gives 127, the same as a failed exec.
   if (ExitCode != nullptr)
      *ExitCode = WIFSIGNALED(Status) ? 127 : WEXITSTATUS(Status);
   M.ProcessId = 0;
   if (Times != nullptr)
   {
      Times->RealTime = 0;
      Times->UserTime = seconds(Usage.ru_utime);
      Times->SystemTime = seconds(Usage.ru_stime);
   }
   // Output not yet read is lost here, so callers must drain the pipes before a wait that may
   // succeed.
   PIPpipe* Streams[3] = {&M.StandardInputPipe, &M.StandardOutputPipe, &M.StandardErrorPipe};
   for (PIPpipe* Stream : Streams)
   {
      Stream->closeRead();
      Stream->closeWrite();
   }
   return true;
}

bool PIPprocess::wait(int* ExitCode, int TimeoutMilliseconds)
{
   return wait(ExitCode, TimeoutMilliseconds, nullptr);
}

bool PIPprocess::signalAndWait(int* ExitCode, int TimeoutMilliseconds, int Signal)
{
   sendSignal(Signal);
   return wait(ExitCode, TimeoutMilliseconds, nullptr);
}

bool PIPprocess::signalAndWait(int* ExitCode, int TimeoutMilliseconds, PIPprocessTime* Times,
                               int Signal)
{
   sendSignal(Signal);
   return wait(ExitCode, TimeoutMilliseconds, Times);
}

bool PIPprocess::isRunning() const
{
   return pMember->ProcessId != 0;
}

int PIPprocess::processId() const
{
   return pMember->ProcessId;
}

// The reference stays valid across runs, but start() and wait() change the descriptors behind it.
PIPpipe& PIPprocess::standardInput()
{
   return pMember->StandardInputPipe;
}

PIPpipe& PIPprocess::standardOutput()
{
   return pMember->StandardOutputPipe;
}

PIPpipe& PIPprocess::standardError()
{
   return pMember->StandardErrorPipe;
}

void PIPsetTerminationHandler(PIPterminationHandler* pHandler)
{
   COLauto<PIPterminationHandler>& Holder = terminationHandlerHolder();
   // The signal function sees the new handler before the old one is destroyed.
   ActiveTerminationHandler.store(pHandler);
   // Ownership passes before the signal calls, so the caller must not delete the handler even if
   // one of them throws.
   Holder.reset(pHandler);
   void (*Action)(int) = pHandler != nullptr ? onTermination : SIG_DFL;
   if (signal(SIGTERM, Action) == SIG_ERR)
      PIPthrowSystemError("Cannot set sigterm handler", errno, __LINE__, PIP_SOURCE);
   if (signal(SIGINT, Action) == SIG_ERR)
      PIPthrowSystemError("Cannot set sigint handler", errno, __LINE__, PIP_SOURCE);
}

COLostream& operator<<(COLostream& Stream, const PIPprocessTime& Times)
{
   return Stream << "Process time, Real time=" << Times.RealTime << " Usertime= " << Times.UserTime;
}
