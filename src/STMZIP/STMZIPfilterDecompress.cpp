/*
 * Expands bzip2 data as it is written and passes the plain bytes to the next sink. The library
 * stream starts at the first write and keeps its state between writes, so the compressed input may
 * be split at any byte; flush only passes the flush on.
 */
#include "STMZIPfilterDecompress.h"

#include "STMZIPfilterPrivate.h"

#include "../COL/COLerror.h"

namespace
{
char NoInput;
} // namespace

STMZIPfilterDecompress::STMZIPfilterDecompress(COLsink* pNext)
    : COLfilter(pNext), pMember(new STMZIPfilterPrivate)
{
}

STMZIPfilterDecompress::~STMZIPfilterDecompress()
{
   if (pMember->started())
      ::BZ2_bzDecompressEnd(&pMember->Stream);
   delete pMember;
}

unsigned STMZIPfilterDecompress::write(const void* Data, unsigned Count)
{
   bz_stream& Stream = pMember->Stream;
   if (!pMember->started())
   {
      if (::BZ2_bzDecompressInit(&Stream, 0, 0) != BZ_OK)
         STMZIPraiseError(__LINE__, "STMZIPfilterDecompress");
      Stream.next_in = &NoInput;
      Stream.avail_in = 0;
   }
   if (Count == 0)
      return 0;
   Stream.next_in = static_cast<char*>(const_cast<void*>(Data));
   Stream.avail_in = Count;
   for (;;)
   {
      uint64_t Before = pMember->totalOut();
      Stream.next_out = pMember->Output;
      Stream.avail_out = STMZIPfilterPrivate::BufferSize;
      int Result = ::BZ2_bzDecompress(&Stream);
      if (Result < 0)
      {
         // Lets go of the caller's buffer before the throw, with a non-null pointer so that the
         // destructor still ends the library stream.
         Stream.next_in = &NoInput;
         Stream.avail_in = 0;
         STMZIPraiseError(__LINE__, "STMZIPfilterDecompress");
      }
      unsigned Produced = static_cast<unsigned>(pMember->totalOut() - Before);
      if (Produced > 0)
         next()->write(pMember->Output, Produced);
      // A full output buffer may leave decompressed bytes inside the library even when all
      // input is consumed; keep going until a pass leaves room to spare.
      bool OutputFull = Stream.avail_out == 0;
      // Tested apart from the full-buffer case: if the last pass fills the buffer exactly, another
      // call after the stream's end would return an error.
      if (Result == BZ_STREAM_END && Stream.avail_in == 0)
         break;
      if (Stream.avail_in == 0 && !OutputFull)
         break;
   }
   Stream.next_in = &NoInput;
   return Count;
}

void STMZIPfilterDecompress::flush()
{
   next()->flush();
}
