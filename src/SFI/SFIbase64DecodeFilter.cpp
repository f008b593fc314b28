/*
 * Collects accepted characters into groups of four and passes the decoded bytes to the next sink.
 * The pending group lives in the object, so a group may be split across writes at any point.
 */
#include "SFIbase64DecodeFilter.h"

#include "SFIbase64Tables.h"

#include "../COL/COLerror.h"

SFIbase64DecodeFilter::SFIbase64DecodeFilter(COLsink* Next)
    : COLfilter(Next), Pending{0, 0, 0, 0}, PendingCount(0)
{
}

SFIbase64DecodeFilter::~SFIbase64DecodeFilter() = default;

unsigned SFIbase64DecodeFilter::write(const void* Data, unsigned Size)
{
   // A group left by a failed write is decoded first: it fails again until reset.
   if (PendingCount == 4)
      decodePending();
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   for (unsigned i = 0; i < Size; ++i)
   {
      if (!SFIbase64Accepted[Bytes[i]])
         continue;
      Pending[PendingCount++] = SFIbase64DecodeTable[Bytes[i]];
      if (PendingCount == 4)
         decodePending();
   }
   return Size;
}

void SFIbase64DecodeFilter::decodePending()
{
   unsigned char Out[3];
   int Count = SFIbase64DecodeGroup(Pending, Out);
   if (Count < 0)
      throw COLerror("Invalid '=' in decoding Base64 stream", 0x80000100);
   if (Count > 0)
      next()->write(Out, static_cast<unsigned>(Count));
   // Cleared only after the next sink has taken the bytes, so a group whose decoding or forwarding
   // throws stays pending.
   PendingCount = 0;
}

void SFIbase64DecodeFilter::reset()
{
   PendingCount = 0;
}
