/*
 * Makes hex text from bytes that come wholly or partly from SFIrandomStrongBytes. Both functions
 * fill a byte buffer first and then send it through a SFIhexEncodeFilter into a COLsinkString that
 * writes to the returned string.
 */
#include "SFIguid.h"

#include "SFIhexFilter.h"
#include "SFIrandom.h"

#include "../COL/COLerror.h"
#include "../COL/COLsimpleBuffer.h"
#include "../COL/COLsinkString.h"
#include "../COL/COLstring.h"
#include "../COL/COLvector.h"

#include <ctime>

namespace
{
// The largest GUID in bytes: its text must fit a COLstring comfortably.
constexpr int64_t MaxGuidBytes = 1 << 20;
} // namespace

COLstring SFIguidGenerate(int64_t Bits)
{
   // The division drops spare bits before the six time bytes are taken off: 56 bits leave 1 random
   // byte, while 55 bits leave 0 and fail the precondition.
   const int64_t AmountToGenerate = Bits / 8 - 6;
   COL_PRE(AmountToGenerate > 0);
   COL_PRE(Bits / 8 <= MaxGuidBytes);
   const int Size = static_cast<int>(Bits / 8);

   timespec Now;
   clock_gettime(CLOCK_REALTIME, &Now);
   const uint32_t Seconds = static_cast<uint32_t>(Now.tv_sec);
   const uint16_t Milliseconds = static_cast<uint16_t>(Now.tv_nsec / 1000000);

   COLvector<unsigned char> Bytes;
   Bytes.reserve(Size);
   for (int i = 0; i < 4; ++i)
      Bytes.push_back(static_cast<unsigned char>(Seconds >> (8 * i)));
   // The value is below 1000, so two bytes hold it.
   Bytes.push_back(static_cast<unsigned char>(Milliseconds));
   Bytes.push_back(static_cast<unsigned char>(Milliseconds >> 8));
   // The random part must exist as elements before SFIrandomStrongBytes can write over it; reserve
   // alone would not create them.
   for (int i = 6; i < Size; ++i)
      Bytes.push_back(0);
   SFIrandomStrongBytes(&Bytes[6], static_cast<unsigned>(AmountToGenerate));

   COLstring Text;
   COLsinkString Sink(Text);
   SFIhexEncodeFilter Hex(&Sink);
   Hex.write(Bytes.begin(), static_cast<unsigned>(Size));
   Hex.close();
   return Text;
}

COLstring SFIrandomHexString(unsigned LengthOfString)
{
   COL_PRE(LengthOfString % 2 == 0);
   COLstring Text;
   // Returns early, so no empty buffer is made or filled.
   if (LengthOfString == 0)
      return Text;
   COLsimpleBuffer Bytes(LengthOfString / 2);
   SFIrandomStrongBytes(Bytes.data(), Bytes.size());

   COLsinkString Sink(Text);
   SFIhexEncodeFilter Hex(&Sink);
   // The buffer acts as the source here: pumpAll sends its bytes to the filter, which passes the
   // digits on to Text.
   Bytes.setNext(&Hex);
   Bytes.pumpAll(1024);
   return Text;
}
