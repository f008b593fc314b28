/*
 * Formats bytes as text lines of hexadecimal digits and characters and sends them to a byte sink.
 * The multi-line dump cuts its input into pieces of up to 16 bytes, has each formatted in a stack
 * buffer by the single-line function and writes the line end itself. The stream overloads and the
 * manipulator's callback hand the stream's sink to that same loop.
 */
#include "FMTbinaryDump.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLostreamManip.h"
#include "../COL/COLsink.h"

namespace
{
const char HexDigits[] = "0123456789ABCDEF";
const unsigned BytesPerLine = 16;

void dumpIntoStream(COLostream& Stream, const void* Data, unsigned long Count, const char* LineEnd)
{
   FMTbinaryDump(*Stream.sink(), Data, Count, LineEnd);
}
} // namespace

void FMTbinaryDumpLine(COLsink& Sink, const void* Data, unsigned Length)
{
   COL_PRE(Length <= 16);
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   // The longest line fills 69 of the 80: 16 * 3 for the digits, 2 * 2 for the gaps, 16 characters
   // and 1 blank.
   char OutBuffer[80];
   unsigned OutBufIndex = 0;
   auto put = [&](char c)
   {
      COL_ASSERT(OutBufIndex < sizeof(OutBuffer));
      OutBuffer[OutBufIndex++] = c;
   };
   for (unsigned i = 0; i < BytesPerLine; ++i)
   {
      if (i < Length)
      {
         put(HexDigits[Bytes[i] >> 4]);
         put(HexDigits[Bytes[i] & 0x0F]);
         put(' ');
      }
      else
      {
         put(' ');
         put(' ');
         put(' ');
      }
      if (i == 7 || i == 15)
      {
         put(' ');
         put(' ');
      }
   }
   for (unsigned i = 0; i < Length; ++i)
   {
      put(Bytes[i] >= 32 && Bytes[i] <= 127 ? static_cast<char>(Bytes[i]) : '.');
      if (i == 7)
         put(' ');
   }
   // From 8 bytes on, the loop has already put the middle blank. A line of 3 bytes gets it here
   // and has 52 + 3 + 1 = 56 characters.
   if (Length < 8)
      put(' ');
   Sink.write(OutBuffer, OutBufIndex);
}

void FMTbinaryDump(COLsink& Sink, const void* Data, unsigned long Count, const char* LineEnd)
{
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   unsigned LineEndLength = 0;
   // A null LineEnd counts as length 0, so the lines then run together.
   while (LineEnd && LineEnd[LineEndLength])
      ++LineEndLength;
   for (unsigned long Offset = 0; Offset < Count; Offset += BytesPerLine)
   {
      unsigned long Rest = Count - Offset;
      FMTbinaryDumpLine(Sink, Bytes + Offset, Rest < BytesPerLine ? Rest : BytesPerLine);
      Sink.write(LineEnd, LineEndLength);
   }
}

void FMTbinaryDump(COLostream& Stream, const void* Data, unsigned long Count)
{
   FMTbinaryDump(*Stream.sink(), Data, Count, Stream.newLine());
}

void FMTbinaryDump(COLostream& Stream, const void* Data, unsigned long Count, const char* LineEnd)
{
   FMTbinaryDump(*Stream.sink(), Data, Count, LineEnd);
}

COLostreamManip3<const void*, unsigned long, const char*>*
FMTbinaryDumpManip(const void* Data, unsigned long Count, const char* LineEnd)
{
   return new COLostreamManip3<const void*, unsigned long, const char*>(&dumpIntoStream, Data,
                                                                        Count, LineEnd);
}
