/*
 * Moves standard input onward one chunk at a time, through a temporary buffer sized for each call.
 */
#include "COLsourceStandardIn.h"

#include "COLsimpleBuffer.h"
#include "COLsink.h"

#include <cstdio>

void COLsourceStandardIn::writeChunk(unsigned MaxSize)
{
   COLsimpleBuffer Chunk(MaxSize);
   size_t Count = fread(Chunk.data(), 1, MaxSize, stdin);
   // A last short read can still carry bytes, so the end is flagged and the write below happens as
   // well.
   if (feof(stdin) || (Count == 0 && ferror(stdin)))
      setEnd(true);
   next()->write(Chunk.data(), static_cast<unsigned>(Count));
}

void COLsourceStandardIn::finish() {}

unsigned COLsourceStandardIn::read(void* Buffer, unsigned Count)
{
   return static_cast<unsigned>(fread(Buffer, 1, Count, stdin));
}
