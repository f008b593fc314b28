/*
 * Feeds written bytes through libbz2 and passes what it produces to the next sink by way of one
 * fixed output buffer. The library stream starts at the first write, even an empty one; flush then
 * drains it to its end and flushes the next sink, so writes come first and flush last. A libbz2
 * failure surfaces as a COLerror.
 */
#include "STMZIPfilterCompress.h"

#include "STMZIPfilterPrivate.h"

#include "../COL/COLerror.h"

namespace
{
// Sets the stream's input pointer to a non-null value so that the filter knows the library
// stream was started, even before any byte was given.
char NoInput;
} // namespace

void STMZIPraiseError(int Line, const char* File)
{
   throw COLerror("bzip error", Line, File, 0x80000100);
}

STMZIPfilterCompress::STMZIPfilterCompress(COLsink* pNext)
    : COLfilter(pNext), pMember(new STMZIPfilterPrivate)
{
}

STMZIPfilterCompress::~STMZIPfilterCompress()
{
   if (pMember->started())
      ::BZ2_bzCompressEnd(&pMember->Stream);
   delete pMember;
}

unsigned STMZIPfilterCompress::write(const void* Data, unsigned Count)
{
   bz_stream& Stream = pMember->Stream;
   if (!pMember->started())
   {
      if (::BZ2_bzCompressInit(&Stream, 9, 0, 0) != BZ_OK)
         STMZIPraiseError(__LINE__, "STMZIPfilterCompress");
      Stream.next_in = &NoInput;
      Stream.avail_in = 0;
   }
   if (Count == 0)
      return 0;
   Stream.next_in = static_cast<char*>(const_cast<void*>(Data));
   Stream.avail_in = Count;
   while (Stream.avail_in > 0)
   {
      Stream.next_out = pMember->Output;
      Stream.avail_out = STMZIPfilterPrivate::BufferSize;
      uint64_t Before = pMember->totalOut();
      if (::BZ2_bzCompress(&Stream, BZ_RUN) != BZ_RUN_OK)
         STMZIPraiseError(__LINE__, "STMZIPfilterCompress");
      // The output total grows by what this pass produced, at most one buffer, so the difference
      // fits an unsigned.
      unsigned Produced = static_cast<unsigned>(pMember->totalOut() - Before);
      if (Produced > 0)
         next()->write(pMember->Output, Produced);
   }
   // The caller's buffer is not referred to after this call, yet the pointer stays non-null so the
   // stream still counts as started.
   Stream.next_in = &NoInput;
   return Count;
}

void STMZIPfilterCompress::flush()
{
   bz_stream& Stream = pMember->Stream;
   // Without an earlier write there is no stream to finish, and only the next sink is flushed.
   if (pMember->started())
   {
      for (;;)
      {
         Stream.next_out = pMember->Output;
         Stream.avail_out = STMZIPfilterPrivate::BufferSize;
         uint64_t Before = pMember->totalOut();
         int Result = ::BZ2_bzCompress(&Stream, BZ_FINISH);
         if (Result != BZ_FINISH_OK && Result != BZ_STREAM_END)
            STMZIPraiseError(__LINE__, "STMZIPfilterCompress");
         unsigned Produced = static_cast<unsigned>(pMember->totalOut() - Before);
         if (Produced > 0)
            next()->write(pMember->Output, Produced);
         // BZ_FINISH_OK means that output is still pending, so the loop goes round again with the
         // buffer free.
         if (Result == BZ_STREAM_END)
            break;
      }
   }
   next()->flush();
}
