/*
 * Turns chunks pushed by a source into reads of the size the caller wants. read and readString ask
 * the source for a chunk, which arrives through write in the shared queue, and repeat until enough
 * is held; both then consume from the front.
 */
#include "COLsinkReading.h"

#include "COLbinaryBuffer.h"
#include "COLcheck.h"
#include "COLsource.h"

#include <cstddef>
#include <cstring>

namespace
{
const unsigned PullChunkSize = 1024;
}

COLsinkReading::COLsinkReading()
    : pSource(nullptr), pBuffer(new COLbinaryBuffer(1024, false, 2)), CountOfBytesRead(0)
{
}

COLsinkReading::~COLsinkReading()
{
   delete pBuffer;
}

unsigned COLsinkReading::write(const void* Data, unsigned Size)
{
   pBuffer->append(Data, Size);
   return Size;
}

bool COLsinkReading::setSource(COLsource* Source)
{
   pSource = Source;
   return true;
}

unsigned COLsinkReading::read(void* Out, unsigned Size)
{
   // Bytes already queued are served even after the source has ended.
   while (pBuffer->length() < Size)
   {
      COL_PRE(pSource != NULL);
      // The source has delivered everything it has: asking again would never end.
      COL_PRE_MSG(!pSource->isEnd(), "Unexpected end of data.");
      pSource->writeChunk(PullChunkSize);
   }
   if (Size != 0)
   {
      memcpy(Out, pBuffer->begin(), Size);
      pBuffer->removeFront(Size);
   }
   CountOfBytesRead += Size;
   return Size;
}

const char* COLsinkReading::readString()
{
   size_t Searched = 0;
   while (true)
   {
      const unsigned char* pHeld = pBuffer->begin();
      size_t Length = pBuffer->length();
      // The zero byte that ends the text, searched only in the bytes not seen before.
      const void* pStringEnd =
          Length > Searched ? memchr(pHeld + Searched, 0, Length - Searched) : nullptr;
      if (pStringEnd != NULL)
      {
         size_t Size = static_cast<const unsigned char*>(pStringEnd) - pHeld + 1;
         pBuffer->removeFront(Size);
         CountOfBytesRead += static_cast<uint32_t>(Size);
         // pHeld was taken before the removal, so this relies on removeFront leaving the text in
         // place.
         return reinterpret_cast<const char*>(pHeld);
      }
      Searched = Length;
      COL_PRE(pSource != NULL);
      // pStringEnd is null here, so the check fails whenever the source has ended.
      if (pSource->isEnd())
         COL_PRE(pStringEnd != NULL);
      pSource->writeChunk(PullChunkSize);
   }
}
