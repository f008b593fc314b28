/*
 * Encodes and decodes Base64 and encodes Base32 for data held whole in memory. The buffer versions
 * work group by group with the helpers from the tables header, while the string versions push the
 * input through the streaming filters into a string sink. The two decoders therefore differ: the
 * buffer one stops quietly at the first padded or malformed group, and the string one follows the
 * filter's rules and can throw.
 */
#include "SFIbase64.h"

#include "SFIbase64DecodeFilter.h"
#include "SFIbase64EncodeFilter.h"
#include "SFIbase64Tables.h"

#include "../COL/COLerror.h"
#include "../COL/COLsimpleBuffer.h"
#include "../COL/COLsinkString.h"
#include "../COL/COLstring.h"

#include <cstring>

void SFIbase64Encode(const void* Data, unsigned Size, COLsimpleBuffer& OutputBuffer)
{
   if (Size == 0)
      return;
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   // Computed in 64 bits because the text is a third longer than the data and could overflow 32
   // bits. Four bytes give (4 + 2) / 3 * 4 = 8 characters.
   const uint64_t TextSize = (uint64_t(Size) + 2) / 3 * 4;
   COL_PRE(TextSize < 0x7FFFFFFF);
   COLsimpleBuffer Text(static_cast<unsigned>(TextSize + 1));
   char* Out = reinterpret_cast<char*>(Text.data());
   unsigned Whole = Size - Size % 3;
   for (unsigned i = 0; i < Whole; i += 3, Out += 4)
      SFIbase64EncodeGroup(Bytes + i, Out);
   if (Whole < Size)
   {
      SFIbase64EncodeFinalGroup(Bytes + Whole, Size - Whole, Out);
      Out += 4;
   }
   *Out = '\0';
   OutputBuffer = Text;
   COL_PRE(OutputBuffer.size() > 0);
   // Takes the terminating zero back off the size, so the caller sees only the text.
   OutputBuffer.resize(OutputBuffer.size() - 1);
}

namespace
{
void encodeString(const COLstring& Input, COLstring& Output, unsigned LineLength)
{
   COLsinkString Sink(Output);
   SFIbase64EncodeFilter Filter(&Sink, LineLength, "\r\n");
   Filter.write(Input.c_str(), static_cast<unsigned>(Input.size()));
   // Closing writes the final padded group; without it the last one or two bytes would be lost.
   Filter.close();
}
} // namespace

void SFIbase64Encode(const COLstring& Input, COLstring& Output)
{
   encodeString(Input, Output, 76);
}

void SFIbase64EncodeNoLineBreaks(const COLstring& Input, COLstring& Output)
{
   encodeString(Input, Output, 0);
}

void SFIbase64Decode(const char* Text, unsigned Size, COLsimpleBuffer& Output)
{
   if (Size == 0)
      return;
   // The text ends at its first zero byte and never beyond Size; four "=" behind it complete
   // an unpadded last group and stop the loop below.
   size_t Length = strnlen(Text, Size);
   COL_PRE(Length < 0x7FFFFFF0);
   COLstring Work(Text, static_cast<int32_t>(Length));
   Work.append("====");
   const unsigned char* Position = reinterpret_cast<const unsigned char*>(Work.c_str());

   COLstring Decoded;
   for (;;)
   {
      unsigned char Values[4];
      for (int i = 0; i < 4; ++i)
      {
         while (!SFIbase64Accepted[*Position])
            ++Position; // the appended "=" stop this skip before the terminator
         Values[i] = SFIbase64DecodeTable[*Position++];
      }
      unsigned char Out[3];
      // A group that takes in an appended "=" yields fewer than three bytes, so the loop ends
      // before the terminator. "QUI" is completed to "QUI=" and gives the two bytes "AB".
      int Count = SFIbase64DecodeGroup(Values, Out);
      if (Count > 0)
         Decoded.append(reinterpret_cast<const char*>(Out), Count);
      if (Count < 3)
         break;
   }
   Output.resize(static_cast<unsigned>(Decoded.size()));
   if (Decoded.size() != 0)
      memcpy(Output.data(), Decoded.c_str(), static_cast<size_t>(Decoded.size()));
}

void SFIbase64Decode(const COLstring& Input, COLstring& Output)
{
   COLsinkString Sink(Output);
   SFIbase64DecodeFilter Filter(&Sink);
   Filter.write(Input.c_str(), static_cast<unsigned>(Input.size()));
   Filter.close();
}

namespace
{
constexpr char Base32Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

void encodeBase32Group(const unsigned char* In, char* Out)
{
   uint64_t Bits = 0;
   for (int i = 0; i < 5; ++i)
      Bits = (Bits << 8) | In[i];
   for (int i = 0; i < 8; ++i)
      Out[i] = Base32Alphabet[(Bits >> (35 - 5 * i)) & 31];
}
} // namespace

void SFIbase32Encode(const void* Data, unsigned Size, COLsink& Target)
{
   if (Size == 0)
      return;
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   char Out[8];
   // Stops with one to five bytes left, so a full last group also takes the path below, where
   // Kept[5] = 8 adds no padding.
   while (Size > 5)
   {
      encodeBase32Group(Bytes, Out);
      Target.write(Out, 8);
      Bytes += 5;
      Size -= 5;
   }
   unsigned char Last[5] = {0, 0, 0, 0, 0};
   memcpy(Last, Bytes, Size);
   encodeBase32Group(Last, Out);
   // Characters kept for 1 to 5 bytes; the rest become "=".
   static constexpr int Kept[6] = {0, 2, 4, 5, 7, 8};
   // Three bytes are 24 bits and need five characters of 5 bits, so positions 5 to 7 become "=".
   for (int i = Kept[Size]; i < 8; ++i)
      Out[i] = '=';
   Target.write(Out, 8);
}
