#include "COLsource.h"

#include "COLerror.h"
#include "COLsink.h"

COLsource::~COLsource() = default;

bool COLsource::isEnd() const
{
   return EndFlag;
}

void COLsource::pumpAll(unsigned ChunkSize)
{
   // Raised directly, not as a contract check: a pump without a target is a usage error that
   // the caller is expected to handle.
   if (pNext == nullptr)
      throw COLerror("This COLsource object has no next() value (ie. there is no COLsink to "
                     "write to).",
                     __LINE__, "COLsource", 0x80000100);

   EndFlag = false;
   COLsink* Next = pNext;
   if (!Next->setSource(this))
   {
      while (!isEnd())
         writeChunk(ChunkSize);
      Next->flush();
   }
   Next->close();
   finish();
}

COLsourceBinary::~COLsourceBinary() = default;
