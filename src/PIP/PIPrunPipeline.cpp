#include "PIPexecuteCommand.h"
#include "PIPoutputPump.h"
#include "PIPprocess.h"

#include "../COL/COLauto.h"
#include "../COL/COLerror.h"
#include "../COL/COLsink.h"
#include "../COL/COLsleep.h"

#include <cerrno>
#include <climits>
#include <cstdint>

namespace
{
// One stage of a running pipeline. Output that the next stage's input has not taken yet waits
// in Pending, so at most one buffer per stage is held.
struct Stage
{
   COLauto<PIPprocess> Process;
   COLvector<char> OutputBuffer;
   COLvector<char> ErrorBuffer;
   int PendingStart = 0;
   int PendingEnd = 0;
   bool OutputOpen = true;
   bool ErrorOpen = true;
   bool Waited = false;
};

class Pipeline
{
public:
   Pipeline(const COLvector<COLstring>& CommandLines, const COLstring& WorkingDirectory,
            int BufferSize)
   {
      COL_PRE(BufferSize > 0);
      Stages.resize(CommandLines.size());
      for (int i = 0; i < Stages.size(); ++i)
      {
         Stage& S = Stages[i];
         S.Process.reset(new PIPprocess);
         S.OutputBuffer.resize(BufferSize);
         S.ErrorBuffer.resize(BufferSize);
         S.Process->setCommandLine(CommandLines[i]);
         S.Process->setWorkingDirectory(WorkingDirectory);
      }
   }

   ~Pipeline()
   {
      for (int i = 0; i < Stages.size(); ++i)
         PIPkillAndReap(*Stages[i].Process);
   }

   void start()
   {
      for (int i = 0; i < Stages.size(); ++i)
      {
         PIPprocess& Process = *Stages[i].Process;
         Process.start(false, true, false);
         Process.standardOutput().setReadBlocking(false);
         Process.standardError().setReadBlocking(false);
         if (i == 0)
            Process.standardInput().closeWrite();
         else
            Process.standardInput().setWriteBlocking(false);
      }
   }

   int count() const { return Stages.size(); }
   Stage& operator[](int i) { return Stages[i]; }

   // One poll of every stage; returns the number of bytes read.
   int poll(COLsink* pOutput, COLsink* pError)
   {
      int Total = 0;
      for (int i = 0; i < Stages.size(); ++i)
      {
         Stage& S = Stages[i];
         if (S.Waited)
            continue;
         PIPprocess& Process = *S.Process;
         const bool Last = i + 1 == Stages.size();
         int Count = 0;
         if (S.OutputOpen && (Last || S.PendingStart == S.PendingEnd))
         {
            S.OutputOpen = Process.standardOutput().readAvailable(S.OutputBuffer.begin(),
                                                                  S.OutputBuffer.size(), &Count);
            Total += Count;
            if (Last)
            {
               if (pOutput != nullptr)
                  pOutput->write(S.OutputBuffer.begin(), static_cast<unsigned>(Count));
            }
            else
            {
               S.PendingStart = 0;
               S.PendingEnd = Count;
            }
         }
         if (!Last)
            feedNext(i);
         if (S.ErrorOpen)
         {
            S.ErrorOpen = Process.standardError().readAvailable(S.ErrorBuffer.begin(),
                                                                S.ErrorBuffer.size(), &Count);
            Total += Count;
            pError->write(S.ErrorBuffer.begin(), static_cast<unsigned>(Count));
         }
      }
      return Total;
   }

private:
   // Hands pending output of stage i to the input of stage i + 1. When that stage no longer
   // reads its input, the output is dropped and stage i's end of the pipe is closed, so that
   // stage i ends as it would in a shell pipeline.
   void feedNext(int i)
   {
      Stage& S = Stages[i];
      if (S.PendingStart == S.PendingEnd)
         return;
      PIPpipe& Input = Stages[i + 1].Process->standardInput();
      if (Input.writeFileDesc() == -1)
      {
         S.PendingStart = S.PendingEnd;
         return;
      }
      try
      {
         S.PendingStart += Input.writeNonBlocking(S.OutputBuffer.begin() + S.PendingStart,
                                                  S.PendingEnd - S.PendingStart);
      }
      catch (const COLerror& Error)
      {
         if (Error.code() != EPIPE)
            throw;
         Input.closeWrite();
         S.PendingStart = S.PendingEnd;
         S.Process->standardOutput().closeRead();
         S.OutputOpen = false;
      }
   }

   COLvector<Stage> Stages;
};
} // namespace

bool PIPrunPipeline(const COLstring& WorkingDirectory, const COLvector<COLstring>& CommandLines,
                    COLsink* pOutput, COLsink* pError, int TimeoutSeconds, int* pExitCode,
                    int BufferSize, int PollIntervalMilliseconds)
{
   if (CommandLines.size() <= 1)
      return PIPrunCommand(WorkingDirectory, CommandLines[0], nullptr, pOutput, pError,
                           TimeoutSeconds, pExitCode, BufferSize, PollIntervalMilliseconds);
   COL_PRE(pError != nullptr);

   const bool Unlimited = TimeoutSeconds == 0 || TimeoutSeconds == -1;
   const int Polls =
       Unlimited ? -1 : PIPtimeoutToPollCount(TimeoutSeconds, PollIntervalMilliseconds);
   // A stage whose output has ended is given the pipeline's time-out, in milliseconds, to end.
   const int64_t StageMilliseconds = static_cast<int64_t>(TimeoutSeconds) * 1000;
   const int StageWait =
       Unlimited ? -1 : static_cast<int>(StageMilliseconds < INT_MAX ? StageMilliseconds : INT_MAX);

   Pipeline Stages(CommandLines, WorkingDirectory, BufferSize);
   Stages.start();
   int Remaining = Polls;
   int Next = 0; // the first stage not yet waited for
   for (;;)
   {
      const int Count = Stages.poll(pOutput, pError);

      // Stages end in order: each one once its streams are at their end and all its output has
      // gone to the next stage, whose input then ends.
      while (Next < Stages.count())
      {
         Stage& S = Stages[Next];
         if (S.OutputOpen || S.ErrorOpen || S.PendingStart != S.PendingEnd)
            break;
         const bool Last = Next + 1 == Stages.count();
         if (!Last)
            Stages[Next + 1].Process->standardInput().closeWrite();
         int ExitCode = 0;
         if (!S.Process->wait(&ExitCode, StageWait))
            return false; // still running after its output ended: killed by the destructor
         S.Waited = true;
         if (pExitCode != nullptr)
            *pExitCode = ExitCode;
         if (Last)
            return true;
         if (ExitCode != 0)
            return false;
         ++Next;
      }

      if (Count > 0)
      {
         Remaining = Polls;
         continue;
      }
      COLsleep(static_cast<uint32_t>(PollIntervalMilliseconds > 0 ? PollIntervalMilliseconds : 0));
      if (Polls != -1 && --Remaining <= 0)
         return false;
   }
}
