/*
 * Turns a byte stream into Base64 text without needing the input in multiples of three. Complete
 * groups go straight to the next sink, and a remainder waits in the buffer until write completes
 * it or close pads it. Counter tracks the characters written and thereby decides where lines
 * break.
 */
#include "SFIbase64EncodeFilter.h"

#include "SFIbase64Tables.h"

#include "../COL/COLerror.h"
#include "../COL/COLfifoBuffer.h"
#include "../COL/COLstring.h"

struct SFIbase64EncodeFilterPrivate
{
   SFIbase64EncodeFilterPrivate(unsigned Length, const char* End)
       : LineLength(Length), LineEnd(End), Counter(0), Buffer(4096)
   {
   }

   uint32_t LineLength;
   COLstring LineEnd;
   // Characters of whole groups written since construction or reset.
   uint32_t Counter;
   // Input bytes not yet encoded: at most two between calls.
   COLfifoBuffer Buffer;
};

SFIbase64EncodeFilter::SFIbase64EncodeFilter() : SFIbase64EncodeFilter(nullptr, 76, "\r\n") {}

SFIbase64EncodeFilter::SFIbase64EncodeFilter(COLsink* Next, unsigned LineLength,
                                             const char* LineEnd)
    : COLfilter(Next), pMember(nullptr)
{
   // Counter grows in steps of 4, so line ends fall exactly between groups only for such lengths.
   COL_PRE(LineLength % 4 == 0);
   pMember = new SFIbase64EncodeFilterPrivate(LineLength, LineEnd ? LineEnd : "");
}

SFIbase64EncodeFilter::~SFIbase64EncodeFilter()
{
   delete pMember;
}

// Called before a group rather than after it, so a line end appears only when more text follows.
// With 76 characters per line, it precedes the 20th group.
void SFIbase64EncodeFilter::writeLineEndIfDue()
{
   if (pMember->LineLength != 0 && pMember->Counter != 0 &&
       pMember->Counter % pMember->LineLength == 0)
      next()->write(pMember->LineEnd.c_str(), static_cast<unsigned>(pMember->LineEnd.size()));
}

// Size is a multiple of three.
void SFIbase64EncodeFilter::encodeGroups(const unsigned char* Data, unsigned Size)
{
   for (unsigned i = 0; i < Size; i += 3)
   {
      writeLineEndIfDue();
      char Group[4];
      SFIbase64EncodeGroup(Data + i, Group);
      next()->write(Group, 4);
      pMember->Counter += 4;
   }
}

unsigned SFIbase64EncodeFilter::write(const void* Data, unsigned Size)
{
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   COLfifoBuffer& Buffer = pMember->Buffer;
   if (Buffer.size() == 0)
   {
      unsigned Whole = Size - Size % 3;
      encodeGroups(Bytes, Whole);
      if (Whole < Size)
         Buffer.write(Bytes + Whole, static_cast<int32_t>(Size - Whole));
   }
   else
   {
      // Held bytes come first in the stream, so new input must queue behind them. One held byte
      // and five new ones make two whole groups.
      Buffer.write(Bytes, static_cast<int32_t>(Size));
      while (Buffer.size() >= 3)
      {
         unsigned Whole = static_cast<unsigned>(Buffer.size() - Buffer.size() % 3);
         encodeGroups(reinterpret_cast<const unsigned char*>(Buffer.peek(0)), Whole);
         Buffer.consume(static_cast<int32_t>(Whole));
      }
   }
   return Size;
}

void SFIbase64EncodeFilter::close()
{
   COLfifoBuffer& Buffer = pMember->Buffer;
   if (Buffer.size() != 0)
   {
      writeLineEndIfDue();
      COL_PRE(pMember->Buffer.size() <= 2);
      char Group[4];
      SFIbase64EncodeFinalGroup(reinterpret_cast<const unsigned char*>(Buffer.peek(0)),
                                static_cast<unsigned>(Buffer.size()), Group);
      next()->write(Group, 4);
      // Emptying the buffer keeps a second close from writing the final group again. Counter stays
      // as it is, so a new text needs reset first to start its lines afresh.
      Buffer.consume(Buffer.size());
   }
   COL_POST(pMember->Buffer.size() == 0);
   next()->close();
}

void SFIbase64EncodeFilter::reset()
{
   pMember->Buffer.clear();
   pMember->Counter = 0;
}
