/*
 * Moves a child's output into sinks, one bounded read per open stream and poll. The runners call
 * poll() until finished() is true, and PIPkillAndReap() cleans up when that loop fails.
 */
#include "PIPoutputPump.h"

#include "PIPpipe.h"
#include "PIPprocess.h"

#include "../COL/COLerror.h"
#include "../COL/COLsink.h"

#include <csignal>

PIPoutputPump::PIPoutputPump(PIPprocess& Process, COLsink* pOutput, COLsink* pError, bool ReadError,
                             int BufferSize, bool FlushAfterWrite)
    : Process(Process), pOutput(pOutput), pError(pError), OutputOpen(true), ErrorOpen(ReadError),
      FlushAfterWrite(FlushAfterWrite)
{
   COL_PRE(BufferSize > 0);
   // Without this, a read on a quiet stream would hold up the other one.
   Process.standardOutput().setReadBlocking(false);
   OutputBuffer.resize(BufferSize);
   if (ReadError)
   {
      Process.standardError().setReadBlocking(false);
      ErrorBuffer.resize(BufferSize);
   }
}

bool PIPoutputPump::pollStream(PIPpipe& Pipe, COLvector<char>& Buffer, COLsink* pSink, int& Count)
{
   Count = 0;
   const bool Open = Pipe.readAvailable(Buffer.begin(), Buffer.size(), &Count);
   // The pipe is read even without a sink, so the child does not block on a full pipe.
   if (pSink != nullptr)
   {
      pSink->write(Buffer.begin(), static_cast<unsigned>(Count));
      if (FlushAfterWrite)
         pSink->flush();
   }
   return Open;
}

int PIPoutputPump::poll()
{
   int Total = 0;
   int Count;
   if (OutputOpen)
   {
      OutputOpen = pollStream(Process.standardOutput(), OutputBuffer, pOutput, Count);
      Total += Count;
   }
   // Starts out false when standard error is merged, so that pipe is never read.
   if (ErrorOpen)
   {
      ErrorOpen = pollStream(Process.standardError(), ErrorBuffer, pError, Count);
      Total += Count;
   }
   return Total;
}

void PIPkillAndReap(PIPprocess& Process)
{
   if (!Process.isRunning())
      return;
   try
   {
      Process.sendSignal(SIGKILL);
   }
   catch (const COLerror&)
   {
   }
   // A separate try block, so the child is still waited for when sending the signal failed.
   try
   {
      Process.wait(nullptr, -1);
   }
   catch (const COLerror&)
   {
   }
}
