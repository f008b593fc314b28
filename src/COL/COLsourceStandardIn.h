// COLsourceStandardIn: a source that pumps the process's standard input into a sink chain.
#pragma once

#include "COLsource.h"

class COLsourceStandardIn : public COLsource
{
public:
   explicit COLsourceStandardIn(COLsink* Next = nullptr) : COLsource(Next) {}

   // Reads up to MaxSize bytes and writes them (possibly none) to the next sink in one write.
   // The end flag is set at end of file, and also on a read error, so that a pump over a
   // failing standard input ends instead of looping.
   void writeChunk(unsigned MaxSize) override;
   void finish() override;
   // Reads up to Count bytes into Buffer; returns the number read.
   unsigned read(void* Buffer, unsigned Count);
};
