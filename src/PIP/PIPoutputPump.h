// PIPoutputPump: copies what a child writes to its standard output (and, when read separately,
// its standard error) into sinks, by non-blocking polls, so that one thread serves both
// streams of a child. Internal to the command runners.
#pragma once

#include "../COL/COLvector.h"

class COLsink;
class PIPpipe;
class PIPprocess;

class PIPoutputPump
{
public:
   // pError null: standard error is merged into standard output and not read. A null sink
   // drops what it would get.
   PIPoutputPump(PIPprocess& Process, COLsink* pOutput, COLsink* pError, bool ReadError,
                 int BufferSize, bool FlushAfterWrite);

   // One poll of each stream still open; returns the number of bytes read.
   int poll();
   // Both streams have reached their end.
   bool finished() const { return !OutputOpen && !ErrorOpen; }

private:
   bool pollStream(PIPpipe& Pipe, COLvector<char>& Buffer, COLsink* pSink, int& Count);

   PIPprocess& Process;
   COLsink* pOutput;
   COLsink* pError;
   bool OutputOpen;
   bool ErrorOpen;
   bool FlushAfterWrite;
   COLvector<char> OutputBuffer;
   COLvector<char> ErrorBuffer;
};

// Sends SIGKILL to a child that may still run and waits for it, swallowing errors: the clean-up
// of a run that is being abandoned, so that no child is left running or unreaped.
void PIPkillAndReap(PIPprocess& Process);
