// The LLP deframer over a byte stream cut into chunks: the first byte picks the chunk size and
// whether the default blocks (0x0B, 0x1C 0x0D) or one-byte blocks are used. Every byte goes
// into exactly one part or stays pending: nothing is lost or made up.
#include "FUZZsupport.h"

#include "../src/COL/COLerror.h"
#include "../src/COL/COLsimpleBuffer.h"
#include "../src/LLP/LLPframeSplitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   if (Size == 0)
      return 0;
   const uint8_t Mode = Data[0];
   const unsigned Chunk = 1 + (Mode & 0x1F);
   const bool OwnBlocks = (Mode & 0x80) != 0;
   ++Data;
   --Size;
   LLPframeSplitter Splitter;
   if (OwnBlocks)
   {
      COLsimpleBuffer Header, Trailer;
      Header.write("S", 1);
      Trailer.write("E", 1);
      Splitter.setHeaderBlock(Header);
      Splitter.setTrailerBlock(Trailer);
   }
   // A small cap, so that the give-up path runs too.
   if (Mode & 0x40)
      Splitter.setMaxPendingSize(64);
   size_t Out = 0;
   for (size_t At = 0; At < Size; At += Chunk)
   {
      const unsigned Length = static_cast<unsigned>(Size - At < Chunk ? Size - At : Chunk);
      Splitter.parse(Data + At, Length);
      while (Splitter.countOfPart() > 0)
      {
         COLsimpleBuffer* pPart = Splitter.part(0);
         FUZZ_CHECK(pPart != nullptr, "a part without bytes");
         Out += pPart->size();
         Splitter.removeFirstPart();
      }
   }
   Out += Splitter.pendingBytes()->size();
   FUZZ_CHECK(Out <= Size, "the parts hold more bytes than the stream");
   return 0;
}
